// The mode analysis: cut-offs, the verdict around every cut-off, the figures across a band and
// the single-mode window. Expected values are worked out by hand below, from
// fc = c * x / (pi * D) (exact) and fc = 300000 / (1.706 * D * 1.841184 / x) (classic), with
// x = 1.841184, 2.404826, 3.054237 and 3.831706 for TE11, TM01, TE21 and TE01.
#include "calc_test_support.h"

#include "cans.h"
#include "modes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using calc::Mode;
using calc::Verdict;
using calc_test::isFailure;

const calc::ConstantSet &classicSet()
{
    return *calc::findConstantSet("classic");
}

const calc::ConstantSet &exactSet()
{
    return *calc::findConstantSet("exact");
}

using calc_test::plainText;

// The sets by their cut-offs, worked out here: a 100 mm can's TE11 cut-off is 300000 / 170.6 =
// 1758.4994 MHz with the window's constants, and c x / (pi D) = 299792.458 * 1.841184 / (pi * 100)
// = 1756.9849 MHz with SI's speed of light (exact since 1983) and the first zero of J1'.
TEST(ConstantSets, ClassicIsTheDefaultAndExactTheOther)
{
    EXPECT_EQ(calc::kConstantSets.front().name, "classic");
    EXPECT_NEAR(calc::cutOffFrequency(Mode::TE11, 100.0, classicSet()), 1758.4994, 1e-4);
    EXPECT_NEAR(calc::cutOffFrequency(Mode::TE11, 100.0, exactSet()), 1756.9849, 1e-4);
    EXPECT_EQ(calc::findConstantSet("Exact"), nullptr);
}

// The cut-offs of a 100 mm can.
//   classic TE11: lambda_c = 1.706 * 100 = 170.6 mm, fc = 300000 / 170.6 = 1758.499414 MHz
//   classic TM01: lambda_c = 170.6 * 1.841184 / 2.404826 = 130.614851 mm, fc = 2296.829166 MHz
//   classic TE21: 170.6 * 1.841184 / 3.054237 = 102.843... mm, fc = 2917.076172 MHz
//   classic TE01: 170.6 * 1.841184 / 3.831706 = 81.976... mm, fc = 3659.630300 MHz
//   exact TE11: 299792.458 * 1.841184 / (pi * 100) = 1756.984873 MHz
//   exact TM01: 299792.458 * 2.404826 / (pi * 100) = 2294.850979 MHz
//   exact TE21: 299792.458 * 3.054237 / (pi * 100) = 2914.563785 MHz
//   exact TE01: 299792.458 * 3.831706 / (pi * 100) = 3656.478375 MHz
struct CutOffCase
{
    std::string_view constants;
    Mode mode;
    double megahertz;
};

std::ostream &operator<<(std::ostream &out, const CutOffCase &row)
{
    return out << row.constants << ' ' << calc::modeRow(row.mode).name;
}

const CutOffCase kCutOffs[] = {
        {"classic", Mode::TE11, 1758.499414},
        {"classic", Mode::TM01, 2296.829166},
        {"classic", Mode::TE21, 2917.076172},
        {"classic", Mode::TE01, 3659.630300},
        {"exact", Mode::TE11, 1756.984873},
        {"exact", Mode::TM01, 2294.850979},
        {"exact", Mode::TE21, 2914.563785},
        {"exact", Mode::TE01, 3656.478375},
};

class CutOffTest : public testing::TestWithParam<CutOffCase>
{ };

TEST_P(CutOffTest, OfAHundredMillimetreCan)
{
    const auto &row = GetParam();
    const auto &constants = *calc::findConstantSet(row.constants);
    EXPECT_NEAR(calc::cutOffFrequency(row.mode, 100.0, constants), row.megahertz, 1e-6);
}

// A mode propagates just above its cut-off, not just below it: 0.01 MHz on either side.
TEST_P(CutOffTest, PropagatesOnlyAboveIt)
{
    const auto &row = GetParam();
    const auto &constants = *calc::findConstantSet(row.constants);
    EXPECT_FALSE(calc::propagates(row.mode, row.megahertz - 0.01, 100.0, constants));
    EXPECT_TRUE(calc::propagates(row.mode, row.megahertz + 0.01, 100.0, constants));
}

