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
// range away from the can. With the magnetic mirror, 6 or 4 cells made the fields grow without
// bound.
constexpr int kPmlCells = 8;
constexpr double kAirWavelengths = 0.25;

constexpr int kFarFieldInset = 3; // cells between the near-to-far-field box and the absorbers

// The excitation's -20 dB band reaches this far below the range: a wider band makes a shorter
// pulse, and below TE11's cut-off the energy returns to the port at once. Measured on the
// textbook 90 mm can at draft, to the same S11 within 0.002: 0.85, 0.5, 0.3 and 0.1 settled at
// 10, 6, 7 and 7.5 ns; lower still, the pulse's energy near 0 Hz leaves the can slowly.
constexpr double kExcitationBottom = 0.5;

// The resonances are looked for up to this far above the excitation's top, where it is 20 dB
// down: above, nothing is excited.
constexpr double kRingdownTop = 1.5;
// S11 from the signals as they end, and from them cut this many periods of the pattern's
// frequency earlier and twice as early, must agree; and the resonances are fitted over this many
// periods before the end (about 1 and 5 ns at 2450 MHz, measured on eight cans from 67 to 110 mm:
// such runs ended at 10 to 25 ns against 14 to 140 ns for an energy 60 dB down, with S11 within
// 0.004 of theirs).
constexpr double kLookBackPeriods = 2.5;
constexpr double kWindowPeriods = 12.0;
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
// The staircase stays closed only where its metal is as thick as a cell's diagonal.
constexpr double kClosedSteps = 1.45;
// Thicker than the can's, the modelled wall is a flange round the mouth, and the E-plane beam
// follows it: on the textbook 90 mm can at normal, 78 degrees at -3 dB for a wall of two steps,
// 6.9 mm, against 84 for one, 3.4 mm, and the directivity 0.33 dB higher. Every quality models
// the same wall, this share of the shortest wavelength (4.9 mm at 2.5 GHz), so that their beams
// differ by the mesh and not by the flange.
constexpr double kWallWavelengths = 0.041;

// A tiny overlap of a metal surface that lies on a mesh line, against rounding in the engine's
// test whether an edge is inside the metal.
constexpr double kOverlapFraction = 1e-3;

// The threads openEMS 0.0.35 runs fastest with: its time steps meet at a barrier, and beyond a
// few threads per model size the waiting costs more than the work shared, about the square root
// of the cells over this many. Measured on this shared machine, in MC/s for 1, 2, 3, 4 and 6
// threads: the half model's 144 000 draft cells 26, 21 to 30, 17, 12 and 9; its 205 000 normal
// cells 24, 22, 19 and 17 (an earlier host gave 40, 45, 39, 25 for 190 000). One thread also
// leaves the other processors to the runs beside it: one up to 337 000 cells, two up to 937 000.
constexpr double kCellsPerSquaredThread = 150000.0;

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

int runThreads(const Setup &setup, std::int64_t cells)
{
    const int usable = usableProcessors();
    return engineThreads(cells, setup.maxThreads > 0 ? std::min(setup.maxThreads, usable) : usable);
}

