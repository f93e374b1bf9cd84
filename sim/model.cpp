#include "model.h"

#include "engine_xml.h"
#include "mesh.h"
#include "number_io.h"
#include "process.h"

#include "modes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace sim {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kS11Points = 201;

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
// periods before the end (about 0.6 and 5 ns at 2450 MHz). Measured by replaying this rule on
// the grid's reference runs (each run until its energy was 60 dB down), at draft and normal:
// against 2.5 periods back, 1.5 ended the textbook can 9 to 12 % sooner and the cans that carry
// TM01 up to 15 % sooner, with every S11 as near its run's own end as before (within 0.0011);
// 1 period back ended the 85.7 mm can while S11 was still 0.0025 away. A longer fit, 16 or 20
// periods, found the ringing of a TM01 resonance later and ended those cans up to 45 % later.
constexpr double kLookBackPeriods = 1.5;
constexpr double kWindowPeriods = 12.0;
// The marks at which the engine is held and its answer looked at: from five periods after the
// pulse, this many periods apart, and later this share of the time so far, so that a long run
// holds a few hundred probes and no more. A mark's window of samples takes this share of the way
// to the next, at least two samples' worth.
constexpr double kFirstMarkPeriods = 5.0;
constexpr double kMarkPeriods = 0.625;
constexpr double kMarkGrowth = 0.02;
constexpr double kMarkWindow = 0.5;
// openEMS takes a time step up to a few per cent longer than the one of the smallest cells
// (operator.cpp, CalcTimestep_Var3: per cell; 3.7 % on the textbook can): the marks reach this
// much further than the limit's time at the shorter step.
constexpr double kLongerSteps = 1.1;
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
using calc::physics;

// The excitation: its -20 dB band over the range and the pattern's frequency, reaching further
// down for a shorter pulse.
Excitation excitationFor(const Setup &setup)
{
    const double top = std::max(setup.s11Range.upper, setup.patternFrequency);
    const double bottom = std::min(setup.s11Range.lower, setup.patternFrequency)
                          * kExcitationBottom;
    return {0.5 * (top + bottom) * 1e6, 0.5 * (top - bottom) * 1e6};
}

double excitationTop(const Excitation &excitation)
{
    return excitation.centre + excitation.halfWidth;
}

// Where the model's parts lie and the steps that mesh them, in mm: x across the probe's plane,
// y along the probe, z along the axis. With the mirror, the model is the half x < 0: a magnetic
// wall half a cell inside the last line, so that the last cell straddles x = 0.
//
// The wall is at xmax, not xmin, for a fault of openEMS 0.0.35's absorbing layers. Its
// Operator_Ext_UPML::Create_UPML (FDTD/extensions/operator_ext_upml.cpp) makes the layers of the
// y and z faces stop short of the x faces' layers, and for the xmax side it takes the count of
// xmin's: stop[0] = lines - 1 - (size[0] + 1) * (BC[1] == 3), where size[1] is meant. A wall at
// xmin keeps its size[0] at openEMS's default of 8 (openems.cpp, m_PML_size), so that any other
// count at xmax left a gap of lines in the edges between the y and z layers and the x layer, or
// made them overlap; with 6 or 4 cells there the fields grew without bound. With the wall at
// xmax the term is nought, the y and z layers run to the wall, and every count is what it says:
// the grid's eight cans ran stable with 6 and with 4 cells (ModelParameters says why 8 stay).
struct Layout
{
    bool mirror = true;
    int absorbingCells = 8;
    int farFieldInset = 3;
    double canStep = 0.0;  // in and at the can
    double airStep = 0.0;  // in the air round it
    double wireStep = 0.0; // across the probe's bar and the port
    double half = 0.0;     // half the bar's side
    double radius = 0.0;   // the modelled wall's inside
    double wall = 0.0;     // the modelled wall's thickness
    // The port's gap, as long as the bar is thick: short against a wavelength, the same at every
    // quality, and a whole number of the bar's steps.
    double gap = 0.0;
    double outer = 0.0; // the absorbers' outside across the axis, either way
    double zLow = 0.0;  // and along it
    double zHigh = 0.0;
    double tip = 0.0;       // the probe's tip, in y
    double firstLine = 0.0; // |x| of the lines either side of the mirror
    double overlap = 0.0;   // of metal over a mesh line it ends on
};

