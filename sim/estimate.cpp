#include "estimate.h"

#include "process.h"

#include "modes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sim {
namespace {

// Measured on this machine (AMD EPYC, 15 processors, shared with other runs: load 5 to 10) with
// openEMS 0.0.35, on draft models of the textbook can for 2450 MHz in a 90 mm can (a time step
// of 3.42 ps, a pulse of 2 384 steps) from 152 to 3000 mm long, and on its normal and fine ones.
//
// openEMS's peak memory: the largest resident size (/usr/bin/time -v) of `openEMS can.xml
// --engine=multithreaded --numThreads=4` was 82.4 MB for 279 000 cells, 156.4 MB for 758 880,
// 224.1 MB for 1 190 400 and 560.0 MB for 3 336 840: 156 bytes a cell over 39 MB (normal's and
// fine's models 168 and 157 bytes). The arrays of its operator, built before the engine's
// fields, set the peak.
constexpr double kEngineBytesPerCell = 170.0;
constexpr double kEngineBytes = 40e6;

// The run's folder at its end (orlenza-cli --keep, du -sb): 1.48 MB for the textbook's 279 000
// cells, 3.53 MB for 758 880 in a can 600 mm long. The near-field dumps of the far field's box,
// E and H on its six faces at two frequencies, hold most of it: 49.5, 52.9 and 56.0 bytes for
// each cell of the mesh's outer faces (25 740 cells in the textbook's, 36 232 and 57 216 in cans
// of 300 and 600 mm); each of the port's two signals 2.6 bytes a time step, written to the
// limit at most; the model, the excitation's signals, the log and the far field some 0.2 MB.
constexpr double kFolderBytesPerFaceCell = 57.0;
constexpr double kFolderBytesPerStep = 5.2;
constexpr double kFolderBytes = 0.25e6;

// The engine's time for one time step: a fixed cost of the threads' meeting at their barrier and
// a cost for each cell, fitted to whole draft runs on 4 threads: 18.6 ms a step for 279 000
// cells, 18.2 for 357 120, 23.4 for 438 960, 27.4 for 758 880, and 50.5 for 3 336 840 (66 MC/s
// over its first minute). On an idle machine the engine runs up to four times as fast (the
// textbook's draft run in 4.3 ms a step); the estimate keeps to the machine as it is shared.
constexpr double kSecondsPerStep = 15.7e-3;
constexpr double kCellsPerSecond = 96e6;

// Where the energy criterion ends a run: the excitation's pulse, and the time that the rest of
// the field's energy takes to leave the can, which grows steeply with the time T that TE11 needs
// to go to the open end and back at the excitation's centre. Fitted as pulse * (0.26 + 7.3
// (T / pulse)^3) to the draft runs of cans 152 and 300 mm long (T of 2.6 and 5.1 ns, a pulse of
// 8.15 ns). Time steps of whole runs against the estimate's: 3 567 and 3 743 for the textbook's
// draft, 7 710 and 7 469 for its normal, 12 000 and 12 034 for its fine; 4 074 and 5 054 for a
// can of 225 mm, 7 279 and 7 656 for 300 mm; one of 600 mm reached its limit of 33 213 at
// -41 dB, where the estimate is the limit.
constexpr double kDecayOfPulse = 0.26;
constexpr double kDecayOfRoundTrip = 7.3;

// TE11's group velocity in mm/s at the excitation's centre, or its top where the centre lies
// near the cut-off; a guide wavelength of the can's own constants.
double groupVelocity(const Setup &setup, const Model &model)
{
    static const calc::ConstantSet &exact = *calc::findConstantSet("exact");
    const double cutOff = calc::cutOffFrequency(calc::Mode::TE11, setup.geometry.diameter, exact);
    const double centre = model.excitation.centre * 1e-6; // MHz
    const double top = centre + model.excitation.halfWidth * 1e-6;
    constexpr double kNearCutOff = 1.05;
    const double frequency = centre > kNearCutOff * cutOff ? centre : top;
    const double ratio = std::min(cutOff / frequency, 0.99);
    return exact.speedOfLight * 1e6 * std::sqrt(1.0 - ratio * ratio);
}

} // namespace

double folderBytes(const Model &model)
{
    const auto count = [&model](std::size_t axis) {
        return static_cast<double>(model.lines[axis].size());
    };
    const double faceCells = 2.0
                             * (count(0) * count(1) + count(1) * count(2) + count(0) * count(2));
    return kFolderBytes + kFolderBytesPerStep * static_cast<double>(model.maxTimesteps)
           + (model.farFieldXml.empty() ? 0.0 : kFolderBytesPerFaceCell * faceCells);
}

Estimate estimate(const Setup &setup)
{
    requireValid(setup);
    const ModelParameters parameters = parametersFor(setup.quality);
    const Model model = buildModel(setup, parameters);
    Estimate estimate;
    estimate.cells = model.cells;
    estimate.maxTimesteps = model.maxTimesteps;
    estimate.threads = engineThreads(model.cells, usableProcessors());
    const auto cells = static_cast<double>(model.cells);
    estimate.memoryBytes = kEngineBytes + kEngineBytesPerCell * cells;
    estimate.folderBytes = folderBytes(model);
    // The limit is the excitation's pulse and so long after it.
    const double limit = static_cast<double>(model.maxTimesteps) * model.timestep;
    const double pulse = limit - parameters.maxNanoseconds * 1e-9;
    const double roundTrip = 2.0 * setup.geometry.length / groupVelocity(setup, model);
    const double decay = pulse
                         * (kDecayOfPulse + kDecayOfRoundTrip * std::pow(roundTrip / pulse, 3));
    // Past TM01's cut-off the energy near it stays in the can (the limit's warning of the model).
    static const calc::ConstantSet &exact = *calc::findConstantSet("exact");
    const double top = (model.excitation.centre + model.excitation.halfWidth) * 1e-6; // MHz
    const bool lingers = top
                         > calc::cutOffFrequency(calc::Mode::TM01, setup.geometry.diameter, exact);
    estimate.timesteps = lingers ? model.maxTimesteps
                                 : std::min(model.maxTimesteps,
                                            static_cast<std::int64_t>(
                                                    std::ceil((pulse + decay) / model.timestep)));
    const double perStep = kSecondsPerStep + cells / kCellsPerSecond;
    estimate.seconds = perStep * static_cast<double>(estimate.timesteps);
    estimate.maxSeconds = perStep * static_cast<double>(estimate.maxTimesteps);
    estimate.warnings = model.warnings;
    return estimate;
}

} // namespace sim
