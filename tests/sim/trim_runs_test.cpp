// The trim's runs and reasoning on a feed of known impedance (stand_in.h's Feed): its probe's
// resonance lies at 400 + 60000 / L MHz, so that at 2450 MHz it matches best with L = 29.268 mm;
// 50.8 mm from the closed end its resistance is 50 exp(0.03 (50.8 - 52)) = 48.23 ohm, and the best
// |S11| there is 1.77 / 98.23 = 0.0180, -34.9 dB. Its reactance rises 0.1 ohm a MHz, 7.0 ohm a mm
// of probe near 29.3 mm. The textbook feed's probe is 30.6 mm: its steps are 1.5 mm of length
// (5 %, to 0.1 mm) and 2.5 mm of distance.
#include "stand_in.h"
#include "textbook.h"
#include "tuner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using Probe = std::pair<double, double>; // length, distance

struct Runs
{
    sim::TrimAnswer answer;
    std::vector<std::vector<Probe>> rounds; // as the engine saw them
    std::vector<std::array<int, 3>> told;   // each round's first, last and most
};

const sim::Range kRange{textbook::kLower, textbook::kUpper};

// The feed as built, with its probe this long, trimmed from the measurement; the engine is the
// stand-in, or what the test makes of it.
template<class Engine>
Runs trimmedWith(const Engine &engine, const std::vector<rf::S11Point> &measured, double length)
{
    Runs runs;
    std::mutex mutex;
    sim::TrimSetup setup;
    setup.setup = textbook::setup();
    setup.setup.geometry.probeLength = length;
    setup.setup.keepFolder = "kept";
    setup.frequency = textbook::kFrequency;
    setup.measured = measured;
    setup.onRound = [&](int first, int last, int atMost) {
        runs.rounds.emplace_back();
        runs.told.push_back({first, last, atMost});
    };
    runs.answer = sim::trimBuiltFeedWith(setup, [&](const sim::Setup &run) {
        const std::lock_guard<std::mutex> lock(mutex);
        const sim::Geometry &g = run.geometry;
        runs.rounds.back().emplace_back(g.probeLength, g.probeDistance);
        // The far field and the kept folder are the feed's as built, no other probe's.
        const bool built = g.probeLength == length && g.probeDistance == 50.8;
        EXPECT_EQ(run.farField, built);
        EXPECT_EQ(run.keepFolder.has_value(), built);
        return engine(run, static_cast<int>(runs.rounds.size()));
    });
    for (std::vector<Probe> &round : runs.rounds)
        std::sort(round.begin(), round.end());
    return runs;
}

Runs trimmed(const closedForm::Feed &feed,
             const std::vector<rf::S11Point> &measured,
             double length = 30.6)
{
    return trimmedWith([&](const sim::Setup &run, int) { return feed(run); }, measured, length);
}

std::vector<rf::S11Point> measuredAt(double length, double distance = 50.8)
{
    return closedForm::Feed{}.curve(kRange, length, distance);
}

