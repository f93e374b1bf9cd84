// Can antenna as a circular waveguide: the diameter rule, the feed dimensions and the conversions
// between numbers and the texts the user types and reads. Pure functions, no window code.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace calc {

// The user's decimal separator as UTF-8: ".", "," or e.g. "\u066B". It must be non-empty and
// contain neither digits nor signs.
struct RegionalSettings
{
    std::string decimalSeparator = "."; // UTF-8
};

// The one failure of the calculation; it carries no cause, the caller shows its own message.
struct CalculationFailure
{
    friend bool operator==(CalculationFailure, CalculationFailure) = default;
};

template<class T>
using Outcome = std::variant<T, CalculationFailure>;

// The window's range of inside diameters in mm; ClampDiameterText keeps a diameter within it.
inline constexpr double kLowerDiameter = 90.0;
inline constexpr double kUpperDiameter = 110.0;

struct DimensionTexts
{
    std::string Diameter, ProbeLength, MinimumCanLength, ProbeDistance;
};

// Reads a plain decimal number: an optional sign ('-' or '+'), digits, and optionally the regional
// separator followed by more digits. Either side of the separator may be empty but not both, so
// "5," and ",5" read as 5 and 0.5. Everything else fails: the empty text, blanks anywhere, digit
// grouping (with "," as the separator "95.50" fails, it does not read as 9550), exponents,
// hexadecimal, "nan" and "inf".
// Any number of digits is accepted and rounded correctly to the nearest double. A value beyond
// the double range (one that would round to infinity, such as 10^309) fails; a value too small
// for a double is not a failure and reads as the nearest double, a subnormal or a zero of its
// sign ("-0" reads as -0.0).
Outcome<double> ParseNumber(std::string_view text, const RegionalSettings &regional);

// Writes the value with exactly one decimal: first rounded to 15 significant digits (an exact tie
// at the 16th digit goes to the even digit), then to one decimal with halves away from zero.
// No digit grouping, at least one integer digit, '-' for negative values.
// A negative value that rounds to zero is written "0.0", without a minus: the minus would only
// tell apart two equal displayed values. So no text written here starts with "-0.0".
// Every text written here reads back through ParseNumber to its own value, except for the
// largest four doubles (magnitude 1.797693134862315e308 and up): their 15-digit form,
// 1.79769313486232e308, already lies beyond the double range.
// The value must be finite; infinities and NaN come out as "inf", "-inf" and "nan".
std::string FormatOneDecimal(double value, const RegionalSettings &regional);

// The diameter rule: a value above 110 becomes the text "110", one below 90 the text "90";
// otherwise the text comes back exactly as typed. Fails where ParseNumber fails.
Outcome<std::string> ClampDiameterText(std::string_view diameterText,
                                       const RegionalSettings &regional);

// The four feed dimensions for a frequency in MHz and the clamped diameter text in mm, each
// followed by " mm". Fails on a text that is not a number, on division by zero, on a result
// beyond the double range and on an invalid operation (a frequency at or below the cut-off).
Outcome<DimensionTexts> ComputeDimensions(std::string_view frequencyText,
                                          std::string_view diameterText,
                                          const RegionalSettings &regional);

} // namespace calc
