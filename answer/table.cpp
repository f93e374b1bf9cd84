// The readable answer of a simulation, a tuning, a trim and a pattern on a dish: labels and
// values in the two-column layout, in the table's separator.
#include "answer_formats.h"

#include "text_layout.h"

#include "analysis.h"
#include "s11.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace answer {
namespace {

// For factors of power, hence 10 and not 20: 0.5 gives -3.01 dB. There is no floor, so a factor of
// 0 gives minus infinity.
double decibels(double factor)
{
    return 10.0 * std::log10(factor);
}

// An offset dish has a width and a height that differ, so both are printed and the f/D says which
// of them it refers to. A prime-focus dish needs one diameter, taken from the width.
std::string describeDish(const DishReport &report, std::string_view separator)
{
    const dish::DishFigures &f = report.report.result.figures;
    const auto mm = [&](double value) { return decimals(value, 1, separator) + " mm"; };
    if (report.offset)
        return "offset, " + decimals(report.report.dish.width, 0, separator) + " x "
               + decimals(f.height, 0, separator) + " mm, focal length " + mm(f.focal) + ", depth "
               + mm(f.depth) + ", f/D " + decimals(f.fOverD, 2, separator) + " of the width";
    return "prime focus, " + decimals(report.report.dish.width, 0, separator) + " mm, f/D "
           + decimals(f.fOverD, 2, separator) + ", focal length " + mm(f.focal) + ", depth "
           + mm(f.depth);
}

// |S11| in dB, a null as -200 dB.
double s11Db(double magnitude)
{
    // The same floor as in the JSON, so both answers show a null alike. A magnitude of 0.05 gives
    // -26.0 dB.
    constexpr double kLeast = 1e-10;
    return 20.0 * std::log10(std::max(magnitude, kLeast));
}

// "0.36 on a prime-focus dish, 48.4 % aperture efficiency without the can's shadow"
std::string feedBestWords(const dish::CurvePoint &best, bool atMost, std::string_view separator)
{
    // The caller decides on "at most": it belongs there when the pattern ends before 180 degrees
    // and part of the spilled power may be uncounted.
    return decimals(best.fOverD, 2, separator) + " on a prime-focus dish, "
           + (atMost ? "at most " : "") + decimals(100.0 * best.efficiency.total(), 1, separator)
           + " % aperture efficiency without the can's shadow";
}

// What the dish does to the match: the can's figures are its own, and the wave from the vertex
// puts the match on the dish in a range.
void appendMatchOnDish(std::string &text,
                       const FeedOnDish &feed,
                       bool atMost,
                       std::string_view separator)
{
    const auto line = [&](std::string_view label, const std::string &value) {
        appendTableLine(text, label, value);
    };
    // The report is read untested; appendDishTable calls this after it has made sure there is one.
    const dish::DishResult &r = feed.report->report.result;
    const dish::Match &m = r.match;
    text.push_back('\n');
    // The formula in the text shows the size to expect: a G of 6, a wavelength of 125 mm and a
    // focal length of 500 mm give 0.119.
    line("on the dish",
         m.vertexOnDish ? "its vertex sends " + decimals(m.reflection, 3, separator)
                                  + " of the wave back into the can (G lambda / 4 pi f)"
                        : std::string("its vertex lies off the dish: little comes back into "
                                      "the can"));
    // There are three cases: a known S11 with the vertex on the dish gives ranges, a known S11
    // with the vertex off it gives the can's single figure, and an unknown S11 gives a remark in
    // place of all figures.
    if (m.canS11) {
        const auto db = [&](double value) { return decimals(value, 1, separator); };
        const auto percent = [&](double value) { return decimals(100.0 * value, 1, separator); };
        // The returning wave adds to the can's own reflection or takes from it, depending on the
        // distance, so there is a span and not one value. Magnitudes of 0.05 to 0.15 print as
        // -26.0 to -16.5 dB.
        if (m.vertexOnDish) {
            line("S11 at " + decimals(feed.pattern.frequency, 0, separator) + " MHz",
                 db(s11Db(m.s11.least)) + " to " + db(s11Db(m.s11.most))
                         + " dB on the dish, by where the can sits; the can alone "
                         + db(s11Db(*m.canS11)) + " dB");
            // The same factor is shown twice, in percent and in dB: 0.99 reads 99.0 % and -0.04
            // dB.
            line("mismatch",
                 percent(m.mismatch.least) + " to " + percent(m.mismatch.most) + " % ("
                         + decimals(decibels(m.mismatch.least), 2, separator) + " to "
                         + decimals(decibels(m.mismatch.most), 2, separator)
                         + " dB) on the dish; the can alone " + percent(m.canMismatch) + " %");
        } else {
            line("mismatch",
                 percent(m.canMismatch) + " % (" + decimals(decibels(m.canMismatch), 2, separator)
                         + " dB), the can's");
        }
        // With the vertex off the dish one figure is enough, and the upper end of the range is the
        // one printed.
        if (r.realizedGainDbi) {
            const dish::Range &g = *r.realizedGainDbi;
            line("realized gain",
                 (atMost ? "at most " : "")
                         + (m.vertexOnDish ? db(g.least) + " to " + db(g.most) : db(g.most))
                         + " dBi, with the mismatch");
        }
    } else {
        line("", "the pattern's file has no S11: the mismatch is not known");
    }
    // This advice concerns the wave from the vertex, so an offset dish that leaves the vertex out
    // does not get it.
    if (m.vertexOnDish) {
        // Points back to the can's S11 figures; with no S11 known there are none to explain.
        if (m.canS11)
            line("", "the match figures above the dish are the can's alone");
        line("", "a plate at the vertex or a small tilt of the dish keeps this wave from the can;");
        line("", "moving the can along its axis changes the gain and the match more than these");
        line("", "figures show: set its place on the dish by measuring");
    }
}

// "-12.3 dB at 2440 MHz (end)": a best match in the measured comparison.
std::string matchWords(const rf::Match &best, std::string_view separator)
{
    // The value is in dB already; s11Decibels just writes it. The "(end)" warns that the curve was
    // still at its lowest where the data stops.
    return s11Decibels(best.s11Db, 1, separator) + " dB at "
           + decimals(best.frequency, 0, separator) + " MHz" + (best.atRangeEnd ? " (end)" : "");
}

// The short form for the two-column comparison, without the width that Summary::band adds. An open
// end is marked because the number there is the edge of the data and not a crossing of -10 dB.
std::string bandWords(const std::optional<rf::Bandwidth> &band, std::string_view separator)
{
    if (!band)
        return "none";
    return std::string(band->lowerOpen ? "below " : "") + decimals(band->lower, 0, separator)
           + " to " + (band->upperOpen ? "above " : "") + decimals(band->upper, 0, separator)
           + " MHz";
}

// The caller leaves the point empty when the frequency lies outside the sweep, and the column then
// says so.
std::string atWords(const std::optional<rf::S11Point> &point, std::string_view separator)
{
    if (!point)
        return "-, outside";
    return s11Decibels(rf::s11Db(point->s11), 1, separator) + " dB, VSWR "
           + decimals(rf::vswr(point->s11), 2, separator);
}

// What ended the run, in the table's words.
std::string endPhrase(sim::Result::End end)
{
    // Whatever is neither Settled nor Energy is reported as the step limit, so a new way to end a
    // run needs its own phrase here.
    if (end == sim::Result::End::Settled)
        return "settled";
    return end == sim::Result::End::Energy ? "ended by the energy criterion"
                                           : "stopped at the time-step limit";
}

// The readable summary, in the table's separator.
class Summary
{
public:
    // Keeps a reference to the caller's text and a view of the separator, so both must outlive the
    // summary. The callers also append to the same text between calls, so the order of the calls
    // is the order of the lines.
    Summary(std::string &text, std::string_view separator)
        : m_text(text)
        , m_separator(separator)
    { }

