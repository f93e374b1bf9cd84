// The readable table: labels and values for one calculation, columns for a sweep and for the
// can finder. Numbers take the locale's decimal separator.
#include "output.h"

#include "bands.h"
#include "number_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace cli {
namespace {

using calc::text::appendShortest;

constexpr std::size_t kLabelWidth = 20;
constexpr std::size_t kEdgeWidth = 16;
constexpr std::size_t kMinimumColumn = 9;

// Characters, not bytes: a separator such as U+066B takes one column.
std::size_t width(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

void padRight(std::string &text, std::string_view cell, std::size_t columns)
{
    text.append(cell);
    text.append(columns > width(cell) ? columns - width(cell) : 1, ' ');
}

void padLeft(std::string &text, std::string_view cell, std::size_t columns)
{
    text.append(columns > width(cell) ? columns - width(cell) : 0, ' ');
    text.append(cell);
}

std::string withUnit(std::string_view value, std::string_view unit)
{
    if (value.empty())
        return "-";
    return std::string(value) + " " + std::string(unit);
}

struct SweepColumn
{
    Column column;
    std::string_view name;
    std::string_view unit;
};

constexpr std::array<SweepColumn, 7> kSweepColumns = {{
        {Column::Frequency, "frequency", "MHz"},
        {Column::Diameter, "diameter", "mm"},
        {Column::ProbeLength, "probe length", "mm"},
        {Column::MinimumCanLength, "can length", "mm"},
        {Column::ProbeDistance, "probe distance", "mm"},
        {Column::CutOffRatio, "f/fc TE11", ""},
        {Column::Tm01MarginMhz, "TM01 margin", "MHz"},
}};

class TableWriter : public Writer
{
public:
    TableWriter(const Request &request, Sink &sink)
        : m_request(request)
        , m_sink(sink)
        , m_separator(request.separator)
    { }

    void begin() override
    {
        if (!sweeping())
            return;
        std::string &text = m_sink.text();
        for (const SweepColumn &column : kSweepColumns)
            padLeft(text, column.name, columnWidth(column));
        text.append("  verdict\n");
        for (const SweepColumn &column : kSweepColumns)
            padLeft(text, column.unit, columnWidth(column));
        text.push_back('\n');
    }

    void point(const Point &point, const Row &row, const Notices &) override
    {
        if (sweeping())
            sweepRow(row);
        else
            detail(point, row);
        m_sink.pass();
    }

    void end() override { }

    void find(const FindResult &result) override
    {
        const calc::Band &band = *m_request.band;
        line("band", bandText(band));
        if (result.window.empty()) {
            line("single-mode", std::string(kNoSingleModeDiameter));
        } else {
            std::string range = "inside diameters from ";
            appendOneDecimal(range, result.window.minimum, m_separator);
            range += " to ";
            appendOneDecimal(range, result.window.maximum, m_separator);
            line("single-mode", range + " mm");
        }
        std::string target = "f/fc TE11 of ";
        appendRatio(target, calc::kTargetCutOffRatio, m_separator);
        target += " at ";
        appendShortest(target, band.centre(), m_separator);
        line("target", target + " MHz, the band's centre");
        std::string wall;
        appendShortest(wall, m_request.wall, m_separator);
        line("wall", wall + " mm");
        line("constants", std::string(m_request.constants->name));

        std::string &text = m_sink.text();
        text.append(
                "\nrank  can      name                 outside    inside  f/fc TE11  verdict\n");
        std::size_t rank = 0;
        for (const calc::CanFit &fit : result.cans) {
            padLeft(text, std::to_string(++rank), 4);
            text.append("  ");
            padRight(text, fit.can->code, 9);
            padRight(text, fit.can->name, 18);
            std::string outside;
            appendOneDecimal(outside, fit.outside, m_separator);
            padLeft(text, outside + " mm", 10);
            std::string inside;
            appendOneDecimal(inside, fit.inside, m_separator);
            padLeft(text, inside + " mm", 10);
            std::string ratio;
            appendRatio(ratio, fit.cutOffRatio, m_separator);
            padLeft(text, ratio, 11);
            text.append("  ").append(verdictText(fit.check)).push_back('\n');
        }
    }

    void bands() override
    {
        std::string &text = m_sink.text();
        text.append("band            lower      upper  description\n"
                    "                  MHz        MHz\n");
        for (const calc::Band &band : calc::kBands) {
            padRight(text, band.name, 11);
            std::string edge;
            appendShortest(edge, band.lower, m_separator);
            padLeft(text, edge, 10);
            edge.clear();
            appendShortest(edge, band.upper, m_separator);
            padLeft(text, edge, 11);
            text.append("  ").append(band.description).push_back('\n');
        }
    }

private:
    bool sweeping() const { return m_request.sweep.axis != SweepAxis::None; }

    static std::size_t columnWidth(const SweepColumn &column)
    {
        return std::max(kMinimumColumn, column.name.size()) + 2;
    }

    void line(std::string_view label, std::string_view value)
    {
        std::string &text = m_sink.text();
        padRight(text, label, kLabelWidth);
        text.append(value).push_back('\n');
    }

    // Label, then the lower and the upper edge's values.
    void edgeLine(std::string_view label, std::string_view lower, std::string_view upper)
    {
        std::string &text = m_sink.text();
        padRight(text, label, kLabelWidth);
        padRight(text, lower, kEdgeWidth);
        text.append(upper).push_back('\n');
    }

    std::string megahertz(double value) const
    {
        std::string text;
        appendShortest(text, value, m_separator);
        return text + " MHz";
    }

    std::string bandText(const calc::Band &band) const
    {
        std::string text = std::string(band.name) + ": ";
        appendShortest(text, band.lower, m_separator);
        return text + " to " + megahertz(band.upper);
    }

    static std::string verdictText(const calc::ModeCheck &check)
    {
        std::string text(calc::verdictName(check.verdict));
        if (check.unwanted)
            text += ", " + std::string(calc::modeRow(*check.unwanted).name) + " propagates";
        return text;
    }

    void detail(const Point &point, const Row &row)
    {
        if (m_request.band != nullptr)
            line("band", bandText(*m_request.band));
        std::string frequency = point.frequencyText + " MHz";
        if (m_request.channel)
            frequency += ", Wi-Fi channel " + std::to_string(*m_request.channel);
        if (m_request.band != nullptr)
            frequency += ", the band's centre";
        line("frequency", frequency);
        if (m_request.canCode) {
            std::string can = *m_request.canCode + ": ";
            appendOneDecimal(can, m_request.canOutside, m_separator);
            can += " mm outside, wall ";
            appendShortest(can, m_request.wall, m_separator);
            line("can", can + " mm, " + point.typedDiameterText + " mm inside");
        }
        std::string diameter = point.diameterText + " mm";
        if (point.clamped())
            diameter += ", clamped from " + point.typedDiameterText + " mm";
        line("diameter", diameter);
        line("probe length", withUnit(row[Column::ProbeLength], "mm"));
        line("minimum can length", withUnit(row[Column::MinimumCanLength], "mm"));
        line("probe distance", withUnit(row[Column::ProbeDistance], "mm"));
        line("guide wavelength", withUnit(row[Column::GuideWavelength], "mm"));
        for (const calc::ModeRow &mode : calc::kModes)
            line("cut-off " + std::string(mode.name), withUnit(row[cutOffColumn(mode.mode)], "MHz"));
        line("f/fc TE11", row[Column::CutOffRatio]);
        line("margin to TM01",
             withUnit(row[Column::Tm01MarginMhz], "MHz") + ", "
                     + withUnit(row[Column::Tm01MarginPercent], "%") + " of "
                     + megahertz(point.upper));
        line("verdict", verdictText(point.modes.check));
        line("constants", std::string(m_request.constants->name));
        if (m_request.band == nullptr)
            return;
        m_sink.text().push_back('\n');
        edgeLine("", "lower edge", "upper edge");
        edgeLine("frequency", megahertz(point.lower), megahertz(point.upper));
        edgeLine("guide wavelength",
                 withUnit(row[Column::LowerGuideWavelength], "mm"),
                 withUnit(row[Column::UpperGuideWavelength], "mm"));
        edgeLine("probe distance",
                 withUnit(row[Column::LowerProbeDegrees], "degrees"),
                 withUnit(row[Column::UpperProbeDegrees], "degrees"));
        edgeLine("dispersion factor",
                 row[Column::LowerDispersionFactor].empty() ? "-"
                                                            : row[Column::LowerDispersionFactor],
                 row[Column::UpperDispersionFactor].empty() ? "-"
                                                            : row[Column::UpperDispersionFactor]);
    }

    void sweepRow(const Row &row)
    {
        std::string &text = m_sink.text();
        for (const SweepColumn &column : kSweepColumns) {
            const std::string &value = row[column.column];
            padLeft(text, value.empty() ? "-" : value, columnWidth(column));
        }
        text.append("  ").append(row[Column::Verdict]);
        if (!row[Column::UnwantedMode].empty())
            text.append(", ").append(row[Column::UnwantedMode]).append(" propagates");
        text.push_back('\n');
    }

    const Request &m_request;
    Sink &m_sink;
    std::string_view m_separator;
};

} // namespace

std::unique_ptr<Writer> makeTableWriter(const Request &request, Sink &sink)
{
    return std::make_unique<TableWriter>(request, sink);
}

} // namespace cli
