#include "feed_pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

using cd = std::complex<double>;
constexpr double kDegree = std::numbers::pi / 180.0;

// A feed whose E- and H-plane fields are known, plus a part of no azimuth (m = 0, a field like
// TM01's) that a probe's asymmetry brings and that the dish's model of the feed leaves out:
//   E_theta = A(theta) sin phi + C(theta),   E_phi = B(theta) cos phi
// written as nf2ff writes a cut, theta from -180 to 180, negative theta the direction at phi + 180.
cd eFunction(double theta)
{
    return std::polar(std::cos(0.5 * theta * kDegree) + 0.1, 0.3 * std::cos(theta * kDegree));
}
cd hFunction(double theta)
{
    return std::polar(std::pow(std::cos(0.5 * theta * kDegree), 2.0) + 0.1,
                      0.5 * std::cos(theta * kDegree));
}
// Like every field of no azimuth, it vanishes on the axis.
cd mZero(double theta)
{
    return std::sin(theta * kDegree) * cd(0.2, 0.05);
}

struct FieldCut
{
    double phi = 0.0;
    std::vector<double> theta;
    std::vector<cd> eTheta;
    std::vector<cd> ePhi;

    dish::SphericalCut view() const { return {phi, theta, eTheta, ePhi}; }
};

FieldCut cutAt(double phi)
{
    FieldCut cut;
    cut.phi = phi;
    for (int degrees = -180; degrees <= 180; ++degrees) {
        const double theta = std::abs(degrees);
        // At -theta the direction is (theta, phi + 180), where both unit vectors are reversed:
        // the m = 1 parts read the same, the m = 0 part changes its sign.
        const double sign = degrees < 0 ? -1.0 : 1.0;
        cut.theta.push_back(degrees);
        cut.eTheta.push_back(eFunction(theta) * std::sin(phi * kDegree) + sign * mZero(theta));
        cut.ePhi.push_back(hFunction(theta) * std::cos(phi * kDegree));
    }
    return cut;
}

// The E-plane holds the probe at phi 90 degrees, the H-plane lies across it at 0.
TEST(SimulatedPattern, TakesTheCanPartOfEachCutAsLudwigsComponents)
{
    const FieldCut e = cutAt(90.0);
    const FieldCut h = cutAt(0.0);
    const FieldCut diagonal = cutAt(45.0);
    const std::vector<dish::SphericalCut> cuts = {h.view(), diagonal.view(), e.view()};
    const dish::FeedPattern pattern = dish::patternFromCuts(2450.0, cuts, 90.0);
    ASSERT_EQ(pattern.theta.size(), 181U);
    EXPECT_EQ(pattern.frequency, 2450.0);
    for (const std::size_t i : {0U, 30U, 90U, 150U, 180U}) {
        const double theta = static_cast<double>(i);
        SCOPED_TRACE(theta);
        EXPECT_EQ(pattern.theta[i], theta);
        // The 45-degree plane's cross-polar field is (E - H) / 2 for such a feed (Ludwig 1973).
        EXPECT_LT(std::abs(pattern.ePlane.co[i] - eFunction(theta)), 1e-12);
        EXPECT_LT(std::abs(pattern.hPlane.co[i] - hFunction(theta)), 1e-12);
        EXPECT_LT(std::abs(pattern.ePlane.cross[i]), 1e-12);
        EXPECT_LT(std::abs(pattern.diagonal.co[i] - 0.5 * (eFunction(theta) + hFunction(theta))),
                  1e-12);
        EXPECT_LT(std::abs(std::abs(pattern.diagonal.cross[i])
                           - 0.5 * std::abs(eFunction(theta) - hFunction(theta))),
                  1e-12);
    }
}

TEST(SimulatedPattern, NoneWithoutItsThreeCutsOrTheAxis)
{
    FieldCut e = cutAt(90.0);
    const FieldCut h = cutAt(0.0);
    const FieldCut diagonal = cutAt(45.0);
    const std::vector<dish::SphericalCut> noDiagonal = {e.view(), h.view()};
    EXPECT_TRUE(dish::patternFromCuts(2450.0, noDiagonal, 90.0).theta.empty());
    e.theta[180] = 0.5; // where 0 was
    const std::vector<dish::SphericalCut> offAxis = {e.view(), h.view(), diagonal.view()};
    const dish::FeedPattern none = dish::patternFromCuts(2450.0, offAxis, 90.0);
    EXPECT_TRUE(none.theta.empty());
    EXPECT_EQ(none.frequency, 2450.0);
}

} // namespace
