// The feed's full-wave model: a can with its probe and a 50 ohm port, solved by openEMS, and what
// its output says: S11 and the input impedance over a range, the far-field cuts and the run's
// own figures. No command line and no output formats: the caller writes the results.
#pragma once

#include "s11.h"
#include "simulation_settings.h"

#include <array>
#include <complex>
#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// Lengths in mm. The can is a perfect conductor: a cylindrical wall of the inside diameter and
// the wall's thickness, closed at z = 0 and open at z = length. The probe, a round wire, enters
// through the wall at z = probeDistance and points at the axis; the port fills the wall's gap.
struct Geometry
{
    double diameter = 0.0; // inside
    double wall = 0.0;
    double length = 0.0;
    double probeLength = 0.0; // from the inside of the wall towards the axis
    double probeDistance = 0.0;
    double wire = 0.0; // the probe's diameter
};

// What does not fit, in words, with what would ("the probe, 50 mm, must be shorter than the
// radius, 45 mm"); empty for a geometry the model can take.
std::vector<std::string> geometryProblems(const Geometry &geometry);

// S11's range where none is given (MHz): kRangeMargin beyond the band (the frequency for both
// edges) either side. A can worked below TM01's cut-off is single-mode there, and its range
// then ends 2 % short of that cut-off: beyond it the can carries a second mode, whose ringing
// near its cut-off costs a run two to three times the time steps.
struct Range
{
    double lower = 0.0;
    double upper = 0.0;
};
Range defaultRange(double diameter, double bandLower, double bandUpper);

// The engine's report, about every 4 s while it runs (openEMS's own interval).
struct Progress
{
    std::int64_t timestep = 0;
    std::int64_t maxTimesteps = 0;
    double energyDb = 0.0; // the field energy against its peak, falling towards endDb
    double endDb = 0.0;    // the energy criterion
    double seconds = 0.0;  // since the engine started
    // How far S11 still moves with where the signals end, falling towards its tolerance; the
    // run ends there (infinity until the excitation is over).
    double s11Change = 0.0;
    double s11Tolerance = 0.0;
    int run = 0; // of the runs side by side, counted from 0
};

struct Setup
{
    Geometry geometry;
    // MHz: the range of the S11 results; it may reach below TE11's cut-off.
    Range s11Range;
    double patternFrequency = 0.0; // MHz: where the far field is computed
    Quality quality = kDefaultQuality;
    bool farField = true; // false skips the near-to-far-field box and transform
    // true records E along the can's axis at patternFrequency (Result::axisField).
    bool axisField = false;
    // The model and the engine's raw output are copied there (made where missing), however the
    // run ends.
    std::optional<std::string> keepFolder;
    // keepFolder opened by the caller, who keeps it open until the run has ended: the copy is
    // written through it, into the folder the caller checked. -1 opens it as the run starts.
    int keepHandle = -1;
    std::function<void(const Progress &)> progress;
    // Polled while the engine runs; once it is non-zero the engine is ended and Cancelled thrown.
    const volatile std::sig_atomic_t *stop = nullptr;
    // The most processors the run may use; 0 for all this process may run on.
    int maxThreads = 0;
};

// S11 over the range is rf's curve, simulated.
using rf::S11Point;

// A cut through the far field at the pattern frequency: theta from the axis out of the open end
// (0 degrees) round to the back (180) on both sides, as -180 to 180 degrees in one plane.
struct Cut
{
    std::vector<double> angle;       // degrees, ascending
    std::vector<double> directivity; // dBi
};

// The far field's cuts through the axis by their roles, by phi in degrees from the x-z plane: the
// plane across the probe (the feed's H-plane), the one half-way, and the plane that holds the
// probe (its E-plane).
inline constexpr double kHPlanePhi = 0.0;
inline constexpr double kDiagonalPhi = 45.0;
inline constexpr double kEPlanePhi = 90.0;

// The far field's spherical components in one cut through the axis, at patternFrequency: r * E
// for the engine's excitation (V), phases in the e^(j omega t) convention about the can's mouth
// on its axis.
struct FieldCut
{
    double phi = 0.0;          // degrees from the plane across the probe: one of the roles above
    std::vector<double> theta; // degrees from the axis, -180 to 180: negative is phi + 180
    std::vector<std::complex<double>> eTheta;
    std::vector<std::complex<double>> ePhi;
};

