#include "run.h"

#include "engine_output.h"
#include "estimate.h"
#include "number_io.h"
#include "process.h"
#include "run_folder.h"
#include "settling.h"
#include "watch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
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
void runEngine(const std::string &engine,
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
}

// S11 from the port's signals up to where the run was ended, or to its end: the answer there,
// the signals continued by their resonances.
void readS11(const RunFolder &folder, const Model &model, Watch &watch, Result &result)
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
}

// The far field: nf2ff on the near-field dumps, and its cuts read.
void readFarField(const std::string &nf2ff,
                  const Setup &setup,
                  const Model &model,
                  const RunFolder &folder,
                  Result &result)
{
    writeFile(folder.file(kFarFieldFile), model.farFieldXml);
    Log log;
    const Stopwatch stopwatch;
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
                 Result &result)
{
    readS11(folder, model, watch, result);
    if (setup.axisField)
        readAxisField(folder.file(std::string(kAxisDump) + ".h5"), result);
    if (setup.farField)
        readFarField(*programs.farField, setup, model, folder, result);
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
    runEngine(programs.engine, setup, model, folder, watch, result);
    readResults(programs, setup, model, folder, watch, result);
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
