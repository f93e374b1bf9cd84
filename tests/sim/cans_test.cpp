// Two cans that hold a run long after the excitation is over, simulated side by side at draft:
// the window's own, 100 mm at 2450 MHz, where TM01 (cut off at 2294.9 MHz) rings; and 73.5 mm at
// 2450 MHz, 2.5 % above TE11's cut-off (2390.5 MHz), whose wanted mode itself rings. Each run
// ends once its answer has settled, within its limit, and S11 at the frequency lies where the
// same model, run until its energy was 60 dB down, puts it.
#include "cans.h"
#include "sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <future>

namespace {

struct Can
{
    sim::Geometry geometry; // the window's four dimensions for 2450 MHz, a 2 mm wire
    double referenceS11Db;  // at 2450 MHz, of the reference run
};

// bench_sim reference: the same model at draft, run until its energy was 60 dB down.
constexpr double kWindowCanS11Db = -9.890;
constexpr double kNearTe11S11Db = -9.497;

sim::Result simulate(const Can &can)
{
    sim::Setup setup;
    setup.geometry = can.geometry;
    setup.s11Range = sim::defaultRange(can.geometry.diameter, 2450.0, 2450.0);
    setup.patternFrequency = 2450.0;
    setup.quality = sim::Quality::Draft;
    setup.maxThreads = 2;
    return sim::simulate(setup);
}

double s11DbAt(const sim::Result &result, double frequency)
{
    // 201 points over 735 MHz: the nearest lies within 1.9 MHz.
    const sim::S11Point *nearest = &result.s11.front();
    for (const sim::S11Point &point : result.s11)
        if (std::abs(point.frequency - frequency) < std::abs(nearest->frequency - frequency))
            nearest = &point;
    return 20.0 * std::log10(std::abs(nearest->s11));
}

TEST(SlowCans, SettleWithinTheirLimitAndMatchTheirReferenceRuns)
{
    const Can windowCan{{100.0, calc::kDefaultWall, 131.9, 30.6, 44.0, 2.0}, kWindowCanS11Db};
    const Can nearTe11{{73.5, calc::kDefaultWall, 426.5, 30.6, 142.2, 2.0}, kNearTe11S11Db};
    auto first = std::async(std::launch::async, simulate, windowCan);
    auto second = std::async(std::launch::async, simulate, nearTe11);
    for (auto *run : {&first, &second}) {
        const Can &can = run == &first ? windowCan : nearTe11;
        const sim::Result result = run->get();
        SCOPED_TRACE(can.geometry.diameter);
        EXPECT_TRUE(result.converged);
        EXPECT_EQ(result.end, sim::Result::End::Settled);
        const double s11 = s11DbAt(result, 2450.0);
        std::printf("%.1f mm: S11 at 2450 MHz %.2f dB, the reference's %.2f dB; %lld time steps\n",
                    can.geometry.diameter,
                    s11,
                    can.referenceS11Db,
                    static_cast<long long>(result.timesteps));
        EXPECT_NEAR(s11, can.referenceS11Db, 0.5);
    }
}

} // namespace