Layout layoutOf(const Setup &setup, const ModelParameters &parameters)
{
    const Geometry &g = setup.geometry;
    const double shortest = physics().speedOfLight
                            / std::max(setup.s11Range.upper, setup.patternFrequency);
    const double longest = physics().speedOfLight
                           / std::min(setup.s11Range.lower, setup.patternFrequency);
    Layout layout;
    layout.mirror = parameters.mirror;
    layout.absorbingCells = parameters.absorbingCells;
    layout.farFieldInset = parameters.farFieldInset;
    layout.canStep = shortest / parameters.canCells;
    layout.airStep = shortest / parameters.airCells;
    layout.half = 0.25 * g.wire / kSquareEquivalent;
    layout.wireStep = 2.0 * layout.half / parameters.wireCells;
    layout.radius = 0.5 * g.diameter - kStaircase * layout.canStep;
    layout.wall = std::max({g.wall + kStaircase * layout.canStep,
                            kClosedSteps * layout.canStep,
                            kWallWavelengths * shortest});
    layout.gap = 2.0 * layout.half;
    const double air = parameters.airWavelengths * longest;
    const double layers = parameters.absorbingCells * layout.airStep;
    layout.outer = layout.radius + layout.wall + air + layers;
    layout.zLow = -g.wall - air - layers;
    layout.zHigh = g.length + air + layers;
    layout.tip = -layout.radius + g.probeLength;
    layout.firstLine = 0.5 * layout.wireStep;
    layout.overlap = kOverlapFraction * layout.wireStep;
    return layout;
}

