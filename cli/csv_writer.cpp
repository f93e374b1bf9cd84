// CSV as RFC 4180 has it: one header row, '.' as the decimal separator, texts quoted where they
// could hold a comma.
#include "output.h"

#include "bands.h"
#include "number_text.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace cli {
namespace {

using calc::text::appendShortest;

// Fixed whatever separator the request has: a decimal comma would split a number into two cells.
constexpr std::string_view kSeparator = ".";

// Puts the field in quotes and doubles each quote inside it, so that a reader does not take it for
// the end: 5" can becomes "5"" can".
void appendQuoted(std::string &text, std::string_view field)
{
    text.push_back('"');
    for (const char c : field) {
        if (c == '"')
            text.push_back('"');
        text.push_back(c);
    }
    text.push_back('"');
}

// Builds its lines in the sink's text. point() follows the columns chosen in the constructor,
// while find() and bands() have headers of their own, whose order their rows must match.
class CsvWriter : public Writer
{
public:
    CsvWriter(const Request &request, Sink &sink)
        : m_request(request)
        , m_sink(sink)
    {
        // Keeps pointers into kColumns, in that table's order, for the groups the request has;
        // begin() and point() both walk this list, so header and cells line up.
        for (const ColumnInfo &info : kColumns) {
            if (hasGroup(m_request, info.group))
                m_columns.push_back(&info);
        }
    }

    void begin() override
    {
        std::string &text = m_sink.text();
        for (const ColumnInfo *info : m_columns)
            text.append(info->key).push_back(',');
        // The comma after the last key becomes the line's end. This takes at least one column:
        // with none, back() would not be a comma of this line.
        text.back() = '\n';
    }

    void point(const Point &, const PointTexts &row, const Notices &) override
    {
        std::string &text = m_sink.text();
        // The cells go in unquoted, so a column's text must hold no comma, quote or line break.
        for (const ColumnInfo *info : m_columns)
            text.append(row[info->column]).push_back(',');
        text.back() = '\n';
        // Flushed between rows, so that the back() above is sure to be this row's last comma.
        m_sink.flushWhenFull();
    }

    void end() override { }

    void find(const FindResult &result) override
    {
        std::string &text = m_sink.text();
        const bool channel = m_request.channel.has_value();
        text.append("band,lower_mhz,upper_mhz,frequency_mhz,");
        if (channel)
            text.append("channel,");
        text.append("constants,wall_mm,diameter_min_mm,diameter_max_mm,rank,can,name,outside_mm,"
                    "inside_mm,height_mm,minimum_can_length_mm,stacked_cans,f_over_fc_te11,"
                    "verdict,unwanted_mode,unwanted_modes\n");
        // The cells that are the same for every can, built once and put at the head of each row.
        // The last has no comma yet; the row adds it before the rank.
        std::string common;
        if (m_request.band != nullptr)
            common.append(m_request.band->name);
        common.push_back(',');
        appendShortest(common, m_request.lower, kSeparator);
        common.push_back(',');
        appendShortest(common, m_request.upper, kSeparator);
        common.push_back(',');
        appendShortest(common, m_request.frequency, kSeparator);
        common.push_back(',');
        if (channel)
            common.append(std::to_string(*m_request.channel)).push_back(',');
        common.append(m_request.constants->name).push_back(',');
        appendShortest(common, m_request.wall, kSeparator);
        common.push_back(',');
        // Without a window, the single comma leaves both diameter cells empty and keeps the later
        // cells under their headers.
        if (result.window) {
            calc::text::appendOneDecimal(common, result.window->minimum, kSeparator);
            common.push_back(',');
            calc::text::appendOneDecimal(common, result.window->maximum, kSeparator);
        } else {
            common.push_back(',');
        }
        std::size_t rank = 0;
        for (const calc::CanFit &fit : result.cans) {
            text.append(common).append(",").append(std::to_string(++rank)).append(",");
            text.append(fit.can->code).push_back(',');
            appendQuoted(text, fit.can->name);
            text.push_back(',');
            appendExactLength(text, fit.outside, kSeparator);
            text.push_back(',');
            appendExactLength(text, fit.inside, kSeparator);
            text.push_back(',');
            // A height of 0 gives an empty cell rather than a number, and so does a stacked count
            // of 0 below.
            if (fit.height > 0.0)
                appendExactLength(text, fit.height, kSeparator);
            text.push_back(',');
            calc::text::appendOneDecimal(text, fit.minimumLength, kSeparator);
            text.push_back(',');
            if (fit.stacked > 0)
                text.append(std::to_string(fit.stacked));
            text.push_back(',');
            appendRatio(text, fit.cutOffRatio, kSeparator);
            text.append(",").append(calc::verdictName(fit.check.verdict)).push_back(',');
            if (fit.check.unwanted)
                text.append(calc::modeRow(*fit.check.unwanted).name);
            text.push_back(',');
            for (const calc::Mode mode : fit.check.allUnwanted()) {
                // The modes share one cell with blanks between them: a comma at the end of the
                // text means that the first is still to come.
                if (text.back() != ',')
                    text.push_back(' ');
                text.append(calc::modeRow(mode).name);
            }
            text.push_back('\n');
        }
    }

    void bands() override
    {
        std::string &text = m_sink.text();
        text.append("name,lower_mhz,upper_mhz,centre_mhz,description\n");
        for (const calc::Band &band : calc::kBands) {
            // The name goes in bare, so it must hold no comma; the description is quoted.
            text.append(band.name).push_back(',');
            appendShortest(text, band.lower, kSeparator);
            text.push_back(',');
            appendShortest(text, band.upper, kSeparator);
            text.push_back(',');
            appendShortest(text, band.centre(), kSeparator);
            text.push_back(',');
            appendQuoted(text, band.description);
            text.push_back('\n');
        }
    }

private:
    // Both references have to outlive the writer.
    const Request &m_request;
    Sink &m_sink;
    std::vector<const ColumnInfo *> m_columns; // the request's, in their order
};

} // namespace

std::unique_ptr<Writer> makeCsvWriter(const Request &request, Sink &sink)
{
    return std::make_unique<CsvWriter>(request, sink);
}

} // namespace cli
