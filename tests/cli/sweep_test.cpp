// A sweep's points as exact counts of a decimal unit: read from the typed numbers, written back
// with their decimals, and the counts' values the doubles that reading their texts gives.
#include "sweep.h"

#include "failure.h"

#include "number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::optional<std::int64_t> scaled(std::string_view text,
                                   int decimals,
                                   std::string_view separator = ".")
{
    std::int64_t count = 0;
    if (!cli::readScaled(text, separator, decimals, count))
        return std::nullopt;
    return count;
}

TEST(Scaled, ReadsCountsOfTheDecimalUnit)
{
    EXPECT_EQ(scaled("2400.25", 2), 240025);
    EXPECT_EQ(scaled("2400", 2), 240000);
    EXPECT_EQ(scaled("2400.5", 2), 240050); // fewer decimals than the unit
    EXPECT_EQ(scaled("-0.05", 2), -5);
    EXPECT_EQ(scaled("+7", 0), 7);
    EXPECT_EQ(scaled(".5", 1), 5);
    EXPECT_EQ(scaled("5.", 0), 5);
    EXPECT_EQ(scaled("2400,25", 2, ","), 240025);
    EXPECT_EQ(scaled("2400\u066B25", 2, "\u066B"), 240025);
    // 2^53 - 1 is the largest count; 2^53 itself is refused.
    EXPECT_EQ(scaled("9007199254740991", 0), 9007199254740991);
    EXPECT_EQ(scaled("9007199254740992", 0), std::nullopt);
    EXPECT_EQ(scaled("900719925474099.2", 1), std::nullopt);
}

TEST(Scaled, RefusesWhatIsNoSuchCount)
{
    for (const std::string_view text : {"", "abc", "1e3", "2400.255", "1,5", "--1", "1.2.3"})
        EXPECT_EQ(scaled(text, 2), std::nullopt) << '"' << text << '"';
    EXPECT_EQ(scaled("1", -1), std::nullopt);
    EXPECT_EQ(scaled("1", 23), std::nullopt); // beyond the exact powers of ten
}

TEST(Scaled, WritesTheCountWithItsDecimals)
{
    const auto written = [](std::int64_t count, int decimals, std::string_view separator = ".") {
        std::string text = "x";
        cli::appendScaled(text, count, decimals, separator);
        return text;
    };
    EXPECT_EQ(written(240025, 2), "x2400.25");
    EXPECT_EQ(written(-5, 2), "x-0.05");
    EXPECT_EQ(written(0, 3), "x0.000");
    EXPECT_EQ(written(7, 0), "x7");
    EXPECT_EQ(written(240025, 2, "\u066B"), "x2400\u066B25");
    EXPECT_EQ(written(9007199254740991, 4), "x900719925474.0991");
}

// The value of a count is what reading its written text gives, for every count checked.
TEST(Scaled, ValueIsTheWrittenTextsValue)
{
    for (const int decimals : {0, 1, 3, 6, 22}) {
        for (const std::int64_t count : {std::int64_t{0},
                                         std::int64_t{1},
                                         std::int64_t{-3},
                                         std::int64_t{240025},
                                         std::int64_t{123456789},
                                         std::int64_t{9007199254740991}}) {
            std::string text;
            cli::appendScaled(text, count, decimals, ".");
            double read = 0.0;
            ASSERT_TRUE(calc::text::readNumber(text, ".", read)) << text;
            EXPECT_EQ(cli::scaledValue(count, decimals), read) << text;
        }
    }
}

// Points of a sweep typed in decimals: exact counts, the end counted where the step meets it.
TEST(Sweep, PointsOfATypedSweep)
{
    cli::SweepValues read;
    read.values = {2400.0, 2401.0, 0.25};
    read.numbers = {"2400", "2401", "0.25"};
    read.decimals = 2;
    const cli::Sweep sweep = cli::makeSweep(cli::SweepAxis::Frequency, "f", read, ".", 6);
    EXPECT_TRUE(sweep.scaled);
    EXPECT_EQ(sweep.count, 5U);
    EXPECT_EQ(sweep.scaledValue(4), 240100);

    read.values[2] = 0.0;
    EXPECT_THROW(cli::makeSweep(cli::SweepAxis::Frequency, "f", read, ".", 6), cli::Failure);
}

TEST(Sweep, ItsForm)
{
    const cli::SweepParts parts = cli::splitSweep("diameter=3in:4in:1/16in");
    EXPECT_EQ(parts.axis, cli::SweepAxis::Diameter);
    EXPECT_EQ(parts.parts[2], "1/16in");
    for (const std::string_view bad :
         {"frequency=1:2", "height=1:2:3", "frequency", "frequency=1:2:3:4"})
        EXPECT_THROW(cli::splitSweep(bad), cli::Failure) << bad;
}

} // namespace