    // The one way for this class to write a plain number, so that the chosen separator is used
    // throughout.
    std::string number(double value, int places) const
    {
        return decimals(value, places, m_separator);
    }
    // The qualifier is needed: inside the class this member hides the free function of the same
    // name.
    std::string megahertz(double value) const { return answer::megahertz(value, m_separator); }
    // Here depth means how low |S11| goes, in dB to one place; it has nothing to do with a length.
    std::string depth(double value) const { return s11Decibels(value, 1, m_separator); }

    void line(std::string_view label, std::string_view value)
    {
        appendTableLine(m_text, label, value);
    }

    void geometry(const sim::Geometry &geometry)
    {
        line("can",
             number(geometry.diameter, 1) + " mm inside, wall " + number(geometry.wall, 2) + " mm, "
                     + number(geometry.length, 1) + " mm long");
        line("probe",
             number(geometry.probeLength, 1) + " mm long, " + number(geometry.wire, 1)
                     + " mm wire, " + number(geometry.probeDistance, 1) + " mm from the closed end");
    }

    // An energy that is no finite number is left out together with its label, and the comma that
    // remains keeps the line readable.
    void run(const sim::Result &result, sim::Quality quality)
    {
        line("simulation",
             std::string(sim::qualityName(quality)) + ": " + std::to_string(result.cells)
                     + " cells, " + std::to_string(result.timesteps) + " time steps, "
                     + endPhrase(result.end)
                     + (std::isfinite(result.energyDb)
                                ? ", energy " + number(result.energyDb, 1) + " dB, "
                                : ", ")
                     + number(result.engineSeconds, 1) + " s on " + std::to_string(result.threads)
                     + (result.threads == 1 ? " thread" : " threads"));
    }

