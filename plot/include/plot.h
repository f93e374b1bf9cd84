// A feed's plot: one SVG with |S11| against frequency, simulated and measured, the Smith chart of
// the impedance, the polar E- and H-plane cuts, and the efficiency on a dish against f/D.
#pragma once

#include "s11.h"

#include <string>
#include <vector>

namespace plot {

struct Data
{
    std::string title; // "2450 MHz, 90 mm can, probe 30.6 mm at 50.8 mm"
    // |S11| in dB over the range, ascending in frequency (MHz).
    std::vector<double> frequency;
    std::vector<double> s11Db;
    double bandLower = 0.0; // MHz, shaded; equal edges mark one frequency with a line
    double bandUpper = 0.0;
    // The lowest |S11| is the first or last point: the plot says the best match may lie beyond.
    bool bestMatchAtRangeEnd = false;
    // S11 against 50 ohm over the range, ascending in frequency, for the Smith chart between the
    // two panels; none, no chart.
    std::vector<rf::S11Point> s11;
    // The built feed's S11 as measured, ascending in frequency over a range of its own: its
    // |S11| over the simulated one, and its impedance on the chart; none where not measured.
    std::vector<rf::S11Point> measured;
    double markedFrequency = 0.0; // MHz: marked on each of the chart's curves that reaches it
    // The far-field cuts at patternFrequency: angle in degrees from the open end's axis, -180 to
    // 180, and the directivity in dBi.
    double patternFrequency = 0.0;
    std::vector<double> angle;
    std::vector<double> ePlaneDbi;
    std::vector<double> hPlaneDbi;
    // The feed on a dish: the aperture efficiency and its factors, in %, against f/D
    // (ascending): the spillover, the illumination and the rest (phase, cross-polar and blockage
    // together), whose product it is; and the dish given, marked. None, no panel.
    struct DishCurve
    {
        std::vector<double> fOverD;
        std::vector<double> efficiency;
        std::vector<double> spillover;
        std::vector<double> illumination;
        std::vector<double> rest;
        double chosenFOverD = 0.0;
        double chosenEfficiency = 0.0; // %, the dish's own
    } dish;
};

// The SVG; throws std::runtime_error saying why where it cannot be drawn.
std::string svg(const Data &data);

} // namespace plot