// The mesh's lines: fine across the bar and the port, the can's step in and at the can, the
// air's beyond, graded in between.
std::array<std::vector<double>, 3> meshLines(const Layout &l,
                                             const Geometry &g,
                                             const ModelParameters &parameters)
{
    const double rim = l.radius + l.wall;
    std::vector<FixedLine> x = l.mirror ? std::vector<FixedLine>{{-l.outer, l.airStep},
                                                                 {-rim, l.canStep},
                                                                 {-l.radius, l.canStep},
                                                                 {-l.half, l.wireStep},
                                                                 {-l.firstLine, l.wireStep},
                                                                 {l.firstLine, l.wireStep}}
                                        : std::vector<FixedLine>{{-l.outer, l.airStep},
                                                                 {-rim, l.canStep},
                                                                 {-l.radius, l.canStep},
                                                                 {-l.half, l.wireStep},
                                                                 {l.half, l.wireStep},
                                                                 {l.radius, l.canStep},
                                                                 {rim, l.canStep},
                                                                 {l.outer, l.airStep}};
    std::vector<FixedLine> y = {{-l.outer, l.airStep},
                                {-rim, l.canStep},
                                {-l.radius, l.wireStep},
                                {-l.radius + l.gap, l.wireStep},
                                {l.tip, l.wireStep},
                                {l.radius, l.canStep},
                                {rim, l.canStep},
                                {l.outer, l.airStep}};
    std::vector<FixedLine> z = {{l.zLow, l.airStep},
                                {0.0, l.canStep},
                                {g.probeDistance - l.half, l.wireStep},
                                {g.probeDistance + l.half, l.wireStep},
                                {g.length, l.canStep},
                                {l.zHigh, l.airStep}};
    const std::vector<StepLimit> across = {{-rim, rim, l.canStep}};
    const std::vector<StepLimit> along = {{0.0, g.length, l.canStep}};
    return {gradedLines(x, across, l.airStep, parameters.grading),
            gradedLines(y, across, l.airStep, parameters.grading),
            gradedLines(z, along, l.airStep, parameters.grading)};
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

// The rule that ends a run once its answer has settled (settling.h).
SettlingRule settlingRule(const Setup &setup, const ModelParameters &parameters, const Model &model)
{
    SettlingRule rule;
    rule.frequencies = model.frequencies;
    rule.patternFrequency = setup.farField ? setup.patternFrequency * 1e6 : 0.0;
    rule.reference = kReference;
    rule.pulseEnd = gaussianPulseLength(model.excitation.halfWidth);
    rule.highest = kRingdownTop * excitationTop(model.excitation);
    const double period = 1.0 / (setup.patternFrequency * 1e6);
    rule.lookBack = kLookBackPeriods * period;
    rule.window = kWindowPeriods * period;
    rule.s11Tolerance = parameters.s11Tolerance;
    rule.fieldTolerance = parameters.fieldTolerance;
    return rule;
}

// The marks up to the time-step limit, for the pattern's period.
std::vector<Mark> marksFor(const SettlingRule &rule, double period, double last)
{
    std::vector<Mark> marks;
    for (double at = rule.pulseEnd + kFirstMarkPeriods * period; at < last;) {
        const double spacing = std::max(kMarkPeriods * period, kMarkGrowth * at);
        marks.push_back({at, at + kMarkWindow * spacing});
        at += spacing;
    }
    return marks;
}

// The tiles of the far field's late dumps, from mark to mark from the first, so that a run that
// ends on a mark has every tile before it whole: at least this many periods long, and later this
// share of the time so far. A tile this long lets the dumps' sum
// show a resonance that rings on, and ends little before where a run ends on a mark: measured
// on the 95, 100 and 110 mm cans at normal, cut at 10 to 17 ns, with the tile the 2 ns up to
// 1.2 to 2.2 ns before the end, the directivity continued came within 0.004 dB of the run until
// the energy was 60 dB down, against 0.003 to 0.032 dB for the dumps as they stood.
constexpr double kTilePeriods = 3.0;
constexpr double kTileGrowth = 0.15;

std::vector<Tile> tilesFor(const std::vector<Mark> &marks, double period)
{
    std::vector<Tile> tiles;
    if (marks.empty())
        return tiles;
    double start = marks.front().start;
    for (const Mark &mark : marks)
        if (mark.start - start
            >= (tiles.empty() ? kTilePeriods * period
                              : std::max(kTilePeriods * period, kTileGrowth * start))) {
            tiles.push_back({start, mark.start});
            start = mark.start;
        }
    return tiles;
}

// One property's one box.
void box(Xml &xml, int priority, const Point &start, const Point &stop)
{
    xml.open("Primitives");
    xml.open("Box", {{"Priority", std::to_string(priority)}});
    xml.point("P1", start);
    xml.point("P2", stop);
    xml.close();
    xml.close();
}

// The engine's settings: when a run ends, the excitation, and the boundaries: absorbing layers
// all round, and with the mirror a magnetic wall at xmax.
void writeEngineSettings(Xml &xml, const Model &model, const ModelParameters &parameters)
{
    xml.open("FDTD",
             {{"NumberOfTimesteps", std::to_string(model.maxTimesteps)},
              {"endCriteria", numberText(std::pow(10.0, parameters.endDb / 10.0))},
              {"f_max", numberText(excitationTop(model.excitation))}});
    xml.leaf("Excitation",
             {{"Type", code(ExcitationSignal::GaussianPulse)},
              {"f0", numberText(model.excitation.centre)},
              {"fc", numberText(model.excitation.halfWidth)}});
    const std::string pml = absorbingBoundary(parameters.absorbingCells);
    xml.leaf("BoundaryCond",
             {{"xmin", pml},
              {"xmax", parameters.mirror ? code(Boundary::MagneticWall) : pml},
              {"ymin", pml},
              {"ymax", pml},
              {"zmin", pml},
              {"zmax", pml}});
    xml.close();
}

// The can: its wall from the closed end to the open one, and the closed end.
void writeCan(Xml &xml, const Layout &l, const Geometry &g)
{
    xml.open("Metal", {{"Name", "can"}});
    xml.open("Primitives");
    xml.open("CylindricalShell",
             {{"Priority", std::to_string(kMetalPriority)},
              {"Radius", numberText(l.radius - l.overlap + 0.5 * (l.wall + l.overlap))},
              {"ShellWidth", numberText(l.wall + l.overlap)}});
    xml.point("P1", {0.0, 0.0, -g.wall});
    xml.point("P2", {0.0, 0.0, g.length});
    xml.close();
    xml.open("Cylinder",
             {{"Priority", std::to_string(kMetalPriority)},
              {"Radius", numberText(l.radius + l.wall)}});
    xml.point("P1", {0.0, 0.0, -g.wall});
    xml.point("P2", {0.0, 0.0, l.overlap});
    xml.close();
    xml.close();
    xml.close();
}

// The probe, a square bar from the port's gap to its tip.
void writeProbe(Xml &xml, const Layout &l, const Geometry &g)
{
    xml.open("Metal", {{"Name", "probe"}});
    box(xml,
        kMetalPriority,
        {-l.half - l.overlap, -l.radius + l.gap, g.probeDistance - l.half - l.overlap},
        {l.half + l.overlap, l.tip, g.probeDistance + l.half + l.overlap});
    xml.close();
}

// The middle of the cell beyond the line at (or just past) the coordinate, in the direction.
double cellBeyond(const std::vector<double> &lines, double at, int direction)
{
    const auto i = static_cast<std::size_t>(std::lower_bound(lines.begin(), lines.end(), at - 1e-9)
                                            - lines.begin());
    return direction > 0 ? 0.5 * (lines[i] + lines[i + 1]) : 0.5 * (lines[i] + lines[i - 1]);
}

// The port as openEMS's own lumped port (engine_xml.h), in the wall's gap below the probe, along
// y. In the half model the port is the half above the mirror: half the current through twice
// the resistance.
void writePort(Xml &xml,
               const Layout &l,
               const Geometry &g,
               const std::array<std::vector<double>, 3> &lines)
{
    const double portHigh = l.mirror ? -0.5 * l.firstLine : l.half;
    const Point portStart{-l.half, -l.radius, g.probeDistance - l.half};
    const Point portStop{portHigh, -l.radius + l.gap, g.probeDistance + l.half};
    xml.open("LumpedElement",
             {{"Name", "port_resist_1"},
              {"Direction", code(Axis::Y)},
              {"Caps", std::string(kWithCaps)},
              {"R", numberText(l.mirror ? 2.0 * kReference : kReference)}});
    box(xml, kPortPriority, portStart, portStop);
    xml.close();
    xml.open("Excitation",
             {{"Name", "port_excite_1"},
              {"Type", code(Source::SoftElectric)},
              {"Excite", "0,-1,0"}});
    box(xml, kPortPriority, portStart, portStop);
    xml.close();
    xml.open("ProbeBox",
             {{"Name", std::string(kVoltageProbe)},
              {"Type", code(Probe::Voltage)},
              {"Weight", std::string(kAgainstDirection)}});
    box(xml,
        kPortPriority,
        {-l.half, -l.radius, g.probeDistance - l.half},
        {-l.half, -l.radius + l.gap, g.probeDistance - l.half});
    xml.close();
    xml.open("ProbeBox",
             {{"Name", std::string(kCurrentProbe)},
              {"Type", code(Probe::Current)},
              {"Weight", std::string(kAlongDirection)},
              {"NormDir", code(Axis::Y)}});
    // Its loop runs through the middles of the cells round the bar, where no rounding decides
    // which cell a coordinate on a line belongs to; on the mirror the field it meets is nought.
    box(xml,
        kPortPriority,
        {cellBeyond(lines[0], -l.half, -1),
         -l.radius + 0.5 * l.gap,
         cellBeyond(lines[2], g.probeDistance - l.half, -1)},
        {l.mirror ? 0.0 : cellBeyond(lines[0], l.half, 1),
         -l.radius + 0.5 * l.gap,
         cellBeyond(lines[2], g.probeDistance + l.half, 1)});
    xml.close();
}

// The pattern's frequency in Hz, and the dumps' second frequency, which sets their rate.
struct Sampling
{
    double pattern = 0.0;
    double rate = 0.0;
};

Sampling samplingFor(const Setup &setup, const Excitation &excitation)
{
    const double pattern = setup.patternFrequency * 1e6;
    return {pattern, 2.0 * std::max(pattern, excitationTop(excitation))};
}

// A frequency-domain dump at the frequency, over the whole run or over a tile of it. openEMS
// samples such a dump only at the Nyquist rate of the excitation's top (processing.cpp,
// Processing::AddFrequency), where the Gaussian's tail above it folds back onto a frequency near
// the top; a second frequency twice as high doubles the rate. A rate just high enough that
// nothing the model rings at folds onto the pattern's frequency, 1.5 times the excitation's top
// and the pattern's frequency, cost a third less, but the field cut off where a run ends is not
// band-limited: it moved the textbook can's directivity at draft, cut at 7.5 ns, by 0.012 dB.
void dumpBox(Xml &xml,
             const std::string &name,
             Dump type,
             const Sampling &sampling,
             const Point &start,
             const Point &stop,
             const Tile *tile = nullptr)
{
    if (tile == nullptr)
        xml.open("DumpBox",
                 {{"Name", name},
                  {"DumpMode", code(DumpMode::AtNodes)},
                  {"DumpType", code(type)},
                  {"FileType", code(DumpFile::Hdf5)}});
    else
        xml.open("DumpBox",
                 {{"Name", name},
                  {"DumpMode", code(DumpMode::AtNodes)},
                  {"DumpType", code(type)},
                  {"FileType", code(DumpFile::Hdf5)},
                  {"StartTime", numberText(tile->start)},
                  {"StopTime", numberText(tile->end)}});
    xml.text("FD_Samples", numberText(sampling.pattern) + "," + numberText(sampling.rate));
    box(xml, kNoMaterial, start, stop);
    xml.close();
}

// The axis, or the first line beside it in the half model: the line before the mirror lies
// outside what the engine solves.
double axisLine(const Layout &l)
{
    return l.mirror ? -l.firstLine : 0.0;
}

// E along the axis at the pattern's frequency.
void writeAxisDump(Xml &xml, const Layout &l, const Geometry &g, const Sampling &sampling)
{
    const double axis = axisLine(l);
    dumpBox(xml,
            std::string(kAxisDump),
            Dump::Electric,
            sampling,
            {axis, 0.0, 0.0},
            {axis, 0.0, g.length});
}

// nf2ff's input: the transform of the dumps, their files named with the suffix, with the mirror's
// image.
std::string farFieldInput(const Model &model,
                          const Layout &l,
                          const Geometry &g,
                          const Sampling &sampling,
                          int threads,
                          std::string_view suffix)
{
    Xml nf2ff;
    // The phases about the mouth on the axis (nf2ff's Center, in the dumps' metres), where a
    // builder measures the phase centre from.
    nf2ff.open("nf2ff",
               {{"freq", numberText(sampling.pattern)},
                {"Center", numberList({0.0, 0.0, g.length * 1e-3})},
                {"Outfile", std::string(kFarFieldOutput)},
                {"NumThreads", std::to_string(threads)}});
    std::vector<double> theta;
    for (const double degrees : model.patternAngles)
        theta.push_back(degrees * kPi / 180.0);
    nf2ff.text("theta", numberList(theta));
    std::vector<double> phi;
    phi.reserve(kFarFieldPhi.size());
    for (const double degrees : kFarFieldPhi)
        phi.push_back(degrees * kPi / 180.0);
    nf2ff.text("phi", numberList(phi));
    if (l.mirror)
        nf2ff.leaf("Mirror",
                   {{"Type", std::string(kMagneticMirror)}, {"Dir", code(Axis::X)}, {"Pos", "0"}});
    // E and H of each face, in turn.
    for (std::size_t i = 0; i + 1 < model.farFieldDumps.size(); i += 2)
        nf2ff.leaf("Planes",
                   {{"E_Field", model.farFieldDumps[i] + std::string(suffix) + ".h5"},
                    {"H_Field", model.farFieldDumps[i + 1] + std::string(suffix) + ".h5"}});
    nf2ff.close();
    return nf2ff.take();
}

// The near-to-far-field box a few cells inside the absorbers, all round the can: E and H on its
// faces at the pattern's frequency (without the face on the mirror), and field probes on it;
// and nf2ff's input, which transforms the faces with the mirror's image. The model's far-field
// file, probes and angles go to the model.
void writeFarFieldBox(Xml &xml,
                      Model &model,
                      const Layout &l,
                      const Geometry &g,
                      const Sampling &sampling,
                      int threads)
{
    const auto &lines = model.lines;
    const auto inset = static_cast<std::size_t>(l.absorbingCells)
                       + static_cast<std::size_t>(l.farFieldInset);
    Point low;
    Point high;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        coordinate(low, axis) = lines[axis][inset];
        coordinate(high, axis) = lines[axis][lines[axis].size() - 1 - inset];
    }
    if (l.mirror)
        high.x = -0.5 * l.firstLine;
    // The field on the box straight ahead and level with the mouth on two sides, in time:
    // whether the far field still lacks much (settling.h).
    const double axis = axisLine(l);
    const std::array<std::pair<Point, int>, 3> probes = {
            {{{axis, 0.0, high.z}, 2}, {{low.x, 0.0, g.length}, 0}, {{axis, high.y, g.length}, 1}}};
    for (const auto &[at, normal] : probes) {
        model.fieldProbeNormals.push_back(normal);
        xml.open("ProbeBox",
                 {{"Name",
                   std::string(kFieldProbe) + std::to_string(model.fieldProbeNormals.size())},
                  {"Type", code(Probe::ElectricField)}});
        box(xml, kNoMaterial, at, at);
        xml.close();
    }
    constexpr std::array<std::string_view, 6> sides = {"xn", "xp", "yn", "yp", "zn", "zp"};
    for (std::size_t side = 0; side < sides.size(); ++side) {
        if (l.mirror && sides[side] == "xp")
            continue;
        const std::size_t normal = side / 2;
        Point start = low;
        Point stop = high;
        const double at = coordinate(side % 2 == 0 ? low : high, normal);
        coordinate(start, normal) = at;
        coordinate(stop, normal) = at;
        for (const auto &[field, type] :
             {std::pair{"E", Dump::Electric}, std::pair{"H", Dump::Magnetic}}) {
            const std::string name = std::string(kFarFieldDump) + field + "_"
                                     + std::string(sides[side]);
            model.farFieldDumps.push_back(name);
            dumpBox(xml, name, type, sampling, start, stop);
            for (std::size_t k = 0; k < model.settling.tiles.size(); ++k)
                dumpBox(xml,
                        tileDump(name, k),
                        type,
                        sampling,
                        start,
                        stop,
                        &model.settling.tiles[k]);
        }
    }
    for (int degrees = -180; degrees <= 180; ++degrees)
        model.patternAngles.push_back(degrees);
    model.farFieldXml = farFieldInput(model, l, g, sampling, threads, "");
    model.continuedFarFieldXml = farFieldInput(model, l, g, sampling, threads, kContinued);
}