    // "2229 to above 2499 MHz (270 MHz or more, beyond the range)"
    std::string band(const rf::Bandwidth &band) const
    {
        // The two ends and the width are rounded separately, so they may seem not to add up:
        // 2229.4 to 2499.6 prints as 2229 to 2500 with a width of 270. With an open end the width
        // is a lower bound, hence "or more".
        return std::string(band.lowerOpen ? "below " : "") + number(band.lower, 0) + " to "
               + (band.upperOpen ? "above " : "") + number(band.upper, 0) + " MHz ("
               + number(band.upper - band.lower, 0) + " MHz"
               + (band.lowerOpen || band.upperOpen ? " or more, beyond the range" : "") + ")";
    }

    // Writes the named points, the best match, its bands and, with a far field, the pattern's
    // figures. The order is fixed by the early returns: what follows the far-field test is missing
    // for a run without one.
    void match(const Subject &subject, const sim::Result &result)
    {
        for (const auto &[name, frequency] : subject.points) {
            // Tested before s11At is asked, so that no figure is printed for a frequency the sweep
            // does not cover.
            if (!rf::withinRange(result.s11, frequency)) {
                line("S11 at " + megahertz(frequency), "-, outside the range (" + name + ")");
                continue;
            }
            const rf::S11Point point = rf::s11At(result.s11, frequency);
            // The sign of the reactance is written by hand and the number without it, so that
            // -12.3 reads "- j12.3" and not "+ j-12.3".
            line("S11 at " + megahertz(frequency),
                 depth(rf::s11Db(point.s11)) + " dB, VSWR " + number(rf::vswr(point.s11), 2)
                         + ", Z " + number(point.impedance.real(), 1)
                         + (point.impedance.imag() < 0 ? " - j" : " + j")
                         + number(std::fabs(point.impedance.imag()), 1) + " ohm (" + name + ")");
        }
        const sim::Figures figures = sim::figuresOf(result);
        line("best match",
             depth(figures.best.s11Db) + " dB at " + number(figures.best.frequency, 0) + " MHz"
                     + (figures.best.atRangeEnd
                                ? ", at the end of the range: the best match may lie beyond it"
                                : ""));
        // The order of the cases matters. A band at the wanted frequency is printed; failing that,
        // a frequency outside the range is named as the cause. The third case can therefore read
        // |S11| at that frequency, which is sure to be inside. The last one is left when there is
        // no band anywhere.
        if (figures.bandwidth)
            line("-10 dB bandwidth", band(*figures.bandwidth));
        else if (!rf::withinRange(result.s11, subject.frequency))
            line("-10 dB bandwidth",
                 "none at " + megahertz(subject.frequency) + ", outside the range");
        else if (figures.bestBandwidth)
            line("-10 dB bandwidth",
                 "none at " + megahertz(subject.frequency) + ", where |S11| is "
                         + number(rf::s11Db(rf::s11At(result.s11, subject.frequency).s11), 1)
                         + " dB");
        else
            line("-10 dB bandwidth", "none: |S11| stays above -10 dB");
        // Avoids printing the same band twice. A missing band at the wanted frequency counts as
        // different, so the best match's own band follows the "none at" line.
        if (figures.bestBandwidth && figures.bestBandwidth != figures.bandwidth)
            line("best match's band", band(*figures.bestBandwidth));
        // Everything below needs the pattern, and so does the best f/D at the end.
        if (!figures.farField)
            return;
        line("directivity",
             number(result.directivityDbi, 1) + " dBi at " + megahertz(result.patternFrequency));
        // A cut may have no such width, which prints as "-" where the JSON writes null.
        const auto width = [this](const std::optional<double> &value) {
            return value ? number(*value, 0) + " degrees" : std::string("-");
        };
        line("beamwidth -3 dB",
             "E-plane " + width(figures.ePlaneWidths[0]) + ", H-plane "
                     + width(figures.hPlaneWidths[0]));
        line("beamwidth -10 dB",
             "E-plane " + width(figures.ePlaneWidths[1]) + ", H-plane "
                     + width(figures.hPlaneWidths[1]));
        line("front to back", number(figures.frontToBack, 1) + " dB");
        // One best f/D in a table: the feed's figures give it where they follow.
        if (subject.feed)
            return;
        const std::optional<dish::CurvePoint> best = feedBest(result);
        line("best f/D", best ? feedBestWords(*best, false, m_separator) : std::string("-"));
    }

