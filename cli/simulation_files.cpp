#include "simulation_files.h"

#include "simulation_writers.h"
#include "writing.h"

#include "analysis.h"
#include "number_text.h"
#include "plot.h"
#include "touchstone.h"

#include <stdexcept>
#include <vector>

namespace cli {

PlotText plotOf(const Request &request, const Subject &subject, const sim::Result &result)
{
    plot::Data data;
    const sim::Geometry &g = subject.geometry;
    const auto number = [](double value) { return decimals(value, 1, "."); };
    data.title = megahertz(subject.frequency, ".") + ", " + number(g.diameter) + " mm can, probe "
                 + number(g.probeLength) + " mm at " + number(g.probeDistance) + " mm";
    for (const rf::S11Point &point : result.s11) {
        data.frequency.push_back(point.frequency);
        data.s11Db.push_back(rf::s11Db(point.s11));
    }
    data.bandLower = request.lower;
    data.bandUpper = request.upper;
    data.bestMatchAtRangeEnd = rf::bestMatch(result.s11).atRangeEnd;
    data.s11 = result.s11;
    data.markedFrequency = subject.frequency;
    if (subject.measured)
        data.measured = subject.measured->measurement.s11;
    data.patternFrequency = result.patternFrequency;
    data.angle = result.ePlane.angle;
    data.ePlaneDbi = result.ePlane.directivity;
    // Both cuts on the E-plane's angles.
    for (const double angle : data.angle)
        data.hPlaneDbi.push_back(sim::directivityAt(result.hPlane, angle));
    if (subject.feed && subject.feed->report) {
        const dish::Report &report = subject.feed->report->report;
        for (const dish::CurvePoint &point : report.curve) {
            data.dish.fOverD.push_back(point.fOverD);
            data.dish.efficiency.push_back(100.0 * point.efficiency.total());
            data.dish.spillover.push_back(100.0 * point.efficiency.spillover);
            data.dish.illumination.push_back(100.0 * point.efficiency.taper);
        }
        data.dish.chosenFOverD = report.result.figures.fOverD;
        data.dish.chosenEfficiency = 100.0 * report.result.efficiency.total();
    }
    try {
        return {plot::svg(data), std::nullopt};
    } catch (const std::runtime_error &error) {
        return {{}, "--plot: " + std::string(error.what())};
    }
}

TouchstoneText touchstoneOf(sim::Quality quality, const Subject &subject, const sim::Result &result)
{
    const sim::Geometry &g = subject.geometry;
    const auto shortest = [](double value) {
        std::string text;
        calc::text::appendShortest(text, value, ".");
        return text;
    };
    // Lengths to the micrometre, finer than any can is built: a tuned probe's length is a sum
    // of steps, and "29.233999999999998" tells no more than "29.234".
    const auto mm = [](double value) {
        constexpr int kMicrometres = 3;
        std::string text;
        calc::text::appendTrimmed(text, value, kMicrometres, ".");
        return text;
    };
    const std::vector<std::string> comments
            = {"orlenza-cli " ORLENZA_VERSION ": S11 of a can feed, simulated with openEMS",
               "frequency " + shortest(subject.frequency) + " MHz, quality "
                       + std::string(sim::qualityName(quality)),
               "can " + mm(g.diameter) + " mm inside, wall " + mm(g.wall) + " mm, " + mm(g.length)
                       + " mm long",
               "probe " + mm(g.probeLength) + " mm long, " + mm(g.wire) + " mm wire, "
                       + mm(g.probeDistance) + " mm from the closed end"};
    // The frequencies to the hertz, as CSV and JSON give them.
    std::vector<rf::S11Point> s11 = result.s11;
    for (rf::S11Point &point : s11)
        point.frequency = hertzRounded(point.frequency);
    TouchstoneText text;
    try {
        rf::appendTouchstone(text.text, s11, comments);
    } catch (const std::invalid_argument &error) {
        text.failure = "the Touchstone file cannot be written: " + std::string(error.what());
    }
    return text;
}

} // namespace cli
