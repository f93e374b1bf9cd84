// CSV of a simulation's, a tuning's and a measurement's S11, one row a frequency with '.' as
// the decimal separator, or of the dish's efficiency against f/D.
#include "answer_formats.h"

#include "number_text.h"
#include "s11_csv.h"

#include <cmath>
#include <string>
#include <string_view>

namespace answer {
namespace {

// The curve: one row per f/D, the total and every factor as fractions.
void appendDishCurveCsv(std::string &text, const dish::Report &report)
{
    // The names here and the values in the list below must keep the same order. Blockage has its
    // column even where the can casts no shadow, unlike in factorsOf.
    text.append("f_over_d,efficiency,spillover,illumination,phase,cross_polar,blockage,"
                "phase_centre_mm\n");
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
        // Each value leaves a comma behind it, so the row's last comma becomes the line end:
        // "0.4,0.7," turns into "0.4,0.7" and a newline.
        text.back() = '\n';
    }
}

void appendMeasured(std::string &text, const Subject &subject)
{
    if (!subject.measured)
        return;
    for (const rf::S11Point &point : subject.measured->measurement.s11)
        rf::appendS11CsvRow(text, "measured", point);
}

} // namespace

void appendSimulationCsv(std::string &text,
                         const Subject &subject,
                         const sim::Result &result,
                         bool dishCurve)
{
    // Where the curve is asked for but no dish was given, there is no report, and the S11 rows are
    // written instead.
    if (dishCurve && subject.feed && subject.feed->report) {
        appendDishCurveCsv(text, subject.feed->report->report);
        return;
    }
    // One flag decides both the extra head and the name in the rows, so that heads and rows keep
    // the same number of columns.
    const bool measured = subject.measured.has_value();
    if (measured)
        text.append("curve,");
    text.append(rf::kS11CsvHeader);
    for (const rf::S11Point &point : result.s11)
        rf::appendS11CsvRow(text, measured ? "simulated" : "", point);
    appendMeasured(text, subject);
}

void appendTuningCsv(std::string &text, const Subject &tuned, const sim::TuneResult &result)
{
    // A tuning has two curves even without a measurement, so the naming column is unconditional
    // here.
    text.append("design,").append(rf::kS11CsvHeader);
    for (const rf::S11Point &point : result.textbookResult.s11)
        rf::appendS11CsvRow(text, "textbook", point);
    for (const rf::S11Point &point : result.bestResult.s11)
        rf::appendS11CsvRow(text, "tuned", point);
    appendMeasured(text, tuned);
}

void appendPatternCsv(std::string &text, const Subject &subject)
{
    // Without a dish the text is left as it came, with no heads either.
    if (subject.feed && subject.feed->report)
        appendDishCurveCsv(text, subject.feed->report->report);
}

} // namespace answer
