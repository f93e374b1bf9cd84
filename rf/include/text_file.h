// The shell of every reader of a text file that RF tools share (Touchstone, the analysers' CSV, a
// feed's pattern): the file read whole within a size limit, its byte-order mark left out, its
// lines split at any of the three line ends, its numbers read without the locale, and what it
// holds quoted safely in a message.
#pragma once

#include "quoted_text.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rf {

// Where a file goes wrong, and what was expected there.
struct TextError
{
    enum class Kind {
        Unreadable, // the command line's exit 66
        BadData,    // its exit 65
    };
    Kind kind = Kind::BadData;
    std::size_t line = 0;   // from 1; 0 for the file as a whole
    std::size_t column = 0; // from 1, in characters; 0 for the line as a whole
    // What was found. For a file that cannot be read, the whole sentence, which names the file.
    std::string message;
    std::string expected; // what was expected there; empty where the message says it
};

// "pattern.csv:7:12: message; expected what", without the parts that are 0 or empty; a file that
// cannot be read, by its message alone.
std::string describe(const TextError &error, std::string_view path);

// Far beyond any analyser's sweep or any pattern: a path such as /dev/zero must not fill the
// memory.
inline constexpr std::size_t kLargestFile = std::size_t{64} << 20U;

// The file's bytes, or why not: an Unreadable error whose message is the system's reason, or
// bad data where the file is larger than kLargestFile ("larger than 64 MiB; expected " and what
// the file is to hold).
std::variant<std::string, TextError> readTextFile(const std::string &path, std::string_view holding);
// The same of a stream already open, standard input say, to its end.
std::variant<std::string, TextError> readTextStream(std::FILE *stream, std::string_view holding);

// The text without a UTF-8 byte-order mark at its start.
std::string_view withoutByteOrderMark(std::string_view text);

// The lines of the text without their ends: LF, CRLF or a CR alone, as Touchstone allows. A last
// line end closes the last line; it opens no empty one.
std::vector<std::string_view> splitLines(std::string_view text);

// The number a text writes, in plain or exponent notation with '.', an optional sign before it,
// times 10^shift: the shift goes into the decimal exponent, so that the value is rounded once
// and "2.4" GHz is 2400 MHz exactly. False where the text is no such number ("inf", "nan" and
// hexadecimal are none) or lies beyond the double range.
bool readNumber(std::string_view text, double &value, int shift = 0);

// A text's characters and its quoted form for a message, as calc writes them for every message.
using calc::text::characters;
using calc::text::quoted;

} // namespace rf
