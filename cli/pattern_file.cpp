/*
 * Turns a comma-separated table of angles, levels and phases into a feed pattern, and a feed
 * pattern back into such a table. Reading takes the whole text into memory, walks it line by line,
 * lets the header fix which field feeds which column, and collects the numbers by column before
 * dish::patternFromLevels builds the pattern from them. The first problem found ends the reading
 * and comes back as a value with its line and column, while a failure to write is thrown as an
 * exception. Lines and fields are views into the text being read, so that text has to stay in
 * place until the parse is over.
 */
#include "pattern_file.h"

#include "number_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace cli {

namespace {

// The order here is shared: kNames, kTakes, Layout and the collected values are all indexed by it,
// so a new column needs its entry in each at the same place. Angle has to stay first, because the
// rows are checked in this order. kColumns is the count, not a column.
enum Column { Angle, EDb, HDb, EPhase, HPhase, CrossDb, kColumns };

constexpr std::array<std::string_view, kColumns> kNames
        = {"angle_deg", "e_db", "h_db", "e_phase_deg", "h_phase_deg", "x45_db"};
constexpr std::array<std::string_view, kColumns> kTakes = {"an angle in degrees",
                                                           "a level in dB",
                                                           "a level in dB",
                                                           "a phase in degrees",
                                                           "a phase in degrees",
                                                           "a level in dB"};
constexpr std::string_view kColumnsAccepted
        = "the columns are angle_deg, e_db and h_db, and may add e_phase_deg with h_phase_deg, "
          "and x45_db";

// Levels beyond these are no antenna's, and their powers of ten no longer fit a double's range
// when squared.
constexpr double kMostLevel = 400.0; // dB either way
// Levels written below this are written as this: a null has no finite level.
constexpr double kLeastWrittenLevel = -200.0; // dB

// The three bytes that some editors put before UTF-8 text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Counts the bytes that do not continue a UTF-8 character, those not of the form 10xxxxxx, so that
// a column in a message matches what an editor shows: "5°" is three bytes and two characters.
std::size_t characters(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// A field between commas without its blanks, and the column where its text begins (where it
// would have begun, for an empty one).
struct Field
{
    std::string_view text;
    std::size_t column;
};

// Gives one field more than there are commas: an empty line gives one empty field, and "1,2,"
// gives three, the last of them empty. Columns count from 1 in characters, so in "0, -3" the
// second field is "-3" at column 4.
std::vector<Field> split(std::string_view line)
{
    std::vector<Field> fields;
    std::size_t start = 0;
    while (true) {
        // With no comma left, find gives npos and the minimum turns it into the line's end, which
        // is also what ends the loop below.
        const std::size_t comma = std::min(line.find(',', start), line.size());
        std::size_t begin = start;
        std::size_t end = comma;
        while (begin < end && blank(line[begin]))
            ++begin;
        while (end > begin && blank(line[end - 1]))
            --end;
        fields.push_back({line.substr(begin, end - begin), characters(line.substr(0, begin)) + 1});
        if (comma == line.size())
            return fields;
        start = comma + 1;
    }
}

// A plain decimal number, with an optional '+' and exponent: what std::from_chars reads as a
// whole, and finite.
std::optional<double> number(std::string_view text)
{
    // std::from_chars takes no leading '+', so one is dropped here. "+-5" keeps its sign and is
    // refused for it, as is a lone "+".
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(),
                                              text.data() + text.size(),
                                              value,
                                              std::chars_format::general);
    // Text left over after the number, as in "3dB" or "1.5 2", makes it no number. The finite
    // check is needed because from_chars also reads "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A line or column of 0 stands for no place; describe() then leaves it out.
PatternFileError bad(std::size_t line, std::size_t column, std::string message)
{
    return {PatternFileError::Kind::BadData, line, column, std::move(message)};
}

// A field in quotes, cut short where it is long, its control characters (a NUL and a tab among
// them) shown as '?', as the measurement's reader shows them: a binary file's bytes would
// otherwise reach the terminal.
std::string shown(std::string_view text)
{
    constexpr std::size_t kLongest = 40;
    std::string kept(text);
    if (characters(text) > kLongest) {
        // The cut is at a byte offset, so it moves back while the first byte dropped continues a
        // character; otherwise half a character would be printed.
        std::size_t end = kLongest;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U)
            --end;
        kept = std::string(text.substr(0, end)) + "...";
    }
    // The cast matters where char is signed: without it the bytes of a UTF-8 character would be
    // negative, fall below 0x20 and turn into '?'.
    std::replace_if(
            kept.begin(),
            kept.end(),
            [](char c) { return static_cast<unsigned char>(c) < 0x20U || c == '\x7f'; },
            '?');
    return "'" + kept + "'";
}

std::string shortest(double value)
{
    std::string text;
    calc::text::appendShortest(text, value, ".");
    return text;
}

// The lines of a text one at a time, with their numbers, without their line ends.
class Lines
{
public:
    explicit Lines(std::string_view text)
        : m_text(text)
    { }

