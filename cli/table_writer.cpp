// The readable table: labels and values for one calculation, columns for a sweep, the can
// finder and the bands. Numbers take the locale's decimal separator; lengths are in mm or, with
// --units in, in inches with the nearest sixteenth.
#include "output.h"
#include "writing.h"

#include "bands.h"
#include "length_text.h"
#include "number_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <span>
#include <string_view>

namespace cli {
namespace {

using calc::text::appendShortest;

// Width handed to twoColumns by edgeLine; heads and figures both pass through edgeLine, so they
// share one layout.
constexpr std::size_t kEdgeWidth = 16;
// Floor for a sweep column before its two blanks are added: "diameter" has 8 characters and still
// gets 9 + 2 = 11.
constexpr std::size_t kMinimumColumn = 9;
constexpr int kInchDecimals = 2;
// A double, because length() scales and splits inches in floating point before it casts to whole
// numbers.
constexpr double kSixteenths = 16.0;

enum class Align { Left, Right };

struct TableColumn
{
    // Views, not copies: the texts behind name and unit must outlive the table. Here they are
    // string literals.
    std::string_view name;
    std::string_view unit;
    std::size_t width; // with the room before the next column
    Align align = Align::Right;
    std::size_t gap = 0; // blanks before a left-aligned column
};

// Columns of fixed widths, and after them one of free text.
class ColumnTable
{
public:
    // Borrows the columns rather than copying them, so the array or vector behind the span must
    // live as long as the table.
    ColumnTable(std::span<const TableColumn> columns, std::string_view last)
        : m_columns(columns)
        , m_last(last)
    { }

    // Writes the names, then a row of units if any column has one. Both go through row() with
    // figures off, so that a missing unit stays blank instead of becoming "-".
    void header(std::string &text) const
    {
        std::vector<std::string_view> names;
        std::vector<std::string_view> units;
        for (const TableColumn &column : m_columns) {
            names.push_back(column.name);
            units.push_back(column.unit);
        }
        // The span is spelled out because template deduction for Cell does not convert a vector to
        // a span.
        row(text, std::span<const std::string_view>(names), m_last, false);
        if (std::any_of(units.begin(), units.end(), [](std::string_view unit) {
                return !unit.empty();
            })) {
            // The free-text column gets no unit, hence the empty last argument.
            row(text, std::span<const std::string_view>(units), {}, false);
        }
    }

    // In a row of figures, a cell that is empty shows "-", a figure that does not exist.
    template<class Cell>
    void row(std::string &text,
             std::span<const Cell> cells,
             std::string_view last,
             bool figures = true) const
    {
        // Marks where this row starts in the shared text, so that the trimming below cannot reach
        // into what was written before.
        const std::size_t begin = text.size();
        // Cells are matched to columns by index without a check: the caller must pass at least as
        // many cells as there are columns.
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const TableColumn &column = m_columns[i];
            const std::string_view cell = cells[i];
            const std::string_view shown = cell.empty() && figures ? "-" : cell;
            if (column.align == Align::Right) {
                padLeft(text, shown, column.width);
            } else {
                // A left-aligned cell starts right where the column before it ends. The gap keeps
                // it apart from a right-aligned neighbour, as between "rank" and "can".
                text.append(column.gap, ' ');
                padRight(text, shown, column.width);
            }
        }
        if (!last.empty())
            text.append("  ").append(last);
        // Padding of the final cells would leave blanks at the line's end; they go before the
        // newline is added, since afterwards the loop would stop at once.
        while (text.size() > begin && text.back() == ' ')
            text.pop_back();
        text.push_back('\n');
    }

private:
    std::span<const TableColumn> m_columns;
    std::string_view m_last;
};

struct SweepColumn
{
    // The key under which sweepRow finds this column's text in a point's texts.
    Column column;
    std::string_view name;
    std::string_view unit; // "mm" is a length, shown in the table's units
};

// Left-to-right order of a sweep's columns. The constructor builds the headings from this array
// and sweepRow the cells, so an entry added or moved here changes both together.
constexpr std::array<SweepColumn, 7> kSweepColumns = {{
        {Column::Frequency, "frequency", "MHz"},
        {Column::Diameter, "diameter", "mm"},
        {Column::ProbeLength, "probe length", "mm"},
        {Column::MinimumCanLength, "can length", "mm"},
        {Column::ProbeDistance, "probe distance", "mm"},
        {Column::CutOffRatio, "f/fc TE11", ""},
        {Column::Tm01MarginMhz, "TM01 margin", "MHz"},
}};

// The verdict's name, followed by the unwanted modes if there are any: one mode gives ", X
// propagates", several are joined and take "propagate". With none, the name stands alone.
std::string verdictText(const calc::ModeCheck &check)
{
    std::string text(calc::verdictName(check.verdict));
    std::vector<std::string> names;
    for (const calc::Mode mode : check.allUnwanted())
        names.emplace_back(calc::modeRow(mode).name);
    if (!names.empty())
        text += ", " + listed(names, " and ") + (names.size() == 1 ? " propagates" : " propagate");
    return text;
}

// Writes three kinds of output: begin() and point() for calculations, find() for the can finder,
// bands() for the list of bands. It keeps references to the request and the sink, so both must
// outlive it.
class TableWriter : public Writer
{
public:
    TableWriter(const Request &request, Sink &sink)
        : m_request(request)
        , m_sink(sink)
        , m_separator(request.separator)
        , m_inches(request.units == Units::Inches)
    {
        // Needs m_inches, which the initialiser list has already set, because lengthUnit() reads
        // it. "probe distance" has 14 characters and gets a width of 16; "f/fc TE11" has 9 and
        // gets 11.
        for (const SweepColumn &column : kSweepColumns) {
            m_sweepColumns.push_back({column.name,
                                      column.unit == "mm" ? lengthUnit() : column.unit,
                                      std::max(kMinimumColumn, column.name.size()) + 2});
        }
    }

