// The aperture integration against the closed forms of the classical texts: cos^n feeds on a
// prime-focus dish, and feeds that light the aperture with a known distribution.
#include "dish.h"
#include "patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using patterns::kDegree;
using patterns::kPi;

dish::Dish primeFocus(double diameter, double fOverD)
{
    const dish::DishBuild build = dish::primeFocusDish(diameter, dish::Measure::FOverD, fOverD);
    EXPECT_TRUE(build.problems.empty());
    return build.dish;
}

// The rim's half-angle seen from the focus: tan(theta0 / 2) = 1 / (4 f/D).
double rimAngle(double fOverD)
{
    return 2.0 * std::atan(1.0 / (4.0 * fOverD));
}

// Silver's aperture efficiency of a feed of power pattern G = 2(n+1) cos^n theta ahead and 0
// behind, with a flat phase, as Balanis works it out in closed form (C. A. Balanis, Antenna
// Theory: Analysis and Design, 3rd ed., 2005, section 15.4.1, "aperture efficiency"):
//   n = 2: 24 [sin^2(t/2) + ln cos(t/2)]^2 cot^2(t/2)
//   n = 4: 40 [sin^4(t/2) + ln cos(t/2)]^2 cot^2(t/2)
// with t the rim's half-angle; its spillover is 1 - cos^(n+1) t.
double closedForm(int n, double t)
{
    const double s = std::sin(t / 2.0);
    const double c = std::cos(t / 2.0);
    const double cot2 = (c / s) * (c / s);
    if (n == 2)
        return 24.0 * std::pow(s * s + std::log(c), 2) * cot2;
    return 40.0 * std::pow(std::pow(s, 4) + std::log(c), 2) * cot2;
}

TEST(CosineFeed, EfficiencyIsTheClosedForm)
{
    for (const int n : {2, 4}) {
        const dish::FeedPattern pattern = patterns::bor1(patterns::cosine(n), patterns::cosine(n));
        for (const double fOverD : {0.25, 0.3, 0.4, 0.5, 0.7, 1.0}) {
            const dish::DishResult result = dish::analyseDish(pattern,
                                                              primeFocus(1000.0, fOverD),
                                                              {});
            const double t = rimAngle(fOverD);
            SCOPED_TRACE(testing::Message() << "cos^" << n << ", f/D " << fOverD);
            EXPECT_NEAR(result.efficiency.total(), closedForm(n, t), 1e-4);
            EXPECT_NEAR(result.efficiency.spillover, 1.0 - std::pow(std::cos(t), n + 1), 1e-4);
            EXPECT_NEAR(result.efficiency.crossPolar, 1.0, 1e-9);
            EXPECT_NEAR(result.efficiency.phase, 1.0, 1e-9);
            EXPECT_NEAR(result.figures.subtendedHalfAngle, t / kDegree, 1e-9);
        }
    }
}

// The closed forms peak at 82.9 % for n = 2 at t = 66.0 degrees (f/D 0.385) and at 82.0 % for
// n = 4 at 53.3 degrees (f/D 0.498), as Balanis's figure of the efficiency against the rim's
// angle shows (section 15.4.1): each 0.1 degree of t about there moves f/D by 0.001.
TEST(CosineFeed, BestFOverDWhereTheClosedFormPeaks)
{
    struct Case
    {
        int n;
        double fOverD;
        double efficiency;
    };
    for (const Case c : {Case{2, 0.385, 0.829}, Case{4, 0.498, 0.820}}) {
        const dish::FeedPattern pattern = patterns::bor1(patterns::cosine(c.n),
                                                         patterns::cosine(c.n));
        const dish::Dish family = primeFocus(1000.0, 0.5);
        const auto curve = dish::efficiencyCurve(pattern, family, {});
        ASSERT_EQ(curve.size(), 76U);
        EXPECT_DOUBLE_EQ(curve.front().fOverD, 0.25);
        EXPECT_DOUBLE_EQ(curve.back().fOverD, 1.0);
        const auto best = dish::bestPoint(pattern, family, {}, curve);
        ASSERT_TRUE(best);
        EXPECT_NEAR(best->fOverD, c.fOverD, 0.003) << "cos^" << c.n;
        EXPECT_NEAR(best->efficiency.total(), c.efficiency, 0.001) << "cos^" << c.n;
    }
}

