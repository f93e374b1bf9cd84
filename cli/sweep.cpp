/*
 * Turns a sweep's text into its points' start, step and count. splitSweep cuts the text into an
 * axis and parts, and makeSweep counts the points from the numbers read of them. Where the numbers
 * fit, it counts in whole units of the last decimal, which readScaled, appendScaled and
 * scaledValue convert, and otherwise in doubles.
 */
#include "sweep.h"
#include "options.h"

#include "failure.h"

#include "number_text.h"

#include <algorithm>
#include <cmath>

namespace cli {
namespace {

// The step count of a sweep that meets its end only after rounding still counts the end.
constexpr double kStepTolerance = 1e-9;

} // namespace

SweepParts splitSweep(std::string_view text)
{
    const std::string form = option::kSweep + ": " + rf::quoted(text)
                             + " is not frequency=A:B:S or diameter=A:B:S";
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        usageError(form);
    SweepParts sweep;
    const std::string_view axis = text.substr(0, equals);
    if (axis == "frequency")
        sweep.axis = SweepAxis::Frequency;
    else if (axis == "diameter")
        sweep.axis = SweepAxis::Diameter;
    std::string_view rest = text.substr(equals + 1);
    for (std::size_t i = 0; i < sweep.parts.size(); ++i) {
        const auto colon = rest.find(':');
        // Each part but the last must end at a colon, and the last must have none: "1:2" fails at
        // the second part, "1:2:3:4" at the third. Empty parts pass here.
        if ((colon == std::string_view::npos) != (i == sweep.parts.size() - 1))
            usageError(form);
        sweep.parts[i] = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    if (sweep.axis == SweepAxis::None)
        usageError(form);
    return sweep;
}

Sweep makeSweep(SweepAxis axis,
                std::string_view text,
                const SweepValues &read,
                std::string_view separator,
                int trimmedDecimals)
{
    Sweep sweep;
    sweep.axis = axis;
    sweep.decimals = read.decimals;
    const auto &values = read.values;
    std::array<std::int64_t, 3> counts{};
    bool decimal = read.decimal;
    // One number that does not fit sends the whole sweep to doubles. With one decimal,
    // 2400:2500:0.5 becomes 24000, 25000 and 5.
    for (std::size_t i = 0; decimal && i < counts.size(); ++i)
        decimal = readScaled(read.numbers[i], separator, sweep.decimals, counts[i]);
    if (!decimal)
        sweep.decimals = trimmedDecimals;

    // Written as negations so that NaN is refused too. It must come before the divisions by the
    // step.
    if (!(values[2] > 0.0) || !(values[1] >= values[0]))
        dataError(option::kSweep + ": " + rf::quoted(text)
                  + " has no points; it runs from A up to B (B not below A) in steps of S "
                    "above 0");
    // Whole steps: exact for counts, up to a rounding of the last one for doubles.
    const std::int64_t countSteps = decimal ? (counts[1] - counts[0]) / counts[2] : 0;
    // Counted, (25000 - 24000) / 5 is 200 steps. In doubles, 0.3 / 0.1 comes out just below 3, and
    // the tolerance keeps floor from losing the end.
    const double steps = decimal ? static_cast<double>(countSteps)
                                 : std::floor((values[1] - values[0]) / values[2] + kStepTolerance);
    // Also stops NaN and infinity, before the casts to whole numbers.
    if (!(steps < kMaxSweepPoints))
        dataError(option::kSweep + ": " + rf::quoted(text) + " has more than "
                  + std::to_string(static_cast<long long>(kMaxSweepPoints)) + " points");
    // One more than the steps, for the start itself.
    sweep.count = static_cast<std::size_t>(steps) + 1;
    sweep.scaled = decimal;
    sweep.scaledFrom = counts[0];
    sweep.scaledStep = counts[2];
    sweep.from = values[0];
    sweep.step = values[2];
    return sweep;
}

// Reads a decimal as a whole number of its last place, without rounding; on false, scaled is left
// untouched.
bool readScaled(std::string_view text,
                std::string_view separator,
                int decimals,
                std::int64_t &scaled)
{
    constexpr std::int64_t kLimit = std::int64_t{1} << 53;
    double value = 0.0;
    if (!calc::text::readNumber(text, separator, value) || decimals < 0
        || static_cast<std::size_t>(decimals) >= calc::text::kExactPowersOfTen.size())
        return false;
    // In calc's notation: a sign, digits, the separator and digits, either side possibly empty.
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+')
        text.remove_prefix(1);
    const std::size_t at = text.find(separator);
    const std::string_view integer = text.substr(0, at);
    const std::string_view fraction = at == std::string_view::npos
                                              ? std::string_view{}
                                              : text.substr(at + separator.size());
    // Counts the digits written, so "1.50" does not fit one decimal.
    if (fraction.size() > static_cast<std::size_t>(decimals))
        return false;
    std::int64_t count = 0;
    const auto add = [&](char digit) {
        count = count * 10 + (digit - '0');
        // Below 2^53 a double holds each whole number exactly, and count * 10 cannot overflow.
        return count < kLimit;
    };
    for (const char digit : integer) {
        if (!add(digit))
            return false;
    }
    // Pads with zeros: "2.5" at three decimals goes 2, 25, 250, 2500.
    for (int i = 0; i < decimals; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (!add(index < fraction.size() ? fraction[index] : '0'))
            return false;
    }
    scaled = negative ? -count : count;
    return true;
}

void appendScaled(std::string &text, std::int64_t scaled, int decimals, std::string_view separator)
{
    // Negated as unsigned, as the lowest int64 has no positive counterpart.
    const std::uint64_t magnitude = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled)
                                               : static_cast<std::uint64_t>(scaled);
    calc::text::appendFixedPoint(text,
                                 scaled < 0,
                                 magnitude,
                                 static_cast<std::size_t>(decimals),
                                 separator);
}

double scaledValue(std::int64_t scaled, int decimals)
{
    // A single division of two exact doubles gives the double nearest to the decimal, so errors do
    // not add up along a sweep.
    return static_cast<double>(scaled)
           / calc::text::kExactPowersOfTen[static_cast<std::size_t>(decimals)];
}

} // namespace cli