    void begin() override
    {
        // Only a sweep has a heading. A single calculation labels its own lines in detail().
        if (sweeping())
            ColumnTable(m_sweepColumns, "verdict").header(m_sink.text());
    }

    // One row for a sweep, a block of labelled lines otherwise. The notices are not written into
    // the table.
    void point(const Point &point, const PointTexts &row, const Notices &) override
    {
        if (sweeping())
            sweepRow(point, row);
        else
            detail(point, row);
        // Reached after a whole row or block, so a flush here never cuts one in two.
        m_sink.flushWhenFull();
    }

    // Nothing is held back for the end: point() has already written complete lines.
    void end() override { }

    // First the labelled lines with what was asked and the target, then a blank line and the table
    // of cans, ranked in the order in which the result holds them.
    void find(const FindResult &result) override
    {
        forWhat();
        // Without a single-mode window the line says so, and the target and the cans still follow.
        if (!result.window) {
            line("single-mode", std::string(kNoSingleModeDiameter));
        } else {
            line("single-mode",
                 "inside diameters from " + length(result.window->minimum) + " to "
                         + length(result.window->maximum));
        }
        std::string target = "f/fc TE11 of ";
        appendRatio(target, calc::kTargetCutOffRatio, m_separator);
        target += " at " + megahertz(m_request.frequency);
        // With a band, the frequency of the target is the band's centre, and the line says so.
        line("target", target + (m_request.band != nullptr ? ", the band's centre" : ""));
        line("wall", wallText(m_request.wall));
        line("constants", std::string(m_request.constants->name));

        // The unit is known only at run time, which is why these columns are not constexpr as
        // those of bands() are.
        const std::string_view unit = lengthUnit();
        const std::array<TableColumn, 9> columns = {{
                {"rank", "", 4},
                {"can", "", 9, Align::Left, 2},
                {"name", "", 18, Align::Left},
                {"outside", unit, 9},
                {"inside", unit, 9},
                {"height", unit, 9},
                {"can length", unit, 12},
                {"stack", "", 7},
                {"f/fc TE11", "", 11},
        }};
        const ColumnTable table(columns, "verdict");
        std::string &text = m_sink.text();
        text.push_back('\n');
        table.header(text);
        std::size_t rank = 0;
        for (const calc::CanFit &fit : result.cans) {
            std::string ratio;
            appendRatio(ratio, fit.cutOffRatio, m_separator);
            // Must stay in the order of the nine columns above. A height or a stack count of zero
            // becomes an empty cell, which row() shows as "-"; number() does the same for a length
            // that is not finite.
            const std::array<std::string, 9> cells = {
                    std::to_string(++rank),
                    std::string(fit.can->code),
                    std::string(fit.can->name),
                    number(fit.outside),
                    number(fit.inside),
                    fit.height > 0.0 ? number(fit.height) : std::string(),
                    number(fit.minimumLength),
                    fit.stacked > 0 ? std::to_string(fit.stacked) : std::string(),
                    ratio,
            };
            table.row(text, std::span<const std::string>(cells), verdictText(fit.check));
        }
    }

