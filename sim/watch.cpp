#include "watch.h"

#include <chrono>
#include <fstream>
#include <limits>
#include <string>

namespace sim {
namespace {

// How long the thread waits for the engine to write to the marks' pipes before it looks again
// whether it is to end.
constexpr int kWaitMilliseconds = 20;
// The engine writes its port's signal every few steps; where nothing comes for this long while it
// is held at no mark, the marks are given up and it runs on unheld, rather than wait for ever.
constexpr double kStallSeconds = 60.0;

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

Watch::Watch(const RunFolder &folder, const Model &model)
    : m_folder(folder)
    , m_model(model)
    , m_voltage(folder.file(kVoltageProbe))
    , m_current(folder.file(kCurrentProbe))
    , m_pace(folder, model.marks)
    , m_change(std::numeric_limits<double>::infinity())
{
    for (std::size_t i = 1; i <= model.fieldProbeNormals.size(); ++i)
        m_fields.emplace_back(folder.file(std::string(kFieldProbe) + std::to_string(i)));
    if (!model.marks.empty())
        m_thread = std::thread([this] { keep(); });
}

Watch::~Watch()
{
    m_done = true;
    if (m_thread.joinable())
        m_thread.join();
}

void Watch::keep()
{
    try {
        double moved = now();
        while (!m_done) {
            m_pace.wait(kWaitMilliseconds);
            const std::lock_guard<std::mutex> lock(m_mutex);
            step();
            // Counted from the first sample on: the engine builds its operator, for as long as
            // that takes, before it writes any.
            if (m_voltage.update() || m_voltage.signals().empty()
                || m_pace.held() >= m_model.marks.size())
                moved = now();
            else if (m_pace.armed() && now() > moved + kStallSeconds)
                m_pace.disarm();
        }
    } catch (...) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_failure = std::current_exception();
        m_pace.disarm();
    }
}

// Where the engine has come to a mark, it has written every sample before it, and waits there
// while the answer at the mark is looked at: it is let go on, or ended there once the answer has
// settled at this mark and the one before.
void Watch::step()
{
    m_pace.service();
    while (!m_stopped && m_settled.size() < m_model.marks.size()) {
        const std::size_t next = m_settled.size();
        const auto time = m_pace.reached(next);
        if (!time)
            break;
        evaluate(*time);
        // Twice in a row: one fit of the resonances may agree with its look-backs by chance.
        const bool held = m_pace.armed() && next == m_pace.held();
        if (next >= 1 && m_settled[next] && m_settled[next - 1]) {
            if (held)
                m_cut = time;
            end();
        }
        if (held)
            m_pace.release();
    }
}

void Watch::evaluate(double time)
{
    update();
    const Settling settled = settling(signalsBefore(signals(), time), m_model.settling);
    m_change = settled.s11Change;
    m_settled.push_back(settled.settled);
}

void Watch::end()
{
    std::ofstream(m_folder.file(kAbortFile)) << "settled\n";
    m_stopped = true;
}

void Watch::look()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void Watch::finish()
{
    m_done = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_failure)
        std::rethrow_exception(m_failure);
    update();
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

std::optional<double> Watch::cut() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_cut;
}

double Watch::change() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_change;
}

bool Watch::stopped() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
}

} // namespace sim