// A measurement that matches the model's feed exactly, 1.3 mm longer than the best: the first
// round's seven runs, a step of 1.5 mm either way in half steps and 2.5 mm either way in
// distance; the cut to 29.30 mm, the least within 0.1 dB of the best (at 29.32 mm the reactance
// is 0.36 ohm, |S11| 0.1 dB above), checked by its own run.
TEST(TrimRuns, TheFirstRoundThenTheProposedProbe)
{
    const Runs runs = trimmed(closedForm::Feed{}, measuredAt(30.6));
    const std::vector<std::vector<Probe>> expected{{{29.1, 50.8},
                                                    {29.85, 50.8},
                                                    {30.6, 48.3},
                                                    {30.6, 50.8},
                                                    {30.6, 53.3},
                                                    {31.35, 50.8},
                                                    {32.1, 50.8}},
                                                   {{29.3, 50.8}}};
    EXPECT_EQ(runs.rounds, expected);
    EXPECT_EQ(runs.told, (std::vector<std::array<int, 3>>{{1, 7, 18}, {8, 8, 18}}));
    const sim::TrimAnswer &answer = runs.answer;
    EXPECT_EQ(answer.input.rounds, 2);
    EXPECT_EQ(answer.others.size(), 7U);
    EXPECT_EQ(answer.input.others.size(), 7U);
    EXPECT_EQ(answer.result.s11.front().frequency, textbook::kLower);
    const sim::Trim &trim = answer.trim;
    EXPECT_EQ(trim.verdict, sim::TrimVerdict::Cut);
    EXPECT_NEAR(trim.fit.probeLength, 30.6, 1e-9);
    EXPECT_NEAR(trim.fit.probeDistance, 50.8, 1e-9);
    EXPECT_FALSE(trim.fit.distanceBlamed);
    EXPECT_FALSE(trim.fit.magnitudeOnly);
    EXPECT_FALSE(trim.fit.line);
    EXPECT_TRUE(trim.fit.differenceCarried);
    EXPECT_LT(trim.fit.misfit, 1e-3);
    EXPECT_NEAR(trim.change, 1.3, 1e-9);
    EXPECT_DOUBLE_EQ(trim.cut, 1.3);
    EXPECT_DOUBLE_EQ(trim.newProbeLength, 29.3);
    EXPECT_FALSE(trim.limited || trim.measureAgain);
    // 30.6 mm resonates 89.2 MHz low: X = 8.92 ohm, |S11| 9.09 / 98.64, -20.7 dB.
    EXPECT_NEAR(trim.measuredDb, -20.7, 0.05);
    EXPECT_NEAR(trim.bestDb, -34.9, 0.2);
    // At 29.3 mm: X = 0.22 ohm, -34.8 dB.
    ASSERT_TRUE(trim.proposedDb);
    EXPECT_NEAR(*trim.proposedDb, -34.8, 0.1);
    EXPECT_NEAR(*trim.proposedSimulatedDb, -34.8, 0.1);
}

// The probe given as 30.6 mm measures as the model's 31.6: the fit blames the length, 1.0 mm,
// and the cut is the built probe less the fitted one's way to the best, 31.6 - 29.3.
TEST(TrimRuns, TheLengthBlamedAndTheCutFromTheFittedProbe)
{
    const sim::Trim trim = trimmed(closedForm::Feed{}, measuredAt(31.6)).answer.trim;
    EXPECT_NEAR(trim.fit.probeLength, 31.6, 0.021);
    EXPECT_FALSE(trim.fit.distanceBlamed);
    EXPECT_EQ(trim.verdict, sim::TrimVerdict::Cut);
    EXPECT_DOUBLE_EQ(trim.cut, 2.3);
    EXPECT_DOUBLE_EQ(trim.newProbeLength, 28.3);
}

// Built 3.0 mm further from the closed end than given: the fit reaches the edge of the distances
// run (53.3 mm), the next round a step further (55.8), and the fit blames the distance. There the
// resistance is 52.8 ohm, the best -31.4 dB, still at a resonance on the frequency.
TEST(TrimRuns, TheDistanceBlamedBeyondTheFirstRuns)
{
    const Runs runs = trimmed(closedForm::Feed{}, measuredAt(30.6, 53.8));
    ASSERT_EQ(runs.rounds.size(), 3U);
    EXPECT_EQ(runs.rounds[1], (std::vector<Probe>{{30.6, 55.8}}));
    const sim::Trim &trim = runs.answer.trim;
    EXPECT_TRUE(trim.fit.distanceTold);
    EXPECT_TRUE(trim.fit.distanceBlamed);
    EXPECT_NEAR(trim.fit.probeDistance, 53.8, 0.15);
    EXPECT_NEAR(trim.fit.probeLength, 30.6, 0.021);
    EXPECT_LE(trim.fit.distanceLower, 53.8);
    EXPECT_GE(trim.fit.distanceUpper, 53.8);
    EXPECT_GT(trim.fit.distanceLower, 50.8);
    // The proposed probe runs where the fit puts the feed.
    EXPECT_EQ(runs.rounds[2].size(), 1U);
    EXPECT_NEAR(runs.rounds[2][0].second, trim.fit.probeDistance, 1e-9);
    EXPECT_EQ(trim.verdict, sim::TrimVerdict::Cut);
    EXPECT_NEAR(trim.newProbeLength, 29.3, 0.25);
    EXPECT_NEAR(trim.bestDb, -31.4, 0.4);
}

