// The feed pattern's CSV file: what it accepts, where it says a bad file goes wrong, and a
// pattern written and read back.
#include "pattern_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <unistd.h>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

const dish::FeedPattern &pattern(const dish::PatternRead &read)
{
    if (const auto *error = std::get_if<rf::TextError>(&read))
        ADD_FAILURE() << error->line << ":" << error->column << ": " << error->message;
    static const dish::PatternFile none;
    const auto *file = std::get_if<dish::PatternFile>(&read);
    return file ? file->pattern : none.pattern;
}

double levelDb(std::complex<double> value)
{
    return 20.0 * std::log10(std::abs(value));
}

TEST(PatternFile, ReadsWhatItAccepts)
{
    const auto minimal = dish::parsePatternText("angle_deg,e_db,h_db\n0,0,0\n90,-10,-12.5\n",
                                                2450.0);
    const dish::FeedPattern &p = pattern(minimal);
    ASSERT_EQ(p.theta.size(), 2U);
    EXPECT_EQ(p.frequency, 2450.0);
    EXPECT_FALSE(p.hasPhase);
    EXPECT_FALSE(p.hasCrossPolar);
    EXPECT_NEAR(levelDb(p.hPlane.co[1]), -12.5, 1e-12);
    EXPECT_EQ(std::get<dish::PatternFile>(minimal).lastLine, 3U);

    // Columns in any order, a byte-order mark, CRLF, comments, blank lines, blanks, '+' and an
    // exponent.
    const auto full
            = dish::parsePatternText("\xEF\xBB\xBF# measured 2024\r\n"
                                     "x45_db, h_phase_deg ,angle_deg,e_db,h_db,e_phase_deg\r\n"
                                     "-40,0,0,+0,0,0\r\n"
                                     "\r\n"
                                     "# the shoulder\r\n"
                                     "-25.5, -30 , 4.5e1 ,-3,-4,1.2E1\r\n"
                                     "-20,-60,90,-10,-15,25\r\n",
                                     2450.0);
    const dish::FeedPattern &q = pattern(full);
    ASSERT_EQ(q.theta.size(), 3U);
    EXPECT_TRUE(q.hasPhase);
    EXPECT_TRUE(q.hasCrossPolar);
    EXPECT_EQ(q.theta[1], 45.0);
    EXPECT_NEAR(levelDb(q.ePlane.co[1]), -3.0, 1e-12);
    EXPECT_NEAR(std::arg(q.ePlane.co[1]), 12.0 * kDegree, 1e-12);
    EXPECT_NEAR(std::arg(q.hPlane.co[1]), -30.0 * kDegree, 1e-12);
    EXPECT_NEAR(levelDb(q.diagonal.cross[1]), -25.5, 1e-12);
    EXPECT_EQ(std::get<dish::PatternFile>(full).lastLine, 7U);

    // Lines ended by a CR alone, as Touchstone allows them.
    const auto crOnly = dish::parsePatternText("angle_deg,e_db,h_db\r0,0,0\r90,-10,-12.5\r", 2450.0);
    EXPECT_EQ(pattern(crOnly).theta.size(), 2U);
    EXPECT_EQ(std::get<dish::PatternFile>(crOnly).lastLine, 3U);
}