// Two probes at each mark, of no length and so of no field (pace.h): each mark's first, which says
// the engine is there, before any that holds it, and the even marks' last.
void writePacing(Xml &xml, const Model &model)
{
    Point at;
    for (std::size_t axis = 0; axis < 3; ++axis)
        coordinate(at, axis) = model.lines[axis][model.lines[axis].size() / 2];
    const auto probe = [&](std::string_view name, const Mark &mark) {
        xml.open("ProbeBox",
                 {{"Name", std::string(name)},
                  {"Type", code(Probe::Voltage)},
                  {"StartTime", numberText(mark.start)},
                  {"StopTime", numberText(mark.end)}});
        box(xml, kNoMaterial, at, at);
        xml.close();
    };
    for (const Mark &mark : model.marks)
        probe(kPaceSeen, mark);
    for (const std::size_t parity : {1U, 0U})
        for (std::size_t i = parity; i < model.marks.size(); i += 2)
            probe(kPaceHold[parity], model.marks[i]);
}

// The mesh's lines, in mm.
void writeGrid(Xml &xml, const std::array<std::vector<double>, 3> &lines)
{
    xml.open("RectilinearGrid",
             {{"DeltaUnit", std::string(kMillimetreUnit)},
              {"CoordSystem", code(Coordinates::Cartesian)}});
    xml.text("XLines", numberList(lines[0]));
    xml.text("YLines", numberList(lines[1]));
    xml.text("ZLines", numberList(lines[2]));
    xml.close();
}

