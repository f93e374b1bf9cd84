#include "watch.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace sim {
namespace {

// How often the run's signals are read again while the engine runs, and how much more signal
// there must be for its answer to be looked at again: a few per cent of a typical run's time.
constexpr double kLookSeconds = 0.5;
constexpr double kLookBackShare = 0.25; // of the rule's look-back

} // namespace

Watch::Watch(const RunFolder &folder, const Model &model)
    : m_folder(folder)
    , m_model(model)
    , m_voltage(folder.file(kVoltageProbe))
    , m_current(folder.file(kCurrentProbe))
    , m_settling{false, std::numeric_limits<double>::infinity(), 0.0, {}}
    , m_lastLook(-kLookSeconds)
{
    for (std::size_t i = 1; i <= model.fieldProbeNormals.size(); ++i)
        m_fields.emplace_back(folder.file(std::string(kFieldProbe) + std::to_string(i)));
}

void Watch::look(double seconds)
{
    if (m_stopped || seconds < m_lastLook + kLookSeconds)
        return;
    m_lastLook = seconds;
    update();
    const RunSignals signals = this->signals();
    if (signals.voltage.time.empty() || signals.current.time.empty())
        return;
    const double end = std::min(signals.voltage.time.back(), signals.current.time.back());
    if (end < m_lastEnd + kLookBackShare * m_model.settling.lookBack)
        return;
    m_lastEnd = end;
    m_settling = settling(signals, m_model.settling);
    // Twice in a row: one fit of the resonances may agree with its look-backs by chance.
    const bool twice = m_settling.settled && m_settledBefore;
    m_settledBefore = m_settling.settled;
    if (twice) {
        std::ofstream(m_folder.file(kAbortFile)) << "settled\n";
        m_stopped = true;
    }
}

void Watch::update()
{
    m_voltage.update();
    m_current.update();
    for (ProbeFile &field : m_fields)
        field.update();
}

RunSignals Watch::signals() const
{
    RunSignals signals;
    if (m_voltage.signals().size() == 1)
        signals.voltage = m_voltage.signals().front();
    if (m_current.signals().size() == 1) {
        signals.current = m_current.signals().front();
        for (double &value : signals.current.value)
            value *= m_model.currentFactor;
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const std::vector<Signal> &components = m_fields[i].signals();
        for (std::size_t axis = 0; axis < components.size(); ++axis)
            if (static_cast<int>(axis) != m_model.fieldProbeNormals[i])
                signals.fields.push_back(components[axis]);
    }
    return signals;
}

} // namespace sim
