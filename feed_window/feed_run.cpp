/*
 * Runs one simulation or tuning at a time on a std::thread and brings its progress, rounds and end
 * back as signals on this object's own thread, through queued calls. simulate() and tune() hand
 * start() a closure that fills a RunEnd, and the exception that leaves the closure, if one does,
 * decides the kind of end instead. m_running belongs to the object's thread, while m_stop is the
 * flag the worker watches through its setup.
 */
#include "feed_run.h"

#include <QMetaObject>

#include <exception>
#include <utility>

namespace orlenza::feed {

FeedRun::FeedRun(QObject *parent)
    : QObject(parent)
{ }

FeedRun::~FeedRun()
{
    stopAndWait();
}

template<class Work>
bool FeedRun::start(Work work)
{
    if (m_running)
        return false;
    // Assigning over a std::thread that is still joinable would terminate the program.
    join();
    // Cleared before the thread starts, or an earlier cancel would stop the new run at once.
    m_stop = 0;
    m_running = true;
    m_thread = std::thread([this, work = std::move(work)]() mutable {
        RunEnd end;
        try {
            work(end);
        } catch (const sim::Cancelled &) {
            end.kind = RunEnd::Kind::Cancelled;
        } catch (const sim::EngineMissing &missing) {
            end = {RunEnd::Kind::EngineMissing, {}, {}, missing.what()};
        } catch (const sim::FolderFailed &failed) {
            end = {RunEnd::Kind::FolderFailed, {}, {}, failed.what()};
        } catch (const sim::OutOfSpace &full) {
            end = {RunEnd::Kind::OutOfSpace, {}, {}, full.what()};
        } catch (const sim::EngineCrashed &crashed) {
            end = {RunEnd::Kind::EngineCrashed, {}, {}, crashed.what()};
        } catch (const std::exception &failed) {
            // Handlers are tried in order, so the general one stays last.
            end = {RunEnd::Kind::EngineFailed, {}, {}, failed.what()};
        }
        // The thread is joined before this object goes, so the call always finds it.
        QMetaObject::invokeMethod(
                this,
                [this, end = std::move(end)] {
                    m_running = false;
                    // The worker posts this call as its last step, so the join is short, and a
                    // slot of finished() can start the next run.
                    join();
                    emit finished(end);
                },
                Qt::QueuedConnection);
    });
    return true;
}

bool FeedRun::simulate(const sim::Setup &setup)
{
    return start([this, setup = sim::Setup(setup)](RunEnd &end) mutable {
        setup.stop = &m_stop;
        setup.progress = [this](const sim::Progress &progress) {
            QMetaObject::invokeMethod(
                    this, [this, progress] { emit progressed(progress); }, Qt::QueuedConnection);
        };
        // A lone simulation counts as round 1 of 1, so listeners see a round start for either kind
        // of run.
        QMetaObject::invokeMethod(
                this, [this] { emit roundStarted(1, 1, 1); }, Qt::QueuedConnection);
        end.result = sim::simulate(setup);
        end.kind = RunEnd::Kind::Simulated;
    });
}

bool FeedRun::tune(const sim::Setup &setup, sim::Range band)
{
    return start([this, setup = sim::Setup(setup), band](RunEnd &end) mutable {
        setup.stop = &m_stop;
        setup.progress = [this](const sim::Progress &progress) {
            QMetaObject::invokeMethod(
                    this, [this, progress] { emit progressed(progress); }, Qt::QueuedConnection);
        };
        const auto onRound = [this](int first, int last, int atMost) {
            QMetaObject::invokeMethod(
                    this,
                    [this, first, last, atMost] { emit roundStarted(first, last, atMost); },
                    Qt::QueuedConnection);
        };
        end.tuning = sim::tune({setup, band, sim::kTuneSimulations, onRound});
        end.kind = RunEnd::Kind::Tuned;
    });
}

void FeedRun::cancel()
{
    if (m_running)
        m_stop = 1;
}

void FeedRun::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void FeedRun::stopAndWait()
{
    m_stop = 1;
    join();
    m_running = false;
}

} // namespace orlenza::feed
