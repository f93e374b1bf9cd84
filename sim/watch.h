// The port's and the field probes' signals as the engine writes them, and whether the run's answer
// has settled (settling.h); once it has, the engine is told to stop through the file it looks for
// after every few steps (openems.cpp, openEMS::CheckAbortCond).
#pragma once

#include "model.h"
#include "port.h"
#include "run_folder.h"
#include "settling.h"

#include <vector>

namespace sim {

class Watch
{
public:
    Watch(const RunFolder &folder, const Model &model);

    // Looks at the signals again where it is time to, while the engine runs.
    void look(double seconds);
    // Reads what the engine has written since.
    void update();
    // The signals read so far: the port's, the current scaled to the whole wire, and the field
    // probes' components along their faces.
    RunSignals signals() const;

    const Settling &last() const { return m_settling; }
    bool stopped() const { return m_stopped; }

private:
    const RunFolder &m_folder;
    const Model &m_model;
    ProbeFile m_voltage;
    ProbeFile m_current;
    std::vector<ProbeFile> m_fields;
    Settling m_settling;
    bool m_settledBefore = false; // at the look before
    double m_lastLook;
    double m_lastEnd = 0.0;
    bool m_stopped = false;
};

} // namespace sim
