#include "model.h"

#include "mesh.h"
#include "number_io.h"
#include "process.h"

#include "modes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <numbers>

namespace sim {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kS11Points = 201;

// openEMS's absorbing layers: 8 cells, at least a quarter of the longest wavelength of the
// range away from the can.
constexpr int kPmlCells = 8;
constexpr double kAirWavelengths = 0.25;
constexpr int kFarFieldInset = 3; // cells between the near-to-far-field box and the absorbers

// The excitation. Its -20 dB band reaches this far below the range: a wider band makes a
// shorter pulse, and below TE11's cut-off the energy returns to the port at once (measured: 0.9
// and 0.8 end the same draft run in two thirds of the time steps of 1, with the same S11).
constexpr double kExcitationBottom = 0.85;
// The narrowest band, over its centre: narrower, the pulse grows long.
constexpr double kLeastBand = 0.2;
// Where the range reaches past TM01's cut-off, the band stops this far below it, and S11 ends a
// little further up: energy near a mode's cut-off, where its group velocity falls towards zero,
// leaves the can too slowly for the energy criterion (measured on a draft mesh: with the band's
// edge at the cut-off a run to -40 dB took 2.7 times the time steps, for the same S11 within
// 0.1 dB up to 2 % below the cut-off).
constexpr double kTm01BandMargin = 0.03;
constexpr double kTm01TrustMargin = 0.02;

// The wire as a square bar of the same equivalent radius, 0.5902 times its side (the square's
// capacitance against the circle's; Balanis, Antenna Theory, 3rd ed., section 9.3.2). A round
// wire's staircase changes shape with every mesh and its results jump with it; a bar on the
// mesh lines is the same bar in every mesh (measured: best match within 0.5 % from 1 to 4
// cells across it, against 2.4 % from 2 to 4 for the round staircase).
constexpr double kSquareEquivalent = 0.5902;

// A round wall in a Cartesian mesh is a staircase, and openEMS makes an edge metal where its
// middle lies in the metal. Measured on the guide wavelength of a 500 mm can at 2450 MHz, such a
// wall acts as a circle 0.58 of the can's step wider in radius (0.58, 0.59 and 0.58 for steps of
// 4.8, 3.5 and 2.4 mm); the modelled circle lies that much further in, and the guide wavelength
// comes within 0.5 % of the circle's at all three.
constexpr double kStaircase = 0.58;
// The staircase stays closed only where its metal is as thick as a cell's diagonal; two whole
// steps keep the grading even across it.
constexpr double kWallSteps = 2.0;

// A tiny overlap of a metal surface that lies on a mesh line, against rounding in the engine's
// test whether an edge is inside the metal.
constexpr double kOverlapFraction = 1e-3;

// The threads openEMS 0.0.35 runs fastest with: its time steps meet at a barrier, and beyond a
// few threads per model size the waiting costs more than the work shared (measured MC/s for 2,
// 3, 4, 6, 8 threads: 190 k cells 40, 45, 39, 25, 17; 380 k cells 51, 62, 68, 54, 33; 720 k
// cells 45, 61, 72, 75, 82), about the square root of the cells over this many.
constexpr double kCellsPerSquaredThread = 20000.0;

// The field's own constants: SI's speed of light (mm * MHz) and the Bessel zeros themselves.
const calc::ConstantSet &physics()
{
    static const calc::ConstantSet &exact = *calc::findConstantSet("exact");
    return exact;
}

struct Point
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

double &coordinate(Point &point, std::size_t axis)
{
    return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

double coordinate(const Point &point, std::size_t axis)
{
    return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

class Xml
{
public:
    void open(std::string_view element,
              std::initializer_list<std::pair<std::string_view, std::string>> attributes = {})
    {
        indent();
        m_text += '<';
        m_text += element;
        for (const auto &[name, value] : attributes) {
            m_text += ' ';
            m_text += name;
            m_text += "=\"";
            m_text += value;
            m_text += '"';
        }
        m_text += ">\n";
        m_open.emplace_back(element);
    }
    void close()
    {
        const std::string element = m_open.back();
        m_open.pop_back();
        indent();
        m_text += "</" + element + ">\n";
    }
    void leaf(std::string_view element,
              std::initializer_list<std::pair<std::string_view, std::string>> attributes)
    {
        open(element, attributes);
        close();
    }
    void text(std::string_view element, const std::string &content)
    {
        indent();
        m_text += '<';
        m_text += element;
        m_text += '>';
        m_text += content;
        m_text += "</";
        m_text += element;
        m_text += ">\n";
    }
    void point(std::string_view element, const Point &p)
    {
        leaf(element, {{"X", numberText(p.x)}, {"Y", numberText(p.y)}, {"Z", numberText(p.z)}});
    }
    std::string take() { return std::move(m_text); }

private:
    void indent() { m_text.append(2 * m_open.size(), ' '); }

    std::string m_text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";
    std::vector<std::string> m_open;
};

std::string list(const std::vector<double> &values)
{
    std::string text;
    for (const double value : values) {
        if (!text.empty())
            text += ',';
        appendNumber(text, value);
    }
    return text;
}

std::string integer(std::int64_t value)
{
    return std::to_string(value);
}

// One property holding one box.
void box(Xml &xml, int priority, const Point &start, const Point &stop)
{
    xml.open("Primitives");
    xml.open("Box", {{"Priority", integer(priority)}});
    xml.point("P1", start);
    xml.point("P2", stop);
    xml.close();
    xml.close();
}

void cylinder(Xml &xml, int priority, const Point &start, const Point &stop, double radius)
{
    xml.open("Cylinder", {{"Priority", integer(priority)}, {"Radius", numberText(radius)}});
    xml.point("P1", start);
    xml.point("P2", stop);
    xml.close();
}

// The smallest CFL time step over the cells, in seconds, for lines in mm.
double cflTimestep(const std::array<std::vector<double>, 3> &lines)
{
    std::array<double, 3> smallest{};
    for (std::size_t n = 0; n < 3; ++n) {
        smallest[n] = lines[n].back() - lines[n].front();
        for (std::size_t i = 1; i < lines[n].size(); ++i)
            smallest[n] = std::min(smallest[n], lines[n][i] - lines[n][i - 1]);
    }
    double sum = 0.0;
    for (const double step : smallest)
        sum += 1.0 / (step * step);
    return 1.0 / (physics().speedOfLight * 1e6 * std::sqrt(sum)); // mm * MHz * 1e6 = mm/s
}

// A frequency-domain dump at the frequency. openEMS samples such a dump only at the Nyquist rate
// of the excitation's top, where the Gaussian's tail above it folds back onto a frequency near
// the top; a second frequency twice as high doubles the rate.
void dumpBox(Xml &xml,
             const std::string &name,
             int type,
             double frequency,
             double top,
             const Point &start,
             const Point &stop)
{
    xml.open("DumpBox",
             {{"Name", name}, {"DumpMode", "1"}, {"DumpType", integer(type)}, {"FileType", "1"}});
    xml.text("FD_Samples", numberText(frequency) + "," + numberText(2.0 * top));
    box(xml, 0, start, stop);
    xml.close();
}

} // namespace

int engineThreads(std::int64_t cells, int usable)
{
    const auto best = static_cast<int>(
            std::lround(std::sqrt(static_cast<double>(cells) / kCellsPerSquaredThread)));
    return std::clamp(best, 1, std::max(1, usable));
}

ModelParameters parametersFor(Quality quality)
{
    ModelParameters parameters;
    switch (quality) {
    case Quality::Draft:
        // The can keeps normal's cells: coarser, the pattern narrows before S11 moves (the
        // textbook can's E-plane -3 dB beam at 25, 30 and 35 cells: 70, 75 and 81 degrees,
        // against 84 at fine).
        parameters.wireCells = 1.0;
        parameters.airCells = 15.0;
        parameters.grading = 1.5;
        break;
    case Quality::Normal:
        break;
    case Quality::Fine:
        parameters.wireCells = 3.0;
        parameters.canCells = 50.0;
        parameters.airCells = 25.0;
        break;
    }
    return parameters;
}

Model buildModel(const Setup &setup, const ModelParameters &parameters)
{
    const Geometry &g = setup.geometry;
    Model model;

    // The excitation and the range of the S11 results.
    const double tm01 = calc::cutOffFrequency(calc::Mode::TM01, g.diameter, physics());
    const double trusted = tm01 * (1.0 - kTm01TrustMargin);
    double upper = setup.upper;
    double top = std::max(setup.upper, setup.patternFrequency);
    double bottom = std::min(setup.lower, setup.patternFrequency) * kExcitationBottom;
    if (top - bottom < kLeastBand * 0.5 * (top + bottom)) {
        const double middle = 0.5 * (top + bottom);
        bottom = middle * (1.0 - 0.5 * kLeastBand);
        top = middle * (1.0 + 0.5 * kLeastBand);
    }
    if (top > tm01 * (1.0 - kTm01BandMargin) && setup.lower < trusted
        && setup.patternFrequency < trusted) {
        top = tm01 * (1.0 - kTm01BandMargin);
        if (setup.upper > trusted) {
            upper = trusted;
            model.warnings.push_back(
                    "S11 ends at " + decimalText(trusted, 0) + " MHz, short of "
                    + decimalText(setup.upper, 1) + " MHz: there the can's TM01 mode, cut off at "
                    + decimalText(tm01, 0) + " MHz, holds its energy longer than a run can follow");
        }
    }
    // Where the band cannot stop short of the cut-off, the run is warned of as well: the warning
    // does not hang on which side of the margin a frequency falls.
    if (top > tm01 * (1.0 - kTm01BandMargin)) {
        const std::string near = setup.patternFrequency >= trusted
                                         ? "the frequency, "
                                                   + decimalText(setup.patternFrequency, 1)
                                                   + " MHz,"
                                         : "the range, from " + decimalText(setup.lower, 1)
                                                   + " MHz,";
        model.warnings.push_back(
                near + " lies above " + decimalText(trusted, 1) + " MHz, within "
                + decimalText(kTm01TrustMargin * 100.0, 0) + " % of the can's TM01 cut-off at "
                + decimalText(tm01, 0)
                + " MHz or beyond, so the run's band cannot stop short of it: there TM01 holds its "
                  "energy longer than a run can follow, and the run may take long and end on its "
                  "time-step limit");
    }
    model.excitation.centre = 0.5 * (top + bottom) * 1e6;
    model.excitation.halfWidth = 0.5 * (top - bottom) * 1e6;

    const double shortest = physics().speedOfLight / top; // mm
    const double longest = physics().speedOfLight
                           / std::min(setup.lower, setup.patternFrequency); // mm
    const double canStep = shortest / parameters.canCells;
    const double airStep = shortest / parameters.airCells;
    const double half = 0.25 * g.wire / kSquareEquivalent; // half the bar's side
    const double wireStep = 2.0 * half / parameters.wireCells;
    const double radius = 0.5 * g.diameter - kStaircase * canStep;
    const double wall = std::max(g.wall + kStaircase * canStep, kWallSteps * canStep);
    // The port's gap, as long as the bar is thick: short against a wavelength, the same at every
    // quality, and a whole number of the bar's steps.
    const double gap = 2.0 * half;
    const double air = kAirWavelengths * longest;
    const double outer = radius + wall + air + kPmlCells * airStep;
    const double zLow = -g.wall - air - kPmlCells * airStep;
    const double zHigh = g.length + air + kPmlCells * airStep;
    const double tip = -radius + g.probeLength;

    // x across the probe's plane, y along the probe, z along the axis.
    std::vector<FixedLine> x = {{-outer, airStep},
                                {-radius - wall, canStep},
                                {-radius, canStep},
                                {-half, wireStep},
                                {half, wireStep},
                                {radius, canStep},
                                {radius + wall, canStep},
                                {outer, airStep}};
    std::vector<FixedLine> y = {{-outer, airStep},
                                {-radius - wall, canStep},
                                {-radius, wireStep},
                                {-radius + gap, wireStep},
                                {tip, wireStep},
                                {radius, canStep},
                                {radius + wall, canStep},
                                {outer, airStep}};
    std::vector<FixedLine> z = {{zLow, airStep},
                                {0.0, canStep},
                                {g.probeDistance - half, wireStep},
                                {g.probeDistance + half, wireStep},
                                {g.length, canStep},
                                {zHigh, airStep}};
    const std::vector<StepLimit> across = {{-radius - wall, radius + wall, canStep}};
    const std::vector<StepLimit> along = {{0.0, g.length, canStep}};
    model.lines[0] = gradedLines(x, across, airStep, parameters.grading);
    model.lines[1] = gradedLines(y, across, airStep, parameters.grading);
    model.lines[2] = gradedLines(z, along, airStep, parameters.grading);
    model.cells = 1;
    for (const auto &axis : model.lines)
        model.cells *= static_cast<std::int64_t>(axis.size());

    const double pulse = 9.0 / (kPi * model.excitation.halfWidth); // s, openEMS's Gaussian
    model.timestep = cflTimestep(model.lines);
    model.maxTimesteps = static_cast<std::int64_t>(
            std::ceil((pulse + parameters.maxNanoseconds * 1e-9) / model.timestep));
    model.endDb = parameters.endDb;
    for (int i = 0; i < kS11Points; ++i)
        model.frequencies.push_back((setup.lower + (upper - setup.lower) * i / (kS11Points - 1))
                                    * 1e6);

    const double overlap = kOverlapFraction * wireStep;
    Xml xml;
    xml.open("openEMS");
    xml.open("FDTD",
             {{"NumberOfTimesteps", integer(model.maxTimesteps)},
              {"endCriteria", numberText(std::pow(10.0, parameters.endDb / 10.0))},
              {"f_max", numberText(model.excitation.centre + model.excitation.halfWidth)}});
    xml.leaf("Excitation",
             {{"Type", "0"},
              {"f0", numberText(model.excitation.centre)},
              {"fc", numberText(model.excitation.halfWidth)}});
    const std::string pml = "PML_" + std::to_string(kPmlCells);
    xml.leaf("BoundaryCond",
             {{"xmin", pml},
              {"xmax", pml},
              {"ymin", pml},
              {"ymax", pml},
              {"zmin", pml},
              {"zmax", pml}});
    xml.close();

    xml.open("ContinuousStructure", {{"CoordSystem", "0"}});
    xml.open("Properties");

    // The can: its wall from the closed end to the open one, and the closed end.
    xml.open("Metal", {{"Name", "can"}});
    xml.open("Primitives");
    xml.open("CylindricalShell",
             {{"Priority", "10"},
              {"Radius", numberText(radius - overlap + 0.5 * (wall + overlap))},
              {"ShellWidth", numberText(wall + overlap)}});
    xml.point("P1", {0.0, 0.0, -g.wall});
    xml.point("P2", {0.0, 0.0, g.length});
    xml.close();
    cylinder(xml, 10, {0.0, 0.0, -g.wall}, {0.0, 0.0, overlap}, radius + wall);
    xml.close();
    xml.close();

    // The probe from the port's gap to its tip.
    xml.open("Metal", {{"Name", "probe"}});
    xml.open("Primitives");
    xml.open("Box", {{"Priority", "10"}});
    xml.point("P1", {-half - overlap, -radius + gap, g.probeDistance - half - overlap});
    xml.point("P2", {half + overlap, tip, g.probeDistance + half + overlap});
    xml.close();
    xml.close();
    xml.close();

    // The port as openEMS's own lumped port: a resistor with metal caps, a soft voltage source
    // across it, a voltage probe along its middle and a current probe across it.
    const Point portStart{-half, -radius, g.probeDistance - half};
    const Point portStop{half, -radius + gap, g.probeDistance + half};
    xml.open("LumpedElement",
             {{"Name", "port_resist_1"},
              {"Direction", "1"},
              {"Caps", "1"},
              {"R", numberText(kReference)}});
    box(xml, 5, portStart, portStop);
    xml.close();
    xml.open("Excitation", {{"Name", "port_excite_1"}, {"Type", "0"}, {"Excite", "0,-1,0"}});
    box(xml, 5, portStart, portStop);
    xml.close();
    xml.open("ProbeBox", {{"Name", std::string(kVoltageProbe)}, {"Type", "0"}, {"Weight", "-1"}});
    box(xml, 5, {0.0, -radius, g.probeDistance}, {0.0, -radius + gap, g.probeDistance});
    xml.close();
    xml.open("ProbeBox",
             {{"Name", std::string(kCurrentProbe)},
              {"Type", "1"},
              {"Weight", "1"},
              {"NormDir", "1"}});
    box(xml,
        5,
        {portStart.x, -radius + 0.5 * gap, portStart.z},
        {portStop.x, -radius + 0.5 * gap, portStop.z});
    xml.close();

    const double pattern = setup.patternFrequency * 1e6;
    const double sampled = std::max(pattern, model.excitation.centre + model.excitation.halfWidth);
    if (setup.axisField)
        dumpBox(xml,
                std::string(kAxisDump),
                10,
                pattern,
                sampled,
                {0.0, 0.0, 0.0},
                {0.0, 0.0, g.length});

    if (setup.farField) {
        // The near-to-far-field box a few cells inside the absorbers, all round the can.
        const double inset = (kPmlCells + kFarFieldInset) * airStep;
        const Point low{-outer + inset, -outer + inset, zLow + inset};
        const Point high{outer - inset, outer - inset, zHigh - inset};
        constexpr std::array<std::string_view, 6> sides = {"xn", "xp", "yn", "yp", "zn", "zp"};
        Xml nf2ff;
        nf2ff.open("nf2ff",
                   {{"freq", numberText(pattern)},
                    {"Outfile", std::string(kFarFieldOutput)},
                    {"NumThreads", integer(std::max(1, usableProcessors()))}});
        std::vector<double> theta;
        for (int degrees = -180; degrees <= 180; ++degrees) {
            model.patternAngles.push_back(degrees);
            theta.push_back(degrees * kPi / 180.0);
        }
        nf2ff.text("theta", list(theta));
        nf2ff.text("phi", list({0.0, 0.5 * kPi}));
        for (std::size_t side = 0; side < sides.size(); ++side) {
            const std::size_t axis = side / 2;
            Point start = low;
            Point stop = high;
            const double at = coordinate(side % 2 == 0 ? low : high, axis);
            coordinate(start, axis) = at;
            coordinate(stop, axis) = at;
            const std::string e = "nf2ff_E_" + std::string(sides[side]);
            const std::string h = "nf2ff_H_" + std::string(sides[side]);
            dumpBox(xml, e, 10, pattern, sampled, start, stop);
            dumpBox(xml, h, 11, pattern, sampled, start, stop);
            nf2ff.leaf("Planes", {{"E_Field", e + ".h5"}, {"H_Field", h + ".h5"}});
        }
        nf2ff.close();
        model.farFieldXml = nf2ff.take();
    }

    xml.close(); // Properties
    xml.open("RectilinearGrid", {{"DeltaUnit", "0.001"}, {"CoordSystem", "0"}});
    xml.text("XLines", list(model.lines[0]));
    xml.text("YLines", list(model.lines[1]));
    xml.text("ZLines", list(model.lines[2]));
    xml.close();
    xml.close(); // ContinuousStructure
    xml.close(); // openEMS
    model.engineXml = xml.take();
    return model;
}

} // namespace sim
