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

// The same one-decimal form as writeOneDecimal, appended to the text.
void appendOneDecimal(std::string &text, double value, std::string_view separator);

// Appends the value with the given number of decimals (0 to 17), rounded to the nearest as
// to_chars rounds the exact binary value, with the separator and no digit grouping: "1.393",
// "-6.3". A text of zeros alone carries no minus. The value is finite.
void appendFixed(std::string &text, double value, int decimals, std::string_view separator);

// As appendFixed, without the zeros that end the decimals, nor the separator when no decimal is
// left: 85.09 and 85 give "85.09" and "85" for three decimals.
void appendTrimmed(std::string &text, double value, int maxDecimals, std::string_view separator);

// Appends the shortest text in the plain notation that reads back to the value: "2448",
// "2412.5". The value is finite.
void appendShortest(std::string &text, double value, std::string_view separator);

} // namespace calc::text
