// Numbers in texts, with the user's decimal separator and without the C library's locale: the
// notation the window reads, and the one-decimal form it writes, which the command line's
// figures share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calc::text {

// Reads a text in the notation ParseNumber accepts; false when it is none or its value lies
// beyond the double range.
bool readNumber(std::string_view text, std::string_view separator, double &value);

// The powers of ten that a double holds exactly, 1e0 to 1e22: one multiplication or division by
// them rounds only once.
inline constexpr std::array<double, 23> kExactPowersOfTen = [] {
    std::array<double, 23> powers{};
    double power = 1.0;
    for (auto &entry : powers) {
        entry = power;
        power *= 10.0;
    }
    return powers;
}();

// The unit of the lengths, a blank and "mm".
inline constexpr std::string_view kMillimetres = " mm";
enum class Unit { None, Millimetres };

// The window's one-decimal form: rounded to 15 significant digits and then to one decimal with
// halves away from zero, with its unit: "-123.4 mm". writeOneDecimal assigns it to the text,
// appendOneDecimal appends it; a value that is not finite appends nothing.
void writeOneDecimal(std::string &text,
                     double value,
                     std::string_view separator,
                     Unit unit = Unit::None);
void appendOneDecimal(std::string &text, double value, std::string_view separator);

// Appends the value with the given number of decimals (0 to 17), rounded as the one-decimal form
// rounds, through 15 significant digits and then halves away from zero: 1.2795 gives "1.280".
// A text of zeros alone carries no minus. The value is finite.
void appendRounded(std::string &text, double value, int decimals, std::string_view separator);

// Appends the value with up to the given number of decimals (0 to 17), rounded to the nearest as
// to_chars rounds the exact binary value, without the zeros that end the decimals, nor the
// separator when no decimal is left: 85.09 and 85 give "85.09" and "85" for three decimals. The
// value is finite.
void appendTrimmed(std::string &text, double value, int maxDecimals, std::string_view separator);
// The value that readNumber gives for the text appendTrimmed writes, without the text.
double trimmedValue(double value, int maxDecimals);

// The value of the one-decimal form's text: the value as the window displays it; NaN where there
// is none (a value that is not finite, or whose text lies beyond the double range).
double oneDecimalValue(double value);

// Appends the whole number count in units of the last of the given decimals (0 to 17), with all
// of them: 12345 with 2 gives "123.45", 5 with 3 "0.005"; a minus where negative, unless the
// count is 0.
void appendFixedPoint(std::string &text,
                      bool negative,
                      std::uint64_t count,
                      std::size_t decimals,
                      std::string_view separator);

// Appends the shortest text in the plain notation that reads back to the value: "2448",
// "2412.5". The value is finite.
void appendShortest(std::string &text, double value, std::string_view separator);

// Appends a size in bytes in decimal units, with one decimal below ten of them: "820 kB",
// "1.5 MB", "190 GB". The value is finite and not negative.
void appendBytes(std::string &text, double bytes, std::string_view separator);

} // namespace calc::text