    // The measured figures beside the simulated ones, then the trim where asked for.
    void measured(const Measured &measured, double frequency, const sim::Result &result)
    {
        // The blank line sets the measurement apart from the simulated figures before it.
        m_text.push_back('\n');
        line("measured", measured.file + ": " + measured.measurement.form);
        // The comparison is a free function and not a member, so it can be appended to a text
        // without a Summary.
        appendMeasuredComparison(m_text,
                                 measured.measurement.s11,
                                 frequency,
                                 result.s11,
                                 m_separator);
        if (measured.trim)
            trim(*measured.trim);
    }

    // Puts the advice first, then what it rests on. The wording comes from the trim functions;
    // this method decides which lines appear.
    void trim(const sim::TrimAnswer &answer)
    {
        const sim::Trim &trim = answer.trim;
        const sim::TrimInput &input = answer.input;
        m_text.push_back('\n');
        line("trim", trimAdvice(answer, m_separator));
        // Not every trim has an outcome to state, and both its label and its value come from
        // trimOutcome.
        if (const std::optional<TrimOutcome> outcome = trimOutcome(answer, m_separator))
            line(outcome->label, outcome->value);
        // Without a fit there is nothing to blame, so this line is dropped.
        if (trim.verdict != sim::TrimVerdict::NoFit)
            line("fit", trimBlame(answer, m_separator));
        // The basis is told in either case. After the blame line it continues under an empty
        // label; without that line it takes the label "fit" itself.
        line(trim.verdict != sim::TrimVerdict::NoFit ? "" : "fit",
             trimFitBasis(answer, m_separator));
        // Counts as the JSON does: the others and one more.
        line("simulations",
             std::to_string(answer.others.size() + 1) + " in " + std::to_string(input.rounds)
                     + " rounds");
    }

private:
    // A reference, not a copy: the lines go straight into the caller's text.
    std::string &m_text;
    std::string_view m_separator;
};

} // namespace

// The gain is an upper bound when the pattern stops before 180 degrees, since power beyond its end
// is not counted. The two beamwidths are those along and across the dish's height, in that order.
std::string gainWords(const dish::DishResult &r, std::string_view separator)
{
    return (r.patternEnd ? "at most " : "") + decimals(r.gainDbi, 1, separator)
           + " dBi, beamwidth -3 dB " + decimals(r.beamwidthAlongHeight, 1, separator) + " x "
           + decimals(r.beamwidthAcrossHeight, 1, separator) + " degrees";
}

