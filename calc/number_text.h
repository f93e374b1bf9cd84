// Reading and writing the numbers of the calculation's texts, with the user's decimal separator
// and without the C library's locale. Internal to calc: the public forms are in waveguide.h.
#pragma once

#include <string>
#include <string_view>

namespace calc::text {

// Reads a text in the notation ParseNumber accepts; false when it is none or its value lies
// beyond the double range.
bool readNumber(std::string_view text, std::string_view separator, double &value);

// The unit of the lengths, a blank and "mm".
inline constexpr std::string_view kMillimetres = " mm";
enum class Unit { None, Millimetres };

// Writes the value with one decimal, first rounded to 15 significant digits and then to one
// decimal with halves away from zero, and its unit: "-123.4 mm". The value is finite.
void writeOneDecimal(std::string &text,
                     double value,
                     std::string_view separator,
                     Unit unit = Unit::None);

// The value that readNumber gives for the text writeOneDecimal writes, mostly without writing
// it; false where that text lies beyond the double range.
bool readOneDecimal(double value, std::string_view separator, double &rounded);

// "inf", "-inf" or "nan".
std::string nonFiniteText(double value);

} // namespace calc::text
