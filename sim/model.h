// The FDTD model of a feed: the mesh and the openEMS and nf2ff input files, with the names and
// figures that reading the engine's output needs.
#pragma once

#include "settling.h"
#include "sim.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// What a quality level sets: the mesh's density and the energy criterion.
struct ModelParameters
{
    // Cells across the wire: an odd number, so that the mirror plane falls on a cell's middle.
    // The smallest cells set the engine's time step, and one across is three times the steps
    // fewer than three.
    double wireCells = 1.0;
    double canCells = 42.0; // cells per wavelength at the excitation's top, in and at the can
    double airCells = 20.0; // the same in the air around it
    double grading = 1.4;   // the largest ratio of neighbouring steps
    // The air between the can and openEMS's absorbing layers, in the longest wavelength of the
    // range, and the layers' cells, of the air's step. Measured on bench_sim's grid at draft,
    // each run until its energy was 60 dB down, against 0.25 and 8: air of 0.15 moved S11 at the
    // frequency by up to 0.045 dB and the directivity by 0.019 dB; 6 cells moved S11 by up to
    // 0.16 dB and the best match by 2.6 MHz, 4 cells by 1.2 dB and 16 MHz; cells of twice the
    // step in 4 layers, as thick as 8, by 1 dB. The layers take about 70 % of the engine's time.
    double airWavelengths = 0.25;
    int absorbingCells = 8;
    int farFieldInset = 3; // the near-to-far-field box's cells inside the layers
    // openEMS's energy criterion, the end of a run whose answer has not settled first. It looks
    // at the energy every 4 s, so a run stops up to 4 s after reaching it, at a time step that
    // varies from run to run: -50 dB keeps S11 within 0.03 dB from run to run.
    double endDb = -50.0;
    // The time-step limit, as time after the excitation's pulse: a run that needs more than
    // this has a resonance that holds its energy, and is not a result.
    double maxNanoseconds = 100.0;
    // A run ends once S11, continued by its resonances, changes by at most this much with where
    // the signals end, and the far field lacks at most this share (settling.h).
    double s11Tolerance = 0.002;
    double fieldTolerance = 0.005;
    // The half model beyond the mirror plane; without it, the whole can (for checking the half).
    bool mirror = true;
    // The engine held at marks of its time (pace.h), where its answer is looked at and the run
    // may end; without, it ends on its energy criterion or its limit (as the reference runs do).
    bool paced = true;
};

ModelParameters parametersFor(Quality quality);

// File names in the run's folder.
inline constexpr std::string_view kEngineFile = "can.xml";
inline constexpr std::string_view kEngineLog = "openEMS.log";
inline constexpr std::string_view kFarFieldFile = "nf2ff.xml";
// The suffix of the dumps' copies continued past the run's end (settling.h, FieldTail).
inline constexpr std::string_view kContinued = "_continued";
inline constexpr std::string_view kFarFieldOutput = "nf2ff.h5";
inline constexpr std::string_view kVoltageProbe = "port_ut1";
inline constexpr std::string_view kCurrentProbe = "port_it1";
inline constexpr std::string_view kAxisDump = "axis_E"; // openEMS adds ".h5"
inline constexpr std::string_view kFarFieldDump = "nf2ff_";

// The far field's cuts, by their roles (sim.h). A dish's cross-polar loss is largest half-way.
inline constexpr std::array<double, 3> kFarFieldPhi = {kHPlanePhi, kDiagonalPhi, kEPlanePhi};
// The field probes by the near-to-far-field box, numbered from 1, and the file that ends a run.
inline constexpr std::string_view kFieldProbe = "field_probe_";
inline constexpr std::string_view kAbortFile = "ABORT";
// The pipes that say where the engine is and hold it there (pace.h): the even marks' first.
inline constexpr std::string_view kPaceSeen = "pace_seen";
inline constexpr std::array<std::string_view, 2> kPaceHold = {"pace_even", "pace_odd"};

// A mark at which the engine is held: the window of its probes' samples, in s. The first sample
// in it is the mark's step.
struct Mark
{
    double start = 0.0;
    double end = 0.0;
};

// openEMS's Gaussian pulse: cos(2 pi f0 t) under a Gaussian, -20 dB at f0 +- fc.
struct Excitation
{
    double centre = 0.0;    // Hz
    double halfWidth = 0.0; // Hz
};

struct Model
{
    std::string engineXml;
    std::string farFieldXml;          // empty without the far field
    std::string continuedFarFieldXml; // the same on the dumps' continued copies
    // The near-to-far-field box's dumps, E and H of each face in turn (openEMS adds ".h5"); with
    // each, a dump over each of the settling rule's tiles (tileDump).
    std::vector<std::string> farFieldDumps;
    std::vector<double> dumpFrequencies;      // Hz: every frequency-domain dump's
    std::array<std::vector<double>, 3> lines; // mm
    std::int64_t cells = 0;
    std::int64_t maxTimesteps = 0;
    double timestep = 0.0; // s, the CFL limit of the smallest cells
    double endDb = 0.0;
    Excitation excitation;
    double currentFactor = 1.0; // the wire's current over the port's current probe's
    // Each field probe's face of the near-to-far-field box, by the axis normal to it: the far
    // field is made of the two components along the face.
    std::vector<int> fieldProbeNormals;
    SettlingRule settling;
    std::vector<Mark> marks;           // where the engine is held, and its answer looked at
    std::vector<double> frequencies;   // Hz, of the S11 points
    std::vector<double> patternAngles; // degrees, theta of the far-field cuts
    std::vector<std::string> warnings;
};

// The dump over the tile of the run that goes with the near-to-far-field box's dump of the name.
std::string tileDump(const std::string &name, std::size_t tile);

// The model of the setup; threads is the far-field transform's, which its input file names.
Model buildModel(const Setup &setup, const ModelParameters &parameters, int threads);

// The port's resistance and the reference of S11, ohm.
using rf::kReference;

// Whether a mode of the can has its cut-off in the range: near it the mode rings for long.
bool cutOffInRange(const Setup &setup);

// The threads openEMS runs fastest with for a model of so many cells, at most those usable.
int engineThreads(std::int64_t cells, int usable);
// The processors a run of the setup may use: the setup's most, within those this process may run
// on. The far-field transform takes them all.
int runProcessors(const Setup &setup);
// The engine's threads for a run of the setup: as engineThreads, within runProcessors.
int runThreads(const Setup &setup, std::int64_t cells);

// Throws std::invalid_argument for a geometry with problems or a range that is not positive and
// ascending.
void requireValid(const Setup &setup);

} // namespace sim
