// A feed's pattern as a CSV file, read by --pattern and written by --pattern-out: a header row of
// column names, then one row per angle. The columns, in any order:
//   angle_deg    degrees from the feed's axis, ascending from 0 to at most 180
//   e_db, h_db   the co-polar E- and H-plane levels in dB, on any common reference
//   e_phase_deg, h_phase_deg   (both or neither) their phases in degrees, in the e^(j omega t)
//                convention about the can's open end: a source d mm in front of it reads
//                360 d cos(theta) / lambda
//   x45_db       the cross-polar level of the 45-degree plane, on the levels' reference
// Numbers are plain decimals with '.' (an exponent allowed), blanks around them ignored; blank
// lines and lines beginning with '#' are skipped. A simulation's own pattern is written in dBi.
#pragma once

#include "feed_pattern.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace cli {

struct PatternFileError
{
    enum class Kind {
        Unreadable, // the command line's exit 66
        BadData,    // the command line's exit 65
    };
    Kind kind = Kind::BadData;
    std::size_t line = 0;   // from 1; 0 for the file as a whole
    std::size_t column = 0; // from 1, in characters; 0 for the line as a whole
    std::string message;    // what was found, and what was expected there
};

// "pattern.csv:7:12: message", without the parts that are 0.
std::string describe(const PatternFileError &error, std::string_view path);

struct PatternFile
{
    dish::FeedPattern pattern;
    std::size_t lastLine = 0; // the line of the last angle, for a message about the angles' reach
};

using PatternRead = std::variant<PatternFile, PatternFileError>;

// The pattern in the text, at the frequency (MHz) that the command line gives it.
PatternRead parsePatternText(std::string_view text, double frequency);
PatternRead readPatternFile(const std::string &path, double frequency);

// The pattern in dBi, with its phases where it has them and its 45-degree cut where it was given.
std::string patternText(const dish::FeedPattern &pattern);
// Throws std::runtime_error saying why where the file cannot be written.
void writePatternFile(const dish::FeedPattern &pattern, const std::string &path);

} // namespace cli
