#include "run.h"

#include "engine_output.h"
#include "engine_xml.h"
#include "estimate.h"
#include "hdf5_file.h"
#include "number_io.h"
#include "process.h"
#include "run_folder.h"
#include "settling.h"
#include "watch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {
namespace {

// openEMS's programs, found before anything is made.
struct Programs
{
    std::string engine;
    std::optional<std::string> farField; // with the far field only
};

Programs findPrograms(const Setup &setup)
{
    const auto engine = findOnPath("openEMS");
    if (!engine)
        throw EngineMissing(engineMissing("openEMS"));
    const auto nf2ff = setup.farField ? findOnPath("nf2ff") : std::optional<std::string>();
    if (setup.farField && !nf2ff)
        throw EngineMissing(engineMissing("nf2ff"));
    return {*engine, nf2ff};
}

class Stopwatch
{
public:
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// openEMS's engines give the same fields to the last bit (measured on the textbook can's probes and
// near-field dumps, with 1 and 3 threads): on one thread its plain compressed engine, which never
// meets a barrier, ran 149 to 151 MC/s where the threaded engine ran 131 to 136 on that thread.
std::vector<std::string> engineArguments(int threads)
{
    if (threads <= 1)
        return {std::string(kEngineFile), "--engine=sse-compressed"};
    return {std::string(kEngineFile),
            "--engine=multithreaded",
            "--numThreads=" + std::to_string(threads)};
}

// The run's phase: the engine on the model in the folder, its lines read and its signals watched
// until it ends; its figures in the result.
EngineFigures runEngine(const std::string &engine,
                        const Setup &setup,
                        const Model &model,
                        const RunFolder &folder,
                        Watch &watch,
                        Result &result)
{
    const Stopwatch stopwatch;
    EngineFigures figures;
    Log log;
    std::ofstream engineLog(folder.file(kEngineLog));
    const auto onLine = [&](std::string_view line) {
        log.add(line);
        engineLog << line << '\n';
        if (!readEngineLine(line, figures) || !setup.progress)
            return;
        Progress progress;
        progress.timestep = figures.timesteps;
        progress.maxTimesteps = model.maxTimesteps;
        progress.energyDb = *figures.energyDb;
        progress.endDb = model.endDb;
        progress.seconds = stopwatch.seconds();
        progress.s11Change = watch.change();
        progress.s11Tolerance = model.settling.s11Tolerance;
        setup.progress(progress);
    };
    const auto ended = runProgram(engine,
                                  engineArguments(result.threads),
                                  folder.path(),
                                  onLine,
                                  setup.stop,
                                  [&] { watch.look(); });
    result.engineSeconds = stopwatch.seconds();
    watch.finish();
    if (ended.status != 0)
        failed("openEMS", ended, log);

    if (figures.cells > 0)
        result.cells = figures.cells;
    result.timesteps = figures.timesteps;
    result.energyDb = figures.energyDb.value_or(std::numeric_limits<double>::quiet_NaN());
    result.engineSpeed = figures.speed;
    // openEMS says it reached its limit whenever its energy criterion was not met, also when
    // told to stop.
    result.end = watch.stopped()        ? Result::End::Settled
                 : figures.limitReached ? Result::End::Limit
                                        : Result::End::Energy;
    result.converged = result.end != Result::End::Limit;
    if (result.end == Result::End::Limit) {
        const std::string energy = figures.energyDb
                                           ? "with the field's energy at "
                                                     + numberText(
                                                             std::round(*figures.energyDb * 10.0)
                                                             / 10.0)
                                                     + " dB, "
                                           : "";
        result.warnings.push_back("the run reached its limit of "
                                  + std::to_string(model.maxTimesteps) + " time steps " + energy
                                  + "short of the " + numberText(model.endDb)
                                  + " dB that ends a run: the results are not converged");
    }
    return figures;
}

// S11 from the port's signals up to where the run was ended, or to its end: the answer there,
// the signals continued by their resonances; and what the far field lacks there.
std::optional<FieldTail> readS11(const RunFolder &folder,
                                 const Model &model,
                                 Watch &watch,
                                 Result &result)
{
    const RunSignals all = watch.signals();
    for (const auto &[signal, probe] :
         {std::pair{&all.voltage, kVoltageProbe}, std::pair{&all.current, kCurrentProbe}}) {
        if (signal->time.size() < 2)
            throw EngineFailed("the engine wrote no signal to " + folder.file(probe));
        // An unstable model's fields grow until they overflow, and its energy criterion is met by
        // the not-a-number that follows.
        if (!std::all_of(signal->value.begin(), signal->value.end(), [](double value) {
                return std::isfinite(value);
            }))
            throw EngineFailed("the fields grew without bound: the model is unstable");
    }
    const RunSignals signals = watch.cut() ? signalsBefore(all, *watch.cut()) : all;
    Settling settled = settling(signals, model.settling);
    if (settled.s11.empty())
        settled.s11 = continuedResponse(signals.voltage, signals.current, model.settling);
    result.s11Change = settled.s11Change;
    result.fieldShare = settled.fieldShare;
    result.s11Tolerance = model.settling.s11Tolerance;
    result.fieldTolerance = model.settling.fieldTolerance;
    result.s11 = std::move(settled.s11);
    return watch.cut() ? settled.fieldTail : std::nullopt;
}

// openEMS's probes sample every Nyquist / 4 steps (openems.cpp, m_OverSampling), its dumps every
// so many steps that each of their frequencies has its Nyquist rate (processing.cpp,
// Processing::AddFrequency; tools/useful.cpp, CalcNyquistNum: floor(1 / (2 f dt))).
constexpr std::int64_t kProbeOverSampling = 4;

std::int64_t nyquistSteps(double frequency, double timestep)
{
    return static_cast<std::int64_t>(std::floor(1.0 / (2.0 * frequency * timestep)));
}

// The near-field dumps continued past the cut by the tail (settling.h): each with the sum of its
// tiles' times the factor of the dumps' own samples, in a copy of its own; false where the
// engine's sampling is not what it says, and the dumps stand as they are.
bool continueDumps(const RunFolder &folder,
                   const Model &model,
                   const FieldTail &tail,
                   double cut,
                   const Signal &voltage,
                   const EngineFigures &figures)
{
    const std::int64_t probeSteps = figures.nyquist / kProbeOverSampling;
    if (probeSteps < 1 || voltage.time.size() < 2 || !(figures.timestep > 0.0))
        return false;
    // The probes' times, printed to twelve digits, give the step to more than the log's six.
    const double dt = voltage.time[1] / static_cast<double>(probeSteps);
    if (std::abs(dt / figures.timestep - 1.0) > 1e-5)
        return false;
    const double pattern = model.settling.patternFrequency;
    std::int64_t every = figures.nyquist;
    for (const double frequency : model.dumpFrequencies)
        every = std::min(every, nyquistSteps(frequency, dt));
    if (every < 1)
        return false;
    const auto samples = static_cast<double>(every);
    std::vector<std::pair<long long, long long>> windows;
    for (std::size_t k = tail.first; k <= tail.last; ++k) {
        // A dump's window in steps (processing.cpp, SetProcessStartStopTime).
        const Tile &tile = model.settling.tiles[k];
        const double first = std::floor(tile.start / dt);
        const double last = std::ceil(tile.end / dt);
        windows.emplace_back(static_cast<long long>(std::ceil(first / samples)),
                             static_cast<long long>(std::floor(last / samples)));
    }
    // The engine, held at the mark's step, samples its dumps there before it sees the file that
    // ends it.
    const auto cutStep = static_cast<long long>(std::llround(cut / dt));
    const TailFactor factor = tailFactor(tail.rate,
                                         2.0 * std::numbers::pi * pattern,
                                         samples * dt,
                                         windows,
                                         cutStep / every + 1);
    for (const std::string &dump : model.farFieldDumps) {
        std::array<Array, 2> parts;
        {
            const Hdf5File file(folder.file(dump + ".h5"));
            for (std::size_t part = 0; part < parts.size(); ++part)
                parts[part] = file.dataset(std::string(kDumpField[part]));
        }
        for (std::size_t k = tail.first; k <= tail.last; ++k) {
            const Hdf5File file(folder.file(tileDump(dump, k) + ".h5"));
            const Array real = file.dataset(std::string(kDumpField[0]));
            const Array imag = file.dataset(std::string(kDumpField[1]));
            if (real.values.size() != parts[0].values.size()
                || imag.values.size() != parts[1].values.size())
                throw EngineFailed("the dumps of " + dump + " differ in size");
            for (std::size_t i = 0; i < real.values.size(); ++i) {
                const std::complex<double> added = factor(
                        std::complex<double>(real.values[i], imag.values[i]));
                parts[0].values[i] += added.real();
                parts[1].values[i] += added.imag();
            }
        }
        const std::string continued = folder.file(dump + std::string(kContinued) + ".h5");
        std::filesystem::copy_file(folder.file(dump + ".h5"),
                                   continued,
                                   std::filesystem::copy_options::overwrite_existing);
        Hdf5File file(continued, true);
        for (std::size_t part = 0; part < parts.size(); ++part)
            file.write(std::string(kDumpField[part]), parts[part].values);
    }
    return true;
}

// The far field: nf2ff on the near-field dumps, continued past the cut where a resonance still
// rings on, and its cuts read.
void readFarField(const std::string &nf2ff,
                  const Setup &setup,
                  const Model &model,
                  const RunFolder &folder,
                  const std::optional<FieldTail> &tail,
                  const std::optional<double> &cut,
                  const Signal &voltage,
                  const EngineFigures &figures,
                  Result &result)
{
    const Stopwatch stopwatch;
    const bool continued = tail && cut
                           && continueDumps(folder, model, *tail, *cut, voltage, figures);
    writeFile(folder.file(kFarFieldFile),
              continued ? model.continuedFarFieldXml : model.farFieldXml);
    Log log;
    const auto ended = runProgram(
            nf2ff,
            {std::string(kFarFieldFile)},
            folder.path(),
            [&log](std::string_view line) { log.add(line); },
            setup.stop);
    if (ended.status != 0)
        failed("nf2ff", ended, log);
    result.farFieldSeconds = stopwatch.seconds();
    result.engineSeconds += result.farFieldSeconds;
    readPattern(folder.file(kFarFieldOutput), model.patternAngles, result);
}

// The read phase: what the engine wrote, into the result.
void readResults(const Programs &programs,
                 const Setup &setup,
                 const Model &model,
                 const RunFolder &folder,
                 Watch &watch,
                 const EngineFigures &figures,
                 Result &result)
{
    const std::optional<FieldTail> tail = readS11(folder, model, watch, result);
    if (setup.axisField)
        readAxisField(folder.file(std::string(kAxisDump) + ".h5"), result);
    if (setup.farField)
        readFarField(*programs.farField,
                     setup,
                     model,
                     folder,
                     tail,
                     watch.cut(),
                     watch.signals().voltage,
                     figures,
                     result);
}

// The build phase, then the other two in the run's folder.
Result runModel(const Setup &setup, const ModelParameters &parameters, FolderReport &report)
{
    requireValid(setup);
    const Programs programs = findPrograms(setup);
    const Model model = buildModel(setup, parameters, runProcessors(setup));
    const RunFolder folder(folderBytes(model), report);
    const Keeper keeper(folder, setup, report);
    writeFile(folder.file(kEngineFile), model.engineXml);
    Result result;
    result.patternFrequency = setup.patternFrequency;
    result.cells = model.cells;
    result.threads = runThreads(setup, model.cells);
    result.warnings = model.warnings;

    Watch watch(folder, model);
    const EngineFigures figures = runEngine(programs.engine, setup, model, folder, watch, result);
    readResults(programs, setup, model, folder, watch, figures, result);
    return result;
}

} // namespace

Result simulateWith(const Setup &setup, const ModelParameters &parameters)
{
    FolderReport report;
    try {
        Result result = runModel(setup, parameters, report);
        // The kept copy is made as the run's folder goes, after the result.
        result.keepFailure = report.keepFailure;
        return result;
    } catch (const EngineFailed &) {
        if (report.fullTmpdir)
            throw OutOfSpace(*report.fullTmpdir
                             + " ran out of space during the run: free some room there, or point "
                               "TMPDIR elsewhere");
        throw;
    }
}

} // namespace sim
