#include "settling.h"

#include "ringdown.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace sim {
namespace {

// The signal's samples up to the time.
Signal until(const Signal &signal, double end)
{
    const auto count = static_cast<std::size_t>(
            std::upper_bound(signal.time.begin(), signal.time.end(), end) - signal.time.begin());
    Signal cut;
    cut.time.assign(signal.time.begin(), signal.time.begin() + static_cast<std::ptrdiff_t>(count));
    cut.value.assign(signal.value.begin(),
                     signal.value.begin() + static_cast<std::ptrdiff_t>(count));
    return cut;
}

// The resonances of the last stretch of the signal after the excitation.
Ringdown ringdownOf(const Signal &signal, const SettlingRule &rule)
{
    if (signal.time.size() < 2)
        return {};
    const double start = std::max(rule.pulseEnd, signal.time.back() - rule.window);
    const auto from = static_cast<std::size_t>(
            std::lower_bound(signal.time.begin(), signal.time.end(), start) - signal.time.begin());
    return fitRingdown(signal, from, rule.highest);
}

std::vector<std::complex<double>> continuedSpectrum(const Signal &signal,
                                                    const std::vector<double> &frequencies,
                                                    const SettlingRule &rule)
{
    std::vector<std::complex<double>> total = spectrum(signal, frequencies);
    const std::vector<std::complex<double>> rest = continuationSpectrum(signal,
                                                                        ringdownOf(signal, rule),
                                                                        frequencies);
    for (std::size_t i = 0; i < total.size(); ++i)
        total[i] += rest[i];
    return total;
}

} // namespace

RunSignals signalsBefore(const RunSignals &signals, double time)
{
    const auto before = [time](const Signal &signal) {
        const auto count = static_cast<std::ptrdiff_t>(
                std::lower_bound(signal.time.begin(), signal.time.end(), time)
                - signal.time.begin());
        Signal cut;
        cut.time.assign(signal.time.begin(), signal.time.begin() + count);
        cut.value.assign(signal.value.begin(), signal.value.begin() + count);
        return cut;
    };
    RunSignals cut{before(signals.voltage), before(signals.current), {}};
    for (const Signal &field : signals.fields)
        cut.fields.push_back(before(field));
    return cut;
}

std::vector<S11Point> continuedResponse(const Signal &voltage,
                                        const Signal &current,
                                        const SettlingRule &rule)
{
    return responseOf(continuedSpectrum(voltage, rule.frequencies, rule),
                      continuedSpectrum(current, rule.frequencies, rule),
                      rule.frequencies,
                      rule.reference);
}

Settling settling(const RunSignals &signals, const SettlingRule &rule)
{
    Settling result;
    result.s11Change = std::numeric_limits<double>::infinity();
    result.fieldShare = std::numeric_limits<double>::infinity();
    if (signals.voltage.time.size() < 2 || signals.current.time.size() < 2)
        return result;
    const double end = std::min(signals.voltage.time.back(), signals.current.time.back());
    if (end < rule.pulseEnd + 2.0 * rule.lookBack)
        return result;

    // S11 at the end against S11 from the signals cut one and two look-backs earlier.
    result.s11 = continuedResponse(until(signals.voltage, end), until(signals.current, end), rule);
    const std::vector<S11Point> &last = result.s11;
    result.s11Change = 0.0;
    for (const double back : {rule.lookBack, 2.0 * rule.lookBack}) {
        const std::vector<S11Point> earlier = continuedResponse(until(signals.voltage, end - back),
                                                                until(signals.current, end - back),
                                                                rule);
        for (std::size_t i = 0; i < last.size(); ++i)
            result.s11Change = std::max(result.s11Change, std::abs(last[i].s11 - earlier[i].s11));
    }

    // The far field is the engine's own transform of what it has seen, and what the field
    // probes' resonances would still add at the pattern's frequency is what it lacks. The
    // figures are the pattern's shape, not its strength: only the part of what is lacking that
    // does not follow the field already seen changes them (a resonance of the wanted mode near
    // its cut-off adds to the field as it is, and leaves the pattern as it was).
    result.fieldShare = 0.0;
    if (rule.patternFrequency > 0.0 && !signals.fields.empty()) {
        const std::vector<double> pattern = {rule.patternFrequency};
        std::vector<std::complex<double>> seen;
        std::vector<std::complex<double>> missing;
        for (const Signal &field : signals.fields) {
            const Signal cut = until(field, end);
            if (cut.time.size() < 2)
                return result;
            seen.push_back(spectrum(cut, pattern).front());
            missing.push_back(continuationSpectrum(cut, ringdownOf(cut, rule), pattern).front());
        }
        std::complex<double> along;
        double seenPower = 0.0;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            along += std::conj(seen[i]) * missing[i];
            seenPower += std::norm(seen[i]);
        }
        if (!(seenPower > 0.0))
            return result;
        along /= seenPower;
        double across = 0.0;
        for (std::size_t i = 0; i < seen.size(); ++i)
            across += std::norm(missing[i] - along * seen[i]);
        result.fieldShare = std::sqrt(across / seenPower);
    }
    result.settled = result.s11Change <= rule.s11Tolerance
                     && result.fieldShare <= rule.fieldTolerance;
    return result;
}

} // namespace sim
