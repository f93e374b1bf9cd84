// libFuzzer target for the calculation. An input is an optional separator ("\u066B", "," or
// "."; "." when none), the frequency text, a newline and the diameter text. It runs all four
// operations and aborts where one of their promises does not hold.
#include "waveguide.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

namespace {

constexpr std::array<std::string_view, 3> kSeparators = {"\u066B", ",", "."};
constexpr std::string_view kUnit = " mm";
// The largest double whose display text reads back; the four above it are written as
// 1.79769313486232e308, beyond the range.
constexpr double kLargestReadBack = 1.7976931348623149e308;

void require(bool condition, const char *promise)
{
    if (condition)
        return;
    std::fputs("broken: ", stderr);
    std::fputs(promise, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

template<class T>
const T *success(const calc::Outcome<T> &outcome)
{
    return std::get_if<T>(&outcome);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A display text: '-' or none, integer digits, the separator, one decimal; it reads back, and
// writing what it reads gives it again. Returns its value.
double checkDisplayText(std::string_view text, const calc::RegionalSettings &regional)
{
    const std::string_view separator = regional.decimalSeparator;
    require(text.size() >= separator.size() + 2 && isDigit(text.back())
                    && text.substr(text.size() - 1 - separator.size(), separator.size())
                               == separator,
            "a display text ends in the separator and one decimal");
    const auto back = calc::ParseNumber(text, regional);
    const double *value = success(back);
    require(value != nullptr, "a display text reads back");
    require(calc::FormatOneDecimal(*value, regional) == text, "a display text reads back to itself");
    require(!text.starts_with("-0" + std::string(separator) + "0"), "no negative zero is written");
    return *value;
}

void checkNumber(double value, const calc::RegionalSettings &regional)
{
    require(std::isfinite(value), "a number read is finite");
    const std::string text = calc::FormatOneDecimal(value, regional);
    if (std::fabs(value) > kLargestReadBack) {
        require(std::holds_alternative<calc::CalculationFailure>(calc::ParseNumber(text, regional)),
                "the display form of the top of the range lies beyond it");
        return;
    }
    const double rounded = checkDisplayText(text, regional);
    // Half a decimal, the 15-digit step and the rounding of the difference itself.
    const double tolerance = 0.05 * (1 + 1e-12) + std::fabs(value) * 1e-14;
    require(std::fabs(rounded - value) <= tolerance, "a display text is its value rounded");
}

void checkDimensions(std::string_view frequencyText,
                     std::string_view diameterText,
                     const calc::RegionalSettings &regional,
                     bool numbersRead)
{
    const auto outcome = calc::ComputeDimensions(frequencyText, diameterText, regional);
    const calc::DimensionTexts *texts = success(outcome);
    if (texts == nullptr)
        return;
    require(numbersRead, "dimensions come only from two numbers");
    require(texts->Diameter == std::string(diameterText) + std::string(kUnit),
            "the diameter is the text followed by \" mm\"");
    std::array<double, 3> values{};
    const std::array fields = {&texts->ProbeLength, &texts->MinimumCanLength, &texts->ProbeDistance};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view field = *fields[i];
        require(field.ends_with(kUnit), "every dimension ends in \" mm\"");
        values[i] = checkDisplayText(field.substr(0, field.size() - kUnit.size()), regional);
    }
    const double minimumCanLength = values[1];
    const double probeDistance = values[2];
    require(minimumCanLength >= 0 && probeDistance >= 0, "guide lengths are not negative");
    // Both come from the same rounded guide wavelength: three quarters and one quarter of it.
    require(std::fabs(minimumCanLength - 3 * probeDistance)
                    <= 0.2 * (1 + 1e-12) + minimumCanLength * 1e-14,
            "the can is three times the probe distance long");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char *>(data), size);
    calc::RegionalSettings regional;
    for (const std::string_view separator : kSeparators) {
        if (input.starts_with(separator)) {
            regional.decimalSeparator = separator;
            input.remove_prefix(separator.size());
            break;
        }
    }
    const std::size_t newline = input.find('\n');
    const std::string_view frequencyText = input.substr(0, newline);
    const std::string_view diameterText = newline == std::string_view::npos
                                                  ? std::string_view{}
                                                  : input.substr(newline + 1);

    const auto frequency = calc::ParseNumber(frequencyText, regional);
    const auto diameter = calc::ParseNumber(diameterText, regional);
    if (const double *value = success(frequency))
        checkNumber(*value, regional);
    if (const double *value = success(diameter))
        checkNumber(*value, regional);

    const auto clamped = calc::ClampDiameterText(diameterText, regional);
    const std::string *clampedText = success(clamped);
    require((clampedText == nullptr) == (success(diameter) == nullptr),
            "the clamp fails exactly where reading fails");
    if (clampedText != nullptr) {
        const double value = *success(diameter);
        const std::string_view expected = value > 110 ? "110" : value < 90 ? "90" : diameterText;
        require(*clampedText == expected, "the clamp returns its argument, \"110\" or \"90\"");
    }

    const bool numbersRead = success(frequency) != nullptr && success(diameter) != nullptr;
    if (clampedText != nullptr)
        checkDimensions(frequencyText, *clampedText, regional, numbersRead);
    checkDimensions(frequencyText, diameterText, regional, numbersRead);
    return 0;
}
