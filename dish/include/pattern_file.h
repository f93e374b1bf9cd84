// A feed's pattern as a CSV file, the one a builder measures and the one a simulation writes: a
// header row of column names, then one row per angle. The columns, in any order:
//   angle_deg    degrees from the feed's axis, ascending from 0 to at most 180
//   e_db, h_db   the co-polar E- and H-plane levels in dB, on any common reference
//   e_phase_deg, h_phase_deg   (both or neither) their phases in degrees, in the e^(j omega t)
//                convention about the can's open end: a source d mm in front of it reads
//                360 d cos(theta) / lambda
//   x45_db       the cross-polar level of the 45-degree plane, on the levels' reference
// Numbers are plain decimals with '.' (an exponent allowed), blanks around them ignored; blank
// lines and lines beginning with '#' are skipped; any line end. A simulation's own pattern is
// written in dBi.
#pragma once

#include "feed_pattern.h"
#include "text_file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace dish {

struct PatternFile
{
    FeedPattern pattern;
    std::size_t lastLine = 0; // the line of the last angle, for a message about the angles' reach
};

// The pattern, or where the text goes wrong: a BadData error whose message says what was found
// and what was expected there.
using PatternRead = std::variant<PatternFile, rf::TextError>;

// The pattern in the text, at the frequency (MHz) that the file's reader gives it.
PatternRead parsePatternText(std::string_view text, double frequency);
// Where the file cannot be read, Unreadable, "PATH: cannot read the pattern: why".
PatternRead readPatternFile(const std::string &path, double frequency);

// The pattern in dBi, with its phases where it has them and its 45-degree cut where it was given.
std::string patternText(const FeedPattern &pattern);

} // namespace dish
