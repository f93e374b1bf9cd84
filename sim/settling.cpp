#include "settling.h"

#include "ringdown.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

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

// The samples of the signal in the window, as their first and last index; none where it holds
// none.
std::optional<std::pair<long long, long long>> samplesIn(const Signal &signal, const Tile &tile)
{
    const auto first = std::lower_bound(signal.time.begin(), signal.time.end(), tile.start);
    const auto past = std::upper_bound(signal.time.begin(), signal.time.end(), tile.end);
    if (first >= past)
        return std::nullopt;
    return std::pair<long long, long long>{first - signal.time.begin(),
                                           past - signal.time.begin() - 1};
}

// The tiles over which a resonance of the rate shows on the box: those ending at the last one
// complete by the end, the fewest of them over which the resonance turns against the pattern's
// frequency enough that their sum holds it (|1 - exp((rate - j omega) length)| at least 1, so
// that the factor does not magnify what else they hold), else the most of them it turns in.
constexpr std::size_t kMostTiles = 3;

std::optional<FieldTail> tailOver(std::complex<double> rate, double end, const SettlingRule &rule)
{
    const auto complete = static_cast<std::size_t>(
            std::find_if(rule.tiles.begin(),
                         rule.tiles.end(),
                         [end](const Tile &tile) { return tile.end > end; })
            - rule.tiles.begin());
    if (complete == 0)
        return std::nullopt;
    const double omega = 2.0 * std::numbers::pi * rule.patternFrequency;
    const std::size_t last = complete - 1;
    std::optional<FieldTail> best;
    double bestTurn = 0.0;
    for (std::size_t count = 1; count <= std::min(kMostTiles, complete); ++count) {
        const std::size_t first = last + 1 - count;
        const double length = rule.tiles[last].end - rule.tiles[first].start;
        const double turn = std::abs(
                1.0 - std::exp((rate - std::complex<double>(0.0, omega)) * length));
        if (turn > bestTurn) {
            best = FieldTail{rate, first, last};
            bestTurn = turn;
        }
        if (turn >= 1.0)
            break;
    }
    return best;
}

// The resonance of the probes' fits whose ringing past the end adds most at the pattern's
// frequency, and the tiles that hold it; none before a tile is complete.
std::optional<FieldTail> fieldTailOf(const std::vector<Signal> &cuts,
                                     const std::vector<Ringdown> &fits,
                                     const SettlingRule &rule)
{
    double largest = 0.0;
    std::optional<std::complex<double>> rate;
    const std::vector<double> pattern = {rule.patternFrequency};
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const double dt = cuts[i].time[1] - cuts[i].time[0];
        for (const Resonance &resonance : fits[i].resonances) {
            Ringdown one = fits[i];
            one.resonances = {resonance};
            const double adds = std::abs(continuationSpectrum(cuts[i], one, pattern).front());
            if (adds > largest) {
                largest = adds;
                rate = resonance.rate / dt;
            }
        }
    }
    if (!rate)
        return std::nullopt;
    return tailOver(*rate, cuts.front().time.back(), rule);
}

// What the tail supplies of the signal's continuation at the pattern's frequency: from its sum
// over the tiles, as a dump sums it.
std::complex<double> suppliedByTail(const Signal &signal,
                                    const FieldTail &tail,
                                    const SettlingRule &rule)
{
    const std::vector<double> pattern = {rule.patternFrequency};
    std::complex<double> sum;
    std::vector<std::pair<long long, long long>> windows;
    for (std::size_t k = tail.first; k <= tail.last; ++k) {
        const auto samples = samplesIn(signal, rule.tiles[k]);
        if (!samples)
            continue;
        windows.push_back(*samples);
        Signal part;
        part.time.assign(signal.time.begin() + samples->first,
                         signal.time.begin() + samples->second + 1);
        part.value.assign(signal.value.begin() + samples->first,
                          signal.value.begin() + samples->second + 1);
        sum += spectrum(part, pattern).front();
    }
    // The probes' samples lie at n dt from time nought; the continuation starts past the last.
    return tailFactor(tail.rate,
                      2.0 * std::numbers::pi * rule.patternFrequency,
                      signal.time[1] - signal.time[0],
                      windows,
                      static_cast<long long>(signal.time.size()))(sum);
}

