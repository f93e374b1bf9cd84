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

// The engine's time: its start (the operator built, and the far field transformed after the run)
// and a cost for each cell and time step, fitted to bench_sim's grid at normal on this machine
// as it is shared (load 2 to 11): openEMS reported 128 to 155 MC/s on one thread for the 202 000
// to 272 000 cells of seven cans, 155 MC/s on two for the 73.5 mm can's 456 000; a run took
// 0.4 to 0.5 s besides. On an idle machine the engine runs a little faster, on a busy one up to
// twice as slow.
constexpr double kStartSeconds = 0.5;
constexpr double kCellsPerSecond = 130e6;

// Where a run's answer settles (settling.h): the excitation's pulse, the stretch of ring-down
// the resonances are fitted over, TE11's way to the open end and back at the frequency, and,
// where a mode's cut-off lies in the range, its ringing for as long again. Measured on eight
// draft cans of 67 to 110 mm: the pulse and 5.1 to 5.5 ns at 2450 MHz for cans clear of every
// cut-off, 10 to 14 ns for those with TM01's in their range, 32 ns for a can 2.5 % above TE11's
// cut-off whose TE11 takes 12.9 ns to the end and back; the estimate lies within 30 % of each.
constexpr double kFittedPeriods = 12.0;
constexpr double kRingingPeriods = 20.0;

// TE11's group velocity in mm/s at the frequency, held clear of zero at its cut-off.
double groupVelocity(double frequency, double diameter)
{
    const double cutOff = calc::cutOffFrequency(calc::Mode::TE11, diameter, calc::physics());
    const double ratio = std::min(cutOff / frequency, 0.99);
    return calc::physics().speedOfLight * 1e6 * std::sqrt(1.0 - ratio * ratio);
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
    const Model model = buildModel(setup, parameters, runProcessors(setup));
    Estimate estimate;
    estimate.cells = model.cells;
    estimate.maxTimesteps = model.maxTimesteps;
    estimate.threads = runThreads(setup, model.cells);
    const auto cells = static_cast<double>(model.cells);
    estimate.memoryBytes = kEngineBytes + kEngineBytesPerCell * cells;
    estimate.folderBytes = folderBytes(model);
    const double period = 1.0 / (setup.patternFrequency * 1e6);
    const double roundTrip = 2.0 * setup.geometry.length
                             / groupVelocity(setup.patternFrequency, setup.geometry.diameter);
    const double settled = model.settling.pulseEnd + kFittedPeriods * period + roundTrip
                           + (cutOffInRange(setup) ? kRingingPeriods * period : 0.0);
    estimate.timesteps = std::min(model.maxTimesteps,
                                  static_cast<std::int64_t>(std::ceil(settled / model.timestep)));
    const double perStep = cells / kCellsPerSecond;
    estimate.seconds = kStartSeconds + perStep * static_cast<double>(estimate.timesteps);
    estimate.maxSeconds = kStartSeconds + perStep * static_cast<double>(estimate.maxTimesteps);
    estimate.warnings = model.warnings;
    return estimate;
}

} // namespace sim
