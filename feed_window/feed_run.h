// A simulation or a tuning run on a thread of its own, so that the window stays responsive: the
// engine's progress and the tuner's rounds come back on the window's thread, and so does the end.
#pragma once

#include "sim.h"
#include "tune.h"

#include <QObject>

#include <csignal>
#include <string>
#include <thread>

namespace orlenza::feed {

// How a run ended.
struct RunEnd
{
    enum class Kind {
        Simulated,
        Tuned,
        Cancelled,
        EngineMissing,
        OutOfSpace,
        EngineCrashed,
        FolderFailed,
        EngineFailed,
    };
    Kind kind = Kind::Cancelled;
    sim::Result result;     // Simulated
    sim::TuneResult tuning; // Tuned
    std::string message;    // the library's own words, for a failure
};

class FeedRun : public QObject
{
    Q_OBJECT
public:
    explicit FeedRun(QObject *parent = nullptr);
    ~FeedRun() override; // a run still going is stopped and waited for

    // Starts a simulation of the setup, or the tuning of its probe over the band; false where one
    // is running.
    bool simulate(const sim::Setup &setup);
    bool tune(const sim::Setup &setup, sim::Range band);

    // Raises the library's stop flag: the engine ends and its folder is removed; finished() says
    // Cancelled.
    void cancel();
    // Stops a run and waits for its thread.
    void stopAndWait();
    bool isRunning() const { return m_running; }

signals:
    void progressed(const sim::Progress &progress);
    void roundStarted(int first, int last, int atMost);
    void finished(const orlenza::feed::RunEnd &end);

private:
    template<class Work>
    bool start(Work work);
    void join();

    volatile std::sig_atomic_t m_stop = 0;
    bool m_running = false;
    std::thread m_thread;
};

} // namespace orlenza::feed