// The share of the field seen that the probes still lack.
double shareLacking(const std::vector<std::complex<double>> &missing, double seenPower)
{
    double lacking = 0.0;
    for (const std::complex<double> &field : missing)
        lacking += std::norm(field);
    return std::sqrt(lacking / seenPower);
}

} // namespace

TailFactor tailFactor(std::complex<double> rate,
                      double omega,
                      double interval,
                      const std::vector<std::pair<long long, long long>> &windows,
                      long long tail)
{
    // The sums of z^n over the windows' samples and from the tail on, for the resonance and for
    // its twin.
    const auto sums = [&](std::complex<double> s) {
        const std::complex<double> z = std::exp((s - std::complex<double>(0.0, omega)) * interval);
        std::complex<double> held;
        for (const auto &[first, last] : windows)
            held += std::pow(z, static_cast<double>(first))
                    - std::pow(z, static_cast<double>(last + 1));
        return std::pair{held / (1.0 - z), std::pow(z, static_cast<double>(tail)) / (1.0 - z)};
    };
    const auto [held, after] = sums(rate);
    const auto [twinHeld, twinAfter] = sums(std::conj(rate));
    // sum = a held + conj(a) twinHeld for the resonance's amplitude a: solved with the conjugate.
    const double determinant = std::norm(held) - std::norm(twinHeld);
    if (!(std::abs(determinant) > 1e-12 * std::norm(held)))
        return {};
    return {(after * std::conj(held) - twinAfter * std::conj(twinHeld)) / determinant,
            (twinAfter * held - after * twinHeld) / determinant};
}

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
    // probes' resonances would still add at the pattern's frequency is what it lacks, less what
    // the tail of the one that adds most supplies, where it leaves them lacking less. All of it
    // counts, also what follows the field already seen at the probes: on the textbook can at
    // normal, cut at 8 ns, the part of 0.6 % that did not follow it was 0.03 %, and the
    // directivity was still 0.012 dB from its run's end.
    result.fieldShare = 0.0;
    if (rule.patternFrequency > 0.0 && !signals.fields.empty()) {
        std::vector<Signal> cuts;
        std::vector<Ringdown> fits;
        for (const Signal &field : signals.fields) {
            cuts.push_back(until(field, end));
            if (cuts.back().time.size() < 2)
                return result;
            fits.push_back(ringdownOf(cuts.back(), rule));
        }
        const std::vector<double> pattern = {rule.patternFrequency};
        std::vector<std::complex<double>> seen;
        std::vector<std::complex<double>> missing;
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            seen.push_back(spectrum(cuts[i], pattern).front());
            missing.push_back(continuationSpectrum(cuts[i], fits[i], pattern).front());
        }
        double seenPower = 0.0;
        for (const std::complex<double> &field : seen)
            seenPower += std::norm(field);
        if (!(seenPower > 0.0))
            return result;
        result.fieldShare = shareLacking(missing, seenPower);
        // The tail, where it leaves the probes lacking less.
        if (const auto tail = fieldTailOf(cuts, fits, rule)) {
            for (std::size_t i = 0; i < cuts.size(); ++i)
                missing[i] -= suppliedByTail(cuts[i], *tail, rule);
            const double share = shareLacking(missing, seenPower);
            if (share < result.fieldShare) {
                result.fieldShare = share;
                result.fieldTail = tail;
            }
        }
    }
    result.settled = result.s11Change <= rule.s11Tolerance
                     && result.fieldShare <= rule.fieldTolerance;
    return result;
}

} // namespace sim
