/*
 * Reads a feed pattern from CSV text and writes one back. On reading, the header becomes a layout
 * that says which field of a row belongs to which known column; the rows are then checked field by
 * field into one vector per column, and the pattern built from these is judged as a whole. The
 * first fault ends the reading with a TextError that carries its line and, where one applies, its
 * column, both counted from 1. On writing, the pattern is first scaled to directivity, so the
 * levels come out in dBi under the same column names.
 */
#include "pattern_file.h"

#include "feed_table.h"
#include "number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace dish {

namespace {

using rf::characters;
using rf::TextError;

// The order is shared by kNames, kTakes, the layout and the value vectors, which are all indexed
// by it, so a new column needs its place in each. Angle stands first, so a row's angle is checked
// before its levels; kColumns is the count.
enum Column { Angle, EDb, HDb, EPhase, HPhase, CrossDb, kColumns };

// Compared exactly with the header's fields once their blanks are off, so "E_dB" is not e_db.
constexpr std::array<std::string_view, kColumns> kNames
        = {"angle_deg", "e_db", "h_db", "e_phase_deg", "h_phase_deg", "x45_db"};
// The end of the message for a field that is not a number, in the order of Column.
constexpr std::array<std::string_view, kColumns> kTakes = {"an angle in degrees",
                                                           "a level in dB",
                                                           "a level in dB",
                                                           "a phase in degrees",
                                                           "a phase in degrees",
                                                           "a level in dB"};
// Shared by the two header errors that need the whole list: an unknown column and a missing one.
constexpr std::string_view kColumnsAccepted
        = "the columns are angle_deg, e_db and h_db, and may add e_phase_deg with h_phase_deg, "
          "and x45_db";

// Levels beyond these are no antenna's, and their powers of ten no longer fit a double's range
// when squared.
constexpr double kMostLevel = 400.0; // dB either way
// Levels written below this are written as this: a null has no finite level.
constexpr double kLeastWrittenLevel = -200.0; // dB

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// A field between commas without its blanks, and the column where its text begins (where it
// would have begun, for an empty one).
struct Field
{
    // A view into the line, valid as long as the text being parsed.
    std::string_view text;
    // Counted from 1 and in characters, not bytes, so that a message points where an editor does.
    std::size_t column;
};

// The line's fields; the columns counted on from one field to the next, so that a line of many
// costs its length once.
std::vector<Field> split(std::string_view line)
{
    std::vector<Field> fields;
    std::size_t start = 0;
    std::size_t counted = 0; // bytes whose characters are in column
    std::size_t column = 1;
    while (true) {
        // Without a further comma, find gives npos, which min brings down to the line's end; that
        // end is also what stops the loop.
        const std::size_t comma = std::min(line.find(',', start), line.size());
        std::size_t begin = start;
        std::size_t end = comma;
        // The front is trimmed first, so in a field of blanks begin reaches the comma and the loop
        // below has nothing left to take.
        while (begin < end && blank(line[begin]))
            ++begin;
        while (end > begin && blank(line[end - 1]))
            --end;
        // Adds the characters between the last field's beginning and this one's. In "0, -3.5" the
        // first field begins at byte 0, column 1; the second at byte 3, so its column is 1 + 3 =
        // 4.
        column += characters(line.substr(counted, begin - counted));
        counted = begin;
        fields.push_back({line.substr(begin, end - begin), column});
        // Tested after the push, so a comma at the line's end gives one more, empty field: "0,0,"
        // has three.
        if (comma == line.size())
            return fields;
        start = comma + 1;
    }
}

std::optional<double> number(std::string_view text)
{
    double value = 0.0;
    if (!rf::readNumber(text, value))
        return std::nullopt;
    return value;
}

TextError bad(std::size_t line, std::size_t column, std::string message)
{
    return {TextError::Kind::BadData, line, column, std::move(message), {}};
}

// With '.' whatever the locale, as the file's own numbers are written.
std::string shortest(double value)
{
    std::string text;
    calc::text::appendShortest(text, value, ".");
    return text;
}

// Blanks may stand before the '#'. The end is tested first, as a blank line has no character to
// look at.
bool skipped(std::string_view line)
{
    const auto first = std::find_if_not(line.begin(), line.end(), blank);
    return first == line.end() || *first == '#';
}

// Where each column of the file's rows goes: the file's column of each of ours, if it has one.
using Layout = std::array<std::optional<std::size_t>, kColumns>;

// Fills the layout from the names. "h_db,angle_deg,e_db" gives Angle 1, EDb 2 and HDb 0; a column
// the header leaves out stays empty. As unknown and repeated names are refused, the header's
// fields and the filled slots match one to one.
std::variant<Layout, TextError> readHeader(std::string_view line, std::size_t number)
{
    Layout layout;
    const std::vector<Field> fields = split(line);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field &field = fields[i];
        // An empty name, as a comma at the header's end leaves, is unknown too and refused here.
        const auto known = std::find(kNames.begin(), kNames.end(), field.text);
        if (known == kNames.end())
            return bad(number,
                       field.column,
                       "the header's column " + rf::quoted(field.text)
                               + " is none of the pattern's: " + std::string(kColumnsAccepted));
        std::optional<std::size_t> &slot = layout[static_cast<std::size_t>(known - kNames.begin())];
        if (slot)
            return bad(number,
                       field.column,
                       "the header names " + std::string(field.text)
                               + " twice: each column comes once");
        slot = i;
    }
    for (const Column required : {Angle, EDb, HDb}) {
        if (!layout[required])
            return bad(number,
                       0,
                       "the header has no " + std::string(kNames[required])
                               + " column: " + std::string(kColumnsAccepted));
    }
    // One phase without the other is refused at the column that is there, since the missing one
    // has no place to point at.
    if (layout[EPhase].has_value() != layout[HPhase].has_value()) {
        const Column given = layout[EPhase] ? EPhase : HPhase;
        const Column missing = given == EPhase ? HPhase : EPhase;
        return bad(number,
                   fields[*layout[given]].column,
                   "the header has " + std::string(kNames[given]) + " without "
                           + std::string(kNames[missing]) + ": the phases come both or neither");
    }
    return layout;
}

} // namespace