// The engine's input: its settings, then the structure: the can, the probe, the port, the dumps
// and the mesh.
void writeEngineXml(Model &model,
                    const Setup &setup,
                    const ModelParameters &parameters,
                    const Layout &layout,
                    int threads)
{
    const Geometry &g = setup.geometry;
    const Sampling sampling = samplingFor(setup, model.excitation);
    model.dumpFrequencies = {sampling.pattern, sampling.rate};
    Xml xml;
    xml.open("openEMS");
    writeEngineSettings(xml, model, parameters);
    xml.open("ContinuousStructure", {{"CoordSystem", code(Coordinates::Cartesian)}});
    xml.open("Properties");
    writeCan(xml, layout, g);
    writeProbe(xml, layout, g);
    writePort(xml, layout, g, model.lines);
    if (setup.axisField)
        writeAxisDump(xml, layout, g, sampling);
    if (setup.farField)
        writeFarFieldBox(xml, model, layout, g, sampling, threads);
    writePacing(xml, model);
    xml.close(); // Properties
    writeGrid(xml, model.lines);
    xml.close(); // ContinuousStructure
    xml.close(); // openEMS
    model.engineXml = xml.take();
}

} // namespace

bool cutOffInRange(const Setup &setup)
{
    for (const calc::ModeRow &row : calc::kModes) {
        const double cutOff = calc::cutOffFrequency(row.mode,
                                                    setup.geometry.diameter,
                                                    calc::physics());
        if (cutOff >= setup.s11Range.lower && cutOff <= setup.s11Range.upper)
            return true;
    }
    return false;
}

