// The two conversions between numbers and texts, under every separator.
#include "calc_test_support.h"
#include "number_detail.h"
#include "number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <tuple>

namespace {

using calc_test::eachRowUnderEachSeparator;
using calc_test::EachSeparatorTest;
using calc_test::isFailure;
using calc_test::kSeparators;
using calc_test::regionalWith;
using calc_test::rowAndSeparatorName;
using calc_test::withSeparator;
using calc_test::zeros;

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

std::string shortened(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown)
        return std::string(text);
    return std::string(text.substr(0, kShown)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Texts are written with "." and get the separator under test.
struct ReadCase
{
    std::string text;
    double value;
};

std::ostream &operator<<(std::ostream &out, const ReadCase &row)
{
    return out << '"' << shortened(row.text) << '"';
}

// 1 + 2^-53, halfway between 1 and the next double: ties go to the even 1.
const std::string kHalfwayAboveOne = "1.00000000000000011102230246251565404236316680908203125";

const ReadCase kReadCases[] = {
        {"2450", 2450.0},
        {"-2450", -2450.0},
        {"+2450", 2450.0},
        {"95.50", 95.5},
        {"0.1", 0.1},
        {"5.", 5.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"007", 7.0},
        {"0", 0.0},
        {"-0", -0.0},
        {"-0.000", -0.0},
        {zeros(500) + "." + zeros(500), 0.0},
        {zeros(1000) + "1", 1.0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        // the top of the range, written out
        {"1" + zeros(308), 1e308},
        {"179769313486231570814527423731704356798070567525844996598917476803157260780028538760589"
         "5586327668781715404589535143824642343213268894641827684675467035375169860499105765512"
         "8207624549009038932894407586850845513394230458323690322294816580855933212334827479782"
         "6204144723168738177180919299881250404026184124858368",
         kMax},
        {"17976931348623158" + zeros(292), kMax}, // rounds down to the largest double
        // the bottom of the range: subnormals, and what rounds to zero is no failure
        {"0." + zeros(322) + "5", 5e-323},
        {"0." + zeros(323) + "4940656458412465441765687928682213723651", kSmallest},
        {"0." + zeros(323) + "3", kSmallest},
        {"0." + zeros(323) + "2", 0.0},
        {"-0." + zeros(323) + "2", -0.0},
        {"0." + zeros(400) + "1", 0.0},
        {"-0." + zeros(5000) + "1", -0.0},
        // every digit counts, however many
        {"1." + zeros(1000) + "1", 1.0},
        {kHalfwayAboveOne, 1.0},
        {kHalfwayAboveOne + zeros(900) + "1", 1.0 + std::numeric_limits<double>::epsilon()},
};

class ReadTest : public EachSeparatorTest<ReadCase>
{ };

TEST_P(ReadTest, ReadsTheNearestDouble)
{
    const auto outcome = calc::ParseNumber(text(row().text), regional());
    ASSERT_FALSE(isFailure(outcome));
    const double value = std::get<double>(outcome);
    EXPECT_EQ(value, row().value);
    EXPECT_EQ(std::signbit(value), std::signbit(row().value));
}

INSTANTIATE_TEST_SUITE_P(Accepted,
                         ReadTest,
                         eachRowUnderEachSeparator(kReadCases),
                         rowAndSeparatorName);

// Texts are written with "." and get the separator under test.
const std::string kRejectedTexts[] = {
        "",
        "-",
        "+",
        ".",
        "-.",
        "..5",
        "5..5",
        "5.5.5",
        "+-5",
        "--5",
        "5-",
        "5+",
        " 5",
        "5 ",
        "\t5",
        "5\n",
        "1 000",
        "1'000",
        std::string("5\0", 2),
        "1e5",
        "1E5",
        "1.5e+5",
        "5e",
        "0x10",
        "0X1A",
        "0x1p3",
        "nan",
        "NaN",
        "-nan",
        "inf",
        "-inf",
        "Infinity",
        "\xD9\xA1",     // ARABIC-INDIC DIGIT ONE
        "\xEF\xBC\x95", // FULLWIDTH DIGIT FIVE
        // beyond the top of the range
        "1" + zeros(309),
        "-1" + zeros(309),
        "17976931348623159" + zeros(292),
        "1" + zeros(100000),
};

class RejectTest : public EachSeparatorTest<std::string>
{ };

TEST_P(RejectTest, Fails)
{
    EXPECT_TRUE(isFailure(calc::ParseNumber(text(row()), regional()))) << shortened(row());
}

INSTANTIATE_TEST_SUITE_P(Rejected,
                         RejectTest,
                         eachRowUnderEachSeparator(kRejectedTexts),
                         rowAndSeparatorName);

// Texts taken literally: what is no separator in one region, be it another's or a grouping mark.
struct ForeignCase
{
    std::string_view separator;
    std::string_view text;
};

std::ostream &operator<<(std::ostream &out, const ForeignCase &row)
{
    return out << '"' << row.text << "\" with \"" << row.separator << '"';
}

const ForeignCase kForeignCases[] = {
        {",", "95.50"}, // would otherwise read as 9550
        {",", "1.000,5"},
        {",", "1.5"},
        {".", "1,5"},
        {".", "1,000.5"},
        {"\u066B", "5.5"},
        {"\u066B", "5,5"},
        {"\u066B", "5\xD9"}, // a separator cut short
        {"\u066B",
         "5\xD9"
         "5"},
        {"\u066B",
         "5\xAB"
         "5"},
};

class ForeignSeparatorTest : public testing::TestWithParam<ForeignCase>
{ };

TEST_P(ForeignSeparatorTest, Fails)
{
    const auto &row = GetParam();
    EXPECT_TRUE(isFailure(calc::ParseNumber(row.text, regionalWith(row.separator))));
}

INSTANTIATE_TEST_SUITE_P(Rejected, ForeignSeparatorTest, testing::ValuesIn(kForeignCases));

// Outputs are written with "." and get the separator under test.
struct FormatCase
{
    double value;
    std::string text;
};

std::ostream &operator<<(std::ostream &out, const FormatCase &row)
{
    return out << shortened(row.text);
}

const FormatCase kFormatCases[] = {
        {44.15, "44.2"}, // 44.1499999999999985..., 44.1500000000000 in 15 digits
        {6.25, "6.3"},
        {50.75, "50.8"},
        {-6.25, "-6.3"},
        {0.25, "0.3"},
        {0.35, "0.4"},
        {1234567.85, "1234567.9"},
        {174.975, "175.0"},
        {9.95, "10.0"},
        {99.95, "100.0"},
        {0.95, "1.0"},
        {0.0999999999999999, "0.1"},
        {175.857, "175.9"},
        {2.5, "2.5"},
        {0.8, "0.8"},
        {0.75, "0.8"},
        {0.05, "0.1"},
        {0.04999999, "0.0"},
        {0.01, "0.0"},
        {-30.6, "-30.6"},
        {14355.0, "14355.0"},
        {0.0, "0.0"},
        {-0.0, "0.0"}, // no minus in front of a zero
        {-0.04, "0.0"},
        {-0.05, "-0.1"},
        {1e-300, "0.0"},
        {kSmallest, "0.0"},
        {1e15, "1000000000000000.0"},
        {123456789012345678.0, "123456789012346000.0"},
        // exact ties at the 16th digit: the 15-digit form takes the even digit
        {12345678901234.25, "12345678901234.2"},
        {12345678901234.75, "12345678901234.8"},
        {1.7976931348623149e308, "179769313486231" + zeros(294) + ".0"},
};

class FormatTest : public EachSeparatorTest<FormatCase>
{ };

TEST_P(FormatTest, WritesOneDecimalAndReadsBack)
{
    const std::string written = calc::FormatOneDecimal(row().value, regional());
    EXPECT_EQ(written, text(row().text));
    const auto back = calc::ParseNumber(written, regional());
    ASSERT_FALSE(isFailure(back));
    EXPECT_EQ(calc::FormatOneDecimal(std::get<double>(back), regional()), written);
}

INSTANTIATE_TEST_SUITE_P(Display,
                         FormatTest,
                         eachRowUnderEachSeparator(kFormatCases),
                         rowAndSeparatorName);

// The largest four doubles round, at 15 digits, to 1.79769313486232e308, which is beyond the
// range: the one place where a written text cannot read back.
TEST(FormatLimits, TopOfTheRangeIsWrittenButCannotReadBack)
{
    const calc::RegionalSettings regional;
    for (const double value : {kMax, 1.7976931348623151e308, -kMax}) {
        const std::string text = calc::FormatOneDecimal(value, regional);
        EXPECT_EQ(text, (value < 0 ? "-" : "") + ("179769313486232" + zeros(294) + ".0"));
        EXPECT_TRUE(isFailure(calc::ParseNumber(text, regional)));
    }
}

TEST(FormatLimits, NonFiniteValuesHaveNoDisplayForm)
{
    const calc::RegionalSettings regional;
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double value : {infinity, -infinity, std::numeric_limits<double>::quiet_NaN()}) {
        const std::string text = calc::FormatOneDecimal(value, regional);
        EXPECT_TRUE(text == "inf" || text == "-inf" || text == "nan") << text;
        EXPECT_TRUE(isFailure(calc::ParseNumber(text, regional)));
    }
}

// Ratios and margins are rounded as the window rounds its lengths, at any number of decimals:
// through 15 significant digits, then halves away from zero.
struct RoundedCase
{
    double value;
    int decimals;
    std::string text;
};

std::ostream &operator<<(std::ostream &out, const RoundedCase &row)
{
    return out << row.text;
}

const RoundedCase kRoundedCases[] = {
        {1.2795, 3, "1.280"}, // 2500 MHz over 1953.9: 1.27949999999999996..., 1.27950000000000
        {1.2785, 3, "1.279"}, // 1.27849999999999997...: the same tie, the same way
        {-1.2795, 3, "-1.280"},
        {44.15, 1, "44.2"}, // the window's own example
        {1.393233, 3, "1.393"},
        {99.9995, 3, "100.000"}, // the carry makes a new digit
        {0.0005, 3, "0.001"},
        {0.00049, 3, "0.000"},
        {-0.0004, 3, "0.000"}, // no minus on a zero
        {2.5, 0, "3"},         // not to even, as to_chars would
        {-2.5, 0, "-3"},
        {0.0, 2, "0.00"},
        {153.17, 1, "153.2"},
        {1e20, 2, "100000000000000000000.00"},
        {123456789012345678.0, 1, "123456789012346000.0"},
};

class RoundedTest : public EachSeparatorTest<RoundedCase>
{ };

TEST_P(RoundedTest, RoundsHalvesAwayFromZero)
{
    std::string text = "x";
    calc::text::appendRounded(text, row().value, row().decimals, separator());
    EXPECT_EQ(text, "x" + this->text(row().text));
}

INSTANTIATE_TEST_SUITE_P(Decimals,
                         RoundedTest,
                         eachRowUnderEachSeparator(kRoundedCases),
                         rowAndSeparatorName);

// At one decimal the rounding is the window's own, written by its own writer: the two agree on
// values of every size, on halves and on either side of them.
TEST(Rounded, OneDecimalIsTheWindows)
{
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-3, 14);
    const calc::RegionalSettings regional;
    for (int i = 0; i < 200000; ++i) {
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        if (i % 2 == 1) // a half at the second decimal, or the nearest doubles to one
            value = std::nextafter(std::round(value * 20.0) / 20.0 + 0.05,
                                   i % 4 == 1 ? 1e300 : -1e300);
        std::string text;
        calc::text::appendRounded(text, value, 1, ".");
        ASSERT_EQ(text, calc::FormatOneDecimal(value, regional)) << std::hexfloat << value;
    }
}

// Values are written with "." and get the separator under test.
struct FixedCase
{
    double value;
    int decimals;
    std::string_view fixed;
    std::string_view trimmed;
};

std::ostream &operator<<(std::ostream &out, const FixedCase &row)
{
    return out << row.value << " with " << row.decimals;
}

const FixedCase kFixed[] = {
        {1.393233, 3, "1.393", "1.393"},
        {1.25, 3, "1.250", "1.25"},
        {85.0, 6, "85.000000", "85"},
        {85.09, 6, "85.090000", "85.09"},        // 3.35 in
        {103.1875, 6, "103.187500", "103.1875"}, // 4 1/16 in
        {102.7875, 6, "102.787500", "102.7875"}, // less two walls of 0.2 mm
        {2.9606782, 3, "2.961", "2.961"},
        {-0.0004, 3, "0.000", "0"}, // no minus on a zero
        {-1.5, 0, "-2", "-2"},      // to_chars rounds the tie to even
        {2.5, 0, "2", "2"},
        {0.0, 2, "0.00", "0"},
};

class FixedTest : public EachSeparatorTest<FixedCase>
{ };

TEST_P(FixedTest, WritesTheDecimalsAndTrimsThem)
{
    std::string fixed = "x";
    calc::text::appendFixed(fixed, row().value, row().decimals, separator());
    EXPECT_EQ(fixed, "x" + text(row().fixed));
    std::string trimmed;
    calc::text::appendTrimmed(trimmed, row().value, row().decimals, separator());
    EXPECT_EQ(trimmed, text(row().trimmed));
    // Its value without the text, a zero without its minus as the text has none.
    double value = -1.0;
    ASSERT_TRUE(calc::text::readNumber(row().trimmed, ".", value));
    const double trimmedValue = calc::text::trimmedValue(row().value, row().decimals);
    EXPECT_EQ(trimmedValue, value);
    EXPECT_EQ(std::signbit(trimmedValue), std::signbit(value));
}

INSTANTIATE_TEST_SUITE_P(Numbers, FixedTest, eachRowUnderEachSeparator(kFixed), rowAndSeparatorName);

TEST(Shortest, WritesWhatReadsBack)
{
    for (const auto &separator : kSeparators) {
        const auto shortest = [&](double value) {
            std::string text;
            calc::text::appendShortest(text, value, separator.text);
            return text;
        };
        const auto dotted = [&](std::string_view text) {
            return withSeparator(text, separator.text);
        };
        EXPECT_EQ(shortest(2448), "2448");
        EXPECT_EQ(shortest(2412.5), dotted("2412.5"));
        EXPECT_EQ(shortest(0.1), dotted("0.1"));
        EXPECT_EQ(shortest(1e21), "1000000000000000000000");
        EXPECT_EQ(shortest(-0.0), "0");
        EXPECT_EQ(shortest(299792.458), dotted("299792.458"));
        EXPECT_EQ(shortest(std::nextafter(0.1, 1.0)), dotted("0.10000000000000002"));
    }
}

// The appended one-decimal form is the window's.
TEST(OneDecimal, AppendsTheWindowsForm)
{
    for (const double value : {44.15, 175.857, -0.04, 99.95, 1e15}) {
        for (const auto &separator : kSeparators) {
            std::string text = "x";
            calc::text::appendOneDecimal(text, value, separator.text);
            EXPECT_EQ(text,
                      "x" + calc::FormatOneDecimal(value, calc_test::regionalWith(separator.text)));
        }
    }
}

// The value of the one-decimal form, without its text: 44.15 is 44.1499999999999986 and shows as
// 44.2 through its 15 digits, 99.95 as 100.0; none at the top of the range or for no number.
TEST(OneDecimal, ItsValueIsTheTextsValue)
{
    EXPECT_EQ(calc::text::oneDecimalValue(44.15), 44.2);
    EXPECT_EQ(calc::text::oneDecimalValue(99.95), 100.0);
    EXPECT_EQ(calc::text::oneDecimalValue(-0.04), 0.0);
    EXPECT_EQ(calc::text::oneDecimalValue(175.857), 175.9);
    EXPECT_EQ(calc::text::oneDecimalValue(1e15), 1e15);
    EXPECT_TRUE(std::isnan(calc::text::oneDecimalValue(kMax)));
    EXPECT_TRUE(std::isnan(calc::text::oneDecimalValue(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(calc::text::oneDecimalValue(std::numeric_limits<double>::quiet_NaN())));
}

} // namespace