// The checks run from the frequency through the header and the rows to the finished pattern, and
// each later one relies on those before it.
PatternRead parsePatternText(std::string_view text, double frequency)
{
    // Written as a negation so that a NaN is refused along with zero and negative values.
    if (!(frequency > 0.0) || !std::isfinite(frequency))
        return bad(0,
                   0,
                   "the pattern's frequency, " + shortest(frequency) + " MHz, is not positive");
    // The mark goes first, or it would stick to the first column's name and make it unknown. The
    // lines are views into the text, which must outlive the parsing.
    const std::vector<std::string_view> lines = rf::splitLines(rf::withoutByteOrderMark(text));
    const auto headerLine = std::find_if_not(lines.begin(), lines.end(), skipped);
    if (headerLine == lines.end())
        return bad(1,
                   0,
                   "the file has no header: its first line names the columns, as "
                   "angle_deg,e_db,h_db");
    const auto header = readHeader(*headerLine,
                                   static_cast<std::size_t>(headerLine - lines.begin()) + 1);
    if (const auto *error = std::get_if<TextError>(&header))
        return *error;
    const Layout &layout = std::get<Layout>(header);
    const std::size_t width = split(*headerLine).size();

    // One vector per column, filled in step: a column in the layout gets one value from each
    // accepted row, the others stay empty.
    std::array<std::vector<double>, kColumns> values;
    // 0 until a row has been accepted, as lines count from 1.
    std::size_t firstLine = 0;
    std::size_t lastLine = 0;
    Field lastAngle{};
    for (auto at = headerLine + 1; at != lines.end(); ++at) {
        const std::string_view line = *at;
        const std::size_t lineNumber = static_cast<std::size_t>(at - lines.begin()) + 1;
        if (skipped(line))
            continue;
        const std::vector<Field> fields = split(line);
        if (fields.size() < width) {
            // Finds the first column, in our order rather than the file's, whose field lies past
            // the row's end. With the header angle_deg,h_db,e_db the row "0" is said to lack e_db.
            // One is always found, because the header's last field has a slot and the row is
            // shorter than the header.
            const auto missing = std::find_if(layout.begin(), layout.end(), [&](auto &slot) {
                return slot && *slot >= fields.size();
            });
            return bad(lineNumber,
                       characters(line) + 1,
                       "the row has " + std::to_string(fields.size()) + " values for the header's "
                               + std::to_string(width) + " columns: "
                               + std::string(
                                       kNames[static_cast<std::size_t>(missing - layout.begin())])
                               + " is missing");
        }
        // The message points at the first field too many, which may be the empty one after a
        // trailing comma.
        if (fields.size() > width)
            return bad(lineNumber,
                       fields[width].column,
                       "the row has " + std::to_string(fields.size()) + " values for the header's "
                               + std::to_string(width) + " columns");
        for (std::size_t column = 0; column < kColumns; ++column) {
            if (!layout[column])
                continue;
            const Field &field = fields[*layout[column]];
            const std::optional<double> value = number(field.text);
            if (!value)
                return bad(lineNumber,
                           field.column,
                           rf::quoted(field.text)
                                   + " is not a number: " + std::string(kNames[column]) + " takes "
                                   + std::string(kTakes[column]) + ", a plain decimal with '.'");
            const bool level = column == EDb || column == HDb || column == CrossDb;
            // Exactly 400 dB either way is accepted; the negated test also refuses a NaN. Phases
            // have no such limit.
            if (level && !(std::abs(*value) <= kMostLevel))
                return bad(lineNumber,
                           field.column,
                           "a level of " + std::string(field.text) + " dB is no antenna's: "
                                   + std::string(kNames[column]) + " lies within -"
                                   + shortest(kMostLevel) + " and " + shortest(kMostLevel) + " dB");
            std::vector<double> &angles = values[Angle];
            if (column == Angle) {
                // Starting at exactly 0 and ascending from there also keeps negative angles out.
                if (angles.empty() && *value != 0.0)
                    return bad(lineNumber,
                               field.column,
                               "the angles begin at " + std::string(field.text)
                                       + ": they begin at 0, the feed's axis");
                // The row's own angle is not stored yet, so back() is the row before. Equal angles
                // are refused as well: 0, 5, 5 stops at the second 5.
                if (!angles.empty() && !(*value > angles.back()))
                    return bad(lineNumber,
                               field.column,
                               "the angle " + std::string(field.text)
                                       + " does not ascend from the one before it, "
                                       + shortest(angles.back()) + ": the angles ascend");
                if (*value > 180.0)
                    return bad(
                            lineNumber,
                            field.column,
                            "the angle " + std::string(field.text)
                                    + " lies beyond 180: the angles run from the feed's axis, 0, "
                                      "to its back, 180 at most");
                // Kept with its text and column, for the message about angles that end too soon.
                lastAngle = field;
            }
            values[column].push_back(*value);
        }
        if (firstLine == 0)
            firstLine = lineNumber;
        lastLine = lineNumber;
    }
    // A single angle spans nothing to integrate over. The error points at the line after the last,
    // where a further row would go.
    if (values[Angle].size() < 2)
        return bad(lines.size() + 1,
                   0,
                   "the file has " + std::to_string(values[Angle].size())
                           + (values[Angle].size() == 1 ? " row" : " rows")
                           + " of values: a pattern needs at least two, its angles from 0 on");

    // Tells a column that the file lacks from one with values; the span looks into values, which
    // outlives the call below.
    const auto optional = [&](Column column) -> std::optional<std::span<const double>> {
        if (!layout[column])
            return std::nullopt;
        return std::span<const double>(values[column]);
    };
    PatternFile file;
    file.pattern = patternFromLevels(frequency,
                                     values[Angle],
                                     values[EDb],
                                     values[HDb],
                                     optional(EPhase),
                                     optional(HPhase),
                                     optional(CrossDb));
    file.lastLine = lastLine;
    // The analysis scales the field to the power over the sphere, which angles that end on the
    // axis leave at nothing.
    const double power = detail::FeedTable(file.pattern).totalPower();
    // The reciprocal is tested too, since a tiny power can be above 0 and still overflow when
    // divided into 1: 1e-310 gives infinity.
    if (!(power > 0.0) || !std::isfinite(1.0 / power))
        return bad(lastLine,
                   lastAngle.column,
                   "the angles end at " + std::string(lastAngle.text)
                           + " degrees, too near the axis for the pattern to have a power: they "
                             "run on from 0 over the feed's beam");
    // The axis's row, for a pattern whose main beam lies off it.
    if (const auto problems = dish::patternProblems(file.pattern); !problems.empty())
        return bad(firstLine, 0, problems.front());
    return file;
}

