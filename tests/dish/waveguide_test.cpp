// The textbook feed's can, 90 mm across at 2450 MHz, as an open-ended circular waveguide in TE11
// by its closed-form pattern, on prime-focus dishes.
#include "dish.h"
#include "patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

using patterns::kDegree;

constexpr double kDiameter = 90.0; // mm, inside
// x'11, the first zero of J1' (Abramowitz and Stegun, table 9.5).
constexpr double kBesselZero = 1.841184;

// The open end of a circular guide in TE11, by the Kirchhoff-Huygens integral over its aperture
// with the guide's own field and impedance, the reflection at the end neglected (L. J. Chu,
// "Calculation of the radiation properties of hollow pipes and horns", J. Appl. Phys. 11, 1940,
// pp. 603-610; S. Silver, Microwave Antenna Theory and Design, 1949, ch. 10): for a feed
// polarised along y,
//   E_theta = (1 + (beta/k) cos theta) J1(ka sin theta) / (ka sin theta) sin phi
//   E_phi   = (beta/k + cos theta) J1'(ka sin theta) / (1 - (ka sin theta / x'11)^2) cos phi
struct OpenGuide
{
    double ka = patterns::wavenumber() * kDiameter / 2.0;                        // 2.3107
    double betaOverK = std::sqrt(1.0 - (kBesselZero / ka) * (kBesselZero / ka)); // 0.6042

    double e(double theta) const
    {
        const double u = ka * std::sin(theta);
        const double shape = u < 1e-9 ? 0.5 : std::cyl_bessel_j(1.0, u) / u;
        return (1.0 + betaOverK * std::cos(theta)) * shape;
    }
    double h(double theta) const
    {
        double u = ka * std::sin(theta);
        if (std::abs(u - kBesselZero) < 1e-6)
            u = kBesselZero + 1e-6; // the quotient's removable zero over zero
        const double derivative = 0.5 * (std::cyl_bessel_j(0.0, u) - std::cyl_bessel_j(2.0, u));
        return (betaOverK + std::cos(theta)) * derivative
               / (1.0 - (u / kBesselZero) * (u / kBesselZero));
    }

    // The pattern as the simulation will hand it over: E_theta and E_phi in the planes at
    // phi = 90 (E), 0 (H) and 135 degrees (45 from E), in Ludwig's third definition, every
    // degree.
    dish::FeedPattern pattern() const
    {
        std::vector<double> theta;
        std::vector<std::complex<double>> eTheta[3];
        std::vector<std::complex<double>> ePhi[3];
        const double phis[3] = {90.0, 0.0, 135.0};
        for (int degree = 0; degree <= 180; ++degree) {
            const double t = degree * kDegree;
            theta.push_back(degree);
            for (int cut = 0; cut < 3; ++cut) {
                eTheta[cut].emplace_back(e(t) * std::sin(phis[cut] * kDegree));
                ePhi[cut].emplace_back(h(t) * std::cos(phis[cut] * kDegree));
            }
        }
        return dish::patternFromFields(patterns::kFrequency,
                                       theta,
                                       dish::ludwig3(eTheta[0], ePhi[0], phis[0], 90.0),
                                       dish::ludwig3(eTheta[1], ePhi[1], phis[1], 90.0),
                                       dish::ludwig3(eTheta[2], ePhi[2], phis[2], 90.0));
    }
};

double rimAngle(double fOverD)
{
    return 2.0 * std::atan(1.0 / (4.0 * fOverD));
}

dish::Dish primeFocus(double diameter, double fOverD)
{
    return dish::primeFocusDish(diameter, dish::Measure::FOverD, fOverD).dish;
}

TEST(OpenGuide, Ludwig3CutsAreTheClosedForm)
{
    const OpenGuide guide;
    const dish::FeedPattern pattern = guide.pattern();
    for (const int degree : {0, 30, 60, 120}) {
        const double t = degree * kDegree;
        const auto i = static_cast<std::size_t>(degree);
        EXPECT_NEAR(std::abs(pattern.ePlane.co[i] - guide.e(t)), 0.0, 1e-12);
        EXPECT_NEAR(std::abs(pattern.ePlane.cross[i]), 0.0, 1e-12);
        EXPECT_NEAR(std::abs(pattern.hPlane.co[i] - guide.h(t)), 0.0, 1e-12);
        EXPECT_NEAR(std::abs(pattern.diagonal.co[i] - 0.5 * (guide.e(t) + guide.h(t))), 0.0, 1e-12);
        EXPECT_NEAR(std::abs(pattern.diagonal.cross[i] - 0.5 * (guide.e(t) - guide.h(t))),
                    0.0,
                    1e-12);
    }
}

// The vector integration over the aperture, with the reflection of the cross-polar field, gives
// Kildal's one-dimensional budget at every f/D.
TEST(OpenGuide, BudgetIsKildals)
{
    const OpenGuide guide;
    const patterns::Kildal kildal([&](double t) { return guide.e(t); },
                                  [&](double t) { return guide.h(t); });
    const dish::FeedPattern pattern = guide.pattern();
    for (const double fOverD : {0.25, 0.34, 0.45, 0.6, 0.9}) {
        const dish::DishResult result = dish::analyseDish(pattern, primeFocus(600.0, fOverD), {});
        const patterns::Budget expected = kildal.at(rimAngle(fOverD));
        SCOPED_TRACE(testing::Message() << "f/D " << fOverD);
        EXPECT_NEAR(result.efficiency.total(), expected.total, 5e-4);
        EXPECT_NEAR(result.efficiency.spillover, expected.spillover, 5e-4);
        EXPECT_NEAR(result.efficiency.crossPolar, expected.crossPolar, 5e-4);
    }
}

