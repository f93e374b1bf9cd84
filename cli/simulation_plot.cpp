// The plot of a simulation's answer: orlenza-simulate's alone, which links PLplot.
#include "simulation_files.h"

#include "writing.h"

#include "analysis.h"
#include "plot.h"

#include <algorithm>
#include <stdexcept>
#include <string>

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
        // Down to the floor, as the measurement is drawn: an exact match has no finite dB.
        data.s11Db.push_back(std::max(rf::s11Db(point.s11), rf::kFloorDb));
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
            const dish::Efficiency &e = point.efficiency;
            data.dish.rest.push_back(100.0 * e.phase * e.crossPolar * e.blockage);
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

} // namespace cli