// The feed's best f/D without a dish, its phase centre and, with a dish, its geometry, where the
// can goes, the efficiency budget as a builder reads it (factor, %, dB, the gain last), the best
// f/D and what the dish does to the match.
void appendDishTable(std::string &text, const FeedOnDish &feed, std::string_view separator)
{
    const auto line = [&](std::string_view label, const std::string &value) {
        appendTableLine(text, label, value);
    };
    const auto degrees = [&](double value) { return decimals(value, 1, separator) + " degrees"; };
    // The last angle tells whether the pattern is complete, so the angles must rise and there must
    // be at least one. A pattern up to 120 degrees gets "at most", one up to 180 does not.
    if (feed.best)
        line("best f/D", feedBestWords(*feed.best, feed.pattern.theta.back() < 180.0, separator));
    if (feed.phaseCentre) {
        const dish::PhaseCentre &c = *feed.phaseCentre;
        line("phase centre",
             dish::positionWords(c.both, 0, separator) + " (E-plane "
                     + decimals(c.ePlane, 0, separator) + ", H-plane "
                     + decimals(c.hPlane, 0, separator) + " mm), "
                     + (feed.phaseCentreOverDish ? "over the dish" : "over the -10 dB beam"));
    }
    // A feed without a dish ends here, after its best f/D and phase centre.
    if (!feed.report)
        return;
    const DishReport &report = *feed.report;
    const dish::DishResult &r = report.report.result;
    const dish::DishFigures &f = r.figures;
    text.push_back('\n');
    line("dish", describeDish(report, separator));
    // On a prime-focus dish both edges are equally far from the focus and the can looks along the
    // axis, so these lines would tell the builder nothing.
    if (report.offset) {
        line("focus to the rim",
             decimals(f.lowerEdgeDistance, 0, separator) + " mm to the lower edge, "
                     + decimals(f.upperEdgeDistance, 0, separator) + " mm to the upper edge");
        line("aim the can",
             degrees(r.aimAngle)
                     + " from the dish's axis towards the upper edge: at the point of its centre "
                       "line "
                     + decimals(r.aimFromLowerEdge, 0, separator) + " mm from the lower edge ("
                     + decimals(r.aimFromUpperEdge, 0, separator) + " mm from the upper)");
    }
    line("rim seen from focus", degrees(f.subtendedHalfAngle) + " half-angle");
    // On a prime-focus dish the upper edge stands for the E-plane and the side for the H-plane;
    // the lower edge is not printed.
    line("edge illumination",
         report.offset ? decimals(r.edge.lower, 1, separator) + " dB lower edge, "
                                 + decimals(r.edge.upper, 1, separator) + " dB upper, "
                                 + decimals(r.edge.side, 1, separator) + " dB sides"
                       : decimals(r.edge.upper, 1, separator) + " dB in the E-plane, "
                                 + decimals(r.edge.side, 1, separator) + " dB in the H-plane");
    // Taken from the dish's result and not from the feed. It tells the builder where the mouth
    // goes, which the phase centre line above does not.
    if (r.phaseCentre)
        line("place the can", dish::mouthPlacementWords(r.phaseCentre->both, 0, separator));
    text.push_back('\n');
    // The figures right-aligned under their units, one blank between them at least.
    const auto row = [&](std::string_view label, const std::string &percent, const std::string &db) {
        // The widths are 7 and 8 characters with a blank between. An efficiency of 0.484 gives
        // "48.4" and "-3.15", each pushed right under its unit, because the heading row goes
        // through the same padding.
        std::string value;
        padLeft(value, percent, 7);
        value.push_back(' ');
        padLeft(value, db, 8);
        line(label, value);
    };
    // A pattern that ends before 180 degrees leaves the power beyond it uncounted: what it
    // spills and so what it gives are at most these.
    const std::optional<dish::PatternEnd> &end = r.patternEnd;
    // Begins with a blank so that it can be appended to a label as it stands, and is empty for a
    // complete pattern.
    const std::string atMost = end ? " at most" : "";
    row("efficiency", "%", "dB");
    // Of the factors, just the spillover gets the "at most", because uncounted power beyond the
    // pattern's end makes it look better than it is. Comparing with a string_view compares the
    // text and not an address.
    for (const EfficiencyFactor &factor : factorsOf(report))
        row("  " + std::string(factor.label)
                    + (factor.key == std::string_view("spillover") ? atMost : ""),
            decimals(100.0 * factor.value, 1, separator),
            decimals(decibels(factor.value), 2, separator));
    // The total contains the spillover and so carries the same bound.
    row("  aperture" + atMost,
        decimals(100.0 * r.efficiency.total(), 1, separator),
        decimals(decibels(r.efficiency.total()), 2, separator));
    line("gain", gainWords(r, separator));
    // Gives the other side of the bound: the efficiency and gain if the level at the end went on
    // over the remaining angles.
    if (end)
        line("pattern's end",
             "at " + degrees(end->angle)
                     + ": nothing beyond is counted as spilled; were it as strong as at the end, "
                     + decimals(end->level, 1, separator) + " dB, the aperture would give "
                     + decimals(100.0 * end->efficiency, 1, separator) + " % and "
                     + decimals(end->gainDbi, 1, separator) + " dBi");
    // The bound supplies the blank after the comma: "0.36 for this feed, at most 48.4 % aperture
    // efficiency".
    if (report.report.best)
        line("best f/D",
             decimals(report.report.best->fOverD, 2, separator) + " for this feed," + atMost + " "
                     + decimals(100.0 * report.report.best->efficiency.total(), 1, separator)
                     + " % aperture efficiency");
    // Passes the bound on, so that the realized gain is marked like the gain above. The report has
    // been tested by now, as that function needs.
    appendMatchOnDish(text, feed, end.has_value(), separator);
}