INSTANTIATE_TEST_SUITE_P(Modes, CutOffTest, testing::ValuesIn(kCutOffs));

// The window's 131.9 / 44.0 / 30.6 mm at 2450 MHz and 100 mm, and its guide wavelength:
// lambda0 = 300000 / 2450 = 122.449 mm, lambda_g = 1 / sqrt(1/122.449^2 - 1/170.6^2)
// = 175.857 mm, shown 175.9; 175.9 / 4 = 43.975 -> 44.0; 43.975 * 3 = 131.925 -> 131.9.
// With the exact set: lambda0 = 299792.458 / 2450 = 122.364 mm, lambda_c = pi * 100 / 1.841184
// = 170.629 mm, lambda_g = 175.575 -> 175.6; 43.9 and 131.7 mm; the probe 30.591 -> 30.6.
struct DimensionCase
{
    std::string_view constants;
    std::string_view probeLength, minimumCanLength, probeDistance;
    double guideWavelength;
};

std::ostream &operator<<(std::ostream &out, const DimensionCase &row)
{
    return out << row.constants;
}

const DimensionCase kDimensions[] = {
        {"classic", "30.6 mm", "131.9 mm", "44.0 mm", 175.857},
        {"exact", "30.6 mm", "131.7 mm", "43.9 mm", 175.575},
};

class DimensionTest : public testing::TestWithParam<DimensionCase>
{ };