TEST(PatternFile, SaysWhereABadFileGoesWrong)
{
    struct Case
    {
        const char *text;
        std::size_t line;
        std::size_t column;
        const char *says;
    };
    const std::string header = "angle_deg,e_db,h_db\n";
    const std::string start = header + "0,0,0\n";
    const Case cases[] = {
            {"", 1, 0, "no header"},
            {"# only a comment\n\n", 1, 0, "no header"},
            {"angle_deg,e_db,h_db,gain\n0,0,0\n", 1, 21, "'gain' is none of the pattern's"},
            {"angle_deg,e_db,e_db\n", 1, 16, "names e_db twice"},
            {"angle_deg,e_db\n", 1, 0, "has no h_db column"},
            {"angle_deg;e_db;h_db\n", 1, 1, "'angle_deg;e_db;h_db' is none"},
            {"angle_deg,e_db,h_db,e_phase_deg\n", 1, 21, "e_phase_deg without h_phase_deg"},
            {"10,abc,-1\n", 3, 4, "'abc' is not a number: e_db takes a level in dB"},
            {"10,,-1\n", 3, 4, "'' is not a number"},
            {"10,nan,-1\n", 3, 4, "'nan' is not a number"},
            {"10,-1,inf\n", 3, 7, "'inf' is not a number"},
            {"10,0x1,-1\n", 3, 4, "'0x1' is not a number"},
            {"10,1e999,-1\n", 3, 4, "'1e999' is not a number"},
            {"10,+-1,-1\n", 3, 4, "'+-1' is not a number"},
            {"10,-1,5000\n", 3, 7, "a level of 5000 dB is no antenna's"},
            {"10,-1\n", 3, 6, "2 values for the header's 3 columns: h_db is missing"},
            {"10,\u00e9\n", 3, 5, "h_db is missing"}, // columns count characters, not bytes
            {"10,-1,-2,-3\n", 3, 10, "4 values for the header's 3 columns"},
            {"10,-1,-1,5\n", 3, 10, "4 values"}, // 1,5 with a decimal comma
            {"10,-1,-1\n10,-2,-2\n", 4, 1, "the angle 10 does not ascend from the one before it, 10"},
            {"10,-1,-1\n5,-2,-2\n", 4, 1, "does not ascend"},
            {"181,-1,-1\n", 3, 1, "lies beyond 180"},
            // Angles that end on the axis leave the pattern no power to scale its field to.
            {"1e-10,-1,-1\n", 3, 1, "the angles end at 1e-10 degrees, too near the axis"},
            // Control characters are not echoed to the terminal: C0, and C1 as UTF-8 writes it.
            {"angle_deg,e_db,h\x1b[31mred\n", 1, 16, "column 'h?[31mred' is none"},
            {"angle_deg,e_db,h\xc2\x9b"
             "31mred\n",
             1,
             16,
             "column 'h?31mred' is none"},
    };
    for (const Case &c : cases) {
        const std::string text = c.line >= 3 ? start + c.text : std::string(c.text);
        const auto read = dish::parsePatternText(text, 2450.0);
        const auto *error = std::get_if<rf::TextError>(&read);
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->kind, rf::TextError::Kind::BadData);
        EXPECT_EQ(error->line, c.line) << text;
        EXPECT_EQ(error->column, c.column) << text;
        EXPECT_NE(error->message.find(c.says), std::string::npos) << error->message;
    }
    // Angles from 0, and two of them at least.
    const auto late = std::get<rf::TextError>(
            dish::parsePatternText(header + "5,0,0\n10,0,0\n", 2450.0));
    EXPECT_EQ(late.line, 2U);
    EXPECT_NE(late.message.find("begin at 5"), std::string::npos);
    const auto one = std::get<rf::TextError>(dish::parsePatternText(start, 2450.0));
    EXPECT_EQ(one.line, 3U);
    EXPECT_NE(one.message.find("1 row of values"), std::string::npos);
    // A null on the axis, whatever follows: at the axis's row.
    const auto null = std::get<rf::TextError>(
            dish::parsePatternText(header + "# levels\n0,-200,0\n10,0,0\n20,-1,-1\n", 2450.0));
    EXPECT_EQ(null.line, 3U);
    EXPECT_NE(null.message.find("the pattern's axis is not its main beam: the E-plane is strongest "
                                "at 10 degrees, 200 dB above its level on the axis"),
              std::string::npos)
            << null.message;

    // A line of a million commas is read in one pass over it: told at once, as a header and as a
    // row of values.
    const std::string commas(1'000'000, ',');
    const auto wideHeader = std::get<rf::TextError>(dish::parsePatternText(commas, 2450.0));
    EXPECT_EQ(wideHeader.line, 1U);
    EXPECT_EQ(wideHeader.column, 1U);
    EXPECT_NE(wideHeader.message.find("column '' is none"), std::string::npos);
    const auto wideRow = std::get<rf::TextError>(
            dish::parsePatternText(start + "10,-1,-1" + commas + "\n", 2450.0));
    EXPECT_EQ(wideRow.line, 3U);
    EXPECT_EQ(wideRow.column, 10U);
    EXPECT_NE(wideRow.message.find("1000003 values for the header's 3 columns"), std::string::npos)
            << wideRow.message;
}

// Control characters in a field are shown as '?', a NUL and a tab as any other.
TEST(PatternFile, QuotesNoControlCharacterRaw)
{
    const std::string start = "angle_deg,e_db,h_db\n0,0,0\n10,";
    for (const std::string &field : {std::string("x\ty"),
                                     std::string("x\0y", 3),
                                     std::string("x\x01y"),
                                     std::string("x\x7fy")}) {
        const auto read = dish::parsePatternText(start + field + ",-1\n", 2450.0);
        const auto &error = std::get<rf::TextError>(read);
        EXPECT_EQ(error.message.rfind("'x?y' is not a number", 0), 0U) << error.message;
    }
}