    // Lists the fixed table of bands. Of the request it uses just the decimal separator:
    // frequencies stay in MHz whatever the length unit.
    void bands() override
    {
        constexpr std::array<TableColumn, 3> kColumns = {{
                {"band", "", 11, Align::Left},
                {"lower", "MHz", 10},
                {"upper", "MHz", 11},
        }};
        const ColumnTable table(kColumns, "description");
        std::string &text = m_sink.text();
        table.header(text);
        for (const calc::Band &band : calc::kBands) {
            std::string lower;
            appendShortest(lower, band.lower, m_separator);
            std::string upper;
            appendShortest(upper, band.upper, m_separator);
            const std::array<std::string, 3> cells = {std::string(band.name), lower, upper};
            table.row(text, std::span<const std::string>(cells), band.description);
        }
    }

private:
    // SweepAxis::None stands for a single calculation, and chooses between table rows and labelled
    // lines throughout the writer.
    bool sweeping() const { return m_request.sweep.axis != SweepAxis::None; }

    // Returns literals, so the views stored in the column descriptions stay valid.
    std::string_view lengthUnit() const { return m_inches ? "in" : "mm"; }

    void line(std::string_view label, std::string_view value)
    {
        appendTableLine(m_sink.text(), label, value);
    }

    // Label, then the lower and the upper edge's values.
    void edgeLine(std::string_view label, std::string_view lower, std::string_view upper)
    {
        line(label, twoColumns(lower, upper, kEdgeWidth));
    }

    // The qualification is needed: inside the class this method's own name hides the free
    // function, and the call with two arguments would not compile.
    std::string megahertz(double value) const { return cli::megahertz(value, m_separator); }

    // A length in mm as a number of the table's units, for a column: one decimal of mm, or two
    // of inches; empty where it does not exist.
    std::string number(double millimetres) const
    {
        std::string text;
        // An empty text, not "-", so that row() can pad its own dash; length() tests for this case
        // before it calls here.
        if (!std::isfinite(millimetres))
            return text;
        if (m_inches)
            calc::text::appendRounded(text,
                                      millimetres / calc::text::kMillimetresPerInch,
                                      kInchDecimals,
                                      m_separator);
        else
            calc::text::appendOneDecimal(text, millimetres, m_separator);
        return text;
    }

    // "30.6 mm", or "1.20 in (1 3/16 in)": inches to two decimals and the nearest sixteenth.
    std::string length(double millimetres) const
    {
        // Tested first because number() would return an empty text and leave a bare unit behind.
        if (!std::isfinite(millimetres))
            return "-";
        if (!m_inches)
            return number(millimetres) + " mm";
        // Traced for 30.6 mm: 1.2047 in is 19.3 sixteenths, rounded to 19, which splits into 1
        // whole inch and 3 sixteenths, giving "1.20 in (1 3/16 in)".
        const double inches = millimetres / calc::text::kMillimetresPerInch;
        std::string text = number(millimetres) + " in (";
        // The total is rounded before it is split, so a fraction that rounds up carries into the
        // inches: 25 mm is 15.7 sixteenths, becomes 16 and reads "1", never "16/16". The sign is
        // set aside here and added back below.
        const double sixteenths = std::round(std::fabs(inches) * kSixteenths);
        const auto whole = static_cast<long long>(sixteenths / kSixteenths);
        auto numerator = static_cast<long long>(sixteenths
                                                - static_cast<double>(whole) * kSixteenths);
        auto denominator = static_cast<long long>(kSixteenths);
        // Reduces the fraction: 12 and 16 share 4, giving 3/4. With no sixteenths left over,
        // gcd(0, 16) is 16, so the divisor is never zero.
        const long long divisor = std::gcd(numerator, denominator);
        numerator /= divisor;
        denominator /= divisor;
        // The second condition keeps a minus off a length that rounds to nothing: -0.5 mm is 0.3
        // of a sixteenth and reads "0".
        if (inches < 0.0 && sixteenths > 0.0)
            text += "-";
        // A zero is written only when there is no fraction to show: "3/16" rather than "0 3/16",
        // but "0" for no length.
        if (whole > 0 || numerator == 0)
            text += std::to_string(whole);
        if (numerator > 0)
            text += (whole > 0 ? " " : "") + std::to_string(numerator) + "/"
                    + std::to_string(denominator);
        return text + " in)";
    }

    // A length by its text in mm and that text's value: as written in mm, converted for inches;
    // "-" where there is none.
    std::string writtenLength(const std::string &text, double value) const
    {
        // The text decides whether the length exists; the value is not looked at when the text is
        // empty.
        if (text.empty())
            return "-";
        // The text is taken over unchanged, so in mm the table shows the very digits of the row's
        // texts, with no second rounding.
        if (!m_inches)
            return text + " mm";
        return length(value);
    }