// Planes as unequal as a feed's get, the power cos^2 theta in E and cos^8 theta in H: the vector
// integration, with the 45-degree cross-polar field reflected, against Kildal's budget.
TEST(UnequalPlanes, BudgetIsKildals)
{
    const auto field = [](double n) {
        return [n](double t) { return t < kPi / 2.0 ? std::pow(std::cos(t), n / 2.0) : 0.0; };
    };
    const patterns::Kildal kildal(field(2.0), field(8.0));
    const dish::FeedPattern pattern = patterns::bor1(patterns::cosine(2), patterns::cosine(8));
    for (const double fOverD : {0.3, 0.45, 0.7}) {
        const dish::DishResult result = dish::analyseDish(pattern, primeFocus(1000.0, fOverD), {});
        const patterns::Budget expected = kildal.at(rimAngle(fOverD));
        SCOPED_TRACE(testing::Message() << "f/D " << fOverD);
        EXPECT_NEAR(result.efficiency.total(), expected.total, 1e-4);
        EXPECT_NEAR(result.efficiency.spillover, expected.spillover, 1e-4);
        EXPECT_NEAR(result.efficiency.crossPolar, expected.crossPolar, 1e-4);
        EXPECT_LT(result.efficiency.crossPolar, 0.99);
    }
}

// A feed that lights the aperture as (1 - (r/a)^2)^p: with rho = 2f / (1 + cos theta) its field
// is (1 - tan^2(theta/2) / tan^2(t/2))^p times rho, nothing beyond the rim. Silver's table of such
// circular apertures (Microwave Antenna Theory and Design, 1949, ch. 6): p = 0 has the -3 dB
// width 58.9 lambda/D degrees and the taper efficiency 1, p = 1 has 72.7 lambda/D and 0.75. Its
// blockage by a central disc of radius b is (1 - (b/a)^2)^2 when uniform (Kildal, Foundations of
// Antenna Engineering, 2015, on blockage efficiency).
TEST(ApertureDistribution, TaperBeamwidthAndBlockage)
{
    const double fOverD = 0.5;
    const double t = rimAngle(fOverD);
    const double diameter = 1000.0;
    const double lambda = patterns::kSpeedOfLight / patterns::kFrequency;
    struct Case
    {
        int p;
        double taper;
        double widthPerLambdaOverD;
    };
    for (const Case c : {Case{0, 1.0, 58.9}, Case{1, 0.75, 72.7}}) {
        const patterns::Field field = [c, t](double theta) {
            if (theta > t + 1e-12)
                return std::complex<double>();
            const double r = std::tan(theta / 2.0) / std::tan(t / 2.0);
            return std::complex<double>(std::pow(1.0 - r * r, c.p) * 2.0 / (1.0 + std::cos(theta)));
        };
        const dish::FeedPattern pattern = patterns::bor1(field, field, 0.05);
        const dish::DishResult result = dish::analyseDish(pattern, primeFocus(diameter, fOverD), {});
        SCOPED_TRACE(testing::Message() << "p = " << c.p);
        EXPECT_NEAR(result.efficiency.taper, c.taper, 1e-3);
        const double width = c.widthPerLambdaOverD * lambda / diameter;
        // The table's three figures hold the width to 0.1 %.
        EXPECT_NEAR(result.beamwidthAlongHeight, width, 0.002 * width);
        EXPECT_NEAR(result.beamwidthAcrossHeight, width, 0.002 * width);
        if (c.p == 1) {
            EXPECT_NEAR(result.efficiency.spillover, 1.0, 1e-3);
        }
        if (c.p == 0) {
            dish::Options shaded;
            shaded.feedDiameter = 200.0;
            const dish::DishResult blocked = dish::analyseDish(pattern,
                                                               primeFocus(diameter, fOverD),
                                                               shaded);
            EXPECT_NEAR(blocked.efficiency.blockage, std::pow(1.0 - 0.2 * 0.2, 2), 1e-4);
            // The shadow takes nothing from the other factors.
            EXPECT_NEAR(blocked.efficiency.taper, result.efficiency.taper, 1e-9);
        }
    }
}

