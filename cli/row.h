// The figures of one calculation as texts, each rounded once for every output: the table shows
// them, CSV writes them, JSON writes their values.
#pragma once

#include "calculation.h"
#include "request.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// In the order of the CSV columns.
enum class Column : std::size_t {
    Frequency,
    Channel,
    Diameter,
    Clamped,
    // a can's
    Can,
    CanOutside,
    CanWall,
    CanInside,
    CanHeight,
    StackedCans,
    ProbeLength,
    MinimumCanLength,
    ProbeDistance,
    GuideWavelength,
    CutOffTE11,
    CutOffTM01,
    CutOffTE21,
    CutOffTE01,
    CutOffRatio,
    Tm01MarginMhz,
    Tm01MarginPercent,
    Verdict,
    UnwantedMode,
    UnwantedModes,
    Constants,
    // a band's
    Band,
    BandLower,
    BandUpper,
    LowerGuideWavelength,
    LowerProbeDegrees,
    LowerDispersionFactor,
    UpperGuideWavelength,
    UpperProbeDegrees,
    UpperDispersionFactor,
};
inline constexpr std::size_t kColumnCount = 34;

// Which requests have a column: every one, or those with a channel, a can or a band.
enum class ColumnGroup { Always, Channel, Can, Band };

struct ColumnInfo
{
    Column column;
    std::string_view key; // the CSV header's name
    ColumnGroup group;
};
inline constexpr std::array<ColumnInfo, kColumnCount> kColumns = {{
        {Column::Frequency, "frequency_mhz", ColumnGroup::Always},
        {Column::Channel, "channel", ColumnGroup::Channel},
        {Column::Diameter, "diameter_mm", ColumnGroup::Always},
        {Column::Clamped, "clamped", ColumnGroup::Always},
        {Column::Can, "can", ColumnGroup::Can},
        {Column::CanOutside, "can_outside_mm", ColumnGroup::Can},
        {Column::CanWall, "can_wall_mm", ColumnGroup::Can},
        {Column::CanInside, "can_inside_mm", ColumnGroup::Can},
        {Column::CanHeight, "can_height_mm", ColumnGroup::Can},
        {Column::StackedCans, "stacked_cans", ColumnGroup::Can},
        {Column::ProbeLength, "probe_length_mm", ColumnGroup::Always},
        {Column::MinimumCanLength, "minimum_can_length_mm", ColumnGroup::Always},
        {Column::ProbeDistance, "probe_distance_mm", ColumnGroup::Always},
        {Column::GuideWavelength, "guide_wavelength_mm", ColumnGroup::Always},
        {Column::CutOffTE11, "cutoff_te11_mhz", ColumnGroup::Always},
        {Column::CutOffTM01, "cutoff_tm01_mhz", ColumnGroup::Always},
        {Column::CutOffTE21, "cutoff_te21_mhz", ColumnGroup::Always},
        {Column::CutOffTE01, "cutoff_te01_mhz", ColumnGroup::Always},
        {Column::CutOffRatio, "f_over_fc_te11", ColumnGroup::Always},
        {Column::Tm01MarginMhz, "tm01_margin_mhz", ColumnGroup::Always},
        {Column::Tm01MarginPercent, "tm01_margin_percent", ColumnGroup::Always},
        {Column::Verdict, "verdict", ColumnGroup::Always},
        {Column::UnwantedMode, "unwanted_mode", ColumnGroup::Always},
        {Column::UnwantedModes, "unwanted_modes", ColumnGroup::Always},
        {Column::Constants, "constants", ColumnGroup::Always},
        {Column::Band, "band", ColumnGroup::Band},
        {Column::BandLower, "lower_mhz", ColumnGroup::Band},
        {Column::BandUpper, "upper_mhz", ColumnGroup::Band},
        {Column::LowerGuideWavelength, "lower_guide_wavelength_mm", ColumnGroup::Band},
        {Column::LowerProbeDegrees, "lower_probe_distance_degrees", ColumnGroup::Band},
        {Column::LowerDispersionFactor, "lower_dispersion_factor", ColumnGroup::Band},
        {Column::UpperGuideWavelength, "upper_guide_wavelength_mm", ColumnGroup::Band},
        {Column::UpperProbeDegrees, "upper_probe_distance_degrees", ColumnGroup::Band},
        {Column::UpperDispersionFactor, "upper_dispersion_factor", ColumnGroup::Band},
}};

bool hasGroup(const Request &request, ColumnGroup group);

// The column of a mode's cut-off: the modes' columns follow the order of calc::kModes.
inline Column cutOffColumn(calc::Mode mode)
{
    std::size_t index = 0;
    while (calc::kModes[index].mode != mode)
        ++index;
    return static_cast<Column>(static_cast<std::size_t>(Column::CutOffTE11) + index);
}

// Lengths and frequencies take one decimal (calc::text::appendOneDecimal), ratios three decimals
// and margins one, all rounded as the window rounds its lengths (through 15 significant digits,
// halves away from zero). Nothing is appended for a value that is not finite.
void appendRatio(std::string &text, double value, std::string_view separator);
void appendMargin(std::string &text, double value, std::string_view separator);
// A length of a can, exact to the decimals that inches and can codes need.
void appendExactLength(std::string &text, double value, std::string_view separator);

class PointTexts
{
public:
    // The figures that the whole request shares are written here once.
    explicit PointTexts(const Request &request);

    // The texts of the point; empty where a figure does not exist (below the cut-off, or the
    // edges where no band was named).
    void fill(const Point &point);
    const std::string &operator[](Column column) const
    {
        return m_texts[static_cast<std::size_t>(column)];
    }

private:
    std::string &at(Column column) { return m_texts[static_cast<std::size_t>(column)]; }

    const Request &m_request;
    std::array<std::string, kColumnCount> m_texts;
    // The cut-offs depend on the diameter alone, and a frequency sweep keeps it: written once.
    double m_cutOffDiameter = -1.0;
};

} // namespace cli
