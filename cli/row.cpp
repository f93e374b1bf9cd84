/*
 * Turns one calculated point into a text for each column, which the table, CSV and JSON writers
 * then read by column. The constructor of PointTexts writes what the whole request shares, and
 * fill rewrites the rest for every point, so one object serves a whole sweep. The texts are
 * appended to, not assigned, so fill must empty a column before it writes it again. A figure that
 * does not exist leaves its text empty. Several steps count on the order of Column.
 */
#include "row.h"

#include "length_text.h"
#include "number_text.h"

#include <cmath>
#include <string>

namespace cli {
namespace {

constexpr int kRatioDecimals = 3;
constexpr int kMarginDecimals = 1;

// A range test, so the four cut-offs must stay neighbours in Column: fill does not clear what lies
// between them, and a new column put there would grow with every point.
bool perDiameter(Column column)
{
    return column >= Column::CutOffTE11 && column <= Column::CutOffTE01;
}

// Written once for the request: the same at every point.
bool shared(Column column)
{
    // Each column that the constructor of PointTexts writes must stand here, or fill would empty
    // it at the first point. StackedCans belongs to the can's group but comes from the point, so
    // it is left out.
    switch (column) {
    case Column::Channel:
    case Column::Can:
    case Column::CanOutside:
    case Column::CanWall:
    case Column::CanInside:
    case Column::CanHeight:
    case Column::Constants:
    case Column::Band:
    case Column::BandLower:
    case Column::BandUpper:
        return true;
    default:
        return false;
    }
}

// The number of a text in calc's notation, as appendShortest writes its value: without a plus,
// leading zeros, zeros that end the decimals or a separator with none after it ("+0100." is
// "100"). A text of more than 15 significant digits may read as a double that a shorter text
// also gives: that value's shortest text, then.
void appendNumber(std::string &text,
                  std::string_view number,
                  double value,
                  std::string_view separator)
{
    constexpr std::size_t kExactDigits = 15;
    if (number.starts_with('+'))
        number.remove_prefix(1);
    const bool negative = number.starts_with('-');
    if (negative)
        number.remove_prefix(1);
    // Without a separator the search gives npos: the integer part is then the whole text and the
    // fraction is empty.
    const std::size_t at = number.find(separator);
    std::string_view integer = number.substr(0, at);
    std::string_view fraction = at == std::string_view::npos ? std::string_view{}
                                                             : number.substr(at + separator.size());
    while (!integer.empty() && integer.front() == '0')
        integer.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    // Zeros between the separator and the first other digit are not significant where the integer
    // part is empty. "0.00250" leaves the fraction "0025", whose first other digit is at 2, so 4 -
    // 2 = 2 digits count.
    std::size_t significant = integer.size() + fraction.size();
    if (integer.empty()) {
        const std::size_t first = fraction.find_first_not_of('0');
        significant = first == std::string_view::npos ? 0 : fraction.size() - first;
    }
    // Up to 15 digits a double gives back the decimal it was read from, so the trimmed text can
    // stand. Beyond that the value is written instead, with its own sign, which is why the minus
    // is added only after this return.
    if (significant > kExactDigits) {
        calc::text::appendShortest(text, value, separator);
        return;
    }
    // A zero loses its sign: "-0.0" has no significant digit and becomes "0".
    if (negative && significant > 0)
        text.push_back('-');
    if (integer.empty())
        text.push_back('0');
    text.append(integer);
    if (!fraction.empty())
        text.append(separator).append(fraction);
}

// A dimension text without its " mm"; the calculation wrote it with the row's separator.
void appendDimension(std::string &text, std::string_view dimension)
{
    // The text must end in the unit, as a view shorter than the suffix may not be cut. fill
    // therefore calls this only for a computed point.
    dimension.remove_suffix(calc::text::kMillimetres.size());
    text.append(dimension);
}

} // namespace

// The table's rows are in the order of Column, each where its column is.
static_assert([] {
    // A missing row is caught too: the array's last entry would then be value-initialised, with
    // Column 0 at an index that is not 0.
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (static_cast<std::size_t>(kColumns[i].column) != i)
            return false;
    }
    return true;
}());

// The band's columns depend on a named band, not on the request's edges, which are also set where
// only a frequency was given.
bool hasGroup(const Request &request, ColumnGroup group)
{
    switch (group) {
    case ColumnGroup::Always:
        return true;
    case ColumnGroup::Channel:
        return request.channel.has_value();
    case ColumnGroup::Can:
        return request.canCode.has_value();
    case ColumnGroup::Band:
        return request.band != nullptr;
    }
    return false;
}

void appendRatio(std::string &text, double value, std::string_view separator)
{
    if (std::isfinite(value))
        calc::text::appendRounded(text, value, kRatioDecimals, separator);
}

void appendMargin(std::string &text, double value, std::string_view separator)
{
    if (std::isfinite(value))
        calc::text::appendRounded(text, value, kMarginDecimals, separator);
}

