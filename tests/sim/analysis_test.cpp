// The figures drawn from a simulation's results, on results whose answers are known: beams shaped
// as parabolas in dB, and the dish's geometry.
#include "../rf/curves.h"
#include "analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

namespace {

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
    result.s11 = curves::twoDips();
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
