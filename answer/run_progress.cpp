#include "run_progress.h"

#include "text_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace answer {

std::string cellCount(std::int64_t cells, std::string_view separator)
{
    constexpr std::int64_t kPlainBelow = 10'000'000;
    if (cells < kPlainBelow)
        return std::to_string(cells);
    static constexpr std::array<std::string_view, 10> kSuperscripts
            = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    auto exponent = static_cast<int>(std::floor(std::log10(static_cast<double>(cells))));
    double mantissa = static_cast<double>(cells) / std::pow(10.0, exponent);
    if (std::round(mantissa * 10.0) >= 100.0) {
        mantissa /= 10.0;
        ++exponent;
    }
    std::string text = decimals(mantissa, 1, separator) + " × 10";
    for (const char digit : std::to_string(exponent))
        text += kSuperscripts[static_cast<std::size_t>(digit - '0')];
    return text;
}

std::string duration(double seconds, std::string_view separator)
{
    constexpr double kMinute = 60.0;
    constexpr double kHour = 3600.0;
    if (seconds < 1.5 * kMinute)
        return decimals(std::max(seconds, 1.0), 0, separator) + " s";
    if (seconds < 1.5 * kHour)
        return decimals(seconds / kMinute, 0, separator) + " min";
    const double minutes = std::round(seconds / kMinute);
    const double hours = std::floor(minutes / kMinute);
    return decimals(hours, 0, separator) + " h " + decimals(minutes - hours * kMinute, 0, separator)
           + " min";
}

void RunProgress::update(const sim::Progress &progress)
{
    Run &run = m_runs[progress.run];
    run.latest = progress;
    if (std::isfinite(progress.s11Change) && progress.s11Change > 0.0 && !run.first)
        run.first = progress;
}

const RunProgress::Run &RunProgress::slowest() const
{
    const Run *slowest = &m_runs.begin()->second;
    for (const auto &[number, other] : m_runs)
        if (timeLeft(other) > timeLeft(*slowest))
            slowest = &other;
    return *slowest;
}

const sim::Progress &RunProgress::shown() const
{
    return m_runs.empty() ? m_none : slowest().latest;
}

double RunProgress::done() const
{
    return m_runs.empty() ? 0.0 : std::clamp(doneShare(slowest()), 0.0, 1.0);
}

double RunProgress::left() const
{
    return m_runs.empty() ? m_expected : timeLeft(slowest());
}

// The energy falls in dB about linearly in time: the part of its way down so far.
double RunProgress::energyShare(const sim::Progress &progress)
{
    return progress.endDb < 0.0 ? progress.energyDb / progress.endDb : 0.0;
}

// How far S11 moves falls about exponentially, from the first report of it: the part of its way
// down to the tolerance so far.
double RunProgress::settlingShare(const Run &run)
{
    const sim::Progress &latest = run.latest;
    if (!run.first || !(latest.s11Change > 0.0) || !(latest.s11Tolerance > 0.0)
        || !(run.first->s11Change > latest.s11Tolerance))
        return 0.0;
    return std::log(run.first->s11Change / latest.s11Change)
           / std::log(run.first->s11Change / latest.s11Tolerance);
}

double RunProgress::doneShare(const Run &run)
{
    return std::max(energyShare(run.latest), settlingShare(run));
}

// Whichever way ends the run first, once either says something; before that the model's
// estimate.
double RunProgress::timeLeft(const Run &run) const
{
    // Until the energy has fallen by a fifth of its way, the pulse still fills the can.
    constexpr double kEnergyTelling = 0.2;
    constexpr double kTelling = 0.05;
    const double seconds = run.latest.seconds;
    double left = std::numeric_limits<double>::infinity();
    const double energy = energyShare(run.latest);
    if (energy > kEnergyTelling && energy < 1.0)
        left = seconds * (1.0 - energy) / energy;
    const double settling = settlingShare(run);
    if (settling > kTelling && settling < 1.0)
        left = std::min(left, (seconds - run.first->seconds) * (1.0 - settling) / settling);
    return std::isfinite(left) ? left : m_expected - seconds;
}

} // namespace answer