// The field on the can's axis, inside: the component along the probe, at patternFrequency.
struct AxisPoint
{
    double z = 0.0;             // mm from the closed end
    std::complex<double> field; // V/m for the engine's excitation
};

struct Result
{
    // 201 points over the range, ascending in frequency; where the range reaches past TM01's
    // cut-off they end 2 % below it, and a warning says so.
    std::vector<S11Point> s11;
    double patternFrequency = 0.0;
    Cut ePlane;                       // the plane of the probe and the axis
    Cut hPlane;                       // across it
    double directivityDbi = 0.0;      // the pattern's maximum
    std::vector<FieldCut> fields;     // at kHPlanePhi, kDiagonalPhi and kEPlanePhi
    std::vector<AxisPoint> axisField; // with Setup::axisField, from the closed end to the open

    // The run itself.
    std::int64_t cells = 0;
    std::int64_t timesteps = 0;
    // The field's energy at the engine's last report, which it makes every 4 s of its own time:
    // not a number where the run ended before its first.
    double energyDb = 0.0;
    double engineSeconds = 0.0;   // openEMS and nf2ff from start to end
    double farFieldSeconds = 0.0; // nf2ff's part of it
    double engineSpeed = 0.0;     // MC/s: openEMS's own figure for its time stepping
    int threads = 0;
    // What ended the run: its answer settled (S11 no longer moved with where the signals end,
    // and the far field lacked little), the field's energy fell to the criterion, or the
    // time-step limit came first.
    enum class End { Settled, Energy, Limit };
    End end = End::Limit;
    bool converged = false; // not ended by the time-step limit
    double s11Change = 0.0; // at the end, and the far field's share still lacking
    double fieldShare = 0.0;
    double s11Tolerance = 0.0; // the settling rule's bounds on them
    double fieldTolerance = 0.0;
    std::vector<std::string> warnings;
    // Why the folder of Setup::keepFolder did not receive the run, where it did not.
    std::optional<std::string> keepFailure;
};

// What a run will take, from its model, before the engine starts.
struct Estimate
{
    std::int64_t cells = 0;
    std::int64_t maxTimesteps = 0; // the limit that ends a run short of its energy criterion
    std::int64_t timesteps = 0;    // where the energy criterion is expected to end it
    int threads = 0;
    double memoryBytes = 0.0;          // openEMS's peak
    double folderBytes = 0.0;          // the run's folder under TMPDIR, at its end
    double seconds = 0.0;              // the engine's time to the expected end
    double maxSeconds = 0.0;           // and to the limit
    std::vector<std::string> warnings; // the model's, as the run's result will carry them
};

// Throws std::invalid_argument as simulate() does.
Estimate estimate(const Setup &setup);

// The bytes of memory this process may still take: what the system has available, within the
// limit of its control group; nothing where neither can be read.
std::optional<double> availableMemory();

// openEMS's executables are not on PATH: the message names the package.
struct EngineMissing : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
// The engine failed or wrote what cannot be read.
struct EngineFailed : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
// openEMS was ended by a signal (a crash): the message names it and quotes its last lines.
struct EngineCrashed : EngineFailed
{
    using EngineFailed::EngineFailed;
};
// The file system of the run's folder filled up while the run wrote it: the message names TMPDIR.
struct OutOfSpace : EngineFailed
{
    using EngineFailed::EngineFailed;
};
// The run's folder cannot be made under TMPDIR, or its file system has too little room for the
// run; nothing has run. The message names TMPDIR and says why.
struct FolderFailed : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
// The stop flag was raised; the engine has ended and the temporary folder is gone.
struct Cancelled : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// What the can's modes do to the run asked for, in words, before it starts: each cut-off in the
// range or within a few per cent of it, and a range that the default ended short of TM01's.
std::vector<std::string> rangeNotices(const Setup &setup);

// Runs the model in its own temporary folder under TMPDIR, removed on every exit. Throws
// std::invalid_argument for a geometry with problems or a range that is not positive and
// ascending, EngineMissing, FolderFailed, EngineFailed (EngineCrashed, OutOfSpace) or Cancelled.
Result simulate(const Setup &setup);

// The setups' simulations at once, each on its share of the processors, their progress told
// with the run's number; the first failure of any is thrown once all have ended.
std::vector<Result> simulateSideBySide(const std::vector<Setup> &setups);

} // namespace sim