// A cable of 150 mm left between: the chart turns, |S11| does not. The line is found, the fit is
// made in |S11|, and the cut is as without it.
TEST(TrimRuns, ACableTurnsTheChartAndIsNamed)
{
    std::vector<rf::S11Point> turned = measuredAt(30.6);
    for (rf::S11Point &point : turned)
        point.s11 *= rf::lineTurn(point.frequency, 150.0);
    const sim::Trim trim = trimmed(closedForm::Feed{}, turned).answer.trim;
    ASSERT_TRUE(trim.fit.line);
    EXPECT_NEAR(*trim.fit.line, 150.0, 0.15);
    EXPECT_TRUE(trim.fit.magnitudeOnly);
    EXPECT_TRUE(trim.fit.differenceCarried);
    EXPECT_EQ(trim.verdict, sim::TrimVerdict::Cut);
    EXPECT_DOUBLE_EQ(trim.cut, 1.3);
}

// No cut where none helps: a feed at its best, a cut that moves S11 less than the runs' noise,
// and a longer probe that would gain too little to be worth making.
TEST(TrimRuns, NoCutWhereNoneHelps)
{
    // Built at 29.3 mm, 0.06 dB from the best: no run beyond the first round.
    const Runs atBest = trimmed(closedForm::Feed{}, measuredAt(29.3), 29.3);
    EXPECT_EQ(atBest.answer.trim.verdict, sim::TrimVerdict::AtBest);
    EXPECT_EQ(atBest.rounds.size(), 1U);

    // Each run off by 0.02 in S11 of a phase of its own: the noise measured is of that size, and
    // 29.5 mm, 0.2 mm from the best, moves S11 by less (some 0.07 a mm).
    closedForm::Feed noisy;
    noisy.noise = 0.02;
    const sim::Trim belowNoise = trimmed(noisy, measuredAt(29.5), 29.5).answer.trim;
    EXPECT_GT(belowNoise.fit.noise, 0.01);
    EXPECT_LT(belowNoise.fit.noise, 0.04);
    EXPECT_EQ(belowNoise.verdict, sim::TrimVerdict::BelowNoise);

    // A feed 12 mm nearer the closed end than its best distance: 69.1 ohm, -15.9 dB at best
    // (|S11| 0.160). A probe of 28.2 mm resonates 1.07 mm short of the frequency: X = 7.4 ohm,
    // -15.3 dB. Within 0.1 dB of the best (|S11| 0.162, X = 2.7 ohm) lies 0.38 mm short of it,
    // 28.89 mm: a new probe 0.7 mm longer would gain 0.5 dB.
    closedForm::Feed shallow;
    shallow.d0 = 40.0;
    const sim::Trim notWorth = trimmed(shallow, shallow.curve(kRange, 28.2, 50.8), 28.2).answer.trim;
    EXPECT_EQ(notWorth.verdict, sim::TrimVerdict::NotWorthNewProbe);
    EXPECT_DOUBLE_EQ(notWorth.lengthening, 0.7);
    ASSERT_TRUE(notWorth.proposedDb);
    EXPECT_GT(notWorth.measuredDb - *notWorth.proposedDb, 0.3);
    EXPECT_LT(notWorth.measuredDb - *notWorth.proposedDb, 1.0);
}

// A probe 1.3 mm short: a new one, 1.2 mm longer (the least within 0.1 dB of the best, 29.2 mm).
TEST(TrimRuns, AShortProbeIsReplaced)
{
    const sim::Trim trim = trimmed(closedForm::Feed{}, measuredAt(28.0), 28.0).answer.trim;
    EXPECT_EQ(trim.verdict, sim::TrimVerdict::Lengthen);
    EXPECT_DOUBLE_EQ(trim.lengthening, 1.2);
    EXPECT_DOUBLE_EQ(trim.newProbeLength, 29.2);
    EXPECT_EQ(trim.cut, 0.0);
}

