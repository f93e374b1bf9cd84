// The figures of one calculation as texts, each rounded once for every output: the table shows
// them, CSV writes them, JSON writes their values.
#pragma once

#include "calculation.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

enum class Column : std::size_t {
    Frequency,
    Diameter,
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
    // a band's edges
    LowerGuideWavelength,
    LowerProbeDegrees,
    LowerDispersionFactor,
    UpperGuideWavelength,
    UpperProbeDegrees,
    UpperDispersionFactor,
};
inline constexpr std::size_t kColumnCount = 21;
inline constexpr Column kFirstEdgeColumn = Column::LowerGuideWavelength;

// The column of a mode's cut-off: the modes' columns follow the order of calc::kModes.
inline Column cutOffColumn(calc::Mode mode)
{
    std::size_t index = 0;
    while (calc::kModes[index].mode != mode)
        ++index;
    return static_cast<Column>(static_cast<std::size_t>(Column::CutOffTE11) + index);
}

// The CSV header's names, in the order of Column.
extern const std::array<std::string_view, kColumnCount> kColumnKeys;

// Lengths and frequencies take one decimal, rounded as the window rounds its lengths (through 15
// significant digits, halves away from zero); ratios three decimals and margins one, rounded to
// the nearest.
void appendOneDecimal(std::string &text, double value, std::string_view separator);
void appendRatio(std::string &text, double value, std::string_view separator);
void appendMargin(std::string &text, double value, std::string_view separator);

class Row
{
public:
    // The texts of the point, with the separator; empty where a figure does not exist (below the
    // cut-off, or the edges where no band was named).
    void fill(const Point &point, bool band, std::string_view separator);
    const std::string &operator[](Column column) const
    {
        return m_texts[static_cast<std::size_t>(column)];
    }

private:
    std::string &at(Column column) { return m_texts[static_cast<std::size_t>(column)]; }

    std::array<std::string, kColumnCount> m_texts;
    // The cut-offs depend on the diameter alone, and a frequency sweep keeps it: written once.
    double m_cutOffDiameter = -1.0;
};

// Standard output, written in large blocks.
class Sink
{
public:
    explicit Sink(std::FILE *stream);
    ~Sink();
    Sink(const Sink &) = delete;
    Sink &operator=(const Sink &) = delete;

    std::string &text() { return m_buffer; }
    // Writes out what has gathered once it is a block.
    void pass();
    void flush();

private:
    std::FILE *m_stream;
    std::string m_buffer;
};

} // namespace cli