    // Gives false at the end and leaves both the line and the number as they were, which the
    // parser relies on after its loops. A line end that closes the text starts no further line:
    // "a\nb\n" has two lines, as has "a\nb".
    bool next(std::string_view &line)
    {
        if (m_position >= m_text.size())
            return false;
        const std::size_t end = std::min(m_text.find('\n', m_position), m_text.size());
        line = m_text.substr(m_position, end - m_position);
        // One '\r' goes with the line end, so files with CRLF ends read the same; blank() does not
        // count it, and it would otherwise stay in the last field.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_position = end + 1;
        ++m_number;
        return true;
    }
    std::size_t number() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
    std::size_t m_number = 0;
};

// Blank lines and those whose first character after blanks is '#' hold no data. They are still
// counted by Lines, so the numbers in messages stay those of the file. A '#' after values starts
// no comment and makes its field unreadable as a number.
bool skipped(std::string_view line)
{
    const auto first = std::find_if_not(line.begin(), line.end(), blank);
    return first == line.end() || *first == '#';
}

// Where each column of the file's rows goes: the file's column of each of ours, if it has one.
using Layout = std::array<std::optional<std::size_t>, kColumns>;

// The columns may come in any order: for "angle_deg,h_db,e_db" the layout holds 0 for Angle, 2 for
// EDb and 1 for HDb. Names must match exactly, in lower case, and an empty name, such as a comma
// at the end leaves, is refused as unknown.
std::variant<Layout, PatternFileError> readHeader(std::string_view line, std::size_t number)
{
    Layout layout;
    const std::vector<Field> fields = split(line);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field &field = fields[i];
        const auto known = std::find(kNames.begin(), kNames.end(), field.text);
        if (known == kNames.end())
            return bad(number,
                       field.column,
                       "the header's column " + shown(field.text)
                               + " is none of the pattern's: " + std::string(kColumnsAccepted));
        std::optional<std::size_t> &slot = layout[static_cast<std::size_t>(known - kNames.begin())];
        if (slot)
            return bad(number,
                       field.column,
                       "the header names " + std::string(field.text)
                               + " twice: each column comes once");
        slot = i;
    }
    // A column that is absent has no place of its own, so the message gives the line alone.
    for (const Column required : {Angle, EDb, HDb}) {
        if (!layout[required])
            return bad(number,
                       0,
                       "the header has no " + std::string(kNames[required])
                               + " column: " + std::string(kColumnsAccepted));
    }
    // True where just one of the two phases is there; the message then points at that one and
    // names its partner.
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

// Gives "path: message", "path:3: message" or "path:3:7: message", by how much of the place is
// known.
std::string describe(const PatternFileError &error, std::string_view path)
{
    std::string text(path);
    if (error.line > 0) {
        text += ":" + std::to_string(error.line);
        if (error.column > 0)
            text += ":" + std::to_string(error.column);
    }
    return text + ": " + error.message;
}

PatternRead parsePatternText(std::string_view text, double frequency)
{
    // Left in, the mark would become part of the first column's name and the header would be
    // refused. Taken off before the lines are split, it also does not shift the first line's
    // columns.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    // Written as a negated comparison so that a NaN is refused too.
    if (!(frequency > 0.0) || !std::isfinite(frequency))
        return bad(0,
                   0,
                   "the pattern's frequency, " + shortest(frequency) + " MHz, is not positive");
    Lines lines(text);
    std::string_view line;
    while (lines.next(line) && skipped(line)) {
    }
    // The loop above ends either on a header or because the text ran out. In the second case the
    // line is still the last one skipped, or no line was ever read and the number is 0.
    if (lines.number() == 0 || skipped(line))
        return bad(1,
                   0,
                   "the file has no header: its first line names the columns, as "
                   "angle_deg,e_db,h_db");
    const auto header = readHeader(line, lines.number());
    if (const auto *error = std::get_if<PatternFileError>(&header))
        return *error;
    const Layout &layout = std::get<Layout>(header);
    // Taken while the line still holds the header, since the loop below reuses it. Each header
    // field has filled a slot of its own, so the width is also the number of columns in use.
    const std::size_t width = split(line).size();

    // Columns the header lacks stay empty. The others gain one value per row and so stay equally
    // long, because a bad field returns at once and no half-read row goes on to the pattern.
    std::array<std::vector<double>, kColumns> values;
    std::size_t firstLine = 0;
    std::size_t lastLine = 0;
    while (lines.next(line)) {
        if (skipped(line))
            continue;
        const std::vector<Field> fields = split(line);
        if (fields.size() < width) {
            // Finds the first column, in the order of Column, whose field lies past the row's end.
            // There is always one, as the header's fields all have slots and the row is shorter
            // than the header.
            const auto missing = std::find_if(layout.begin(), layout.end(), [&](auto &slot) {
                return slot && *slot >= fields.size();
            });
            return bad(lines.number(),
                       characters(line) + 1,
                       "the row has " + std::to_string(fields.size()) + " values for the header's "
                               + std::to_string(width) + " columns: "
                               + std::string(
                                       kNames[static_cast<std::size_t>(missing - layout.begin())])
                               + " is missing");
        }
        if (fields.size() > width)
            return bad(lines.number(),
                       fields[width].column,
                       "the row has " + std::to_string(fields.size()) + " values for the header's "
                               + std::to_string(width) + " columns");
        // Goes by the order of Column rather than the file's, so where a row has several bad
        // fields, the angle's is told first.
        for (std::size_t column = 0; column < kColumns; ++column) {
            if (!layout[column])
                continue;
            const Field &field = fields[*layout[column]];
            const std::optional<double> value = number(field.text);
            if (!value)
                return bad(lines.number(),
                           field.column,
                           shown(field.text) + " is not a number: " + std::string(kNames[column])
                                   + " takes " + std::string(kTakes[column])
                                   + ", a plain decimal with '.'");
            const bool level = column == EDb || column == HDb || column == CrossDb;
            if (level && !(std::abs(*value) <= kMostLevel))
                return bad(lines.number(),
                           field.column,
                           "a level of " + std::string(field.text) + " dB is no antenna's: "
                                   + std::string(kNames[column]) + " lies within -"
                                   + shortest(kMostLevel) + " and " + shortest(kMostLevel) + " dB");
            std::vector<double> &angles = values[Angle];
            // Checked before the value is stored, so back() is still the angle of the row before.
            // The first must be exactly 0, an equal angle is refused like a smaller one, and 180
            // itself is allowed.
            if (column == Angle) {
                if (angles.empty() && *value != 0.0)
                    return bad(lines.number(),
                               field.column,
                               "the angles begin at " + std::string(field.text)
                                       + ": they begin at 0, the feed's axis");
                if (!angles.empty() && !(*value > angles.back()))
                    return bad(lines.number(),
                               field.column,
                               "the angle " + std::string(field.text)
                                       + " does not ascend from the one before it, "
                                       + shortest(angles.back()) + ": the angles ascend");
                if (*value > 180.0)
                    return bad(
                            lines.number(),
                            field.column,
                            "the angle " + std::string(field.text)
                                    + " lies beyond 180: the angles run from the feed's axis, 0, "
                                      "to its back, 180 at most");
            }
            values[column].push_back(*value);
        }
        // Lines count from 1, so 0 means that no row has been read yet.
        if (firstLine == 0)
            firstLine = lines.number();
        lastLine = lines.number();
    }
    // Points at the line after the last one, where the next row would have stood.
    if (values[Angle].size() < 2)
        return bad(lines.number() + 1,
                   0,
                   "the file has " + std::to_string(values[Angle].size())
                           + (values[Angle].size() == 1 ? " row" : " rows")
                           + " of values: a pattern needs at least two, its angles from 0 on");

    // Tells an absent column from one with values: absent gives nothing, not an empty span. The
    // spans look into values, which outlives the call below.
    const auto optional = [&](Column column) -> std::optional<std::span<const double>> {
        if (!layout[column])
            return std::nullopt;
        return std::span<const double>(values[column]);
    };
    PatternFile file;
    file.pattern = dish::patternFromLevels(frequency,
                                           values[Angle],
                                           values[EDb],
                                           values[HDb],
                                           optional(EPhase),
                                           optional(HPhase),
                                           optional(CrossDb));
    file.lastLine = lastLine;
    // The axis's row, for a pattern whose main beam lies off it.
    if (const auto problems = dish::patternProblems(file.pattern); !problems.empty())
        return bad(firstLine, 0, problems.front());
    return file;
}

// The system's refusal to open or read gives Kind::Unreadable with no line; whatever is wrong with
// the text itself comes from parsePatternText.
PatternRead readPatternFile(const std::string &path, double frequency)
{
    const auto unreadable = [&](int error) -> PatternRead {
        return PatternFileError{PatternFileError::Kind::Unreadable,
                                0,
                                0,
                                "cannot read the pattern: " + std::string(std::strerror(error))};
    };
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return unreadable(errno);
    std::string text;
    std::array<char, 65536> block{};
    std::size_t read = 0;
    while ((read = std::fread(block.data(), 1, block.size(), file)) > 0)
        text.append(block.data(), read);
    // fread gives 0 both at the end and on an error, so ferror has to tell them apart. On Linux a
    // folder can be opened and fails only here. The error is kept before fclose, which may change
    // errno.
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
        return unreadable(error);
    return parsePatternText(text, frequency);
}

// Writes the column names that readHeader takes, with both phases or neither, after bringing the
// pattern to directivity. Angles are written in their shortest form, levels to three decimals and
// phases to two.
std::string patternText(const dish::FeedPattern &pattern)
{
    const dish::FeedPattern scaled = dish::inDirectivity(pattern);
    // std::norm is the squared magnitude, so the factor is 10 and not 20: a value of 0.1 gives
    // 0.01 and so -20 dB. A value of 0 gives minus infinity, which the floor turns into -200, a
    // number the reader accepts.
    const auto level = [](std::complex<double> value) {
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
                // std::arg is in radians from -pi to pi, so the phases come out between -180 and
                // 180 degrees, whatever whole turns the pattern had before.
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

void writePatternFile(const dish::FeedPattern &pattern, const std::string &path)
{
    const std::string text = patternText(pattern);
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write the pattern to " + path + ": "
                                 + std::strerror(errno));
    // fwrite may leave bytes in the stream's buffer, so a full disc may show only when fclose
    // writes them out: both results count. The write's errno is kept aside because fclose can
    // overwrite it, and fclose's own is used only where the write went through.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        throw std::runtime_error("cannot write the pattern to " + path + ": "
                                 + std::strerror(written ? errno : writeError));
}

} // namespace cli
