// A ring-down continued past its last sample: the resonances found by harmonic inversion and
// the spectrum they add, against the spectrum of the same signal sampled for twenty times as long.
#include "port.h"
#include "ringdown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kStep = 40e-12; // s: openEMS's sampling of a port at draft

struct Ring
{
    double frequency; // Hz
    double decay;     // 1/s
    double amplitude;
    double phase;
};

// Two resonances of a can with a mode near its cut-off, one slow (Q 160) and one quick (Q 18),
// starting at 3 ns, sampled up to the end.
sim::Signal ringing(double end)
{
    const Ring rings[] = {{2.387e9, 4.6e7, 1.0, 0.3}, {2.76e9, 4.9e8, 0.4, -1.2}};
    sim::Signal signal;
    for (int step = 0; step * kStep < end; ++step) {
        const double t = step * kStep;
        double value = 0.0;
        if (t >= 3e-9)
            for (const Ring &ring : rings)
                value += ring.amplitude * std::exp(-ring.decay * (t - 3e-9))
                         * std::cos(2.0 * kPi * ring.frequency * t + ring.phase);
        signal.time.push_back(t);
        signal.value.push_back(value);
    }
    return signal;
}

const std::vector<double> kFrequencies = {2.1e9, 2.3e9, 2.387e9, 2.45e9, 2.8e9};

TEST(Ringdown, ContinuesASignalToWhatItWouldHaveBeenHadItRunOn)
{
    // Cut at 12 ns, where the slow ring has kept two thirds of its amplitude: the spectrum up to
    // there is wrong by far near 2387 MHz.
    const sim::Signal cut = ringing(12e-9);
    const sim::Signal whole = ringing(240e-9); // the slow ring down by 10^-4.7
    const auto truth = sim::spectrum(whole, kFrequencies);
    const auto seen = sim::spectrum(cut, kFrequencies);
    EXPECT_GT(std::abs(seen[2] - truth[2]), 0.3 * std::abs(truth[2]));

    const std::size_t from = cut.value.size() - 125; // the last 5 ns
    const sim::Ringdown ringdown = sim::fitRingdown(cut, from, 4.2e9);
    // Each resonance with its twin of negative frequency.
    ASSERT_EQ(ringdown.resonances.size(), 4u);
    for (const sim::Resonance &resonance : ringdown.resonances)
        EXPECT_LT(resonance.rate.real(), 0.0);

    const auto rest = sim::continuationSpectrum(cut, ringdown, kFrequencies);
    for (std::size_t i = 0; i < kFrequencies.size(); ++i)
        EXPECT_LT(std::abs(seen[i] + rest[i] - truth[i]), 1e-4 * std::abs(truth[i]))
                << kFrequencies[i];
}

TEST(Ringdown, FindsNothingInTooShortAStretchOrInSilence)
{
    const sim::Signal cut = ringing(12e-9);
    EXPECT_TRUE(sim::fitRingdown(cut, cut.value.size() - 4, 4.2e9).resonances.empty());
    EXPECT_TRUE(sim::fitRingdown(cut, cut.value.size(), 4.2e9).resonances.empty());
    const sim::Signal before = ringing(3e-9); // nothing has started yet
    const sim::Ringdown silence = sim::fitRingdown(before, 0, 4.2e9);
    const auto rest = sim::continuationSpectrum(before, silence, kFrequencies);
    for (const std::complex<double> value : rest)
        EXPECT_EQ(std::abs(value), 0.0);
}

// harminv's BLAS works on a few hundred points in the caller's thread: it starts no threads of
// its own, which would spin, and hang fork() and exit() where the address space cannot hold their
// buffers; not even for a user who asks OpenBLAS for four (as ctest does here), whose setting is
// left as given, for the engine.
TEST(Ringdown, FitsInTheCallersThreadAloneAndLeavesTheUsersSettingAsGiven)
{
    const sim::Signal cut = ringing(12e-9);
    EXPECT_EQ(sim::fitRingdown(cut, cut.value.size() - 125, 4.2e9).resonances.size(), 4u);
    const auto tasks = std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(tasks, 1);
    const char *given = std::getenv("OPENBLAS_NUM_THREADS");
    EXPECT_STREQ(given, "4");
}

} // namespace
