// The figures drawn from a simulation's results, on results whose answers are known: a match
// shaped as a parabola in dB, beams shaped as parabolas in dB, and the dish's geometry.
#include "analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// |S11| = 10^(dB / 20), with a phase that turns, as a real feed's does.
sim::S11Point pointAt(double frequency, double decibels)
{
    const double magnitude = std::pow(10.0, decibels / 20.0);
    return {frequency, std::polar(magnitude, frequency / 100.0), {50.0, 0.0}};
}

// -20 dB at 2330 MHz, rising 0.01 dB per MHz squared: -10 dB at 2330 -+ sqrt(1000) = 2298.38 and
// 2361.62 MHz. Sampled every 10 MHz from 2205 MHz, so that no point is the best match itself.
std::vector<sim::S11Point> parabolicMatch(double from = 2205.0, double to = 2455.0)
{
    std::vector<sim::S11Point> points;
    for (int step = 0; from + 10.0 * step <= to; ++step) {
        const double f = from + 10.0 * step;
        points.push_back(pointAt(f, -20.0 + 0.01 * (f - 2330.0) * (f - 2330.0)));
    }
    return points;
}

TEST(Match, ReturnLossAndVswr)
{
    EXPECT_DOUBLE_EQ(sim::s11Db({0.1, 0.0}), -20.0);
    EXPECT_NEAR(sim::s11Db({0.0, -0.5}), -6.0206, 1e-4);
    EXPECT_DOUBLE_EQ(sim::vswr({0.2, 0.0}), 1.5); // (1 + 0.2) / (1 - 0.2)
    EXPECT_DOUBLE_EQ(sim::vswr({0.0, 0.0}), 1.0);
    EXPECT_EQ(sim::vswr({1.0, 0.0}), std::numeric_limits<double>::infinity());
}

TEST(Match, BestMatchBetweenThePoints)
{
    const sim::Match match = sim::bestMatch(parabolicMatch());
    EXPECT_NEAR(match.frequency, 2330.0, 1e-6);
    EXPECT_NEAR(match.s11Db, -20.0, 1e-6);
    EXPECT_FALSE(match.atRangeEnd);
    // At an end of the results, the end itself, and it says so: the match may lie beyond.
    const sim::Match upper = sim::bestMatch(parabolicMatch(2205.0, 2305.0));
    EXPECT_DOUBLE_EQ(upper.frequency, 2305.0);
    EXPECT_TRUE(upper.atRangeEnd);
    const sim::Match lower = sim::bestMatch(parabolicMatch(2355.0, 2455.0));
    EXPECT_DOUBLE_EQ(lower.frequency, 2355.0);
    EXPECT_TRUE(lower.atRangeEnd);
}

TEST(Match, InterpolatedAtAFrequency)
{
    const auto points = parabolicMatch();
    const sim::S11Point between = sim::s11At(points, 2210.0);
    const std::complex<double> expected = (points[0].s11 + points[1].s11) / 2.0;
    EXPECT_NEAR(std::abs(between.s11 - expected), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(sim::s11At(points, 1000.0).frequency, 2205.0);
}

TEST(Bandwidth, TheStretchBelowTenDecibels)
{
    // Linear in dB between the points: 2295 MHz is at -7.75 dB, 2305 at -13.75, so the edge is
    // at 2295 + 10 * 2.25 / 6 = 2298.75 MHz; likewise 2361.25 above.
    const auto band = sim::bandwidth10Db(parabolicMatch());
    ASSERT_TRUE(band);
    EXPECT_NEAR(band->lower, 2298.75, 1e-9);
    EXPECT_NEAR(band->upper, 2361.25, 1e-9);
    EXPECT_FALSE(band->lowerOpen || band->upperOpen);

    // Results that end within the band leave that edge open.
    const auto open = sim::bandwidth10Db(parabolicMatch(2305.0, 2455.0));
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->lowerOpen);
    EXPECT_DOUBLE_EQ(open->lower, 2305.0);
    EXPECT_FALSE(open->upperOpen);

    // Never below -10 dB: none.
    std::vector<sim::S11Point> poor;
    for (int step = 0; step <= 10; ++step)
        poor.push_back(pointAt(2000.0 + 50.0 * step, -9.0));
    EXPECT_FALSE(sim::bandwidth10Db(poor));
}

// Two dips: the deep one of parabolicMatch at 2330 MHz, and one of -12 dB at 2450 MHz rising
// 0.01 dB per MHz squared, whose -10 dB stretch, linear in dB between the points every 10 MHz,
// runs from 2445 - 10 * 1.75 / 2 = 2436.25 MHz (2435 MHz at -9.75 dB, 2445 at -11.75) to
// 2463.75 MHz; between them |S11| is 0 dB.
std::vector<sim::S11Point> twoDips()
{
    std::vector<sim::S11Point> points;
    for (int step = 0; step <= 35; ++step) {
        const double f = 2205.0 + 10.0 * step;
        const double deep = -20.0 + 0.01 * (f - 2330.0) * (f - 2330.0);
        const double shallow = -12.0 + 0.01 * (f - 2450.0) * (f - 2450.0);
        points.push_back(pointAt(f, std::min({deep, shallow, 0.0})));
    }
    return points;
}

