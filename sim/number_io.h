// Numbers to and from text without the C library's locale: what the engine reads and writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

// The shortest text that reads back as the same double.
void appendNumber(std::string &text, double value);
std::string numberText(double value);

// Rounded to at most so many decimals, with no trailing zeros and no "-0": for messages.
std::string decimalText(double value, int decimals);

// A number as the engine writes it, in the C locale's notation (calc reads the user's, with its
// separator): the whole text's value, or nothing; surrounding blanks are allowed.
std::optional<double> readEngineNumber(std::string_view text);

} // namespace sim
