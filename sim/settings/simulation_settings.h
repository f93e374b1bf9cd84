// What a simulation is asked for by name, without the model: its qualities and its defaults. The
// command line names them in its options and its request, and leaves the running to a program
// that links the model.
#pragma once

#include <array>
#include <string_view>

namespace sim {

enum class Quality { Draft, Normal, Fine };
inline constexpr Quality kDefaultQuality = Quality::Normal;

// The qualities by the names the command line and the results give them, coarsest first.
struct QualityName
{
    Quality quality;
    std::string_view name;
};
inline constexpr std::array<QualityName, 3> kQualities = {{
        {Quality::Draft, "draft"},
        {Quality::Normal, "normal"},
        {Quality::Fine, "fine"},
}};
constexpr std::string_view qualityName(Quality quality)
{
    for (const QualityName &row : kQualities)
        if (row.quality == quality)
            return row.name;
    return {};
}

// A simulation's defaults: the wire that the window's note allows at its thinnest ("2 to 4 mm"),
// and S11's range beyond the band, where a builder sees how the match falls away.
inline constexpr double kDefaultWire = 2.0;  // mm
inline constexpr double kRangeMargin = 0.15; // of the frequency, either side

} // namespace sim
