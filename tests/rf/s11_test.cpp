// The S11 curve's figures on curves whose answers are known: a match shaped as a parabola in dB,
// two dips, a measurement beside a simulation.
#include "curves.h"
#include "s11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace {

using namespace curves;

TEST(Match, ReturnLossAndVswr)
{
    EXPECT_DOUBLE_EQ(rf::s11Db({0.1, 0.0}), -20.0);
    EXPECT_NEAR(rf::s11Db({0.0, -0.5}), -6.0206, 1e-4);
    EXPECT_DOUBLE_EQ(rf::vswr({0.2, 0.0}), 1.5); // (1 + 0.2) / (1 - 0.2)
    EXPECT_DOUBLE_EQ(rf::vswr({0.0, 0.0}), 1.0);
    EXPECT_EQ(rf::vswr({1.0, 0.0}), std::numeric_limits<double>::infinity());
}

TEST(Match, BestMatchBetweenThePoints)
{
    const rf::Match match = rf::bestMatch(parabolicMatch());
    EXPECT_NEAR(match.frequency, 2330.0, 1e-6);
    EXPECT_NEAR(match.s11Db, -20.0, 1e-6);
    EXPECT_FALSE(match.atRangeEnd);
    // At an end of the results, the end itself, and it says so: the match may lie beyond.
    const rf::Match upper = rf::bestMatch(parabolicMatch(2205.0, 2305.0));
    EXPECT_DOUBLE_EQ(upper.frequency, 2305.0);
    EXPECT_TRUE(upper.atRangeEnd);
    const rf::Match lower = rf::bestMatch(parabolicMatch(2355.0, 2455.0));
    EXPECT_DOUBLE_EQ(lower.frequency, 2355.0);
    EXPECT_TRUE(lower.atRangeEnd);
}

TEST(Match, InterpolatedAtAFrequency)
{
    const auto points = parabolicMatch();
    const rf::S11Point between = rf::s11At(points, 2210.0);
    const std::complex<double> expected = (points[0].s11 + points[1].s11) / 2.0;
    EXPECT_NEAR(std::abs(between.s11 - expected), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(rf::s11At(points, 1000.0).frequency, 2205.0);

    // The impedance is the one of the S11 told: midway between S11 = 0.03 and 0.04 (53.093 and
    // 54.167 ohm), S11 = 0.035 gives 50 * 1.035 / 0.965 = 53.6269 ohm, where the impedances
    // interpolated apart would give 53.630.
    const std::vector<rf::S11Point> real = {{2400.0, 0.03, rf::impedanceOf(0.03)},
                                            {2500.0, 0.04, rf::impedanceOf(0.04)}};
    const rf::S11Point midway = rf::s11At(real, 2450.0);
    EXPECT_NEAR(midway.impedance.real(), 53.6269, 1e-4);
    EXPECT_EQ(midway.impedance.imag(), 0.0);
}

TEST(Bandwidth, TheStretchBelowTenDecibels)
{
    // Linear in dB between the points: 2295 MHz is at -7.75 dB, 2305 at -13.75, so the edge is
    // at 2295 + 10 * 2.25 / 6 = 2298.75 MHz; likewise 2361.25 above.
    const auto band = rf::bandwidth10Db(parabolicMatch());
    ASSERT_TRUE(band);
    EXPECT_NEAR(band->lower, 2298.75, 1e-9);
    EXPECT_NEAR(band->upper, 2361.25, 1e-9);
    EXPECT_FALSE(band->lowerOpen || band->upperOpen);

    // Results that end within the band leave that edge open.
    const auto open = rf::bandwidth10Db(parabolicMatch(2305.0, 2455.0));
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->lowerOpen);
    EXPECT_DOUBLE_EQ(open->lower, 2305.0);
    EXPECT_FALSE(open->upperOpen);

    // Never below -10 dB: none.
    std::vector<rf::S11Point> poor;
    for (int step = 0; step <= 10; ++step)
        poor.push_back(pointAt(2000.0 + 50.0 * step, -9.0));
    EXPECT_FALSE(rf::bandwidth10Db(poor));
}

