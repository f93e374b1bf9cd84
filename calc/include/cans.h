// Standard can sizes by their US can codes, and which of them suit a band.
#pragma once

#include "modes.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace calc {

// The outside diameter in mm that a can code gives: its first digit whole inches, the next two
// sixteenths of an inch (00 to 15), so "401" is 4 1/16 in. A code may go on with "x" and the
// height in the same form ("401x411"). None for a text that is no such code.
std::optional<double> canCodeDiameter(std::string_view code);
// The height in mm of a code that goes on with one ("401x411"); none otherwise.
std::optional<double> canCodeHeight(std::string_view code);

// How many cans of the height, stacked, reach the length; 0 where there is no length (NaN).
int stackedCans(double length, double height);

struct CanSize
{
    std::string_view code; // diameter x height
    std::string_view name;
};

extern const std::array<CanSize, 11> kStandardCans;

// Tinplate food cans have a body of some 0.15 to 0.3 mm; a value within that.
inline constexpr double kDefaultWall = 0.2; // mm

// The design rule of thumb: the band centre a quarter above the TE11 cut-off, with low
// dispersion, and short of TM01, whose cut-off is 1.306 times TE11's.
inline constexpr double kTargetCutOffRatio = 1.25;

struct CanFit
{
    const CanSize *can = nullptr;
    double outside = 0.0;     // mm
    double inside = 0.0;      // mm, the outside less two walls
    double height = 0.0;      // mm
    ModeCheck check;          // over the band
    double cutOffRatio = 0.0; // band centre over TE11's cut-off
    // The window's minimum can length at the centre, as it shows it; NaN below the cut-off.
    double minimumLength = 0.0; // mm
    int stacked = 0;            // cans to reach it; 0 below the cut-off
};

// The standard cans, those single-mode over the band first; within each part, those that need
// fewer cans stacked first, then by how near the cut-off ratio lies to the target.
std::vector<CanFit> rankCans(double lower, double upper, double wall, const ConstantSet &constants);

} // namespace calc