TEST_P(DimensionTest, AtTheWindowsStartUpValues)
{
    const auto &row = GetParam();
    const auto &constants = *calc::findConstantSet(row.constants);
    const auto outcome = calc::dimensionsWithConstants("2450", "100", {}, constants);
    ASSERT_FALSE(isFailure(outcome));
    const auto &texts = std::get<calc::DimensionTexts>(outcome);
    EXPECT_EQ(texts.Diameter, "100 mm");
    EXPECT_EQ(texts.ProbeLength, row.probeLength);
    EXPECT_EQ(texts.MinimumCanLength, row.minimumCanLength);
    EXPECT_EQ(texts.ProbeDistance, row.probeDistance);
    EXPECT_NEAR(calc::guideWavelength(2450, 100, constants), row.guideWavelength, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(ConstantSets, DimensionTest, testing::ValuesIn(kDimensions));

// The classic set and the window never disagree: near the cut-off, at both sides of it, the
// window computes exactly where TE11 propagates, and with the same texts.
TEST(Dimensions, ClassicAgreesWithTheWindowAroundTheCutOff)
{
    const calc::RegionalSettings dot;
    for (int step = 0; step < 200; ++step) {
        const double frequency = 1758.4 + 0.001 * step;
        const std::string text = plainText(frequency);
        const auto window = calc::ComputeDimensions(text, "100", dot);
        const auto classic = calc::dimensionsWithConstants(text, "100", dot, classicSet());
        EXPECT_EQ(isFailure(window), !calc::propagates(Mode::TE11, frequency, 100, classicSet()))
                << text;
        ASSERT_EQ(isFailure(window), isFailure(classic)) << text;
        if (!isFailure(window)) {
            const auto &a = std::get<calc::DimensionTexts>(window);
            const auto &b = std::get<calc::DimensionTexts>(classic);
            EXPECT_EQ(a.MinimumCanLength, b.MinimumCanLength) << text;
            EXPECT_EQ(a.ProbeDistance, b.ProbeDistance) << text;
        }
    }
}

// The same four as numbers: the values of the window's texts, from the rows above and of the
// window's own table (dimensions_test.cpp), with a diameter that is not a text's.
struct FeedCase
{
    double frequency;
    double diameter;
    std::string_view constants;
    calc::FeedDimensions dimensions;
};

const FeedCase kFeedCases[] = {
        {2450.0, 100.0, "classic", {100.0, 30.6, 131.9, 44.0}},
        {2450.0, 100.0, "exact", {100.0, 30.6, 131.7, 43.9}},
        {2450.0, 90.0, "classic", {90.0, 30.6, 152.3, 50.8}},
        {12000.0, 100.0, "classic", {100.0, 6.3, 19.0, 6.3}},
        {1954.0, 90.0, "classic", {90.0, 38.4, 10766.3, 3588.8}},
        // A 401 can's inside, 4 1/16 in * 25.4 - 2 * 0.2 mm: lambda_c = 1.706 * 102.7875 =
        // 175.356 mm against lambda0 = 122.449 mm, lambda_g = 171.06, shown as 171.1 mm; its
        // quarter 42.775 shows as 42.8 mm, three quarters 128.325 as 128.3 mm.
        {2450.0, 102.7875, "classic", {102.7875, 30.6, 128.3, 42.8}},
};

TEST(FeedDimensions, AreTheValuesOfTheWindowsTexts)
{
    for (const FeedCase &row : kFeedCases) {
        SCOPED_TRACE(std::to_string(row.frequency) + " MHz, " + std::to_string(row.diameter)
                     + " mm, " + std::string(row.constants));
        const auto outcome = calc::feedDimensions(row.frequency,
                                                  row.diameter,
                                                  *calc::findConstantSet(row.constants));
        ASSERT_FALSE(isFailure(outcome));
        const auto &dimensions = std::get<calc::FeedDimensions>(outcome);
        EXPECT_EQ(dimensions.diameter, row.dimensions.diameter);
        EXPECT_EQ(dimensions.probeLength, row.dimensions.probeLength);
        EXPECT_EQ(dimensions.minimumCanLength, row.dimensions.minimumCanLength);
        EXPECT_EQ(dimensions.probeDistance, row.dimensions.probeDistance);
    }
    // At and below the cut-off of a 100 mm can, 1758.5 MHz, there are none.
    EXPECT_TRUE(isFailure(calc::feedDimensions(1758.0, 100.0, classicSet())));
    EXPECT_TRUE(isFailure(calc::feedDimensions(2450.0, 0.0, classicSet())));
}

// Around the cut-off, where the lengths grow fastest, the numbers are still the texts' values.
TEST(FeedDimensions, AgreeWithTheTextsAroundTheCutOff)
{
    const calc::RegionalSettings dot;
    const auto value = [&dot](std::string text) {
        text.resize(text.size() - std::string_view(" mm").size());
        return std::get<double>(calc::ParseNumber(text, dot));
    };
    for (int step = 0; step < 200; ++step) {
        const double frequency = 1758.4 + 0.001 * step;
        const std::string text = plainText(frequency);
        const double typed = std::get<double>(calc::ParseNumber(text, dot));
        const auto texts = calc::ComputeDimensions(text, "100", dot);
        const auto numbers = calc::feedDimensions(typed, 100.0, classicSet());
        ASSERT_EQ(isFailure(texts), isFailure(numbers)) << text;
        if (isFailure(texts))
            continue;
        const auto &a = std::get<calc::DimensionTexts>(texts);
        const auto &b = std::get<calc::FeedDimensions>(numbers);
        EXPECT_EQ(value(a.ProbeLength), b.probeLength) << text;
        EXPECT_EQ(value(a.MinimumCanLength), b.minimumCanLength) << text;
        EXPECT_EQ(value(a.ProbeDistance), b.probeDistance) << text;
    }
}

// The frequency whose free-space wavelength c / f is exactly the cut-off wavelength, if a
// double meets it.
std::optional<double> exactlyAtCutOff(double speedOfLight, double cutOffWavelength)
{
    double frequency = speedOfLight / cutOffWavelength;
    while (speedOfLight / frequency > cutOffWavelength)
        frequency = std::nextafter(frequency, 1e9);
    while (speedOfLight / frequency < cutOffWavelength)
        frequency = std::nextafter(frequency, 0.0);
    if (speedOfLight / frequency != cutOffWavelength)
        return std::nullopt;
    return frequency;
}

// Exactly at a cut-off a mode does not propagate: TE11's gives below-cutoff (and the window
// fails there too), TM01's leaves the can single-mode.
TEST(Verdict, ExactlyAtTheCutOff)
{
    const auto &classic = classicSet();
    const auto te11 = exactlyAtCutOff(classic.speedOfLight,
                                      calc::cutOffWavelength(Mode::TE11, 100, classic));
    ASSERT_TRUE(te11);
    EXPECT_EQ(calc::checkModes(*te11, *te11, 100, classic).verdict, Verdict::BelowCutOff);
    EXPECT_TRUE(isFailure(calc::ComputeDimensions(plainText(*te11), "100", {})));
    EXPECT_TRUE(std::isnan(calc::guideWavelength(*te11, 100, classic)));

    const auto tm01 = exactlyAtCutOff(classic.speedOfLight,
                                      calc::cutOffWavelength(Mode::TM01, 100, classic));
    ASSERT_TRUE(tm01);
    EXPECT_EQ(calc::checkModes(*tm01, *tm01, 100, classic).verdict, Verdict::SingleMode);
    const double above = std::nextafter(*tm01, 1e9);
    const auto check = calc::checkModes(above, above, 100, classic);
    if (classic.speedOfLight / above < calc::cutOffWavelength(Mode::TM01, 100, classic)) {
        EXPECT_EQ(check.verdict, Verdict::Multimode);
        EXPECT_EQ(check.unwanted, Mode::TM01);
    }
}

// Verdicts of a 100 mm can (classic) for single frequencies and for bands, around the TE11
// cut-off (1758.499 MHz) and the TM01 cut-off (2296.829 MHz). Above TM01 the first unwanted
// mode stays TM01, past TE21 (2917.076) and TE01 (3659.630) as well.
struct VerdictCase
{
    double lower;
    double upper;
    Verdict verdict;
    std::optional<Mode> unwanted;
};

std::ostream &operator<<(std::ostream &out, const VerdictCase &row)
{
    return out << row.lower << " to " << row.upper << " MHz";
}

const VerdictCase kVerdicts[] = {
        {1758.49, 1758.49, Verdict::BelowCutOff, std::nullopt},
        {1758.50, 1758.50, Verdict::SingleMode, std::nullopt},
        {2296.82, 2296.82, Verdict::SingleMode, std::nullopt},
        {2296.83, 2296.83, Verdict::Multimode, Mode::TM01},
        {2917.08, 2917.08, Verdict::Multimode, Mode::TM01},
        {3659.64, 3659.64, Verdict::Multimode, Mode::TM01},
        {0, 0, Verdict::BelowCutOff, std::nullopt},
        {-2450, -2450, Verdict::BelowCutOff, std::nullopt},
        // bands: TE11 at the lower edge, the others at the upper edge
        {1758.50, 2296.82, Verdict::SingleMode, std::nullopt},
        {1758.49, 2296.82, Verdict::BelowCutOff, std::nullopt},
        {1758.50, 2296.83, Verdict::Multimode, Mode::TM01},
        {1700, 2500, Verdict::BelowCutOff, std::nullopt}, // both wrong: below cut-off first
        {2401, 2495, Verdict::Multimode, Mode::TM01},     // the window's start-up can at Wi-Fi
};

class VerdictTest : public testing::TestWithParam<VerdictCase>
{ };

TEST_P(VerdictTest, OfAHundredMillimetreCan)
{
    const auto &row = GetParam();
    const auto check = calc::checkModes(row.lower, row.upper, 100, classicSet());
    EXPECT_EQ(check.verdict, row.verdict);
    EXPECT_EQ(check.unwanted, row.unwanted);
}

INSTANTIATE_TEST_SUITE_P(AroundTheCutOffs, VerdictTest, testing::ValuesIn(kVerdicts));

TEST(Verdict, NamesAsTheOutputsWriteThem)
{
    EXPECT_EQ(calc::verdictName(Verdict::BelowCutOff), "below-cutoff");
    EXPECT_EQ(calc::verdictName(Verdict::SingleMode), "single-mode");
    EXPECT_EQ(calc::verdictName(Verdict::Multimode), "multimode");
}

// 2450 MHz in a 100 mm can, classic: f / fc = 2450 / 1758.499414 = 1.393233; TM01's margin
// 2296.829166 - 2450 = -153.170834 MHz, -6.251871 % of 2450.
TEST(Analysis, RatioAndMarginToTm01)
{
    const auto analysis = calc::analyseModes(2450, 2450, 2450, 100, classicSet());
    EXPECT_NEAR(analysis.cutOffs[0], 1758.499414, 1e-6);
    EXPECT_NEAR(analysis.cutOffs[1], 2296.829166, 1e-6);
    EXPECT_NEAR(analysis.cutOffRatio, 1.393233, 1e-6);
    EXPECT_NEAR(analysis.tm01MarginMhz, -153.170834, 1e-6);
    EXPECT_NEAR(analysis.tm01MarginPercent, -6.251871, 1e-6);
    EXPECT_EQ(analysis.check.verdict, Verdict::Multimode);
}

// A 90 mm can, classic, built for 2448 MHz, the centre of 2401 to 2495 MHz:
// fc = 300000 / (1.706 * 90) = 1953.886 MHz.
//   lambda_g = lambda0 / sqrt(1 - (fc / f)^2): 214.993 mm at 2401, 203.418 at 2448, 193.353 at
//   2495; the probe at a quarter of 203.418 is 90 * 203.418 / 214.993 = 85.154 degrees at the
//   lower edge and 90 * 203.418 / 193.353 = 94.685 at the upper;
//   1 / (1 - (fc / f)^2) = 2.960678 at 2401 and 2.585846 at 2495.
TEST(Analysis, FiguresAtTheEdgesOfABand)
{
    const auto lower = calc::edgeFigures(2401, 2448, 90, classicSet());
    EXPECT_NEAR(lower.guideWavelength, 214.993188, 1e-5);
    EXPECT_NEAR(lower.probeDegrees, 85.154374, 1e-5);
    EXPECT_NEAR(lower.dispersionFactor, 2.960678, 1e-5);
    const auto upper = calc::edgeFigures(2495, 2448, 90, classicSet());
    EXPECT_NEAR(upper.guideWavelength, 193.353492, 1e-5);
    EXPECT_NEAR(upper.probeDegrees, 94.684664, 1e-5);
    EXPECT_NEAR(upper.dispersionFactor, 2.585846, 1e-5);
    const auto centre = calc::edgeFigures(2448, 2448, 90, classicSet());
    EXPECT_DOUBLE_EQ(centre.probeDegrees, 90.0);

    // Below the cut-off at an edge there is nothing to give.
    const auto below = calc::edgeFigures(1900, 2448, 90, classicSet());
    EXPECT_TRUE(std::isnan(below.guideWavelength));
    EXPECT_TRUE(std::isnan(below.probeDegrees));
    EXPECT_TRUE(std::isnan(below.dispersionFactor));
}

// The single-mode window of 2401 to 2495 MHz:
//   exact: 1.841184 * 299792.458 / (pi * 2401) = 73.177 mm to
//          2.404826 * 299792.458 / (pi * 2495) = 91.978 mm, 73.2 to 92.0 mm;
//   classic: 300000 / (1.706 * 2401) = 73.240 mm to
//            300000 * 2.404826 / (1.706 * 1.841184 * 2495) = 92.057 mm.
TEST(SingleModeWindow, OfTheWifiBand)
{
    const auto exact = calc::singleModeWindow(2401, 2495, exactSet());
    EXPECT_NEAR(exact.minimum, 73.177213, 1e-6);
    EXPECT_NEAR(exact.maximum, 91.977995, 1e-6);
    EXPECT_FALSE(exact.empty());
    const auto classic = calc::singleModeWindow(2401, 2495, classicSet());
    EXPECT_NEAR(classic.minimum, 73.240292, 1e-6);
    EXPECT_NEAR(classic.maximum, 92.057281, 1e-6);

    // Single-mode just inside the window, not outside it.
    const auto verdict = [](double diameter) {
        return calc::checkModes(2401, 2495, diameter, exactSet()).verdict;
    };
    EXPECT_EQ(verdict(73.18), Verdict::SingleMode);
    EXPECT_EQ(verdict(91.97), Verdict::SingleMode);
    EXPECT_EQ(verdict(73.17), Verdict::BelowCutOff);
    EXPECT_EQ(verdict(91.98), Verdict::Multimode);

    // TM01's cut-off is 2.404826 / 1.841184 = 1.306 times TE11's: a band from 2000 to 2700 MHz
    // (1.35) fits no can.
    EXPECT_TRUE(calc::singleModeWindow(2000, 2700, exactSet()).empty());
}

// The same windows in tenths, rounded inwards: exact 73.2 to 91.9 mm, classic 73.3 to 92.0 mm;
// each end single-mode, a tenth beyond it not.
TEST(SingleModeWindow, InTenthsThatPassTheCheck)
{
    struct Case
    {
        const calc::ConstantSet &constants;
        double minimum;
        double maximum;
    };
    for (const Case &row : {Case{exactSet(), 73.2, 91.9}, Case{classicSet(), 73.3, 92.0}}) {
        const auto window = calc::tenthsWindow(2401, 2495, row.constants);
        ASSERT_TRUE(window);
        EXPECT_DOUBLE_EQ(window->minimum, row.minimum);
        EXPECT_DOUBLE_EQ(window->maximum, row.maximum);
        const auto verdict = [&](double diameter) {
            return calc::checkModes(2401, 2495, diameter, row.constants).verdict;
        };
        EXPECT_EQ(verdict(row.minimum), Verdict::SingleMode);
        EXPECT_EQ(verdict(row.maximum), Verdict::SingleMode);
        EXPECT_EQ(verdict(row.minimum - 0.1), Verdict::BelowCutOff);
        EXPECT_EQ(verdict(row.maximum + 0.1), Verdict::Multimode);
    }
    EXPECT_FALSE(calc::tenthsWindow(2000, 2700, exactSet()));
    // 2437 MHz alone, classic: 72.158 to 94.248 mm, a window of zero width in frequency.
    const auto single = calc::tenthsWindow(2437, 2437, classicSet());
    ASSERT_TRUE(single);
    EXPECT_DOUBLE_EQ(single->minimum, 72.2);
    EXPECT_DOUBLE_EQ(single->maximum, 94.2);
}

// 60 mm, classic: TM01 at 3828.0 MHz, TE21 at 4861.8, TE01 at 6099.4. Every mode above TE11 that
// propagates, in the order of their cut-offs.
TEST(Verdict, NamesEveryUnwantedMode)
{
    struct Case
    {
        double frequency;
        std::vector<Mode> unwanted;
    };
    const Case cases[] = {
            {3000, {}},
            {4000, {Mode::TM01}},
            {5000, {Mode::TM01, Mode::TE21}},
            {7000, {Mode::TM01, Mode::TE21, Mode::TE01}},
    };
    for (const Case &row : cases) {
        const auto check = calc::checkModes(row.frequency, row.frequency, 60, classicSet());
        const auto all = check.allUnwanted();
        EXPECT_EQ(std::vector<Mode>(all.begin(), all.end()), row.unwanted) << row.frequency;
        EXPECT_EQ(check.unwanted.has_value(), !row.unwanted.empty());
        if (!row.unwanted.empty()) {
            EXPECT_EQ(*check.unwanted, Mode::TM01);
        }
    }
}

// US can codes: whole inches and sixteenths. 401 = 4 1/16 in = 4.0625 * 25.4 = 103.1875 mm;
// 307 = 3 7/16 in = 87.3125 mm; 211 = 2 11/16 in = 68.2625 mm; 603 = 6 3/16 in = 157.1625 mm.
TEST(CanCodes, InchesAndSixteenths)
{
    EXPECT_DOUBLE_EQ(*calc::canCodeDiameter("401"), 103.1875);
    EXPECT_DOUBLE_EQ(*calc::canCodeDiameter("307x409"), 87.3125);
    EXPECT_DOUBLE_EQ(*calc::canCodeDiameter("211"), 68.2625);
    EXPECT_DOUBLE_EQ(*calc::canCodeDiameter("603x700"), 157.1625);
    EXPECT_DOUBLE_EQ(*calc::canCodeDiameter("015"), 23.8125);
    for (const std::string_view bad :
         {"", "40", "4011", "416", "4o1", "401x", "401x416", "x401", "401 ", "-01", "401X411"})
        EXPECT_FALSE(calc::canCodeDiameter(bad)) << '"' << bad << '"';
}

// The height after the "x" in the same form: 409 = 4 9/16 in = 115.8875 mm, 700 = 177.8 mm.
TEST(CanCodes, Heights)
{
    EXPECT_DOUBLE_EQ(*calc::canCodeHeight("307x409"), 115.8875);
    EXPECT_DOUBLE_EQ(*calc::canCodeHeight("603x700"), 177.8);
    for (const std::string_view none : {"401", "401x", "416x401", "401x416", ""})
        EXPECT_FALSE(calc::canCodeHeight(none)) << '"' << none << '"';
    // A can of 163.3 mm from cans of 115.8875: two; exactly one can's height: one.
    EXPECT_EQ(calc::stackedCans(163.3, 115.8875), 2);
    EXPECT_EQ(calc::stackedCans(115.8875, 115.8875), 1);
    EXPECT_EQ(calc::stackedCans(347.7, 115.8875), 4);
    EXPECT_EQ(calc::stackedCans(std::nan(""), 115.8875), 0);
    EXPECT_EQ(calc::stackedCans(163.3, 0.0), 0);
}

// The standard cans for 2401 to 2495 MHz with a 0.2 mm wall, classic: inside diameters
// 87.3125 - 0.4 = 86.9125 (307, No. 2), 80.9625 - 0.4 = 80.5625 (303), 77.7875 - 0.4 = 77.3875
// (301), 75.8 (300); TE11 cut-offs 300000 / (1.706 * D) = 2023.3, 2182.8, 2272.3, 2319.9 MHz,
// so f/fc at 2448 MHz is 1.210, 1.121, 1.077, 1.055: all inside 73.2 to 92.1 mm and ranked in
// that order, the two 300 cans side by side. 401 (102.7875 mm) and the larger cans are
// multimode, 211 (67.8625 mm, cut-off 2591.3 MHz) below the cut-off.
TEST(CanFinder, RanksTheCansForTheWifiBand)
{
    const auto fits = calc::rankCans(2401, 2495, 0.2, classicSet());
    ASSERT_GE(fits.size(), 6U);
    EXPECT_EQ(fits[0].can->code, "307x409");
    EXPECT_NEAR(fits[0].inside, 86.9125, 1e-9);
    // At 2448 MHz lambda_g = 217.7 mm, so 163.3 mm of can: two of 115.8875 mm.
    EXPECT_DOUBLE_EQ(fits[0].height, 115.8875);
    EXPECT_DOUBLE_EQ(fits[0].minimumLength, 163.3);
    EXPECT_EQ(fits[0].stacked, 2);
    EXPECT_NEAR(fits[0].cutOffRatio, 1.2099, 1e-4);
    EXPECT_EQ(fits[1].can->code, "303x406");
    EXPECT_EQ(fits[2].can->code, "301x411");
    EXPECT_EQ(fits[3].can->code.substr(0, 3), "300");
    EXPECT_EQ(fits[4].can->code.substr(0, 3), "300");
    for (std::size_t i = 0; i < fits.size(); ++i) {
        const bool singleMode = fits[i].check.verdict == Verdict::SingleMode;
        EXPECT_EQ(singleMode, i < 5) << fits[i].can->code;
    }
    for (const auto &fit : fits) {
        if (fit.can->code.starts_with("401")) {
            EXPECT_EQ(fit.check.verdict, Verdict::Multimode);
        }
        if (fit.can->code.starts_with("211")) {
            EXPECT_EQ(fit.check.verdict, Verdict::BelowCutOff);
        }
    }
}

} // namespace