TEST(Bandwidth, TheStretchThatHoldsTheFrequencyNotTheDeepestDip)
{
    const auto points = twoDips();
    const auto atFrequency = rf::bandwidth10DbAt(points, 2450.0);
    ASSERT_TRUE(atFrequency);
    EXPECT_NEAR(atFrequency->lower, 2436.25, 1e-9);
    EXPECT_NEAR(atFrequency->upper, 2463.75, 1e-9);
    // The deepest dip keeps its own.
    const auto deepest = rf::bandwidth10Db(points);
    ASSERT_TRUE(deepest);
    EXPECT_NEAR(deepest->lower, 2298.75, 1e-9);
    EXPECT_NEAR(deepest->upper, 2361.25, 1e-9);
    EXPECT_EQ(rf::bandwidth10DbAt(points, 2330.0), deepest);

    // Just within an edge, and just beyond it, between two points; between the dips; outside
    // the results.
    EXPECT_EQ(rf::bandwidth10DbAt(points, 2436.5), atFrequency);
    EXPECT_EQ(rf::bandwidth10DbAt(points, 2463.5), atFrequency);
    EXPECT_FALSE(rf::bandwidth10DbAt(points, 2436.0));
    EXPECT_FALSE(rf::bandwidth10DbAt(points, 2464.0));
    EXPECT_FALSE(rf::bandwidth10DbAt(points, 2400.0));
    EXPECT_FALSE(rf::bandwidth10DbAt(points, 2600.0));
}

TEST(Match, AtAnEndOfItsCurveItMayLieBeyond)
{
    // |S11| falling towards either end of the curve, then with its lowest point inside.
    const auto curve = [](double lowest) {
        std::vector<rf::S11Point> points;
        for (int step = 0; step <= 20; ++step) {
            const double f = 2300.0 + 10.0 * step;
            points.push_back({f, {0.1 + 0.001 * std::abs(f - lowest), 0.0}, {}});
        }
        return points;
    };
    const rf::Match above = rf::bestMatch(curve(2600.0));
    EXPECT_TRUE(above.atRangeEnd);
    EXPECT_DOUBLE_EQ(above.frequency, 2500.0);
    const rf::Match below = rf::bestMatch(curve(2200.0));
    EXPECT_TRUE(below.atRangeEnd);
    EXPECT_DOUBLE_EQ(below.frequency, 2300.0);
    const rf::Match inside = rf::bestMatch(curve(2400.0));
    EXPECT_FALSE(inside.atRangeEnd);
    EXPECT_NEAR(inside.frequency, 2400.0, 1e-9);
    EXPECT_NEAR(inside.s11Db, -20.0, 1e-9);
}

TEST(Match, UnevenlySpacedPointsGiveNoVertexBeyondThem)
{
    // 0, 2450 and 2500 MHz at -0.5, -26 and -20 dB: the parabola through the three has its vertex
    // at 1325 MHz and -92 dB. Evenly spaced, 50 MHz either side of 2450: -26 + 50 / 2450 * 25.5 =
    // -25.4796 dB at 2400, -20 at 2500; the vertex lies 50 * -5.4796 / (2 * 6.5204) = -21.009
    // MHz from 2450, 5.4796^2 / (8 * 6.5204) = 0.5756 dB below -26.
    const auto at = [](double frequency, double decibels) {
        return rf::S11Point{frequency, std::pow(10.0, decibels / 20.0), {}};
    };
    const rf::Match three = rf::bestMatch({at(0.0, -0.5), at(2450.0, -26.0), at(2500.0, -20.0)});
    EXPECT_NEAR(three.frequency, 2428.991, 1e-3);
    EXPECT_NEAR(three.s11Db, -26.5756, 1e-4);
    EXPECT_FALSE(three.atRangeEnd);

    // A segmented sweep, 50 MHz steps from 2000 to 2400 MHz, then 0.5 MHz steps to 2500, of a
    // resonance at 2400.2 MHz (a 45 ohm load in series with a resonator of Q 20, whose deepest
    // |S11| is 5 / 95, -25.575 dB): its lowest point is the segments' 2400 MHz, between points
    // 50 and 0.5 MHz away. The best match lies in the fine segment, within a quarter step of
    // the resonance, and not deeper than it by more than the fit's 0.02 dB.
    std::vector<rf::S11Point> segmented;
    segmented.reserve(8 + 201);
    for (int step = 0; step < 8; ++step)
        segmented.push_back({2000.0 + 50.0 * step, {}, {}});
    for (int step = 0; step <= 200; ++step)
        segmented.push_back({2400.0 + 0.5 * step, {}, {}});
    for (rf::S11Point &point : segmented) {
        const double f = point.frequency;
        const std::complex<double> z(45.0, 50.0 * 20.0 * (f / 2400.2 - 2400.2 / f));
        point.s11 = (z - 50.0) / (z + 50.0);
    }
    const rf::Match fine = rf::bestMatch(segmented);
    EXPECT_GE(fine.frequency, 2400.0);
    EXPECT_NEAR(fine.frequency, 2400.2, 0.125);
    EXPECT_NEAR(fine.s11Db, -25.575, 0.02);
}

