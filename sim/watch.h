// The port's and the field probes' signals as the engine writes them, and whether the run's answer
// has settled (settling.h). The engine is held at each of the model's marks (pace.h) until the
// answer at the mark before has been looked at; once it has settled at two marks in a row, the
// engine is told to stop through the file it looks for after every few steps (openems.cpp,
// openEMS::CheckAbortCond), while it waits at the next mark, and so stops there. The answer is
// the signals' up to that mark, whatever the machine's load.
#pragma once

#include "model.h"
#include "pace.h"
#include "port.h"
#include "run_folder.h"
#include "settling.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace sim {

class Watch
{
public:
    Watch(const RunFolder &folder, const Model &model);

    // While the engine runs: each mark it comes to looked at, and the engine let go on or ended.
    void look(double seconds);
    // Reads what the engine has written since.
    void update();
    // The signals read so far: the port's, the current scaled to the whole wire, and the field
    // probes' components along their faces.
    RunSignals signals() const;
    // Where the answer is taken: the time of the mark where the engine was ended, whose samples
    // and later ones are left out; none where it ended on its own.
    std::optional<double> cut() const { return m_cut; }

    // The answer at the last mark looked at.
    const Settling &last() const { return m_settling; }
    bool stopped() const { return m_stopped; }

private:
    // The answer from the signals before the time, a mark's.
    void evaluate(double time);
    void end();

    const RunFolder &m_folder;
    const Model &m_model;
    ProbeFile m_voltage;
    ProbeFile m_current;
    std::vector<ProbeFile> m_fields;
    Pace m_pace;
    Settling m_settling;
    std::vector<bool> m_settled; // at each mark looked at
    bool m_stopped = false;
    std::optional<double> m_cut;
    double m_moved = 0.0; // s: when the engine last wrote its port's signal
};

} // namespace sim
