// A sweep of the command line, --sweep AXIS=A:B:S: its form, and its points as exact counts of a
// decimal unit where they were typed as decimal numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

enum class SweepAxis { None, Frequency, Diameter };

// Points from the first (to the last where the step meets it) in steps. Where all three were
// typed as decimal numbers, the points are exact counts of units of 10^-decimals, written with
// that many decimals; otherwise (inches) doubles, written with up to `decimals`, trimmed.
struct Sweep
{
    SweepAxis axis = SweepAxis::None;
    std::size_t count = 1;
    int decimals = 0;
    bool scaled = false;
    std::int64_t scaledFrom = 0;
    std::int64_t scaledStep = 0;
    double from = 0.0;
    double step = 0.0;

    std::int64_t scaledValue(std::size_t index) const
    {
        return scaledFrom + scaledStep * static_cast<std::int64_t>(index);
    }
    double value(std::size_t index) const { return from + step * static_cast<double>(index); }
};

// A sweep longer than this is taken for a mistyped step.
inline constexpr double kMaxSweepPoints = 1e7;

// The axis and the three parts A, B and S of the text; a usage error for any other form.
struct SweepParts
{
    SweepAxis axis = SweepAxis::None;
    std::array<std::string_view, 3> parts;
};
SweepParts splitSweep(std::string_view text);

// The parts as read: their values, and for decimal numbers their texts in the output's
// separator and their number of decimals.
struct SweepValues
{
    std::array<double, 3> values{};
    std::array<std::string, 3> numbers;
    int decimals = 0;    // the most of the three
    bool decimal = true; // all three typed as decimal numbers
};

// The points of the sweep typed as the text; a data error where it has none or too many.
Sweep makeSweep(SweepAxis axis,
                std::string_view text,
                const SweepValues &values,
                std::string_view separator,
                int trimmedDecimals);

// A number in calc's notation as a whole count of units of 10^-decimals: "2400.25" with 2
// decimals is 240025. False where the text is none, has more decimals, or the count reaches
// 2^53, beyond which a double no longer holds every count.
bool readScaled(std::string_view text,
                std::string_view separator,
                int decimals,
                std::int64_t &scaled);

// Appends a count of units of 10^-decimals as a decimal number with that many decimals:
// 240025 with 2 decimals is "2400.25", -5 is "-0.05"; no minus on zero.
void appendScaled(std::string &text, std::int64_t scaled, int decimals, std::string_view separator);

// The value calc reads from the text appendScaled writes, without the text: one correctly
// rounded division, for a count below 2^53 and at most 22 decimals.
double scaledValue(std::int64_t scaled, int decimals);

} // namespace cli
