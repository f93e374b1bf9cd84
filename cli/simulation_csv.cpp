// CSV of a simulation's, a tuning's and a measurement's S11, one row a frequency with '.' as
// the decimal separator, or of the dish's efficiency against f/D.
#include "simulation_writers.h"

#include "number_text.h"
#include "s11.h"

#include <cmath>
#include <string>
#include <string_view>

namespace cli {
namespace {

// Writes one row by putting a comma after each value and turning the last comma into the line end.
// A value that is not finite, such as the VSWR at total reflection, leaves its cell empty but
// keeps its comma, so the later columns stay under their headings.
void appendCsvRow(std::string &text, std::string_view design, const rf::S11Point &point)
{
    // An empty design gives no first cell, so a caller passes a name exactly when it has written a
    // heading for that column before kCsvHeader.
    if (!design.empty())
        text.append(design).push_back(',');
    // The order is that of the names in kCsvHeader; a column added, moved or dropped here must
    // change there too.
    const double values[] = {hertzRounded(point.frequency),
                             rf::s11Db(point.s11),
                             point.s11.real(),
                             point.s11.imag(),
                             rf::vswr(point.s11),
                             point.impedance.real(),
                             point.impedance.imag()};
    for (const double value : values) {
        if (std::isfinite(value))
            calc::text::appendShortest(text, value, ".");
        text.push_back(',');
    }
    text.back() = '\n';
}

constexpr std::string_view kCsvHeader = "frequency_mhz,s11_db,s11_real,s11_imag,vswr,"
                                        "impedance_real_ohm,impedance_imag_ohm\n";

// The curve: one row per f/D, the total and every factor as fractions.
void appendDishCurveCsv(std::string &text, const dish::Report &report)
{
    text.append("f_over_d,efficiency,spillover,illumination,phase,cross_polar,blockage,"
                "phase_centre_mm\n");
    // The values follow the heading above one by one, e.taper standing under "illumination". An
    // empty curve leaves the heading alone.
    for (const dish::CurvePoint &point : report.curve) {
        const dish::Efficiency &e = point.efficiency;
        for (const double value : {point.fOverD,
                                   e.total(),
                                   e.spillover,
                                   e.taper,
                                   e.phase,
                                   e.crossPolar,
                                   e.blockage,
                                   point.phaseCentre}) {
            calc::text::appendShortest(text, value, ".");
            text.push_back(',');
        }
        text.back() = '\n';
    }
}

class CsvWriter : public SimulationWriter
{
public:
    CsvWriter(const WriterSettings &settings, Sink &sink)
        : m_curve(settings.dishCurve)
        , m_sink(sink)
    { }

    // The dish's curve where asked for; with a measurement, a first column tells the curves
    // apart.
    void simulation(const Subject &subject, const sim::Result &result) override
    {
        std::string &text = m_sink.text();
        // The curve takes the place of the S11 rows, the measured ones included. Where the feed
        // has no dish report, the S11 is written even though the curve was asked for.
        if (m_curve && subject.feed && subject.feed->report) {
            appendDishCurveCsv(text, subject.feed->report->report);
            return;
        }
        // The heading and the rows must agree on the first column: with a measurement both have
        // it, without one the name passed is empty and appendMeasured adds nothing.
        const bool measured = subject.measured.has_value();
        if (measured)
            text.append("curve,");
        text.append(kCsvHeader);
        for (const rf::S11Point &point : result.s11)
            appendCsvRow(text, measured ? "simulated" : "", point);
        appendMeasured(subject);
    }

    // The design column is written with or without a measurement, as two feeds share the table.
    // The measured rows come from the tuned subject, and the dish's curve is not considered here.
    void tuning(const Subject &, const Subject &tuned, const sim::TuneResult &result) override
    {
        std::string &text = m_sink.text();
        text.append("design,").append(kCsvHeader);
        for (const rf::S11Point &point : result.textbookResult.s11)
            appendCsvRow(text, "textbook", point);
        for (const rf::S11Point &point : result.bestResult.s11)
            appendCsvRow(text, "tuned", point);
        appendMeasured(tuned);
    }

    void pattern(const Subject &subject) override
    {
        // The request asks for a dish with this format.
        if (subject.feed->report)
            appendDishCurveCsv(m_sink.text(), subject.feed->report->report);
    }

private:
    // The rows continue the table already begun and start with a name, so the heading must have
    // its first column by then.
    void appendMeasured(const Subject &subject)
    {
        if (!subject.measured)
            return;
        for (const rf::S11Point &point : subject.measured->measurement.s11)
            appendCsvRow(m_sink.text(), "measured", point);
    }

    bool m_curve;
    Sink &m_sink;
};

} // namespace

std::unique_ptr<SimulationWriter> makeSimulationCsvWriter(const WriterSettings &settings, Sink &sink)
{
    return std::make_unique<CsvWriter>(settings, sink);
}

} // namespace cli
