// The shell of the text files' readers: lines at every line end, the byte-order mark, numbers
// without the locale, the size limit, and what a message may quote of a file.
#include "text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using Lines = std::vector<std::string_view>;

TEST(TextFile, LinesEndAtLfCrlfOrACrAlone)
{
    EXPECT_EQ(rf::splitLines("a\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(rf::splitLines("a\r\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(rf::splitLines("a\rb\r"), (Lines{"a", "b"}));
    // LF then CR: two line ends, with an empty line between; empty lines are kept.
    EXPECT_EQ(rf::splitLines("a\n\rb\n\n"), (Lines{"a", "", "b", ""}));
    EXPECT_EQ(rf::splitLines(""), Lines{});
    EXPECT_EQ(rf::splitLines("\n"), (Lines{""}));

    EXPECT_EQ(rf::withoutByteOrderMark("\xEF\xBB\xBF# MHz"), "# MHz");
    EXPECT_EQ(rf::withoutByteOrderMark("# MHz \xEF\xBB\xBF"), "# MHz \xEF\xBB\xBF");
    // U+066B takes two bytes and one column.
    EXPECT_EQ(rf::characters("2412\u066B5"), 6U);
}

TEST(TextFile, NumbersAsWrittenWithTheirUnitInTheExponent)
{
    struct Case
    {
        std::string_view text;
        int shift;
        double value;
    };
    const Case read[] = {
            {"2450", 0, 2450.0},
            {"+2.4", 3, 2400.0}, // GHz in MHz, exactly
            {"-1.5e-3", 0, -0.0015},
            {"2.006", 3, 2006.0}, // times 1000 in floating point it would be 2005.9999999999998
            {".5", 0, 0.5},
            {"7.", 0, 7.0},
            {"1E+2", -6, 1e-4},
    };
    for (const Case &c : read) {
        double value = 0.0;
        EXPECT_TRUE(rf::readNumber(c.text, value, c.shift)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    for (const std::string_view text :
         {"", "+", "-", "+-1", "inf", "nan", "0x1p3", "1e", "1e400", "1,5", "2 450", "1e+-5"}) {
        double value = 0.0;
        EXPECT_FALSE(rf::readNumber(text, value)) << text;
    }
}

TEST(TextFile, QuotesSafelyAndCutsShort)
{
    // C0, DEL and C1 (U+009B, the one-character CSI, as UTF-8 C2 9B), and bytes that are no UTF-8:
    // a stray continuation, one that cannot begin a sequence, and a sequence cut short.
    EXPECT_EQ(rf::quoted("h\x1b[31mred\x7f"), "'h?[31mred?'");
    EXPECT_EQ(rf::quoted("\xc2\x9b"
                         "31m\xc2\x80"),
              "'?31m?'");
    EXPECT_EQ(rf::quoted("\x9b\xff\xe2\x82"), "'\?\?\?\?'");
    // What is printable stays: U+00A0 follows the C1 block, and U+066B is a separator.
    EXPECT_EQ(rf::quoted("95\u066B5\u00a0mm"), "'95\u066B5\u00a0mm'");

    // Up to 60 bytes whole; beyond, the first 50, not within a character, and the count.
    EXPECT_EQ(rf::quoted(std::string(60, 'x')), "'" + std::string(60, 'x') + "'");
    EXPECT_EQ(rf::quoted(std::string(61, 'x')), "'" + std::string(50, 'x') + "...' (61 characters)");
    std::string wide(49, 'x');
    for (int i = 0; i < 6; ++i)
        wide += "\u00e9";
    EXPECT_EQ(rf::quoted(wide), "'" + std::string(49, 'x') + "...' (55 characters)");
}

TEST(TextFile, ReadWholeWithinItsLimit)
{
    const auto zero = rf::readTextFile("/dev/zero", "a feed pattern");
    const auto *large = std::get_if<rf::TextError>(&zero);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->kind, rf::TextError::Kind::BadData);
    EXPECT_EQ(rf::describe(*large, "/dev/zero"),
              "/dev/zero: larger than 64 MiB; expected a feed pattern");

    const auto missing = rf::readTextFile("/nonexistent/dip.s1p", "a measurement of S11");
    const auto *unreadable = std::get_if<rf::TextError>(&missing);
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->kind, rf::TextError::Kind::Unreadable);
    EXPECT_EQ(unreadable->message, "No such file or directory");

    const auto empty = rf::readTextFile("/dev/null", "a measurement of S11");
    ASSERT_TRUE(std::holds_alternative<std::string>(empty));
    EXPECT_EQ(std::get<std::string>(empty), "");
}

TEST(TextFile, WhereItGoesWrong)
{
    using Kind = rf::TextError::Kind;
    EXPECT_EQ(rf::describe({Kind::BadData, 7, 12, "what", "this"}, "p.csv"),
              "p.csv:7:12: what; expected this");
    EXPECT_EQ(rf::describe({Kind::BadData, 3, 0, "what", {}}, "p.csv"), "p.csv:3: what");
    EXPECT_EQ(rf::describe({Kind::BadData, 0, 0, "no data", "a line"}, "p.csv"),
              "p.csv: no data; expected a line");
    // A file that cannot be read is told by its own words.
    EXPECT_EQ(rf::describe({Kind::Unreadable, 0, 0, "cannot read p.csv: Is a directory", {}},
                           "p.csv"),
              "cannot read p.csv: Is a directory");
}

} // namespace