// A pattern that ends before the rim cannot be analysed on that dish; the curve keeps the f/D
// whose rim it reaches: a pattern to 70 degrees reaches f/D 1 / (4 tan 35) = 0.357 and above.
TEST(Analysis, OnlyWhatThePatternReaches)
{
    dish::FeedPattern pattern = patterns::bor1(patterns::cosine(2), patterns::cosine(2), 1.0);
    const auto keep = [](std::vector<std::complex<double>> &series) { series.resize(71); };
    pattern.theta.resize(71);
    for (dish::CutField *cut : {&pattern.ePlane, &pattern.hPlane, &pattern.diagonal}) {
        keep(cut->co);
        keep(cut->cross);
    }
    const dish::Dish deep = primeFocus(600.0, 0.3); // the rim at 79.6 degrees
    const auto problems = dish::analysisProblems(pattern, deep, {});
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_NE(problems.front().find("end at 70 degrees"), std::string::npos) << problems.front();
    EXPECT_NE(problems.front().find("up to 79.611 degrees"), std::string::npos) << problems.front();
    EXPECT_THROW(dish::analyseDish(pattern, deep, {}), std::invalid_argument);
    const auto curve = dish::efficiencyCurve(pattern, deep, {});
    ASSERT_FALSE(curve.empty());
    EXPECT_DOUBLE_EQ(curve.front().fOverD, 0.36);
    EXPECT_EQ(curve.size(), 65U);

    // Options that make no sense are refused, not integrated.
    dish::Options wide;
    wide.feedDiameter = 600.0;
    dish::Options unknown;
    unknown.feedDiameter = std::nan("");
    dish::Options gain;
    gain.s11 = 1.5;
    const dish::Dish fits = primeFocus(600.0, 0.5);
    for (const dish::Options &options : {wide, unknown, gain}) {
        EXPECT_FALSE(dish::analysisProblems(pattern, fits, options).empty());
        EXPECT_THROW(dish::efficiencyCurve(pattern, fits, options), std::invalid_argument);
    }
    EXPECT_TRUE(dish::analysisProblems(pattern, fits, {}).empty());
}

// A pattern that ends before 180 degrees holds only part of the power: nothing beyond is counted,
// so its efficiency is at most the one given, and were what lies beyond as strong as at the end,
// it would be less. An isotropic feed cut at 90 degrees puts twice the full sphere's share,
// 1 - cos t against (1 - cos t) / 2, on a dish of rim angle t; taken on at its level, 0 dB, the
// back hemisphere gives the full sphere's figures back.
TEST(Analysis, PatternThatEndsBefore180)
{
    const auto uniform = [](double) { return std::complex<double>(1.0); };
    const dish::FeedPattern whole = patterns::bor1(uniform, uniform, 1.0);
    dish::FeedPattern front = whole;
    const auto keep = [](std::vector<std::complex<double>> &series) { series.resize(91); };
    front.theta.resize(91);
    for (dish::CutField *cut : {&front.ePlane, &front.hPlane, &front.diagonal}) {
        keep(cut->co);
        keep(cut->cross);
    }
    const dish::Dish dish = primeFocus(1000.0, 0.5);
    const double t = rimAngle(0.5);
    const dish::DishResult all = dish::analyseDish(whole, dish, {});
    const dish::DishResult cut = dish::analyseDish(front, dish, {});
    EXPECT_FALSE(all.patternEnd);
    EXPECT_NEAR(all.efficiency.spillover, (1.0 - std::cos(t)) / 2.0, 1e-4);
    EXPECT_NEAR(cut.efficiency.spillover, 1.0 - std::cos(t), 2e-4);
    ASSERT_TRUE(cut.patternEnd);
    EXPECT_EQ(cut.patternEnd->angle, 90.0);
    EXPECT_NEAR(cut.patternEnd->level, 0.0, 1e-9);
    EXPECT_NEAR(cut.patternEnd->efficiency, all.efficiency.total(), 1e-4);
    EXPECT_NEAR(cut.patternEnd->gainDbi, all.gainDbi, 1e-3);
}

// The method holds for a dish from 2 to 1000 wavelengths across: at 2450 MHz (122.364 mm) from
// 244.7 mm to 122.4 m.
TEST(Analysis, SizeTheMethodHoldsFor)
{
    struct Case
    {
        double width;
        const char *says; // nothing: it fits
    };
    for (const Case c : {Case{244.0, "smaller than 2 wavelengths at 2450 MHz"},
                         Case{245.0, nullptr},
                         Case{122000.0, nullptr},
                         Case{123000.0, "larger than 1000 wavelengths"}}) {
        const auto problems = dish::sizeProblems({0.4 * c.width, c.width, 0.0}, 2450.0);
        if (!c.says) {
            EXPECT_TRUE(problems.empty()) << c.width;
            continue;
        }
        ASSERT_EQ(problems.size(), 1U) << c.width;
        EXPECT_NE(problems.front().find(c.says), std::string::npos) << problems.front();
        EXPECT_NE(problems.front().find("from 245 mm to 122.4 m across"), std::string::npos)
                << problems.front();
    }
    const dish::FeedPattern pattern = patterns::bor1(patterns::cosine(2), patterns::cosine(2));
    EXPECT_THROW(dish::analyseDish(pattern, {0.004, 0.01, 0.0}, {}), std::invalid_argument);
    EXPECT_THROW(dish::analyseDish(pattern, {4e6, 1e7, 0.0}, {}), std::invalid_argument);
}

} // namespace
