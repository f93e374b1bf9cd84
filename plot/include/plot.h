// A feed's plot: one SVG with |S11| against frequency, simulated and measured, the Smith chart of
// the impedance, the polar E- and H-plane cuts, and the efficiency on a dish against f/D; or one
// of those panels alone, with another run's curves beside the run's, and where its data lie.
#pragma once

#include "s11.h"

#include <string>
#include <vector>

namespace plot {

struct Data
{
    std::string title; // "2450 MHz, 90 mm can, probe 30.6 mm at 50.8 mm"
    // The run's name in a legend beside another run's: "run 2, probe 29.5 mm"; none, "simulated"
    // for this run and "compared" for the other.
    std::string name;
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

enum class Panel { s11, smith, cuts, dish };

// Where a panel's data lie on its page, so that a point there maps to them exactly: the page in
// points, the viewport's edges as fractions of the page from its top left corner, and the world
// coordinates at those edges: MHz and dB for |S11|; the reflection coefficient's real and
// imaginary parts for the Smith chart; f/D and % for the dish; for the cuts, the polar plane with
// the outer ring, the maximum, at radius 1 and the can's axis upwards.
struct Frame
{
    double pageWidth = 0.0;
    double pageHeight = 0.0;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0; // at the bottom
    double yMax = 0.0;
};

struct PanelSvg
{
    std::string svg;
    Frame frame;
};

// The page a panel is drawn on, in points, known before it is drawn.
struct PageSize
{
    double width = 0.0;
    double height = 0.0;
};
PageSize pageSize(Panel panel);

// One panel on a page of its own, with the compared run's simulated curves (not its measurement)
// where it has the panel's data, drawn in grey under the run's and named in the legend; throws
// std::runtime_error saying why where the panel cannot be drawn, such as a run without its data
// (no dish, no Smith chart).
PanelSvg panelSvg(const Data &data, Panel panel, const Data *compared = nullptr);

} // namespace plot