    // A one-decimal length of the row by its text, whose value is that of the figure's text.
    std::string oneDecimalLength(const std::string &text, double figure) const
    {
        // In inches the conversion starts from the rounded figure, so that it agrees with the mm
        // text: 100.04 mm is converted as 100.0. In mm the value goes unused.
        return writtenLength(text, calc::text::oneDecimalValue(figure));
    }

    // A wall as exact as it was given: in inches, a tinplate wall is a few thousandths.
    std::string wallText(double millimetres) const
    {
        // A wall of 0.2 mm is 0.00787 in: four decimals give 0.0079, where the two used for other
        // lengths would leave 0.01.
        constexpr int kWallInchDecimals = 4;
        std::string text;
        if (!m_inches) {
            appendShortest(text, millimetres, m_separator);
            return text + " mm";
        }
        calc::text::appendTrimmed(text,
                                  millimetres / calc::text::kMillimetresPerInch,
                                  kWallInchDecimals,
                                  m_separator);
        return text + " in";
    }

    // The diameter as the calculation used it: the clamp's bound as the window writes it, or
    // the diameter as typed.
    std::string usedDiameter(const Point &point) const
    {
        // Both branches end in mm as written or in inches as converted; they differ in which pair
        // of text and value they take.
        if (point.clamped())
            return writtenLength(point.diameterText, point.diameter);
        return typedDiameter(point);
    }

    // The diameter before the clamp: the text for a diameter typed in mm, else (from inches or a
    // can) one decimal.
    std::string typedDiameter(const Point &point) const
    {
        // A typed diameter keeps the digits the user gave. One that came from inches or a can has
        // passed through a conversion or subtraction, so it is rounded by length().
        if (m_request.diameterTyped)
            return writtenLength(point.typedDiameterText, point.typedDiameter);
        return length(point.typedDiameter);
    }

    std::string bandText(const calc::Band &band) const
    {
        // The unit is written once, after the upper edge.
        std::string text = std::string(band.name) + ": ";
        appendShortest(text, band.lower, m_separator);
        return text + " to " + megahertz(band.upper);
    }

    // The band or the frequency the answer is for.
    void forWhat()
    {
        // A band replaces the frequency line here. detail() differs: it writes both, as its
        // figures belong to the band's centre.
        if (m_request.band != nullptr) {
            line("band", bandText(*m_request.band));
            return;
        }
        std::string frequency = m_request.frequencyText + " MHz";
        if (m_request.channel)
            frequency += ", Wi-Fi channel " + std::to_string(*m_request.channel);
        line("frequency", frequency);
    }

    // The block for a single calculation. Texts come from the row and matching values from the
    // point; the value matters only where inches have to be converted. The band's two-column part
    // is added at the end.
    void detail(const Point &point, const PointTexts &row)
    {
        if (m_request.band != nullptr)
            line("band", bandText(*m_request.band));
        std::string frequency = point.frequencyText + " MHz";
        if (m_request.channel)
            frequency += ", Wi-Fi channel " + std::to_string(*m_request.channel);
        if (m_request.band != nullptr)
            frequency += ", the band's centre";
        line("frequency", frequency);
        // The can's inside diameter is given before any clamp. The diameter line that follows says
        // whether the calculation used another one.
        if (m_request.canCode) {
            std::string can = *m_request.canCode + ": " + length(m_request.canOutside)
                              + " outside, wall " + wallText(m_request.wall) + ", "
                              + typedDiameter(point) + " inside";
            // A height of zero means none is known, and the part is left out.
            if (m_request.canHeight > 0.0)
                can += ", " + length(m_request.canHeight) + " tall";
            line("can", can);
        }
        std::string diameter = usedDiameter(point);
        // Both diameters are shown, so that the reader sees that the figures below do not belong
        // to the one given.
        if (point.clamped())
            diameter += ", clamped from " + typedDiameter(point);
        line("diameter", diameter);
        line("probe length", writtenLength(row[Column::ProbeLength], point.feed.probeLength));
        line("minimum can length",
             writtenLength(row[Column::MinimumCanLength], point.feed.minimumCanLength));
        line("probe distance", writtenLength(row[Column::ProbeDistance], point.feed.probeDistance));
        line("guide wavelength",
             oneDecimalLength(row[Column::GuideWavelength], point.guideWavelength));
        // Needs the height of one can as well as a count, since the line multiplies them out in
        // words: "2 cans of" that height.
        if (m_request.canHeight > 0.0 && point.stackedCans > 0)
            line("cans stacked",
                 std::to_string(point.stackedCans) + (point.stackedCans == 1 ? " can" : " cans")
                         + " of " + length(m_request.canHeight));
        for (const calc::ModeRow &mode : calc::kModes)
            line("cut-off " + std::string(mode.name), withUnit(row[cutOffColumn(mode.mode)], "MHz"));
        line("f/fc TE11", row[Column::CutOffRatio]);
        // The same margin twice, in MHz and as a percentage; the percentage refers to point.upper,
        // which is named at the end of the line.
        line("margin to TM01",
             withUnit(row[Column::Tm01MarginMhz], "MHz") + ", "
                     + withUnit(row[Column::Tm01MarginPercent], "%") + " of "
                     + megahertz(point.upper));
        line("verdict", verdictText(point.modes.check));
        line("constants", std::string(m_request.constants->name));
        // What follows compares the two edges of a band, so a single frequency ends here.
        if (m_request.band == nullptr)
            return;
        m_sink.text().push_back('\n');
        // The heads pass through the same function as the figures, with an empty label, and so
        // stand above them.
        edgeLine("", "lower edge", "upper edge");
        edgeLine("frequency", megahertz(point.lower), megahertz(point.upper));
        edgeLine("guide wavelength",
                 oneDecimalLength(row[Column::LowerGuideWavelength],
                                  point.lowerEdge.guideWavelength),
                 oneDecimalLength(row[Column::UpperGuideWavelength],
                                  point.upperEdge.guideWavelength));
        // At the edges the probe's distance is given in degrees, as opposed to the length in the
        // block above.
        edgeLine("probe distance",
                 withUnit(row[Column::LowerProbeDegrees], "degrees"),
                 withUnit(row[Column::UpperProbeDegrees], "degrees"));
        // This factor has no unit, so the dash is chosen here; withUnit would append a trailing
        // blank.
        edgeLine("dispersion factor",
                 row[Column::LowerDispersionFactor].empty() ? "-"
                                                            : row[Column::LowerDispersionFactor],
                 row[Column::UpperDispersionFactor].empty() ? "-"
                                                            : row[Column::UpperDispersionFactor]);
    }