void appendMeasuredComparison(std::string &text,
                              const std::vector<rf::S11Point> &measured,
                              double frequency,
                              const std::vector<rf::S11Point> &simulated,
                              std::string_view separator)
{
    // The simulated sweep goes in as well, because the shift is taken from its best match.
    const rf::MeasuredFigures figures = rf::measuredFigures(measured, frequency, simulated);
    const auto line = [&](std::string_view label, const std::string &value) {
        appendTableLine(text, label, value);
    };
    // The column width decides where the second text starts. The heading goes through the same
    // function, so it stays above its values.
    const auto both = [&](std::string_view label, const std::string &a, const std::string &b) {
        constexpr std::size_t kColumn = 26;
        line(label, twoColumns(a, b, kColumn));
    };
    both("", "simulated", "measured");
    both("best match",
         matchWords(rf::bestMatch(simulated), separator),
         matchWords(figures.best, separator));
    // Both columns show the band of the best match, not the band at the wanted frequency, which
    // may not exist when the can is off tune.
    both("-10 dB band",
         bandWords(rf::bandwidth10Db(simulated), separator),
         bandWords(figures.bestBandwidth, separator));
    std::optional<rf::S11Point> simulatedAt;
    // Left empty outside the simulated range, which atWords turns into "-, outside". The measured
    // side has its own optional, so one column can hold figures while the other has none.
    if (rf::withinRange(simulated, frequency))
        simulatedAt = rf::s11At(simulated, frequency);
    both("S11 at " + megahertz(frequency, separator),
         atWords(simulatedAt, separator),
         atWords(figures.atFrequency, separator));
    // Below half a megahertz the shift reads 0: neither side.
    const std::string side = std::abs(figures.shift) < 0.5 ? "on"
                             : figures.shift < 0.0         ? "below"
                                                           : "above";
    // The sign agrees with the words: -10 MHz reads "below", while -0.4 MHz is printed without
    // decimals and reads "on".
    line("shift",
         decimals(figures.shift, 0, separator) + " MHz ("
                 + decimals(figures.shiftPercent, 1, separator)
                 + " %): the measured best match lies " + side + " the simulated one");
    // Tells of the measured curve only; a simulated best match at the end of its range is marked
    // "(end)" in its column.
    if (figures.best.atRangeEnd)
        line("",
             "the measured best match lies at the end of the measurement: it may lie "
             "beyond it");
}

