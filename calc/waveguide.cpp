#include "waveguide.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace calc {
namespace {

constexpr double kWavelengthConstant = 300000.0; // mm * MHz
constexpr double kQuarterDivisor = 4.0;
constexpr double kThreeQuarterFactor = 3.0;
constexpr double kCutOffFactor = 1.706;
constexpr double kUpperDiameter = 110.0;
constexpr double kLowerDiameter = 90.0;
constexpr std::string_view kUpperDiameterText = "110";
constexpr std::string_view kLowerDiameterText = "90";
constexpr std::string_view kUnitSuffix = " mm";

constexpr int kSignificantDigits = 15;

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (auto &entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> kExactPowersOfTen = [] {
    std::array<double, 23> powers{};
    double power = 1.0;
    for (auto &entry : powers) {
        entry = power;
        power *= 10.0;
    }
    return powers;
}();

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Division by zero, overflow and invalid operations all leave an infinity or a NaN behind;
// underflow and inexact results leave a finite value.
bool failed(double value)
{
    return !std::isfinite(value);
}

// --- Text to number -------------------------------------------------------------------------

// Digit strings beyond this length are cut, and a final nonzero digit stands for whatever was cut
// off. That keeps the rounding exact: every halfway point between two doubles has fewer
// significant digits (at most 767).
constexpr std::size_t kMaxSignificantDigits = 800;
// Decimal exponents beyond these bounds are far outside the double range on either side.
constexpr std::ptrdiff_t kMaxExponent = 310;
constexpr std::ptrdiff_t kMinExponent = -400;

// Reads sign, digits and separator into value; false when the text is no such number or its
// value lies beyond the double range.
//
// The digits are rewritten in the one form from_chars is given, "d.ddde-5", in a buffer on the
// stack. The text is validated first, because from_chars would otherwise take "inf", "nan" and
// exponents, and a literal '.' where it is not the separator.
bool readNumber(std::string_view text, std::string_view separator, double &value)
{
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t integerBegin = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    std::string_view integerDigits = text.substr(integerBegin, pos - integerBegin);
    std::string_view fractionDigits;
    if (!separator.empty() && text.substr(pos).starts_with(separator)) {
        pos += separator.size();
        const std::size_t fractionBegin = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        fractionDigits = text.substr(fractionBegin, pos - fractionBegin);
    }
    if (pos != text.size() || (integerDigits.empty() && fractionDigits.empty()))
        return false;

    // Significant digits run from the first nonzero digit to the last one, in two pieces
    // (head, tail) around the separator; exponent is the decimal exponent of the first.
    std::string_view head;
    std::string_view tail;
    std::ptrdiff_t exponent = 0;
    if (const auto first = integerDigits.find_first_not_of('0'); first != std::string_view::npos) {
        head = integerDigits.substr(first);
        tail = fractionDigits;
        exponent = static_cast<std::ptrdiff_t>(head.size()) - 1;
    } else if (const auto firstFraction = fractionDigits.find_first_not_of('0');
               firstFraction != std::string_view::npos) {
        head = fractionDigits.substr(firstFraction);
        exponent = -static_cast<std::ptrdiff_t>(firstFraction) - 1;
    } else {
        value = negative ? -0.0 : 0.0;
        return true;
    }
    tail = tail.substr(0, tail.find_last_not_of('0') + 1);
    if (tail.empty())
        head = head.substr(0, head.find_last_not_of('0') + 1);

    if (exponent > kMaxExponent)
        return false;
    if (exponent < kMinExponent) {
        value = negative ? -0.0 : 0.0;
        return true;
    }

    std::array<char, kMaxSignificantDigits + 32> buffer; // NOLINT(*-member-init): written below
    char *out = buffer.data();
    if (negative)
        *out++ = '-';
    *out++ = head.front();
    head.remove_prefix(1);
    const std::size_t count = head.size() + tail.size();
    if (count > 0) {
        *out++ = '.';
        const std::size_t kept = std::min(count, kMaxSignificantDigits - 1);
        const std::size_t fromHead = std::min(head.size(), kept);
        std::memcpy(out, head.data(), fromHead);
        std::memcpy(out + fromHead, tail.data(), kept - fromHead);
        out += kept;
        if (kept < count)
            *out++ = '1'; // the last digit kept is nonzero only when something was cut
    }
    *out++ = 'e';
    out = std::to_chars(out, buffer.data() + buffer.size(), exponent).ptr;

    const auto [end, error] = std::from_chars(buffer.data(),
                                              out,
                                              value,
                                              std::chars_format::scientific);
    if (error == std::errc::result_out_of_range && exponent < 0) {
        // A value below half the smallest subnormal: its nearest double is a zero.
        value = negative ? -0.0 : 0.0;
        return true;
    }
    return error == std::errc{} && end == out && !failed(value);
}

// --- Number to text -------------------------------------------------------------------------

// A value rounded to one decimal: ten times it is digits followed by trailingZeros zeros.
struct OneDecimal
{
    bool negative = false;
    std::uint64_t digits = 0;
    int trailingZeros = 0;
};

// Rounds to 15 significant digits (by to_chars, exactly as the floor of the work does), then
// that decimal form to one decimal, halves away from zero.
OneDecimal roundToOneDecimal(double value)
{
    OneDecimal rounded;
    rounded.negative = std::signbit(value);
    // d.dddddddddddddde+ddd: 15 digits, at most 3 exponent digits
    std::array<char, 32> text; // NOLINT(*-member-init): written by to_chars
    const char *const end = std::to_chars(text.data(),
                                          text.data() + text.size(),
                                          std::fabs(value),
                                          std::chars_format::scientific,
                                          kSignificantDigits - 1)
                                    .ptr;
    std::uint64_t mantissa = static_cast<std::uint64_t>(text[0] - '0');
    for (int i = 2; i <= kSignificantDigits; ++i)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
    const char *p = text.data() + kSignificantDigits + 2; // past "e"
    const bool negativeExponent = *p++ == '-';
    int exponent = 0;
    for (; p != end; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (negativeExponent)
        exponent = -exponent;

    // value = mantissa * 10^(exponent - 14); ten times it is mantissa * 10^shift
    const int shift = exponent - (kSignificantDigits - 2);
    if (shift >= 0) {
        rounded.digits = mantissa;
        rounded.trailingZeros = shift;
    } else if (-shift <= kSignificantDigits) {
        const std::uint64_t divisor = kPowersOfTen[static_cast<std::size_t>(-shift)];
        rounded.digits = (mantissa + divisor / 2) / divisor;
    } // else below 0.01: rounds to zero
    if (rounded.digits == 0)
        rounded.negative = false; // no "-0.0", see the header
    return rounded;
}

// Room for a OneDecimal without its separator: sign and up to 310 digits (ten times the largest
// double).
constexpr std::size_t kMaxDigitsText = 1 + std::numeric_limits<double>::max_exponent10 + 8;

// Writes sign and digits of rounded, without the separator; the last one is the decimal.
std::size_t writeDigits(const OneDecimal &rounded, char *out)
{
    char *p = out;
    if (rounded.negative)
        *p++ = '-';
    if (rounded.digits < 10 && rounded.trailingZeros == 0)
        *p++ = '0';
    p = std::to_chars(p, out + kMaxDigitsText, rounded.digits).ptr;
    std::memset(p, '0', static_cast<std::size_t>(rounded.trailingZeros));
    return static_cast<std::size_t>(p - out) + static_cast<std::size_t>(rounded.trailingZeros);
}

std::string toText(const OneDecimal &rounded, std::string_view separator, std::string_view suffix)
{
    std::array<char, kMaxDigitsText> digits; // NOLINT(*-member-init): written by writeDigits
    const std::size_t length = writeDigits(rounded, digits.data());
    const std::size_t integerLength = length - 1;
    std::string text(length + separator.size() + suffix.size(), '\0');
    char *out = text.data();
    std::memcpy(out, digits.data(), integerLength);
    out += integerLength;
    std::memcpy(out, separator.data(), separator.size());
    out += separator.size();
    *out++ = digits[integerLength];
    std::memcpy(out, suffix.data(), suffix.size());
    return text;
}

std::string nonFiniteText(double value)
{
    std::array<char, 8> text; // NOLINT(*-member-init): written by to_chars
    const char *end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), static_cast<std::size_t>(end - text.data()));
}

// The value of the text toText writes, as ParseNumber reads it, without writing the text where
// one correctly rounded operation on exact operands gives the same double.
bool readBack(const OneDecimal &rounded, std::string_view separator, double &value)
{
    // digits < 10^15 < 2^53 is exact as a double
    const auto digits = static_cast<double>(rounded.digits);
    const auto zeros = static_cast<std::size_t>(rounded.trailingZeros);
    if (zeros == 0)
        value = digits / 10.0;
    else if (zeros - 1 < kExactPowersOfTen.size())
        value = digits * kExactPowersOfTen[zeros - 1];
    else
        return readNumber(toText(rounded, separator, {}), separator, value);
    if (rounded.negative)
        value = -value;
    return true;
}

} // namespace