TEST(Match, AnExactZeroLiesBelowAnyFloor)
{
    // -5 dB at 2400 and 2500 MHz, S11 = 0 at 2450: the best match is the point itself, of no
    // finite dB; its band's edges lie from the floor, -100 dB, to -5 dB linearly: 90 / 95 of the
    // way, at 2450 -+ 47.368 MHz.
    const std::vector<rf::S11Point> points = {{2400.0, std::pow(10.0, -0.25), {}},
                                              {2450.0, 0.0, {}},
                                              {2500.0, std::pow(10.0, -0.25), {}}};
    const rf::Match match = rf::bestMatch(points);
    EXPECT_EQ(match.frequency, 2450.0);
    EXPECT_EQ(match.s11Db, -std::numeric_limits<double>::infinity());
    EXPECT_LT(match.s11Db, rf::kFloorDb);
    const auto band = rf::bandwidth10Db(points);
    ASSERT_TRUE(band);
    EXPECT_NEAR(band->lower, 2402.632, 1e-3);
    EXPECT_NEAR(band->upper, 2497.368, 1e-3);
    EXPECT_EQ(rf::bandwidth10DbAt(points, 2450.0), band);
    EXPECT_EQ(rf::impedanceOf(0.0), std::complex<double>(50.0, 0.0));
}

// A measured dip 20 MHz above a simulated one, both of parabolicMatch's shape: the measured best
// match at 2350 MHz is 20 MHz (0.858 %) above the simulated one's 2330, and its band 20 MHz above.
TEST(MeasuredFigures, TheMeasurementBesideTheSimulation)
{
    std::vector<rf::S11Point> measured;
    for (const rf::S11Point &point : parabolicMatch())
        measured.push_back(pointAt(point.frequency + 20.0, rf::s11Db(point.s11)));
    const rf::MeasuredFigures figures = rf::measuredFigures(measured, 2350.0, parabolicMatch());
    EXPECT_NEAR(figures.best.frequency, 2350.0, 1e-6);
    EXPECT_NEAR(figures.shift, 20.0, 1e-6);
    EXPECT_NEAR(figures.shiftPercent, 100.0 * 20.0 / 2330.0, 1e-6);
    ASSERT_TRUE(figures.bandwidth && figures.bestBandwidth);
    EXPECT_NEAR(figures.bandwidth->lower, 2318.75, 1e-9);
    EXPECT_EQ(figures.bandwidth, figures.bestBandwidth);
    // Between its points at 2345 and 2355 MHz, -19.75 dB each with phases 0.1 apart:
    // -19.75 + 20 log10 cos 0.05 = -19.761 dB.
    ASSERT_TRUE(figures.atFrequency);
    EXPECT_NEAR(rf::s11Db(figures.atFrequency->s11), -19.761, 0.001);
    // Beyond the measured sweep, 2225 to 2475 MHz, S11 is not known.
    EXPECT_FALSE(rf::measuredFigures(measured, 2500.0, parabolicMatch()).atFrequency);
    EXPECT_FALSE(rf::withinRange(measured, 2224.0));
    EXPECT_TRUE(rf::withinRange(measured, 2475.0));
}

} // namespace
