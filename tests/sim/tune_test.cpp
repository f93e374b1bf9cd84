// The tuner on the textbook's can for 2450 MHz at draft quality, with a small budget.
#include "sim.h"
#include "textbook.h"
#include "tune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr sim::Geometry kTextbook = textbook::kCan;
constexpr double kFrequency = textbook::kFrequency;

double s11DbAt(const sim::Result &result, double frequency)
{
    // The points' spacing is 2 MHz here; the nearest one is within 1 MHz.
    const auto nearest = std::min_element(result.s11.begin(),
                                          result.s11.end(),
                                          [frequency](const auto &l, const auto &r) {
                                              return std::abs(l.frequency - frequency)
                                                     < std::abs(r.frequency - frequency);
                                          });
    return 20.0 * std::log10(std::abs(nearest->s11));
}

TEST(Tune, MatchesAtLeastAsWellAsTheTextbookWithinItsBudget)
{
    sim::TuneSetup setup;
    setup.setup = textbook::setup();
    setup.setup.farField = false;
    setup.band = {kFrequency, kFrequency};
    setup.maxSimulations = 4;
    struct Round
    {
        int first, last, atMost;
    };
    std::vector<Round> rounds;
    setup.onRound = [&rounds](int first, int last, int atMost) {
        rounds.push_back({first, last, atMost});
    };
    const sim::TuneResult outcome = sim::tune(setup);

    // Counted honestly, in rounds that follow each other, within the budget; the first round
    // is the textbook and two shorter probes.
    ASSERT_GE(outcome.simulations, 4);
    ASSERT_LE(outcome.simulations, 4);
    ASSERT_GE(rounds.size(), 2u);
    EXPECT_EQ(rounds.front().first, 1);
    EXPECT_EQ(rounds.front().last, 3);
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        EXPECT_EQ(rounds[i].atMost, 4);
        EXPECT_LE(rounds[i].first, rounds[i].last);
        if (i > 0) {
            EXPECT_EQ(rounds[i].first, rounds[i - 1].last + 1);
        }
    }
    EXPECT_EQ(rounds.back().last, outcome.simulations);
    EXPECT_EQ(outcome.textbook.probeLength, kTextbook.probeLength);
    EXPECT_EQ(outcome.textbook.probeDistance, kTextbook.probeDistance);

    // Only the probe moves, and it still fits.
    EXPECT_EQ(outcome.best.diameter, kTextbook.diameter);
    EXPECT_EQ(outcome.best.length, kTextbook.length);
    EXPECT_EQ(outcome.best.wire, kTextbook.wire);
    EXPECT_TRUE(sim::geometryProblems(outcome.best).empty());

    // The figures are the results' own at the frequency.
    EXPECT_NEAR(outcome.textbookS11Db, s11DbAt(outcome.textbookResult, kFrequency), 0.5);
    EXPECT_NEAR(outcome.bestS11Db, s11DbAt(outcome.bestResult, kFrequency), 0.5);

    // Never worse than the textbook.
    EXPECT_LE(outcome.bestS11Db, outcome.textbookS11Db);

    // The textbook's own run matches below -20 dB a little below 2450 MHz; a probe shortened in
    // proportion brings that match to 2450 MHz.
    double textbookBest = 0.0;
    for (const sim::S11Point &point : outcome.textbookResult.s11)
        textbookBest = std::min(textbookBest, 20.0 * std::log10(std::abs(point.s11)));
    ASSERT_LE(textbookBest, -20.0);
    EXPECT_LE(outcome.bestS11Db, -20.0);
    EXPECT_LT(outcome.best.probeLength, kTextbook.probeLength);
}

} // namespace
