// The trim's runs on the engine's stand-in (stand_in.h), whose best match of a probe L mm long
// lies at 400 + 60000 / L MHz: which probes it simulates, in which rounds, and the cut it gives,
// worked out by hand for the textbook feed's 30.6 mm probe at 2450 MHz. Its nearby probes are
// 5 % shorter and longer, 29.1 and 32.1 mm; the simulated best matches lie at 2360.784 MHz with
// 30.6 mm, 2461.856 with 29.1 and 2269.159 with 32.1.
#include "stand_in.h"
#include "textbook.h"
#include "tuner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// A built feed's measurement: a dip of -20 dB at the frequency, a parabola in dB.
std::vector<rf::S11Point> measuredDip(double frequency, double depthDb = -20.0)
{
    std::vector<rf::S11Point> points;
    for (int step = 0; step <= 140; ++step) {
        const double f = 2000.0 + 5.0 * step;
        const double db = depthDb + 1e-4 * (f - frequency) * (f - frequency);
        points.push_back({f, {std::pow(10.0, db / 20.0), 0.0}, {50.0, 0.0}});
    }
    return points;
}

struct Runs
{
    sim::TrimAnswer answer;
    std::vector<std::vector<double>> rounds; // the probes of each round, as the engine saw them
    std::vector<std::array<int, 3>> told;    // each round's first, last and most
};

Runs trimmed(const std::vector<rf::S11Point> &measured, double upper = textbook::kUpper)
{
    Runs runs;
    std::mutex mutex;
    sim::TrimSetup setup;
    setup.setup = textbook::setup();
    setup.setup.s11Range.upper = upper;
    setup.setup.keepFolder = "kept";
    setup.frequency = textbook::kFrequency;
    setup.measured = measured;
    setup.onRound = [&](int first, int last, int atMost) {
        runs.rounds.emplace_back();
        runs.told.push_back({first, last, atMost});
    };
    runs.answer = sim::trimBuiltFeedWith(setup, [&](const sim::Setup &run) {
        const std::lock_guard<std::mutex> lock(mutex);
        runs.rounds.back().push_back(run.geometry.probeLength);
        // The kept folder is the feed's as built, no other probe's.
        EXPECT_EQ(run.keepFolder.has_value(), run.geometry.probeLength == 30.6);
        return closedForm::StandIn{}(run);
    });
    for (std::vector<double> &round : runs.rounds)
        std::sort(round.begin(), round.end());
    return runs;
}

// Measured at 2250 MHz, 200 MHz low: the rate from 29.1 mm, -67.381 MHz/mm, asks for 2.968 mm,
// to 27.6 mm, further than 0.3 mm from 29.1; there the best match lies at 2573.913 MHz, and the
// rate over the cut itself, -71.043 MHz/mm, asks for 2.815 mm: cut 2.8 mm, to 27.8 mm, where the
// best match is to lie at 2250 + 2.8 * 71.043 = 2448.920 MHz; measure again, as it is over 2 mm.
TEST(TrimRuns, TheNearbyProbeThenTheCutsEnd)
{
    const Runs runs = trimmed(measuredDip(2250.0));
    EXPECT_EQ(runs.rounds, (std::vector<std::vector<double>>{{29.1, 30.6}, {27.6}}));
    EXPECT_EQ(runs.told, (std::vector<std::array<int, 3>>{{1, 2, 4}, {3, 3, 4}}));
    const sim::TrimAnswer &answer = runs.answer;
    EXPECT_EQ(answer.others.size(), 2U);
    EXPECT_EQ(answer.result.s11.front().frequency, textbook::kLower);
    EXPECT_NEAR(answer.input.simulated.frequency, 2360.784, 1e-3);
    EXPECT_EQ(answer.input.otherProbeLength, 27.6);
    EXPECT_NEAR(answer.input.other.frequency, 2573.913, 1e-3);
    EXPECT_NEAR(answer.input.measured.frequency, 2250.0, 1e-6);
    EXPECT_EQ(answer.trim.verdict, sim::TrimVerdict::Cut);
    EXPECT_NEAR(answer.trim.rate, -71.043, 1e-3);
    EXPECT_DOUBLE_EQ(answer.trim.cut, 2.8);
    EXPECT_NEAR(answer.trim.newProbeLength, 27.8, 1e-9);
    EXPECT_NEAR(answer.trim.expectedFrequency, 2448.920, 1e-3);
    EXPECT_TRUE(answer.trim.measureAgain);
}

// With the range ending at 2450 MHz the shorter probe's best match, at 2461.856, lies beyond it:
// the longer one then, whose rate, -61.084 MHz/mm, asks for 1.768 mm for a dip measured at 2342
// MHz. The cut would end at 28.8 mm, whose best match, 2483.333 MHz, lies beyond the range too:
// the cut stays 1.7 mm, to 28.9 mm, to match at 2342 + 1.7 * 61.084 = 2445.842 MHz.
TEST(TrimRuns, TheOtherSideWhereTheRangeEndsAndNoRefiningBeyondIt)
{
    const Runs runs = trimmed(measuredDip(2342.0), 2450.0);
    EXPECT_EQ(runs.rounds, (std::vector<std::vector<double>>{{29.1, 30.6}, {32.1}, {28.8}}));
    EXPECT_EQ(runs.told, (std::vector<std::array<int, 3>>{{1, 2, 4}, {3, 3, 4}, {4, 4, 4}}));
    const sim::TrimAnswer &answer = runs.answer;
    EXPECT_EQ(answer.others.size(), 3U);
    EXPECT_EQ(answer.input.otherProbeLength, 32.1);
    EXPECT_NEAR(answer.input.other.frequency, 2269.159, 1e-3);
    EXPECT_EQ(answer.trim.verdict, sim::TrimVerdict::Cut);
    EXPECT_NEAR(answer.trim.rate, -61.084, 1e-3);
    EXPECT_DOUBLE_EQ(answer.trim.cut, 1.7);
    EXPECT_NEAR(answer.trim.expectedFrequency, 2445.842, 1e-3);
    EXPECT_FALSE(answer.trim.measureAgain);
}

// A measurement that alone refuses a cut takes the feed as built alone, for the comparison.
TEST(TrimRuns, OneRunWhereTheMeasurementRefusesACut)
{
    struct Case
    {
        const char *what;
        std::vector<rf::S11Point> measured;
        sim::TrimVerdict verdict;
    };
    const Case cases[] = {
            {"a dip shallower than -10 dB", measuredDip(2342.0, -8.0), sim::TrimVerdict::Shallow},
            {"a dip beyond the sweep", measuredDip(2900.0), sim::TrimVerdict::MeasuredAtEnd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Runs runs = trimmed(c.measured);
        EXPECT_EQ(runs.rounds, (std::vector<std::vector<double>>{{30.6}}));
        EXPECT_EQ(runs.told, (std::vector<std::array<int, 3>>{{1, 1, 1}}));
        EXPECT_TRUE(runs.answer.others.empty());
        EXPECT_EQ(runs.answer.trim.verdict, c.verdict);
        EXPECT_NEAR(runs.answer.input.simulated.frequency, 2360.784, 1e-3);
    }
}

} // namespace