// Built 6.7 mm too long: the best lies beyond the first round, and beyond the two rounds that
// reach a step further each (to 30.6 mm); the cut goes to the edge of the runs, and the rest is
// for another measurement.
TEST(TrimRuns, AFarCutInStepsWithinWhatRan)
{
    const Runs runs = trimmed(closedForm::Feed{}, measuredAt(36.0), 36.0);
    ASSERT_EQ(runs.rounds.size(), 3U);
    EXPECT_EQ(runs.rounds[1], (std::vector<Probe>{{32.4, 50.8}, {33.3, 50.8}}));
    EXPECT_EQ(runs.rounds[2], (std::vector<Probe>{{30.6, 50.8}, {31.5, 50.8}}));
    const sim::Trim &trim = runs.answer.trim;
    EXPECT_EQ(trim.verdict, sim::TrimVerdict::Cut);
    EXPECT_DOUBLE_EQ(trim.cut, 5.4);
    EXPECT_TRUE(trim.limited && trim.beyondRuns && trim.measureAgain);
    // Its run is one of the third round's: no fourth.
    EXPECT_NEAR(*trim.proposedSimulatedDb, -20.7, 0.05);
}

// A measurement no feed near the one built explains, and a proposed probe whose own run shows it
// no better than the feed now: no cut either way.
TEST(TrimRuns, NoCutWhereTheModelCannotVouchForIt)
{
    std::vector<rf::S11Point> flat = measuredAt(30.6);
    for (rf::S11Point &point : flat)
        point.s11 = 0.6;
    EXPECT_EQ(trimmed(closedForm::Feed{}, flat).answer.trim.verdict, sim::TrimVerdict::NoFit);

    const closedForm::Feed feed;
    const Runs worse = trimmedWith(
            [&](const sim::Setup &run, int round) {
                sim::Result result = feed(run);
                if (round == 2)
                    for (rf::S11Point &point : result.s11)
                        point.s11 = 0.9;
                return result;
            },
            measuredAt(30.6),
            30.6);
    EXPECT_EQ(worse.rounds.size(), 2U);
    EXPECT_EQ(worse.answer.trim.verdict, sim::TrimVerdict::NoBetter);
    EXPECT_NEAR(*worse.answer.trim.proposedSimulatedDb, -0.9, 0.05);
}

// Where the measurement covers little: too little of the range to tell the distance; not the
// frequency, so that the model's own S11 there is aimed at; none of the range, refused.
TEST(TrimRuns, TheMeasurementsRange)
{
    const std::vector<rf::S11Point> all = measuredAt(30.6);
    const auto within = [&](double lower, double upper) {
        std::vector<rf::S11Point> part;
        for (const rf::S11Point &point : all)
            if (point.frequency >= lower && point.frequency <= upper)
                part.push_back(point);
        return part;
    };
    const sim::TrimFit small = trimmed(closedForm::Feed{}, within(2400.0, 2500.0)).answer.trim.fit;
    EXPECT_TRUE(small.smallOverlap);
    EXPECT_FALSE(small.distanceTold);
    // The first of the 201 points every 3.675 MHz from 2082.5 at or above 2400 MHz.
    EXPECT_NEAR(small.overlap.lower, 2402.225, 1e-9);

    const sim::Trim below = trimmed(closedForm::Feed{}, within(2082.5, 2400.0)).answer.trim;
    EXPECT_FALSE(below.fit.differenceCarried);
    EXPECT_EQ(below.verdict, sim::TrimVerdict::Cut);
    EXPECT_DOUBLE_EQ(below.cut, 1.3);

    std::vector<rf::S11Point> beyond = all;
    for (rf::S11Point &point : beyond)
        point.frequency += 1000.0;
    EXPECT_THROW(trimmed(closedForm::Feed{}, beyond), std::invalid_argument);
}

} // namespace