std::string tileDump(const std::string &name, std::size_t tile)
{
    return name + "_tile" + std::to_string(tile);
}

int engineThreads(std::int64_t cells, int usable)
{
    const auto best = static_cast<int>(
            std::lround(std::sqrt(static_cast<double>(cells) / kCellsPerSquaredThread)));
    return std::clamp(best, 1, std::max(1, usable));
}

int runProcessors(const Setup &setup)
{
    const int usable = usableProcessors();
    return setup.maxThreads > 0 ? std::min(setup.maxThreads, usable) : usable;
}

int runThreads(const Setup &setup, std::int64_t cells)
{
    return engineThreads(cells, runProcessors(setup));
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

Model buildModel(const Setup &setup, const ModelParameters &parameters, int threads)
{
    Model model;
    model.excitation = excitationFor(setup);
    model.currentFactor = parameters.mirror ? 2.0 : 1.0;
    const Layout layout = layoutOf(setup, parameters);
    model.lines = meshLines(layout, setup.geometry, parameters);
    model.cells = 1;
    for (const auto &axis : model.lines)
        model.cells *= static_cast<std::int64_t>(axis.size());
    model.timestep = cflTimestep(model.lines);
    const double pulse = gaussianPulseLength(model.excitation.halfWidth);
    model.maxTimesteps = static_cast<std::int64_t>(
            std::ceil((pulse + parameters.maxNanoseconds * 1e-9) / model.timestep));
    model.endDb = parameters.endDb;
    for (int i = 0; i < kS11Points; ++i)
        model.frequencies.push_back(
                (setup.s11Range.lower
                 + (setup.s11Range.upper - setup.s11Range.lower) * i / (kS11Points - 1))
                * 1e6);
    model.settling = settlingRule(setup, parameters, model);
    if (parameters.paced) {
        const double period = 1e-6 / setup.patternFrequency;
        const double last = kLongerSteps * static_cast<double>(model.maxTimesteps) * model.timestep;
        model.marks = marksFor(model.settling, period, last);
        if (setup.farField && cutOffInRange(setup))
            model.settling.tiles = tilesFor(model.marks, period);
    }
    writeEngineXml(model, setup, parameters, layout, std::max(1, threads));
    return model;
}

} // namespace sim