// Only an Unreadable error gets the path in its message here; any other goes back as it came, for
// the caller to name the file.
PatternRead readPatternFile(const std::string &path, double frequency)
{
    auto read = rf::readTextFile(path, "a feed pattern");
    if (auto *error = std::get_if<TextError>(&read)) {
        if (error->kind == TextError::Kind::Unreadable)
            error->message = path + ": cannot read the pattern: " + error->message;
        return *error;
    }
    // The text stays in read until the call returns, as the parser's views into it need.
    return parsePatternText(std::get<std::string>(read), frequency);
}

// Writes the columns in the header's order: the angle, both levels, both phases, then the
// cross-polar level, which goes without a phase.
std::string patternText(const FeedPattern &pattern)
{
    const FeedPattern scaled = inDirectivity(pattern);
    const auto level = [](std::complex<double> value) {
        // The norm is the squared magnitude, hence 10 and not 20: a magnitude of 10 has the norm
        // 100 and gives 20 dB. A zero field gives minus infinity, which max raises to -200.
        return std::max(10.0 * std::log10(std::norm(value)), kLeastWrittenLevel);
    };
    std::string text = "angle_deg,e_db,h_db";
    if (pattern.hasPhase)
        text += ",e_phase_deg,h_phase_deg";
    if (pattern.hasCrossPolar)
        text += ",x45_db";
    text += '\n';
    for (std::size_t i = 0; i < scaled.theta.size(); ++i) {
        calc::text::appendShortest(text, scaled.theta[i], ".");
        for (const auto &value : {scaled.ePlane.co[i], scaled.hPlane.co[i]}) {
            text += ',';
            calc::text::appendTrimmed(text, level(value), 3, ".");
        }
        if (pattern.hasPhase) {
            for (const auto &value : {scaled.ePlane.co[i], scaled.hPlane.co[i]}) {
                text += ',';
                // The argument lies between -180 and 180 degrees, so whole turns are not kept: a
                // phase of 270 is written as -90.
                calc::text::appendTrimmed(text, std::arg(value) * 180.0 / std::numbers::pi, 2, ".");
            }
        }
        if (pattern.hasCrossPolar) {
            text += ',';
            calc::text::appendTrimmed(text, level(scaled.diagonal.cross[i]), 3, ".");
        }
        text += '\n';
    }
    return text;
}

} // namespace dish