TEST(Bandwidth, TheStretchThatHoldsTheFrequencyNotTheDeepestDip)
{
    const auto points = twoDips();
    const auto atFrequency = sim::bandwidth10DbAt(points, 2450.0);
    ASSERT_TRUE(atFrequency);
    EXPECT_NEAR(atFrequency->lower, 2436.25, 1e-9);
    EXPECT_NEAR(atFrequency->upper, 2463.75, 1e-9);
    // The deepest dip keeps its own.
    const auto deepest = sim::bandwidth10Db(points);
    ASSERT_TRUE(deepest);
    EXPECT_NEAR(deepest->lower, 2298.75, 1e-9);
    EXPECT_NEAR(deepest->upper, 2361.25, 1e-9);
    EXPECT_EQ(sim::bandwidth10DbAt(points, 2330.0), deepest);

    // Just within an edge, and just beyond it, between two points; between the dips; outside
    // the results.
    EXPECT_EQ(sim::bandwidth10DbAt(points, 2436.5), atFrequency);
    EXPECT_EQ(sim::bandwidth10DbAt(points, 2463.5), atFrequency);
    EXPECT_FALSE(sim::bandwidth10DbAt(points, 2436.0));
    EXPECT_FALSE(sim::bandwidth10DbAt(points, 2464.0));
    EXPECT_FALSE(sim::bandwidth10DbAt(points, 2400.0));
    EXPECT_FALSE(sim::bandwidth10DbAt(points, 2600.0));
}

// 8 dBi on the axis, falling 3 dB at 33 degrees: -3 dB over 66 degrees, -10 dB at
// 33 * sqrt(10 / 3) = 60.249 degrees, so over 120.50.
sim::Cut parabolicBeam(double back, double threeDbAngle = 33.0)
{
    sim::Cut cut;
    for (int angle = -180; angle <= 180; ++angle) {
        const double value = 8.0 - 3.0 * (angle / threeDbAngle) * (angle / threeDbAngle);
        cut.angle.push_back(angle);
        cut.directivity.push_back(std::abs(angle) > 90 ? back : value);
    }
    return cut;
}

TEST(Beam, WidthsAtThreeAndTenDecibels)
{
    const sim::Cut cut = parabolicBeam(-20.0);
    ASSERT_TRUE(sim::beamwidth(cut, 3.0));
    EXPECT_NEAR(*sim::beamwidth(cut, 3.0), 66.0, 0.01);
    EXPECT_NEAR(*sim::beamwidth(cut, 10.0), 120.50, 0.01);
    // A beam that never falls 40 dB has no such width.
    EXPECT_FALSE(sim::beamwidth(parabolicBeam(-20.0), 40.0));
}

TEST(Beam, FrontToBack)
{
    EXPECT_DOUBLE_EQ(sim::frontToBackDb(parabolicBeam(-17.0)), 25.0);
}

// f / D = 1 / (4 tan(psi0 / 2)): a rim at 90 degrees is the focal-plane dish of f / D = 0.25;
// tan(53.130 / 2) = 0.5 gives 0.5; tan(64.011 / 2) = 0.625 gives 0.4.
TEST(Dish, FocalRatioFromTheRimAngle)
{
    EXPECT_NEAR(sim::dishFOverD(90.0), 0.25, 1e-12);
    EXPECT_NEAR(sim::dishFOverD(2.0 * std::atan(0.5) * 180.0 / std::numbers::pi), 0.5, 1e-12);
    EXPECT_NEAR(sim::dishFOverD(64.0107), 0.4, 1e-4);
}

// One run's figures: the band that holds the pattern's frequency beside the deepest dip's, and
// the dish lit 10 dB down by the two planes together. The E-plane falls 10 dB over 120.50
// degrees, the H-plane, 3 dB down at 27 degrees, over 2 * 27 * sqrt(10 / 3) = 98.590: the rim
// at (120.50 + 98.59) / 4 = 54.772 degrees, f / D = 1 / (4 tan(27.386 degrees)) = 0.48258.
TEST(Figures, OfOneRun)
{
    sim::Result result;
    result.s11 = twoDips();
    result.patternFrequency = 2450.0;
    result.ePlane = parabolicBeam(-20.0);
    result.hPlane = parabolicBeam(-20.0, 27.0);
    const sim::Figures figures = sim::figuresOf(result);
    EXPECT_NEAR(figures.best.frequency, 2330.0, 1e-6);
    ASSERT_TRUE(figures.bandwidth && figures.bestBandwidth);
    EXPECT_NEAR(figures.bandwidth->lower, 2436.25, 1e-9);
    EXPECT_NEAR(figures.bestBandwidth->lower, 2298.75, 1e-9);
    ASSERT_TRUE(figures.farField);
    ASSERT_TRUE(figures.ePlaneWidths[0] && figures.hPlaneWidths[1]);
    EXPECT_NEAR(*figures.ePlaneWidths[0], 66.0, 0.01);
    EXPECT_NEAR(*figures.hPlaneWidths[1], 98.590, 0.01);
    EXPECT_DOUBLE_EQ(figures.frontToBack, 28.0);
    ASSERT_TRUE(figures.dishFOverD);
    EXPECT_NEAR(*figures.dishFOverD, 0.48258, 1e-4); // the widths within 0.01 degrees

    // Without the far field, the match alone.
    result.ePlane = {};
    result.hPlane = {};
    const sim::Figures matchOnly = sim::figuresOf(result);
    EXPECT_FALSE(matchOnly.farField);
    EXPECT_FALSE(matchOnly.ePlaneWidths[0] || matchOnly.dishFOverD);
    EXPECT_EQ(matchOnly.bandwidth, figures.bandwidth);
}

} // namespace