void appendMeasurementFigures(std::string &text,
                              const std::vector<rf::S11Point> &measured,
                              std::string_view separator)
{
    // Uses the same words as the comparison, so that a measurement shown alone reads like one
    // beside a simulation.
    appendTableLine(text, "best match", matchWords(rf::bestMatch(measured), separator));
    appendTableLine(text, "-10 dB band", bandWords(rf::bandwidth10Db(measured), separator));
}

void appendSimulationTable(std::string &text,
                           const Subject &subject,
                           const sim::Result &result,
                           sim::Quality quality,
                           std::string_view separator)
{
    // The summary writes into the same text as the direct appends below, so the lines come out in
    // the order of these statements.
    Summary summary(text, separator);
    summary.line("frequency", summary.megahertz(subject.frequency));
    summary.geometry(subject.geometry);
    summary.run(result, quality);
    text.push_back('\n');
    summary.match(subject, result);
    // Follows the match on purpose: for a subject with a feed, match leaves out the best f/D and
    // relies on the dish table to give it.
    if (subject.feed)
        appendDishTable(text, *subject.feed, separator);
    if (subject.measured)
        summary.measured(*subject.measured, subject.frequency, result);
}

void appendPatternTable(std::string &text, const Subject &subject, std::string_view separator)
{
    // There is no can or run to describe, so the frequency and the file's name stand in front of
    // the dish table. The name and the feed are read untested; the caller must have set both, as
    // for patternJson.
    Summary summary(text, separator);
    summary.line("frequency", summary.megahertz(subject.frequency));
    summary.line("pattern", *subject.patternFile);
    appendDishTable(text, *subject.feed, separator);
}

void appendTuningTable(std::string &text,
                       const Subject &subject,
                       const Subject &tuned,
                       const sim::TuneResult &result,
                       sim::Quality quality,
                       std::string_view separator,
                       bool band)
{
    Summary summary(text, separator);
    // The flag changes the label alone: the values come from the tuning, which must have been run
    // for the band or for the single frequency accordingly.
    const std::string over = band ? std::string("worst S11 in band")
                                  : "S11 at " + summary.megahertz(subject.frequency);
    summary.line("frequency", summary.megahertz(subject.frequency));
    // "textbook" and its ten blanks make 18 characters, the column width used below, so "tuned"
    // stands above the second column. Change the two together.
    summary.line("", "textbook          tuned");
    const auto both =
            [&](std::string_view label, double a, double b, int places, std::string_view unit) {
                constexpr std::size_t kColumn = 18;
                summary.line(label,
                             twoColumns(summary.number(a, places) + " " + std::string(unit),
                                        summary.number(b, places) + " " + std::string(unit),
                                        kColumn));
            };
    both("probe length", result.textbook.probeLength, result.best.probeLength, 1, "mm");
    both("probe distance", result.textbook.probeDistance, result.best.probeDistance, 1, "mm");
    both(over, result.textbookS11Db, result.bestS11Db, 1, "dB");
    // Found from the sweeps themselves, so the reader also sees where each can is best and not
    // just how good it is at the wanted frequency.
    const rf::Match textbookBest = rf::bestMatch(result.textbookResult.s11);
    const rf::Match tunedBest = rf::bestMatch(result.bestResult.s11);
    both("best match at", textbookBest.frequency, tunedBest.frequency, 0, "MHz");
    summary.line("simulations", std::to_string(result.simulations));
    text.push_back('\n');
    text.append("the tuned feed\n");
    // From here on the lines are those of a single simulation, for the best can found; the
    // textbook can appears in the two columns above and nowhere else.
    summary.geometry(result.best);
    summary.run(result.bestResult, quality);
    // Takes the tuned subject, as the points and the feed must fit the tuned run.
    summary.match(tuned, result.bestResult);
    // The measurement is compared with the tuned run, as in tuningJson.
    if (tuned.measured)
        summary.measured(*tuned.measured, tuned.frequency, result.bestResult);
}

} // namespace answer
