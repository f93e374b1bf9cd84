// The port's and the field probes' signals as the engine writes them, and whether the run's answer
// has settled (settling.h). The engine is held at each of the model's marks (pace.h) while the
// answer there is looked at; once it has settled at two marks in a row, the engine is told to
// stop through the file it looks for after every few steps (openems.cpp,
// openEMS::CheckAbortCond) while it still waits, and so stops at that mark. The answer is the
// signals' up to there, whatever the machine's load.
//
// The marks are kept by a thread of the watch's own, woken by the engine's coming to one, so that
// the engine waits no longer than the look at the mark takes.
#pragma once

#include "model.h"
#include "pace.h"
#include "port.h"
#include "run_folder.h"
#include "settling.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sim {

class Watch
{
public:
    // Starts keeping the marks: the engine may start once it is made.
    Watch(const RunFolder &folder, const Model &model);
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;
    ~Watch();

    // While the engine runs: rethrows what keeping the marks failed with.
    void look();
    // Once the engine has ended: the marks no longer kept, and what the engine wrote read.
    void finish();

    // The signals read so far: the port's, the current scaled to the whole wire, and the field
    // probes' components along their faces. After finish().
    RunSignals signals() const;
    // Where the answer is taken: the time of the mark where the engine was ended, whose samples
    // and later ones are left out; none where it ended on its own.
    std::optional<double> cut() const;
    // How far S11 still moved at the last mark looked at (settling.h).
    double change() const;
    bool stopped() const;

private:
    void keep();
    void step();
    // The answer from the signals before the time, a mark's.
    void evaluate(double time);
    void end();
    void update();

    const RunFolder &m_folder;
    const Model &m_model;
    ProbeFile m_voltage;
    ProbeFile m_current;
    std::vector<ProbeFile> m_fields;
    Pace m_pace;
    mutable std::mutex m_mutex;
    double m_change;
    std::vector<bool> m_settled; // at each mark looked at
    bool m_stopped = false;
    std::optional<double> m_cut;
    std::exception_ptr m_failure;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace sim
