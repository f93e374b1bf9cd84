// Reading and writing the numbers of the calculation's texts, with the user's decimal separator
// and without the C library's locale. Internal to calc: the public forms are in waveguide.h.
#pragma once

#include <cstdint>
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

// Appends the value with the given number of decimals (0 to 17), rounded as writeOneDecimal
// rounds, through 15 significant digits and then halves away from zero: 1.2795 gives "1.280".
// A text of zeros alone carries no minus. The value is finite.
void appendRounded(std::string &text, double value, int decimals, std::string_view separator);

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

// A number in readNumber's notation as a whole count of units of 10^-decimals: "2400.25" with
// 2 decimals is 240025. False where the text is none, has more decimals, or the count reaches
// 2^53, beyond which a double no longer holds every count.
bool readScaled(std::string_view text,
                std::string_view separator,
                int decimals,
                std::int64_t &scaled);

// Appends a count of units of 10^-decimals as a decimal number with that many decimals:
// 240025 with 2 decimals is "2400.25", -5 is "-0.05"; no minus on zero.
void appendScaled(std::string &text, std::int64_t scaled, int decimals, std::string_view separator);

// The value readNumber reads from the text appendScaled writes, without the text: one correctly
// rounded division, for a count below 2^53 and at most 22 decimals.
double scaledValue(std::int64_t scaled, int decimals);

} // namespace calc::text
