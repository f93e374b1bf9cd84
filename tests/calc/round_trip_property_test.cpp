// Properties over many seeded random values: the display rule and its read-back, and the
// computation's shortcuts against its plain steps.
#include "calc_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

using calc_test::isFailure;
using calc_test::kSeparators;
using calc_test::regionalWith;
using calc_test::withSeparator;

constexpr std::uint64_t kSeed = 0x6f726c656e7a61; // fixed, so that a failure repeats
constexpr int kMaxReportedMismatches = 10;

// The distribution is built anew on each call and keeps no state between calls, so a value depends
// only on the generator and the bounds; low must not exceed high.
double uniform(std::mt19937_64 &random, double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(random);
}

// Takes one extra draw and uses its lowest bit. Adding or removing a draw anywhere shifts all
// later values of the seeded sequence.
double withRandomSign(std::mt19937_64 &random, double value)
{
    return (random() & 1U) != 0 ? -value : value;
}

// Values across the whole range, weighted towards what the display rule decides on: plain
// magnitudes, decimal halves (x.x5) as near as doubles get, exact binary halves (x.25, x.75),
// and raw bit patterns from the subnormals to the largest double.
double randomValue(std::mt19937_64 &random)
{
    switch (random() % 4) {
    case 0:
        // The exponent is uniform, not the value, so small and large magnitudes turn up equally
        // often.
        return withRandomSign(random, std::pow(10.0, uniform(random, -3.0, 18.0)));
    case 1: {
        // n has at most 15 digits and ends in 5, so it converts to double exactly and the division
        // by 100 puts that 5 at the second decimal: 441 becomes 4415, then 44.15.
        const auto digits = static_cast<int>(random() % 14) + 1;
        const auto n = (random() % static_cast<std::uint64_t>(std::pow(10.0, digits))) * 10 + 5;
        return withRandomSign(random, static_cast<double>(n) / 100.0);
    }
    case 2: {
        // Below 2^40 the whole part has at most 13 digits, so adding a quarter is exact and the
        // two decimals still fit in 15 significant digits: the tie reaches the rounding intact.
        const auto whole = static_cast<double>(random() % (std::uint64_t{1} << 40));
        return withRandomSign(random, whole + ((random() & 1U) != 0 ? 0.25 : 0.75));
    }
    default:
        for (;;) {
            // The raw bits carry their own sign. Infinities and NaNs are drawn again, as they have
            // no decimal form to check.
            const double value = std::bit_cast<double>(random());
            if (std::isfinite(value))
                return value;
        }
    }
}