    static std::string withUnit(std::string_view value, std::string_view unit)
    {
        // A missing figure is a bare "-", without its unit.
        if (value.empty())
            return "-";
        return std::string(value) + " " + std::string(unit);
    }

    // The value of a length column's text.
    static double lengthValue(const Point &point, Column column)
    {
        // Needs a case for each column of kSweepColumns whose unit is "mm". One without it would
        // give NaN, which number() turns into an empty cell, and the sweep would show "-" once
        // converted.
        switch (column) {
        case Column::Diameter:
            return point.diameter;
        case Column::ProbeLength:
            return point.feed.probeLength;
        case Column::MinimumCanLength:
            return point.feed.minimumCanLength;
        case Column::ProbeDistance:
            return point.feed.probeDistance;
        default:
            return std::numeric_limits<double>::quiet_NaN();
        }
    }

    // Takes each cell's text as the point has it, unless it is a length that must be converted;
    // such a cell is computed anew from the point's full value, not from the rounded text.
    void sweepRow(const Point &point, const PointTexts &row)
    {
        std::array<std::string, kSweepColumns.size()> cells;
        for (std::size_t i = 0; i < kSweepColumns.size(); ++i) {
            const SweepColumn &column = kSweepColumns[i];
            const std::string &value = row[column.column];
            // Lengths in inches, and diameters from inches to one decimal of mm.
            const bool converted = m_inches
                                   || (column.column == Column::Diameter && !m_request.diameterTyped
                                       && !point.clamped());
            // An empty text is passed on as it is, so that a figure that does not exist shows "-"
            // and is never recomputed.
            if (column.unit != "mm" || !converted || value.empty()) {
                cells[i] = value;
                continue;
            }
            cells[i] = number(lengthValue(point, column.column));
        }
        // Made anew for each row at little cost, as it holds just a span and a view. It uses the
        // same columns as the heading in begin(), which keeps them aligned.
        ColumnTable(m_sweepColumns, "verdict")
                .row(m_sink.text(),
                     std::span<const std::string>(cells),
                     verdictText(point.modes.check));
    }

    const Request &m_request;
    Sink &m_sink;
    std::string_view m_separator;
    bool m_inches;
    // Filled in the constructor and not changed after, as the tables of begin() and sweepRow()
    // borrow it.
    std::vector<TableColumn> m_sweepColumns;
};

} // namespace

// The way to the class from outside, as it sits in an unnamed namespace. The request and the sink
// must outlive the writer returned.
std::unique_ptr<Writer> makeTableWriter(const Request &request, Sink &sink)
{
    return std::make_unique<TableWriter>(request, sink);
}

} // namespace cli
