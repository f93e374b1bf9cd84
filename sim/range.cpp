// S11's range and what the can's modes do to a run over it.
#include "sim.h"

#include "number_io.h"

#include "modes.h"

#include <algorithm>

namespace sim {
namespace {

// A default range ends this far short of TM01's cut-off.
constexpr double kTm01Margin = 0.02;
// A cut-off this close to the range, as a share of it, is named before the run.
constexpr double kNear = 0.03;

std::string megahertz(double value)
{
    return decimalText(value, 1) + " MHz";
}

} // namespace

Range defaultRange(double diameter, double bandLower, double bandUpper)
{
    Range range{bandLower * (1.0 - kRangeMargin), bandUpper * (1.0 + kRangeMargin)};
    const double tm01 = calc::cutOffFrequency(calc::Mode::TM01, diameter, calc::physics());
    const double shortOf = tm01 * (1.0 - kTm01Margin);
    if (bandUpper < shortOf)
        range.upper = std::min(range.upper, shortOf);
    return range;
}

std::vector<std::string> rangeNotices(const Setup &setup)
{
    std::vector<std::string> notices;
    const double diameter = setup.geometry.diameter;
    for (const calc::ModeRow &row : calc::kModes) {
        const double cutOff = calc::cutOffFrequency(row.mode, diameter, calc::physics());
        const std::string name = std::string(row.name) + "'s cut-off, " + megahertz(cutOff);
        if (row.mode == calc::Mode::TE11) {
            if (cutOff > setup.s11Range.lower)
                notices.push_back(name
                                  + ", lies in the range: below it the can carries no wave, "
                                    "and the probe's power returns to the connector");
            continue;
        }
        const bool inside = cutOff >= setup.s11Range.lower && cutOff <= setup.s11Range.upper;
        const bool near = cutOff > setup.s11Range.upper
                          && cutOff <= setup.s11Range.upper * (1.0 + kNear);
        if (inside)
            notices.push_back(name
                              + ", lies in the range: near it the mode rings for long, and "
                                "the run continues that ringing from the resonances it finds "
                                "rather than wait for it to die away");
        else if (near)
            notices.push_back(name
                              + ", lies just above the range: beyond it the can carries a "
                                "second mode");
    }
    return notices;
}

} // namespace sim
