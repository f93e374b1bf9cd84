// The toolbox of every writer of answers, the command line's and the feed window's, one home for
// each: the readable table's columns, counted in characters (a separator such as U+066B is two
// bytes and one column), its numbers, and lists in words.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace answer {

// The text's columns on a terminal: its characters.
std::size_t width(std::string_view text);

// The cell, then blanks to the width, one at least; blanks to the width, then the cell.
void padRight(std::string &text, std::string_view cell, std::size_t columns);
void padLeft(std::string &text, std::string_view cell, std::size_t columns);

// A line of the two-column layout: the label, padded, then the value.
void appendTableLine(std::string &text, std::string_view label, std::string_view value);
// A value of two columns: the first padded to the width, then the second.
std::string twoColumns(std::string_view first, std::string_view second, std::size_t columns);

// A number with the decimals, in the separator; "-" where it is not finite.
std::string decimals(double value, int count, std::string_view separator);
// |S11| in dB with the decimals, "below -100" where it lies below rf's floor (S11 = 0 among
// them); unlike other figures, an exact match has no finite dB.
std::string s11Decibels(double value, int count, std::string_view separator);
// "2412.5 MHz": a frequency as exact as it was given.
std::string megahertz(double value, std::string_view separator);

// A length of JSON in mm to the micrometre, finer than any can is built: the trim's fitted
// lengths lie on grids of steps, and "46.900000000000006" tells no more than "46.9".
double micrometreRounded(double millimetres);

// "a", "a and b", "a, b and c": the last joined by `last` (" and ", " or ").
std::string listed(std::span<const std::string> items, std::string_view last);
// "a; b; c": what is wrong with one thing, in one message.
std::string problemsJoined(const std::vector<std::string> &problems);

} // namespace answer
