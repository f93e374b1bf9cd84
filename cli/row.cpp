#include "row.h"

#include "number_text.h"

#include <cmath>
#include <cstdio>

namespace cli {
namespace {

constexpr int kRatioDecimals = 3;

bool isCutOff(Column column)
{
    return column >= Column::CutOffTE11 && column <= Column::CutOffTE01;
}
constexpr std::size_t kBlock = 1 << 16;

// A dimension text without its " mm"; the calculation wrote it with the row's separator.
void appendDimension(std::string &text, std::string_view dimension)
{
    dimension.remove_suffix(calc::text::kMillimetres.size());
    text.append(dimension);
}

} // namespace

const std::array<std::string_view, kColumnCount> kColumnKeys = {
        "frequency_mhz",
        "diameter_mm",
        "probe_length_mm",
        "minimum_can_length_mm",
        "probe_distance_mm",
        "guide_wavelength_mm",
        "cutoff_te11_mhz",
        "cutoff_tm01_mhz",
        "cutoff_te21_mhz",
        "cutoff_te01_mhz",
        "f_over_fc_te11",
        "tm01_margin_mhz",
        "tm01_margin_percent",
        "verdict",
        "unwanted_mode",
        "lower_guide_wavelength_mm",
        "lower_probe_distance_degrees",
        "lower_dispersion_factor",
        "upper_guide_wavelength_mm",
        "upper_probe_distance_degrees",
        "upper_dispersion_factor",
};

void appendOneDecimal(std::string &text, double value, std::string_view separator)
{
    if (std::isfinite(value))
        calc::text::appendOneDecimal(text, value, separator);
}

void appendRatio(std::string &text, double value, std::string_view separator)
{
    if (std::isfinite(value))
        calc::text::appendFixed(text, value, kRatioDecimals, separator);
}

void appendMargin(std::string &text, double value, std::string_view separator)
{
    if (std::isfinite(value))
        calc::text::appendFixed(text, value, 1, separator);
}

void Row::fill(const Point &point, bool band, std::string_view separator)
{
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        if (!isCutOff(static_cast<Column>(i)))
            m_texts[i].clear();
    }
    at(Column::Frequency).append(point.frequencyText);
    at(Column::Diameter).append(point.diameterText);
    if (point.computed) {
        appendDimension(at(Column::ProbeLength), point.dimensions.ProbeLength);
        appendDimension(at(Column::MinimumCanLength), point.dimensions.MinimumCanLength);
        appendDimension(at(Column::ProbeDistance), point.dimensions.ProbeDistance);
        appendOneDecimal(at(Column::GuideWavelength), point.guideWavelength, separator);
    }
    const calc::ModeAnalysis &modes = point.modes;
    if (point.diameter != m_cutOffDiameter) {
        m_cutOffDiameter = point.diameter;
        for (std::size_t i = 0; i < modes.cutOffs.size(); ++i) {
            std::string &text = at(cutOffColumn(calc::kModes[i].mode));
            text.clear();
            appendOneDecimal(text, modes.cutOffs[i], separator);
        }
    }
    appendRatio(at(Column::CutOffRatio), modes.cutOffRatio, separator);
    appendMargin(at(Column::Tm01MarginMhz), modes.tm01MarginMhz, separator);
    appendMargin(at(Column::Tm01MarginPercent), modes.tm01MarginPercent, separator);
    at(Column::Verdict).append(calc::verdictName(modes.check.verdict));
    if (modes.check.unwanted)
        at(Column::UnwantedMode).append(calc::modeRow(*modes.check.unwanted).name);
    if (!band)
        return;
    const auto edge = [&](const calc::EdgeFigures &figures, Column first) {
        const auto index = static_cast<std::size_t>(first);
        appendOneDecimal(m_texts[index], figures.guideWavelength, separator);
        appendOneDecimal(m_texts[index + 1], figures.probeDegrees, separator);
        appendRatio(m_texts[index + 2], figures.dispersionFactor, separator);
    };
    edge(point.lowerEdge, Column::LowerGuideWavelength);
    edge(point.upperEdge, Column::UpperGuideWavelength);
}

Sink::Sink(std::FILE *stream)
    : m_stream(stream)
{
    m_buffer.reserve(kBlock * 2);
}

Sink::~Sink()
{
    flush();
}

void Sink::pass()
{
    if (m_buffer.size() >= kBlock)
        flush();
}

void Sink::flush()
{
    std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream);
    std::fflush(m_stream); // before any notice on the other stream
    m_buffer.clear();
}

} // namespace cli
