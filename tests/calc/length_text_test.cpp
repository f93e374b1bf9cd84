// The texts the command line reads and writes beside the window's: lengths in millimetres or
// inches, and numbers with a given count of decimals or in their shortest form.
#include "calc_test_support.h"

#include "length_text.h"
#include "number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

namespace {

using calc::text::LengthUnit;
using calc_test::eachRowUnderEachSeparator;
using calc_test::EachSeparatorTest;
using calc_test::rowAndSeparatorName;

// Texts are written with "." and get the separator under test. One inch is 25.4 mm.
struct LengthCase
{
    std::string_view text;
    double millimetres;
    LengthUnit unit;
    std::string_view number; // the millimetre number as written
};

std::ostream &operator<<(std::ostream &out, const LengthCase &row)
{
    return out << '"' << row.text << '"';
}

const LengthCase kLengths[] = {
        {"85", 85.0, LengthUnit::Millimetres, "85"},
        {"85mm", 85.0, LengthUnit::Millimetres, "85"},
        {"95.50", 95.5, LengthUnit::Millimetres, "95.50"},
        {"95.50mm", 95.5, LengthUnit::Millimetres, "95.50"},
        {"-5mm", -5.0, LengthUnit::Millimetres, "-5"},
        {"3.35in", 85.09, LengthUnit::Inches, ""}, // 3.35 * 25.4
        {"4in", 101.6, LengthUnit::Inches, ""},
        {"3 3/8in", 85.725, LengthUnit::Inches, ""},     // 3.375 * 25.4
        {"3 15/16in", 100.0125, LengthUnit::Inches, ""}, // 3.9375 * 25.4
        {"15/16in", 23.8125, LengthUnit::Inches, ""},    // 0.9375 * 25.4
        {"4 1/16in", 103.1875, LengthUnit::Inches, ""},
        {"0 1/2in", 12.7, LengthUnit::Inches, ""},
};

class LengthTest : public EachSeparatorTest<LengthCase>
{ };

TEST_P(LengthTest, ReadsMillimetresAndInches)
{
    calc::text::Length length;
    const std::string typed = text(row().text); // the length's number points into it
    ASSERT_TRUE(calc::text::readLength(typed, separator(), length));
    EXPECT_NEAR(length.millimetres, row().millimetres, 1e-12);
    EXPECT_EQ(length.unit, row().unit);
    EXPECT_EQ(length.number, text(row().number));
}

INSTANTIATE_TEST_SUITE_P(Accepted,
                         LengthTest,
                         eachRowUnderEachSeparator(kLengths),
                         rowAndSeparatorName);

TEST(Length, RejectsWhatIsNoLength)
{
    for (const std::string_view text :
         {"",         "mm",       "in",       "85 mm",   "85 in",    "85cm",     "85MM",
          "3/8",      "3/8mm",    "3 3/8",    "3 3/0in", "3  3/8in", "3 3/8 in", "3.5 1/2in",
          "-3 3/8in", "3 -3/8in", "3 3/-8in", "3/8/2in", "1e3in",    "nanmm"}) {
        calc::text::Length length;
        EXPECT_FALSE(calc::text::readLength(text, ".", length)) << '"' << text << '"';
    }
}

} // namespace