void appendExactLength(std::string &text, double value, std::string_view separator)
{
    if (std::isfinite(value))
        calc::text::appendTrimmed(text, value, calc::text::kLengthDecimals, separator);
}

// Keeps a reference to the request, which must outlive this object. Columns of a group that the
// request lacks stay empty for good.
PointTexts::PointTexts(const Request &request)
    : m_request(request)
{
    const std::string_view separator = request.separator;
    if (request.channel)
        at(Column::Channel) = std::to_string(*request.channel);
    if (request.canCode) {
        at(Column::Can) = *request.canCode;
        appendExactLength(at(Column::CanOutside), request.canOutside, separator);
        calc::text::appendShortest(at(Column::CanWall), request.wall, separator);
        at(Column::CanInside) = request.diameterText;
        // A height of 0 means that the can's code gives none, so the column stays empty instead of
        // showing 0.
        if (request.canHeight > 0.0)
            appendExactLength(at(Column::CanHeight), request.canHeight, separator);
    }
    at(Column::Constants) = request.constants->name;
    if (const calc::Band *band = request.band) {
        at(Column::Band) = band->name;
        calc::text::appendShortest(at(Column::BandLower), band->lower, separator);
        calc::text::appendShortest(at(Column::BandUpper), band->upper, separator);
    }
}

void PointTexts::fill(const Point &point)
{
    const std::string_view separator = m_request.separator;
    // The shared texts and the cut-offs are kept: the first are never written again, the second
    // only when the diameter changes.
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        const auto column = static_cast<Column>(i);
        if (!perDiameter(column) && !shared(column))
            m_texts[i].clear();
    }
    // The table shows the numbers as the calculation read them; CSV and JSON their values.
    if (m_request.format == Format::Table) {
        // A frequency typed as "+0100." stays so in the table, while the other formats get "100".
        at(Column::Frequency).append(point.frequencyText);
        at(Column::Diameter).append(point.diameterText);
    } else {
        appendNumber(at(Column::Frequency), point.frequencyText, point.frequency, separator);
        appendNumber(at(Column::Diameter), point.diameterText, point.diameter, separator);
    }
    at(Column::Clamped).append(point.clamped() ? "true" : "false");
    if (point.stackedCans > 0)
        at(Column::StackedCans).append(std::to_string(point.stackedCans));
    // Without dimensions these four columns stay empty, but the cut-offs, margins and verdict
    // below are still written.
    if (point.computed) {
        appendDimension(at(Column::ProbeLength), point.dimensions.ProbeLength);
        appendDimension(at(Column::MinimumCanLength), point.dimensions.MinimumCanLength);
        appendDimension(at(Column::ProbeDistance), point.dimensions.ProbeDistance);
        calc::text::appendOneDecimal(at(Column::GuideWavelength), point.guideWavelength, separator);
    }
    const calc::ModeAnalysis &modes = point.modes;
    // The member starts at -1, so that the first point writes the cut-offs. An exact comparison is
    // enough: a difference, however small, only costs writing them again.
    if (point.diameter != m_cutOffDiameter) {
        m_cutOffDiameter = point.diameter;
        for (std::size_t i = 0; i < modes.cutOffs.size(); ++i) {
            std::string &text = at(cutOffColumn(calc::kModes[i].mode));
            // The loop at the top passed over these columns, so they are emptied here before the
            // new diameter's figures are appended.
            text.clear();
            calc::text::appendOneDecimal(text, modes.cutOffs[i], separator);
        }
    }
    appendRatio(at(Column::CutOffRatio), modes.cutOffRatio, separator);
    appendMargin(at(Column::Tm01MarginMhz), modes.tm01MarginMhz, separator);
    appendMargin(at(Column::Tm01MarginPercent), modes.tm01MarginPercent, separator);
    at(Column::Verdict).append(calc::verdictName(modes.check.verdict));
    if (modes.check.unwanted)
        at(Column::UnwantedMode).append(calc::modeRow(*modes.check.unwanted).name);
    for (const calc::Mode mode : modes.check.allUnwanted()) {
        std::string &text = at(Column::UnwantedModes);
        // A space goes before each name but the first, so the list has none at its ends.
        if (!text.empty())
            text.push_back(' ');
        text.append(calc::modeRow(mode).name);
    }
    if (m_request.band == nullptr)
        return;
    // Writes three columns in a row, starting at first: guide wavelength, probe degrees,
    // dispersion factor. The lower edge takes indices 28 to 30 and the upper 31 to 33, the last of
    // the 34, so Column must keep each three together and in this order.
    const auto edge = [&](const calc::EdgeFigures &figures, Column first) {
        const auto index = static_cast<std::size_t>(first);
        calc::text::appendOneDecimal(m_texts[index], figures.guideWavelength, separator);
        calc::text::appendOneDecimal(m_texts[index + 1], figures.probeDegrees, separator);
        appendRatio(m_texts[index + 2], figures.dispersionFactor, separator);
    };
    edge(point.lowerEdge, Column::LowerGuideWavelength);
    edge(point.upperEdge, Column::UpperGuideWavelength);
}

} // namespace cli
