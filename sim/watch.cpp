#include "watch.h"

#include <fstream>
#include <limits>
#include <string>

namespace sim {
namespace {

// The engine writes its port's signal every few steps; where nothing comes for this long while it
// is held at no mark, the marks are given up and it runs on unheld, rather than wait for ever.
constexpr double kStallSeconds = 60.0;

} // namespace

Watch::Watch(const RunFolder &folder, const Model &model)
    : m_folder(folder)
    , m_model(model)
    , m_voltage(folder.file(kVoltageProbe))
    , m_current(folder.file(kCurrentProbe))
    , m_pace(folder, model.marks)
    , m_settling{false, std::numeric_limits<double>::infinity(), 0.0, {}}
{
    for (std::size_t i = 1; i <= model.fieldProbeNormals.size(); ++i)
        m_fields.emplace_back(folder.file(std::string(kFieldProbe) + std::to_string(i)));
}

void Watch::look(double seconds)
{
    if (m_stopped || m_model.marks.empty())
        return;
    m_pace.service();
    // Looked at where the engine has come to a mark: it has written every sample before it. The
    // engine is let go once the mark before has been looked at, and waits at the next meanwhile.
    for (bool again = true; again && !m_stopped;) {
        again = false;
        const std::size_t held = m_pace.held();
        if (m_pace.armed() && held < m_model.marks.size() && m_pace.reached(held)
            && m_settled.size() >= held) {
            // Twice in a row: one fit of the resonances may agree with its look-backs by chance.
            if (held >= 2 && m_settled[held - 1] && m_settled[held - 2]) {
                m_cut = m_pace.reached(held);
                end();
            }
            m_pace.release();
            again = true;
        }
        const std::size_t next = m_settled.size();
        if (!m_stopped && next < m_model.marks.size()) {
            if (const auto time = m_pace.reached(next)) {
                evaluate(*time);
                again = true;
            }
        }
    }
    // Unheld, the engine is ended where it stands once its answer has settled.
    if (!m_pace.armed() && !m_stopped && m_settled.size() >= 2 && m_settled.back()
        && m_settled[m_settled.size() - 2])
        end();
    if (m_voltage.update() || m_pace.held() >= m_model.marks.size())
        m_moved = seconds;
    else if (m_pace.armed() && seconds > m_moved + kStallSeconds) {
        m_pace.disarm();
    }
}

void Watch::evaluate(double time)
{
    update();
    m_settling = settling(signalsBefore(signals(), time), m_model.settling);
    m_settled.push_back(m_settling.settled);
}

void Watch::end()
{
    std::ofstream(m_folder.file(kAbortFile)) << "settled\n";
    m_stopped = true;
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
