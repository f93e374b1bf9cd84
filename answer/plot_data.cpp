/*
 * Turns an answer into the plain series a plot draws, either from a simulation with its S11 sweep
 * and two cuts, or from a pattern read from a file, which has no sweep. Both ways end by adding
 * the dish's efficiency curve where there is a dish. In each, the E- and H-plane levels share one
 * list of angles, so the three lists must grow together.
 */
#include "answer_plot.h"

#include "text_layout.h"

#include "analysis.h"
#include "plot.h"

#include <algorithm>
#include <complex>
#include <string>

namespace answer {
namespace {

// The dish's curve, where the subject has a dish.
void addDishCurve(plot::Data &data, const Subject &subject)
{
    // A feed can be there without a dish; then data.dish stays as it was built.
    if (!subject.feed || !subject.feed->report)
        return;
    data.dish = dishCurveOf(subject.feed->report->report);
}

} // namespace

// Turns fractions into percent, point by point; the lists stay equally long.
plot::Data::DishCurve dishCurveOf(const dish::Report &report)
{
    plot::Data::DishCurve curve;
    for (const dish::CurvePoint &point : report.curve) {
        const dish::Efficiency &e = point.efficiency;
        curve.fOverD.push_back(point.fOverD);
        curve.efficiency.push_back(100.0 * e.total());
        curve.spillover.push_back(100.0 * e.spillover);
        curve.illumination.push_back(100.0 * e.taper);
        // The three remaining factors as one line: 0.9, 0.98 and 0.95 give 83.8 %.
        curve.rest.push_back(100.0 * e.phase * e.crossPolar * e.blockage);
    }
    // The dish at hand, to be marked on the curve.
    curve.chosenFOverD = report.result.figures.fOverD;
    curve.chosenEfficiency = 100.0 * report.result.efficiency.total();
    return curve;
}

plot::Data plotData(const Subject &subject,
                    const sim::Result &result,
                    double bandLower,
                    double bandUpper)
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
    data.bandLower = bandLower;
    data.bandUpper = bandUpper;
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
    addDishCurve(data, subject);
    return data;
}

plot::Data patternPlotData(const Subject &subject)
{
    plot::Data data;
    data.title = megahertz(subject.frequency, ".") + ", " + subject.patternFile.value_or("");
    data.markedFrequency = subject.frequency;
    data.patternFrequency = subject.frequency;
    // Without a feed the title and frequencies are all there is.
    if (!subject.feed)
        return data;
    // The co-polar levels of the E- and H-plane, in dBi, on both sides of the axis.
    const dish::FeedPattern &pattern = subject.feed->pattern;
    // Adds the power of both polarisations. The floor of 1e-30 makes an empty direction -300 and
    // not minus infinity.
    const auto level = [](const std::complex<double> &co, const std::complex<double> &cross) {
        return 10.0 * std::log10(std::max(std::norm(co) + std::norm(cross), 1e-30));
    };
    // Mirrors the pattern, from the last angle down to index 1. Index 0 is left to the next loop,
    // so the axis appears once: 0, 5, 10 becomes -10, -5, 0, 5, 10. An empty pattern skips both
    // loops.
    for (std::size_t i = pattern.theta.size(); i-- > 1;) {
        data.angle.push_back(-pattern.theta[i]);
        data.ePlaneDbi.push_back(level(pattern.ePlane.co[i], pattern.ePlane.cross[i]));
        data.hPlaneDbi.push_back(level(pattern.hPlane.co[i], pattern.hPlane.cross[i]));
    }
    for (std::size_t i = 0; i < pattern.theta.size(); ++i) {
        data.angle.push_back(pattern.theta[i]);
        data.ePlaneDbi.push_back(level(pattern.ePlane.co[i], pattern.ePlane.cross[i]));
        data.hPlaneDbi.push_back(level(pattern.hPlane.co[i], pattern.hPlane.cross[i]));
    }
    addDishCurve(data, subject);
    return data;
}

} // namespace answer
