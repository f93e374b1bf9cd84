/*
 * Reads a length typed in millimetres or inches and hands it on in millimetres, with the unit it
 * was typed in. The unit suffix picks the path: text ending in "in" may be a fraction or a decimal
 * number, anything else is a decimal number in millimetres, with or without "mm". Fractions are
 * checked here, and readNumber converts the digits on both paths.
 */
#include "length_text.h"

#include "detail.h"
#include "number_text.h"

#include <algorithm>
#include <cmath>

namespace calc::text {
namespace {

constexpr std::string_view kMillimetreUnit = "mm";
constexpr std::string_view kInchUnit = "in";

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), detail::isDigit);
}

// "3/8" or "3 3/8", in inches; digits only, the denominator not zero.
bool readFraction(std::string_view text, std::string_view separator, double &inches)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return false;
    std::string_view whole;
    std::string_view numerator = text.substr(0, slash);
    const std::string_view denominator = text.substr(slash + 1);
    // The first blank parts the whole inches from the fraction: "3 3/8" gives 3 + 3 / 8 = 3.375. A
    // second or a leading blank fails the digit checks.
    if (const std::size_t blank = numerator.find(' '); blank != std::string_view::npos) {
        whole = numerator.substr(0, blank);
        numerator.remove_prefix(blank + 1);
        if (!allDigits(whole))
            return false;
    }
    if (!allDigits(numerator) || !allDigits(denominator))
        return false;
    double wholeValue = 0.0;
    double numeratorValue = 0.0;
    double denominatorValue = 0.0;
    // The texts are digits by now, so readNumber fails only on a value beyond the double range.
    // Testing the value also catches "00" as denominator.
    if ((!whole.empty() && !readNumber(whole, separator, wholeValue))
        || !readNumber(numerator, separator, numeratorValue)
        || !readNumber(denominator, separator, denominatorValue) || denominatorValue == 0.0)
        return false;
    inches = wholeValue + numeratorValue / denominatorValue;
    return std::isfinite(inches);
}

} // namespace

bool readLength(std::string_view text, std::string_view separator, Length &length)
{
    if (text.ends_with(kInchUnit)) {
        text.remove_suffix(kInchUnit.size());
        double inches = 0.0;
        // A failed fraction leaves inches untouched, so "0.5" still gets its turn as a decimal
        // number.
        if (!readFraction(text, separator, inches) && !readNumber(text, separator, inches))
            return false;
        length.millimetres = inches * kMillimetresPerInch;
        length.unit = LengthUnit::Inches;
        length.number = {};
        return std::isfinite(length.millimetres);
    }
    if (text.ends_with(kMillimetreUnit))
        text.remove_suffix(kMillimetreUnit.size());
    if (!readNumber(text, separator, length.millimetres))
        return false;
    length.unit = LengthUnit::Millimetres;
    length.number = text;
    return true;
}

} // namespace calc::text