ModelParameters parametersFor(Quality quality)
{
    ModelParameters parameters;
    switch (quality) {
    case Quality::Draft:
        // Coarser in the can and the air, and graded more steeply.
        parameters.canCells = 35.0;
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

    // The excitation: its -20 dB band over the range and the pattern's frequency, reaching
    // further down for a shorter pulse.
    const double top = std::max(setup.upper, setup.patternFrequency);
    const double bottom = std::min(setup.lower, setup.patternFrequency) * kExcitationBottom;
    model.currentFactor = parameters.mirror ? 2.0 : 1.0;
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
    const double wall = std::max(
            {g.wall + kStaircase * canStep, kClosedSteps * canStep, kWallWavelengths * shortest});
    // The port's gap, as long as the bar is thick: short against a wavelength, the same at every
    // quality, and a whole number of the bar's steps.
    const double gap = 2.0 * half;
    const double air = kAirWavelengths * longest;
    const double outer = radius + wall + air + kPmlCells * airStep;
    const double zLow = -g.wall - air - kPmlCells * airStep;
    const double zHigh = g.length + air + kPmlCells * airStep;
    const double tip = -radius + g.probeLength;

    // x across the probe's plane, y along the probe, z along the axis.
    // With the mirror, the model is the half x > 0: a magnetic wall half a cell inside the
    // first line, so the first cell straddles x = 0.
    const double firstLine = 0.5 * wireStep;
    std::vector<FixedLine> x = parameters.mirror ? std::vector<FixedLine>{{-firstLine, wireStep},
                                                                          {firstLine, wireStep},
                                                                          {half, wireStep},
                                                                          {radius, canStep},
                                                                          {radius + wall, canStep},
                                                                          {outer, airStep}}
                                                 : std::vector<FixedLine>{{-outer, airStep},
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
        model.frequencies.push_back(
                (setup.lower + (setup.upper - setup.lower) * i / (kS11Points - 1)) * 1e6);
    SettlingRule &rule = model.settling;
    rule.frequencies = model.frequencies;
    rule.patternFrequency = setup.farField ? setup.patternFrequency * 1e6 : 0.0;
    rule.reference = kReference;
    rule.pulseEnd = pulse;
    rule.highest = kRingdownTop * (model.excitation.centre + model.excitation.halfWidth);
    const double period = 1.0 / (setup.patternFrequency * 1e6);
    rule.lookBack = kLookBackPeriods * period;
    rule.window = kWindowPeriods * period;
    rule.s11Tolerance = parameters.s11Tolerance;
    rule.fieldTolerance = parameters.fieldTolerance;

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
             {{"xmin", parameters.mirror ? std::string("1") : pml},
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
    // In the half model the port is the half above the mirror: half the current through twice
    // the resistance.
    const double portLow = parameters.mirror ? 0.5 * firstLine : -half;
    const Point portStart{portLow, -radius, g.probeDistance - half};
    const Point portStop{half, -radius + gap, g.probeDistance + half};
    xml.open("LumpedElement",
             {{"Name", "port_resist_1"},
              {"Direction", "1"},
              {"Caps", "1"},
              {"R", numberText(parameters.mirror ? 2.0 * kReference : kReference)}});
    box(xml, 5, portStart, portStop);
    xml.close();
    xml.open("Excitation", {{"Name", "port_excite_1"}, {"Type", "0"}, {"Excite", "0,-1,0"}});
    box(xml, 5, portStart, portStop);
    xml.close();
    xml.open("ProbeBox", {{"Name", std::string(kVoltageProbe)}, {"Type", "0"}, {"Weight", "-1"}});
    box(xml,
        5,
        {half, -radius, g.probeDistance - half},
        {half, -radius + gap, g.probeDistance - half});
    xml.close();
    xml.open("ProbeBox",
             {{"Name", std::string(kCurrentProbe)},
              {"Type", "1"},
              {"Weight", "1"},
              {"NormDir", "1"}});
    // Its loop runs through the middles of the cells round the bar, where no rounding decides
    // which cell a coordinate on a line belongs to; on the mirror the field it meets is nought.
    const auto beyond = [](const std::vector<double> &lines, double at, int direction) {
        const auto i = static_cast<std::size_t>(
                std::lower_bound(lines.begin(), lines.end(), at - 1e-9) - lines.begin());
        return direction > 0 ? 0.5 * (lines[i] + lines[i + 1]) : 0.5 * (lines[i] + lines[i - 1]);
    };
    box(xml,
        5,
        {parameters.mirror ? 0.0 : beyond(model.lines[0], -half, -1),
         -radius + 0.5 * gap,
         beyond(model.lines[2], g.probeDistance - half, -1)},
        {beyond(model.lines[0], half, 1),
         -radius + 0.5 * gap,
         beyond(model.lines[2], g.probeDistance + half, 1)});
    xml.close();

    const double pattern = setup.patternFrequency * 1e6;
    const double sampled = std::max(pattern, model.excitation.centre + model.excitation.halfWidth);
    // The axis, or the first line beside it in the half model: the line before the mirror lies
    // outside what the engine solves.
    const double axis = parameters.mirror ? firstLine : 0.0;
    if (setup.axisField)
        dumpBox(xml,
                std::string(kAxisDump),
                10,
                pattern,
                sampled,
                {axis, 0.0, 0.0},
                {axis, 0.0, g.length});

    if (setup.farField) {
        // The near-to-far-field box a few cells inside the absorbers, all round the can.
        const double inset = (kPmlCells + kFarFieldInset) * airStep;
        const Point low{parameters.mirror ? firstLine * 0.5 : -outer + inset,
                        -outer + inset,
                        zLow + inset};
        const Point high{outer - inset, outer - inset, zHigh - inset};
        // The field on the box straight ahead and level with the mouth on two sides, in time:
        // whether the far field still lacks much (settling.h).
        const std::array<std::pair<Point, int>, 3> probes = {{{{axis, 0.0, high.z}, 2},
                                                              {{high.x, 0.0, g.length}, 0},
                                                              {{axis, high.y, g.length}, 1}}};
        for (const auto &[at, normal] : probes) {
            model.fieldProbeNormals.push_back(normal);
            xml.open("ProbeBox",
                     {{"Name",
                       std::string(kFieldProbe) + std::to_string(model.fieldProbeNormals.size())},
                      {"Type", "2"}});
            box(xml, 0, at, at);
            xml.close();
        }
        constexpr std::array<std::string_view, 6> sides = {"xn", "xp", "yn", "yp", "zn", "zp"};
        Xml nf2ff;
        nf2ff.open("nf2ff",
                   {{"freq", numberText(pattern)},
                    {"Outfile", std::string(kFarFieldOutput)},
                    {"NumThreads",
                     integer(std::max(1,
                                      setup.maxThreads > 0 ? setup.maxThreads
                                                           : usableProcessors()))}});
        std::vector<double> theta;
        for (int degrees = -180; degrees <= 180; ++degrees) {
            model.patternAngles.push_back(degrees);
            theta.push_back(degrees * kPi / 180.0);
        }
        nf2ff.text("theta", list(theta));
        nf2ff.text("phi", list({0.0, 0.5 * kPi}));
        if (parameters.mirror)
            nf2ff.leaf("Mirror", {{"Type", "PMC"}, {"Dir", "0"}, {"Pos", "0"}});
        for (std::size_t side = parameters.mirror ? 1 : 0; side < sides.size(); ++side) {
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