TEST(PatternFile, UnreadableOrTooLarge)
{
    const auto missing = dish::readPatternFile("/nonexistent/pattern.csv", 2450.0);
    const auto &error = std::get<rf::TextError>(missing);
    EXPECT_EQ(error.kind, rf::TextError::Kind::Unreadable);
    EXPECT_EQ(rf::describe(error, "/nonexistent/pattern.csv"),
              "/nonexistent/pattern.csv: cannot read the pattern: No such file or directory");
    const auto folder = dish::readPatternFile(std::filesystem::temp_directory_path().string(),
                                              2450.0);
    EXPECT_EQ(std::get<rf::TextError>(folder).kind, rf::TextError::Kind::Unreadable);
    // A file without end is bad data once it passes the limit, not all the memory.
    const auto endless = dish::readPatternFile("/dev/zero", 2450.0);
    const auto &large = std::get<rf::TextError>(endless);
    EXPECT_EQ(large.kind, rf::TextError::Kind::BadData);
    EXPECT_EQ(rf::describe(large, "/dev/zero"),
              "/dev/zero: larger than 64 MiB; expected a feed pattern");
}

// A pattern with phases that turn (a source 20 mm inside the mouth), unequal planes and a
// cross-polar cut, written and read back: the same levels in dBi, the same phases, the same
// phase centre. With the powers cos^2 theta (E) and cos^3 theta (H) ahead, the BOR1 feed radiates
// pi (1/3 + 1/4) for 1 on its axis: the directivity there is 4 pi / (7 pi / 12) = 48/7, 8.361 dBi.
TEST(PatternFile, WrittenAndReadBack)
{
    const double k = 2.0 * std::numbers::pi * 2450.0 / 299792.458;
    std::vector<double> theta;
    dish::CutField e;
    dish::CutField h;
    dish::CutField diagonal;
    for (int degree = 0; degree <= 180; degree += 2) {
        const double t = degree * kDegree;
        const std::complex<double> turn = std::polar(1.0, -k * 20.0 * std::cos(t));
        const double ahead = t < std::numbers::pi / 2.0 ? std::cos(t) : 0.0;
        theta.push_back(degree);
        e.co.push_back(ahead * turn);
        e.cross.emplace_back();
        h.co.push_back(std::sqrt(ahead) * ahead * turn);
        h.cross.emplace_back();
        diagonal.co.push_back(0.5 * (e.co.back() + h.co.back()));
        diagonal.cross.push_back(0.5 * (e.co.back() - h.co.back()));
    }
    const dish::FeedPattern original = dish::patternFromFields(2450.0, theta, e, h, diagonal);
    const std::string path = std::filesystem::temp_directory_path()
                             / ("pattern_file_test_" + std::to_string(::getpid()) + ".csv");
    std::ofstream(path, std::ios::binary) << dish::patternText(original);
    const auto read = dish::readPatternFile(path, 2450.0);
    std::filesystem::remove(path);
    const dish::FeedPattern &back = pattern(read);
    ASSERT_EQ(back.theta, original.theta);
    EXPECT_TRUE(back.hasPhase);
    EXPECT_TRUE(back.hasCrossPolar);
    const dish::FeedPattern scaled = dish::inDirectivity(original);
    EXPECT_NEAR(levelDb(back.ePlane.co[0]), 8.3614, 0.002);
    for (std::size_t i = 0; i < 44; i += 5) { // ahead, where the levels are finite
        EXPECT_NEAR(levelDb(back.ePlane.co[i]), levelDb(scaled.ePlane.co[i]), 0.001);
        EXPECT_NEAR(levelDb(back.hPlane.co[i]), levelDb(scaled.hPlane.co[i]), 0.001);
        EXPECT_NEAR(std::abs(std::arg(back.hPlane.co[i] / scaled.hPlane.co[i])),
                    0.0,
                    0.01 * kDegree);
        if (i > 0) {
            EXPECT_NEAR(levelDb(back.diagonal.cross[i]), levelDb(scaled.diagonal.cross[i]), 0.001);
        }
    }
    EXPECT_NEAR(dish::phaseCentre(back, 60.0)->both, dish::phaseCentre(original, 60.0)->both, 0.05);
    EXPECT_NEAR(dish::phaseCentre(back, 60.0)->both, -20.0, 0.5);
    // Behind, a null: the least level the file writes.
    EXPECT_NEAR(levelDb(back.ePlane.co.back()), -200.0, 1e-9);

    // Levels alone are written alone.
    const std::string levels = dish::patternText(
            pattern(dish::parsePatternText("angle_deg,e_db,h_db\n0,0,0\n90,-10,-12\n", 2450.0)));
    EXPECT_EQ(levels.substr(0, levels.find('\n')), "angle_deg,e_db,h_db");
}

} // namespace