// The display rule done again on text: the 15-digit decimal form, its point shifted into
// place, then one decimal kept and incremented by hand when the next digit is 5 or more.
std::string expectedDisplay(double value)
{
    // Only the magnitude is written here; the sign is decided at the end, once it is known whether
    // the result is zero. Precision 14 means one digit before the point and 14 after it, 15 in
    // all.
    std::array<char, 32> buffer{};
    const char *end = std::to_chars(buffer.data(),
                                    buffer.data() + buffer.size(),
                                    std::fabs(value),
                                    std::chars_format::scientific,
                                    14)
                              .ptr;
    const std::string_view form(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    // Skips the point at index 1. 44.15 is written as 4.41500000000000e+01, giving the digits
    // 441500000000000 and the exponent 1.
    const std::string digits = std::string(form.substr(0, 1)) + std::string(form.substr(2, 14));
    const std::size_t exponentAt = form.find('e') + 1;
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a plus has to be stepped over.
    std::from_chars(form.data() + exponentAt + (form[exponentAt] == '+' ? 1 : 0), end, exponent);

    std::string integer;
    std::string fraction;
    if (exponent >= 0) {
        const auto integerLength = static_cast<std::size_t>(exponent) + 1;
        std::string padded = digits;
        // From exponent 15 on, the integer part is longer than the 15 digits and is filled with
        // zeros, which leaves the fraction empty.
        if (padded.size() < integerLength)
            padded.append(integerLength - padded.size(), '0');
        integer = padded.substr(0, integerLength);
        fraction = padded.substr(integerLength);
    } else {
        integer = "0";
        // An exponent of -2, as in 0.04, needs one zero between the point and the first digit.
        fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    // Guarantees the two fraction digits read below, even where the integer part used up all the
    // digits.
    fraction += "00";

    std::string kept = integer + fraction[0];
    // kept holds the digits without a point, its last one being the decimal. 44.15 gives 441 and a
    // next digit 5, so 442. 99.95 gives 999, which turns to 000 and gets a 1 in front: 1000, read
    // as 100.0.
    if (fraction[1] >= '5') {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i - 1];
    }
    std::string integerPart = kept.substr(0, kept.size() - 1);
    while (integerPart.size() > 1 && integerPart.front() == '0')
        integerPart.erase(integerPart.begin());
    // Tested after rounding, so that -0.04 gives 0.0 without a minus while -0.05 gives -0.1.
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    return (value < 0 && !zero ? "-" : "") + integerPart + "." + kept.back();
}

TEST(DisplayProperty, WrittenTextsReadBackToTheRoundedValueAndToThemselves)
{
    constexpr int kValues = 1'000'000;
    std::mt19937_64 random(kSeed);
    int mismatches = 0;
    for (int i = 0; i < kValues && mismatches < kMaxReportedMismatches; ++i) {
        const double value = randomValue(random);
        const auto &separator = kSeparators[static_cast<std::size_t>(i) % kSeparators.size()];
        const auto regional = regionalWith(separator.text);

        const std::string dotted = expectedDisplay(value);
        const std::string text = calc::FormatOneDecimal(value, regional);
        if (text != withSeparator(dotted, separator.text)) {
            ++mismatches;
            ADD_FAILURE() << "value " << value << " (bits " << std::bit_cast<std::uint64_t>(value)
                          << "): \"" << text << "\", expected \"" << dotted << '"';
            // A wrong text is counted once; reading it back would only report the same mismatch
            // again.
            continue;
        }

        double rounded = 0.0;
        // The reference value comes from the dotted text through the standard library, independent
        // of ParseNumber and of the separator.
        const auto [end, error] = std::from_chars(dotted.data(),
                                                  dotted.data() + dotted.size(),
                                                  rounded,
                                                  std::chars_format::fixed);
        const auto back = calc::ParseNumber(text, regional);
        // Only the top of the range rounds to a text beyond it.
        const bool expectFailure = error == std::errc::result_out_of_range;
        // Exact equality is intended: both readings must give the double nearest to the same
        // decimal. Formatting that double again must then reproduce the text.
        const bool readsBack = !expectFailure && !isFailure(back)
                               && std::get<double>(back) == rounded
                               && calc::FormatOneDecimal(rounded, regional) == text;
        if (expectFailure ? !isFailure(back) : !readsBack) {
            ++mismatches;
            ADD_FAILURE() << "\"" << text << "\" does not read back as written (value " << value
                          << ")";
        }
    }
}

// The computation as its steps read, on the public conversions alone, with no shortcut.
std::optional<calc::DimensionTexts> plainSteps(std::string_view frequencyText,
                                               std::string_view diameterText,
                                               const calc::RegionalSettings &regional)
{
    // Failure becomes an empty optional, so each step below can simply give up.
    const auto number = [&](std::string_view text) -> std::optional<double> {
        const auto outcome = calc::ParseNumber(text, regional);
        if (isFailure(outcome))
            return std::nullopt;
        return std::get<double>(outcome);
    };
    const auto finite = [](double value) { return std::isfinite(value); };
    const auto withUnit = [&](double value) {
        return calc::FormatOneDecimal(value, regional) + " mm";
    };

    const auto f = number(frequencyText);
    // A frequency of zero, or one so small that the quotient overflows, gives an infinity and ends
    // here.
    if (!f || !finite(300000.0 / *f) || !finite(300000.0 / *f / 4.0))
        return std::nullopt;
    const double probeLength = 300000.0 / *f / 4.0;
    const auto d = number(diameterText);
    if (!d || !finite(*d * 1.706))
        return std::nullopt;
    const double cutOff = *d * 1.706;
    const double freeSpace = 300000.0 / *f;
    const double a = 1.0 / freeSpace;
    const double b = 1.0 / cutOff;
    if (!finite(a) || !finite(a * a) || !finite(b) || !finite(b * b) || !finite(a * a - b * b))
        return std::nullopt;
    // Below the cut-off a is smaller than b and the root is NaN; at the cut-off, or when both
    // squares underflow to zero, the root is 0 and its reciprocal infinite. The check after it
    // turns these into failures.
    const double root = std::sqrt(a * a - b * b);
    if (!finite(root) || !finite(1.0 / root))
        return std::nullopt;
    // The guide wavelength goes on as its displayed value, not at full precision, and this shows:
    // 44.15 becomes 44.2, whose quarter 11.05 displays as 11.1, whereas a quarter of 44.15 is
    // 11.0375 and would display as 11.0.
    const auto g = number(calc::FormatOneDecimal(1.0 / root, regional));
    if (!g || !finite(*g / 4.0) || !finite(*g / 4.0 * 3.0))
        return std::nullopt;
    // The diameter is repeated exactly as typed, without reformatting.
    return calc::DimensionTexts{std::string(diameterText) + " mm",
                                withUnit(probeLength),
                                withUnit(*g / 4.0 * 3.0),
                                withUnit(*g / 4.0)};
}

// Writes the shortest digits that read back to the same double, in fixed notation because
// ParseNumber rejects exponents. The buffer has room for the longest such form of a double, which
// stays under 330 characters.
std::string plainDigits(double value)
{
    std::array<char, 400> buffer{};
    const char *end = std::to_chars(buffer.data(),
                                    buffer.data() + buffer.size(),
                                    value,
                                    std::chars_format::fixed)
                              .ptr;
    return std::string(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

TEST(ComputationProperty, GivesWhatThePlainStepsGive)
{
    constexpr int kPairs = 200'000;
    // Probe distances of 10^37 mm and more: rounded guide wavelengths with many zeros.
    constexpr std::size_t kVeryLongDigits = 38;
    std::mt19937_64 random(kSeed + 1);
    int mismatches = 0;
    int successes = 0;
    int veryLongGuides = 0;
    for (int i = 0; i < kPairs && mismatches < kMaxReportedMismatches; ++i) {
        double diameter = std::pow(10.0, uniform(random, -3.0, 300.0));
        if (random() % 10 == 0)
            diameter = -diameter;
        double frequency = 0.0;
        if ((random() & 1U) != 0) {
            // near the cut-off on either side: guide wavelengths up to many times the can
            const double cutOffFrequency = 300000.0 / (1.706 * std::fabs(diameter));
            // An offset of 10^-6 above the cut-off makes the guide wavelength about 707 times the
            // cut-off wavelength. Offsets above 1 taken with the minus sign give negative
            // frequencies.
            const double offset = std::pow(10.0, uniform(random, -15.0, 1.0));
            frequency = cutOffFrequency * ((random() & 1U) != 0 ? 1.0 + offset : 1.0 - offset);
        } else {
            // The ends of this range reach failures on both sides: tiny frequencies overflow the
            // wavelength, huge ones overflow the square of its reciprocal.
            frequency = withRandomSign(random, std::pow(10.0, uniform(random, -320.0, 170.0)));
        }
        const auto &separator = kSeparators[static_cast<std::size_t>(i) % kSeparators.size()];
        const auto regional = regionalWith(separator.text);
        const std::string frequencyText = withSeparator(plainDigits(frequency), separator.text);
        const std::string diameterText = withSeparator(plainDigits(diameter), separator.text);

        const auto expected = plainSteps(frequencyText, diameterText, regional);
        const auto outcome = calc::ComputeDimensions(frequencyText, diameterText, regional);
        // True when both succeed or both fail; the texts are compared only in the first case.
        bool same = expected.has_value() != isFailure(outcome);
        if (same && expected) {
            const auto &texts = std::get<calc::DimensionTexts>(outcome);
            same = texts.Diameter == expected->Diameter
                   && texts.ProbeLength == expected->ProbeLength
                   && texts.MinimumCanLength == expected->MinimumCanLength
                   && texts.ProbeDistance == expected->ProbeDistance;
            ++successes;
            // The separator's position equals the number of digits before it, so 38 or more means
            // at least 10^37.
            if (texts.ProbeDistance.find(separator.text) >= kVeryLongDigits)
                ++veryLongGuides;
        }
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << "frequency \"" << frequencyText << "\", diameter \"" << diameterText
                          << "\"";
        }
    }
    // The draw must reach both outcomes and the long guide wavelengths.
    EXPECT_GT(successes, kPairs / 10);
    // With 200000 pairs, successes must lie strictly between 20000 and 180000. A run stopped early
    // by mismatches can miss the lower bounds too.
    EXPECT_LT(successes, kPairs - kPairs / 10);
    EXPECT_GT(veryLongGuides, 100);
}

} // namespace
