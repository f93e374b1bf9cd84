// The diameter rule and the feed dimensions, driven as the calculate command drives them: clamp
// the diameter text first, then compute with the clamped text.
#include "calc_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

namespace {

using calc_test::eachRowUnderEachSeparator;
using calc_test::EachSeparatorTest;
using calc_test::isFailure;
using calc_test::kSeparators;
using calc_test::plainText;
using calc_test::regionalWith;
using calc_test::rowAndSeparatorName;
using calc_test::withSeparator;
using calc_test::zeros;

// Texts are written with "." and get the separator under test.
struct EdgeCase
{
    std::string_view frequency;
    std::string_view diameter;
    std::string_view clamped;
    std::string_view diameterText;
    std::string_view probeLength;
    std::string_view minimumCanLength;
    std::string_view probeDistance;
};

const EdgeCase kEdgeCases[] = {
        {"2450", "100", "100", "100 mm", "30.6 mm", "131.9 mm", "44.0 mm"},
        {"2450", "120", "110", "110 mm", "30.6 mm", "121.2 mm", "40.4 mm"},
        {"2450", "80", "90", "90 mm", "30.6 mm", "152.3 mm", "50.8 mm"},
        {"2450", "110.0", "110.0", "110.0 mm", "30.6 mm", "121.2 mm", "40.4 mm"},
        {"2450", "95.50", "95.50", "95.50 mm", "30.6 mm", "139.2 mm", "46.4 mm"},
        {"2456", "100", "100", "100 mm", "30.5 mm", "131.3 mm", "43.8 mm"},
        {"2445", "100", "100", "100 mm", "30.7 mm", "132.5 mm", "44.2 mm"},
        {"12000", "100", "100", "100 mm", "6.3 mm", "19.0 mm", "6.3 mm"},
        {"100000", "100", "100", "100 mm", "0.8 mm", "2.3 mm", "0.8 mm"},
        {"1954", "90", "90", "90 mm", "38.4 mm", "10766.3 mm", "3588.8 mm"},
        {"1759", "100", "100", "100 mm", "42.6 mm", "5362.0 mm", "1787.3 mm"},
        {"-2450", "100", "100", "100 mm", "-30.6 mm", "131.9 mm", "44.0 mm"},
};

std::ostream &operator<<(std::ostream &out, const EdgeCase &row)
{
    return out << '"' << row.frequency << "\", \"" << row.diameter << '"';
}

class EdgeCaseTest : public EachSeparatorTest<EdgeCase>
{ };

TEST_P(EdgeCaseTest, ClampsAndComputesTheDisplayedTexts)
{
    const EdgeCase &row = this->row();
    const auto clamped = calc::ClampDiameterText(text(row.diameter), regional());
    ASSERT_FALSE(isFailure(clamped));
    EXPECT_EQ(std::get<std::string>(clamped), text(row.clamped));

    const auto outcome = calc::ComputeDimensions(text(row.frequency),
                                                 std::get<std::string>(clamped),
                                                 regional());
    ASSERT_FALSE(isFailure(outcome));
    const auto &texts = std::get<calc::DimensionTexts>(outcome);
    EXPECT_EQ(texts.Diameter, text(row.diameterText));
    EXPECT_EQ(texts.ProbeLength, text(row.probeLength));
    EXPECT_EQ(texts.MinimumCanLength, text(row.minimumCanLength));
    EXPECT_EQ(texts.ProbeDistance, text(row.probeDistance));
}

INSTANTIATE_TEST_SUITE_P(Table,
                         EdgeCaseTest,
                         eachRowUnderEachSeparator(kEdgeCases),
                         rowAndSeparatorName);

// Failures; clamped is what ClampDiameterText returns, or nullopt where it fails already.
struct FailureCase
{
    std::string_view frequency;
    std::string_view diameter;
    std::optional<std::string_view> clamped;
};

const FailureCase kFailureCases[] = {
        {"1758", "100", "100"}, // just below the cut-off
        {"1953", "90", "90"},
        {"1598", "110", "110"},
        {"1500", "100", "100"}, // well below the cut-off
        {"0", "100", "100"},    // division by zero
        {"abc", "100", "100"},
        {"", "100", "100"},
        {"2450", "", std::nullopt},
        {"2450", "abc", std::nullopt},
        {"abc", "120", "110"}, // the clamp stands, only the computation fails
};

std::ostream &operator<<(std::ostream &out, const FailureCase &row)
{
    return out << '"' << row.frequency << "\", \"" << row.diameter << '"';
}

class FailureTest : public EachSeparatorTest<FailureCase>
{ };

TEST_P(FailureTest, FailsWithoutAnyText)
{
    const FailureCase &row = this->row();
    const std::string diameter = text(row.diameter);

    const auto clamped = calc::ClampDiameterText(diameter, regional());
    if (!row.clamped) {
        EXPECT_TRUE(isFailure(clamped));
    } else {
        ASSERT_FALSE(isFailure(clamped));
        EXPECT_EQ(std::get<std::string>(clamped), text(*row.clamped));
    }
    // Even handed the unclamped text, the computation fails.
    EXPECT_TRUE(isFailure(
            calc::ComputeDimensions(text(row.frequency),
                                    isFailure(clamped) ? diameter : std::get<std::string>(clamped),
                                    regional())));
}

INSTANTIATE_TEST_SUITE_P(List,
                         FailureTest,
                         eachRowUnderEachSeparator(kFailureCases),
                         rowAndSeparatorName);

// The strict bounds of the clamp; texts in range come back exactly as typed.
struct ClampCase
{
    std::string_view diameter;
    std::string_view clamped;
};

const ClampCase kClampCases[] = {
        {"110", "110"},
        {"110.000", "110.000"},
        {"110.00000000000002", "110"}, // the next double above 110
        {"90", "90"},
        {"90.0", "90.0"},
        {"89.99999999999999", "90"},
        {"0", "90"},
        {"-100", "90"},
        {"-120", "90"},
        {"+95.5", "+95.5"},
        {"0095.", "0095."},
        {".5", "90"},
};

std::ostream &operator<<(std::ostream &out, const ClampCase &row)
{
    return out << '"' << row.diameter << '"';
}

class ClampTest : public EachSeparatorTest<ClampCase>
{ };

TEST_P(ClampTest, KeepsTheTextWithinTheBoundsInclusive)
{
    const auto clamped = calc::ClampDiameterText(text(row().diameter), regional());
    ASSERT_FALSE(isFailure(clamped));
    EXPECT_EQ(std::get<std::string>(clamped), text(row().clamped));
}

INSTANTIATE_TEST_SUITE_P(Bounds,
                         ClampTest,
                         eachRowUnderEachSeparator(kClampCases),
                         rowAndSeparatorName);

// What the arithmetic alone rejects, with numbers written out in plain digits. The diameter is
// passed unclamped where the case needs it: the computation does not rely on the clamp.
struct ArithmeticCase
{
    std::string name;
    std::string frequency;
    std::string diameter;
    bool fails;
};

std::ostream &operator<<(std::ostream &out, const ArithmeticCase &row)
{
    return out << row.name;
}

const ArithmeticCase kArithmeticCases[] = {
        // 300000 / f beyond the range: f = 10^-321, a subnormal
        {"TinyFrequencyOverflows", "0." + zeros(320) + "1", "100", true},
        // f reads as zero (far below the subnormals): division by zero
        {"VanishingFrequencyDividesByZero", "0." + zeros(400) + "1", "100", true},
        // (1 / lambda0)^2 = (f / 300000)^2: finite at f = 4 * 10^159, beyond the range at 5 * 10^159
        {"HugeFrequencyStillSquares", "4" + zeros(159), "100", false},
        {"HugerFrequencySquareOverflows", "5" + zeros(159), "100", true},
        // 1.706 * D beyond the range
        {"DiameterStillMultiplies", "2450", "1" + zeros(308), false},
        {"HugeDiameterOverflows", "2450", "11" + zeros(307), true},
        // 1 / (1.706 * 0)
        {"ZeroDiameterDividesByZero", "2450", "0", true},
        {"NegativeDiameterSquaresAway", "2450", "-100", false},
};

class ArithmeticTest : public testing::TestWithParam<ArithmeticCase>
{ };

TEST_P(ArithmeticTest, FailsOnlyWhereTheArithmeticFails)
{
    const auto &row = GetParam();
    EXPECT_EQ(isFailure(calc::ComputeDimensions(row.frequency, row.diameter, {})), row.fails);
}

INSTANTIATE_TEST_SUITE_P(Limits,
                         ArithmeticTest,
                         testing::ValuesIn(kArithmeticCases),
                         [](const auto &info) { return info.param.name; });

// Where both wavelengths are exactly equal, s is zero and 1 / sqrt(s) divides by zero; the next
// frequency up computes.
TEST(CutOff, ExactlyAtTheCutOffFails)
{
    const double cutOffWavelength = 100.0 * 1.706;
    double frequency = 300000.0 / cutOffWavelength;
    while (300000.0 / frequency > cutOffWavelength)
        frequency = std::nextafter(frequency, 1e9);
    while (300000.0 / frequency < cutOffWavelength)
        frequency = std::nextafter(frequency, 0.0);
    ASSERT_EQ(300000.0 / frequency, cutOffWavelength) << "no frequency meets the cut-off exactly";

    EXPECT_TRUE(isFailure(calc::ComputeDimensions(plainText(frequency), "100", {})));
    double above = std::nextafter(frequency, 1e9);
    while (300000.0 / above == cutOffWavelength)
        above = std::nextafter(above, 1e9);
    EXPECT_FALSE(isFailure(calc::ComputeDimensions(plainText(above), "100", {})));
}

// The one case that reaches a negative zero: a negative frequency with a probe between -0.05 and
// 0 mm. It is shown without the minus.
TEST(NegativeZero, ProbeLengthOfNegativeZeroHasNoMinus)
{
    for (const auto &separator : kSeparators) {
        const auto regional = regionalWith(separator.text);
        const auto outcome = calc::ComputeDimensions("-100000000", "100", regional);
        ASSERT_FALSE(isFailure(outcome));
        const auto &texts = std::get<calc::DimensionTexts>(outcome);
        const std::string zero = withSeparator("0.0 mm", separator.text);
        EXPECT_EQ(texts.ProbeLength, zero);
        EXPECT_EQ(texts.MinimumCanLength, zero);
        EXPECT_EQ(texts.ProbeDistance, zero);
    }
}

} // namespace
