// The simulation's plot: one SVG with |S11| against frequency and the polar E- and H-plane cuts.
#pragma once

#include <string>
#include <vector>

namespace cli {

struct PlotData
{
    std::string title; // "2450 MHz, 90 mm can, probe 30.6 mm at 50.8 mm"
    // |S11| in dB over the range, ascending in frequency (MHz).
    std::vector<double> frequency;
    std::vector<double> s11Db;
    double bandLower = 0.0; // MHz, shaded; equal edges mark one frequency with a line
    double bandUpper = 0.0;
    // The lowest |S11| is the first or last point: the plot says the best match may lie beyond.
    bool bestMatchAtRangeEnd = false;
    // The far-field cuts at patternFrequency: angle in degrees from the open end's axis, -180 to
    // 180, and the directivity in dBi.
    double patternFrequency = 0.0;
    std::vector<double> angle;
    std::vector<double> ePlaneDbi;
    std::vector<double> hPlaneDbi;
};

// The SVG; throws std::runtime_error saying why where it cannot be drawn.
std::string plotSvg(const PlotData &data);

} // namespace cli
