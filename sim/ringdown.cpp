#include "ringdown.h"

#include <harminv.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace sim {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Fewer samples than this hold too few periods of the band to fit anything.
constexpr std::size_t kLeastSamples = 16;
// harminv's own program keeps modes whose error estimate is at most 0.1; larger ones are fits
// to noise or to what is not yet a ring-down.
constexpr double kWorstError = 0.1;
// Basis functions per Fourier resolution over the band, and at most so many: harminv's
// documentation advises a density of about 1.1, and no more than 300 functions.
constexpr double kDensity = 1.1;
constexpr int kLeastBasis = 20;
constexpr int kMostBasis = 300;

struct DataDeleter
{
    void operator()(harminv_data_struct *data) const { harminv_data_destroy(data); }
};

} // namespace

Ringdown fitRingdown(const Signal &signal, std::size_t from, double highest)
{
    Ringdown ringdown;
    ringdown.from = from;
    ringdown.count = signal.value.size();
    if (from >= signal.value.size() || signal.value.size() - from < kLeastSamples
        || signal.time.size() < 2)
        return ringdown;
    const double dt = signal.time[1] - signal.time[0];
    // harminv ends the process where LAPACK refuses its matrices, as it does for a stretch of
    // zeros or of what is not a number; scaled to 1, the stretch keeps clear of both ends of the
    // floating-point range.
    double largest = 0.0;
    for (std::size_t i = from; i < signal.value.size(); ++i) {
        if (!std::isfinite(signal.value[i]))
            return ringdown;
        largest = std::max(largest, std::abs(signal.value[i]));
    }
    if (!(largest > 0.0))
        return ringdown;
    std::vector<harminv_complex> samples;
    samples.reserve(signal.value.size() - from);
    for (std::size_t i = from; i < signal.value.size(); ++i)
        samples.emplace_back(signal.value[i] / largest);
    const auto n = static_cast<int>(samples.size());
    // A real signal: each resonance with its twin of negative frequency, which harminv finds
    // as a resonance of its own.
    const double fmin = -highest * dt;
    const double fmax = highest * dt;
    const int basis = std::clamp(static_cast<int>((fmax - fmin) * n * kDensity),
                                 kLeastBasis,
                                 kMostBasis);
    const std::unique_ptr<harminv_data_struct, DataDeleter> data(
            harminv_data_create(n, samples.data(), fmin, fmax, basis));
    harminv_solve(data.get());
    for (int k = 0; k < harminv_get_num_freqs(data.get()); ++k) {
        if (!(harminv_get_decay(data.get(), k) > 0.0)
            || !(harminv_get_freq_error(data.get(), k) <= kWorstError))
            continue;
        harminv_complex amplitude;
        harminv_complex omega;
        harminv_get_amplitude(&amplitude, data.get(), k);
        harminv_get_omega(&omega, data.get(), k);
        // harminv's signal is the sum of amplitude * exp(-i omega n).
        const std::complex<double> rate = std::complex<double>(0.0, -1.0) * omega;
        if (std::isfinite(std::abs(amplitude)) && std::isfinite(std::abs(rate)))
            ringdown.resonances.push_back({amplitude * largest, rate});
    }
    return ringdown;
}

std::vector<std::complex<double>> continuationSpectrum(const Signal &signal,
                                                       const Ringdown &ringdown,
                                                       const std::vector<double> &frequencies)
{
    std::vector<std::complex<double>> result(frequencies.size());
    if (ringdown.resonances.empty() || ringdown.count < 2 || ringdown.count > signal.time.size())
        return result;
    const double dt = signal.time[1] - signal.time[0];
    const double next = signal.time[ringdown.count - 1] + dt; // the first continued sample
    const auto steps = static_cast<double>(ringdown.count - ringdown.from);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double omega = kTwoPi * frequencies[i];
        const std::complex<double> turn = std::polar(1.0, -omega * dt);
        const std::complex<double> start = std::polar(1.0, -omega * next);
        std::complex<double> sum;
        // Each resonance's geometric series from the first continued sample on.
        for (const Resonance &resonance : ringdown.resonances) {
            const std::complex<double> ratio = std::exp(resonance.rate) * turn;
            sum += resonance.amplitude * std::exp(resonance.rate * steps) * start / (1.0 - ratio);
        }
        result[i] = 2.0 * dt * sum;
    }
    return result;
}

} // namespace sim