Outcome<double> ParseNumber(std::string_view text, const RegionalSettings &regional)
{
    double value = 0.0;
    if (!readNumber(text, regional.decimalSeparator, value))
        return CalculationFailure{};
    return value;
}

std::string FormatOneDecimal(double value, const RegionalSettings &regional)
{
    if (failed(value))
        return nonFiniteText(value);
    return toText(roundToOneDecimal(value), regional.decimalSeparator, {});
}

Outcome<std::string> ClampDiameterText(std::string_view diameterText,
                                       const RegionalSettings &regional)
{
    double diameter = 0.0;
    if (!readNumber(diameterText, regional.decimalSeparator, diameter))
        return CalculationFailure{};
    if (diameter > kUpperDiameter)
        return std::string(kUpperDiameterText);
    // The text as it now reads is still the typed one: "110" would never be below the bound.
    if (diameter < kLowerDiameter)
        return std::string(kLowerDiameterText);
    return std::string(diameterText);
}

Outcome<DimensionTexts> ComputeDimensions(std::string_view frequencyText,
                                          std::string_view diameterText,
                                          const RegionalSettings &regional)
{
    const std::string_view separator = regional.decimalSeparator;
    constexpr CalculationFailure failure{};

    double frequency = 0.0;
    if (!readNumber(frequencyText, separator, frequency))
        return failure;

    // Probe: a quarter of the free-space wavelength, dividing by the frequency first.
    const double freeSpaceWavelength = kWavelengthConstant / frequency;
    if (failed(freeSpaceWavelength))
        return failure;
    const double probeLength = freeSpaceWavelength / kQuarterDivisor;
    if (failed(probeLength))
        return failure;

    double diameter = 0.0;
    if (!readNumber(diameterText, separator, diameter))
        return failure;
    const double cutOffWavelength = diameter * kCutOffFactor;
    if (failed(cutOffWavelength))
        return failure;

    // Each reciprocal on its own, each square a product of two reciprocals.
    const double freeSpaceReciprocal = 1.0 / freeSpaceWavelength;
    if (failed(freeSpaceReciprocal))
        return failure;
    const double freeSpaceSquare = freeSpaceReciprocal * freeSpaceReciprocal;
    if (failed(freeSpaceSquare))
        return failure;
    const double cutOffReciprocal = 1.0 / cutOffWavelength;
    if (failed(cutOffReciprocal))
        return failure;
    const double cutOffSquare = cutOffReciprocal * cutOffReciprocal;
    if (failed(cutOffSquare))
        return failure;
    const double difference = freeSpaceSquare - cutOffSquare;
    if (failed(difference))
        return failure;
    // At or below the cut-off: the root of a negative number, or of zero and then 1 / 0.
    if (difference < 0.0)
        return failure;
    const double root = std::sqrt(difference);
    const double guideWavelength = 1.0 / root;
    if (failed(guideWavelength))
        return failure;

    // The guide wavelength goes on as it would be displayed.
    double roundedGuide = 0.0;
    if (!readBack(roundToOneDecimal(guideWavelength), separator, roundedGuide))
        return failure;
    const double probeDistance = roundedGuide / kQuarterDivisor;
    if (failed(probeDistance))
        return failure;
    const double minimumCanLength = probeDistance * kThreeQuarterFactor;
    if (failed(minimumCanLength))
        return failure;

    Outcome<DimensionTexts> outcome(std::in_place_index<0>);
    DimensionTexts &texts = std::get<0>(outcome);
    texts.Diameter.reserve(diameterText.size() + kUnitSuffix.size());
    texts.Diameter.append(diameterText).append(kUnitSuffix);
    texts.ProbeLength = toText(roundToOneDecimal(probeLength), separator, kUnitSuffix);
    texts.MinimumCanLength = toText(roundToOneDecimal(minimumCanLength), separator, kUnitSuffix);
    texts.ProbeDistance = toText(roundToOneDecimal(probeDistance), separator, kUnitSuffix);
    return outcome;
}

} // namespace calc