// Where the can suits a dish best, and where it goes. The best f/D is where Kildal's budget
// peaks, found here by scanning it every 0.001: 0.34, at 68.0 %. Kildal's rule of thumb puts it
// where the rim is lit 11 dB below the centre with the spreading loss (the cos^n closed forms
// peak at -10.9 dB); for this pattern, averaged over phi, that is f/D 0.38, and the guide's broad
// E-plane shoulder moves the peak a little deeper. The pattern of Chu's aperture field is real,
// its phase flat in the main beam, so its phase centre lies in the aperture: at the mouth.
TEST(OpenGuide, BestFOverDAndPhaseCentre)
{
    const OpenGuide guide;
    const patterns::Kildal kildal([&](double t) { return guide.e(t); },
                                  [&](double t) { return guide.h(t); });
    double peakFOverD = 0.0;
    double peak = 0.0;
    for (int i = 250; i <= 1000; ++i) {
        const double value = kildal.at(rimAngle(i / 1000.0)).total;
        if (value > peak) {
            peak = value;
            peakFOverD = i / 1000.0;
        }
    }
    ASSERT_NEAR(peakFOverD, 0.34, 0.006);
    ASSERT_NEAR(peak, 0.680, 0.001);

    const dish::FeedPattern pattern = guide.pattern();
    const dish::Dish family = primeFocus(600.0, 0.4);
    const auto curve = dish::efficiencyCurve(pattern, family, {});
    const auto best = dish::bestPoint(pattern, family, {}, curve);
    ASSERT_TRUE(best);
    EXPECT_NEAR(best->fOverD, peakFOverD, 0.005);
    EXPECT_NEAR(best->efficiency.total(), peak, 5e-4);
    EXPECT_NEAR(best->fOverD, 0.38, 0.05);
    EXPECT_NEAR(best->phaseCentre, 0.0, 0.5);
    const auto centre = dish::phaseCentreAtTenDb(pattern);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->ePlane, 0.0, 0.5);
    EXPECT_NEAR(centre->hPlane, 0.0, 0.5);
}

// The can on a 60 cm dish at its best f/D, with its own shadow (92 mm outside): the factors
// multiply to the total, and the gain is the total times (pi D / lambda)^2 = (pi 600 / 122.364)^2,
// 23.75 dB. The dish's vertex sends back G lambda / (4 pi f) (Silver, ch. 12), the guide's
// directivity on its axis G = 4 E(0)^2 / int (E^2 + H^2) sin theta over f = 204 mm; through a can
// of |S11| = 0.2, |S11| on the dish lies within 0.2 -+ that, the mismatch within 1 - |S11|^2.
TEST(OpenGuide, FactorsMakeTheGainAndTheDishMovesTheMatch)
{
    const OpenGuide guide;
    const dish::FeedPattern pattern = guide.pattern();
    dish::Options options;
    options.s11 = std::polar(0.2, 1.0);
    options.feedDiameter = 92.0;
    const dish::DishResult result = dish::analyseDish(pattern, primeFocus(600.0, 0.34), options);
    const dish::Efficiency &e = result.efficiency;
    // A central disc of (92/600)^2 = 2.4 % of the area, where the light is brightest.
    EXPECT_TRUE(result.shadowed);
    EXPECT_LT(e.blockage, std::pow(1.0 - (92.0 / 600.0) * (92.0 / 600.0), 2));
    EXPECT_GT(e.blockage, 0.9);
    EXPECT_NEAR(e.total(), e.spillover * e.taper * e.phase * e.crossPolar * e.blockage, 1e-15);
    EXPECT_NEAR(result.gainDbi, 10.0 * std::log10(e.total()) + 23.75, 0.05);

    const patterns::Kildal kildal([&](double t) { return guide.e(t); },
                                  [&](double t) { return guide.h(t); });
    const double gain = 4.0 * guide.e(0.0) * guide.e(0.0) / kildal.power();
    const double lambda = patterns::kSpeedOfLight / patterns::kFrequency;
    const double back = gain * lambda / (4.0 * patterns::kPi * 204.0);
    const dish::Match &match = result.match;
    EXPECT_TRUE(match.vertexOnDish);
    EXPECT_NEAR(match.reflection, back, 1e-3 * back);
    ASSERT_TRUE(match.canS11);
    EXPECT_NEAR(*match.canS11, 0.2, 1e-12);
    EXPECT_NEAR(match.canMismatch, 0.96, 1e-12);
    EXPECT_NEAR(match.s11.least, std::abs(0.2 - back), 1e-3);
    EXPECT_NEAR(match.s11.most, 0.2 + back, 1e-3);
    EXPECT_NEAR(match.mismatch.least, 1.0 - (0.2 + back) * (0.2 + back), 1e-3);
    EXPECT_NEAR(match.mismatch.most, 1.0 - (0.2 - back) * (0.2 - back), 1e-3);
    ASSERT_TRUE(result.realizedGainDbi);
    EXPECT_NEAR(result.realizedGainDbi->least,
                result.gainDbi + 10.0 * std::log10(1.0 - (0.2 + back) * (0.2 + back)),
                0.01);
    EXPECT_NEAR(result.realizedGainDbi->most,
                result.gainDbi + 10.0 * std::log10(1.0 - (0.2 - back) * (0.2 - back)),
                0.01);
}

} // namespace
