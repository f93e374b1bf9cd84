#include "sim.h"

#include "estimate.h"
#include "hdf5_file.h"
#include "model.h"
#include "number_io.h"
#include "port.h"
#include "process.h"
#include "settling.h"

#include "number_text.h"

#include <stdlib.h> // mkdtemp
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string_view>
#include <system_error>

namespace sim {
namespace {

constexpr double kPi = std::numbers::pi;

// A length for a message, with the decimals that tell it from 0: "0.001 mm", not "0 mm".
std::string mm(double value)
{
    constexpr int kDecimals = 2;
    constexpr int kMostDecimals = 15;
    int decimals = kDecimals;
    while (decimals < kMostDecimals && value != 0.0 && std::isfinite(value)
           && decimalText(value, decimals) == "0")
        ++decimals;
    return decimalText(value, decimals) + " mm";
}

// A size for a message.
std::string byteText(double bytes)
{
    std::string text;
    calc::text::appendBytes(text, bytes, ".");
    return text;
}

// What the run's folder saw that its caller reports: a file system that filled up, or a kept
// copy that failed.
struct FolderReport
{
    std::optional<std::string> fullTmpdir; // TMPDIR as named in messages, where it filled up
    std::optional<std::string> keepFailure;
};

// The bytes that those who are not root may still write where the path lies.
std::optional<double> freeBytes(const std::string &path)
{
    struct statvfs status = {};
    if (::statvfs(path.c_str(), &status) != 0)
        return std::nullopt;
    return static_cast<double>(status.f_bavail) * static_cast<double>(status.f_frsize);
}

// The run's own folder under TMPDIR, gone with this object. Made only where TMPDIR has room for
// what the run is expected to write; where the run fails while the file system is (nearly)
// full, the report says so, for that is why.
class RunFolder
{
public:
    RunFolder(double neededBytes, FolderReport &report)
        : m_report(report)
        , m_needed(neededBytes)
        , m_exceptions(std::uncaught_exceptions())
    {
        const char *tmp = std::getenv("TMPDIR");
        const bool set = tmp != nullptr && *tmp != '\0';
        m_tmpdir = set ? tmp : "/tmp";
        m_named = "TMPDIR (" + m_tmpdir + (set ? ")" : ", as TMPDIR is not set)");
        std::string pattern = m_tmpdir + "/orlenza-sim-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw FolderFailed(m_named + " cannot hold the run's folder: cannot make "
                               + pattern.substr(0, pattern.size() - 6)
                               + "...: " + std::strerror(errno));
        m_path = pattern;
        const auto free = freeBytes(m_path);
        if (free && *free < neededBytes) {
            remove();
            throw FolderFailed(m_named + " has " + byteText(*free) + " free, and the run writes "
                               + "about " + byteText(neededBytes)
                               + " there: free some room, or point TMPDIR elsewhere");
        }
    }
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;
    ~RunFolder()
    {
        // A failure with the file system full: whatever failed, that is the reason. Its last
        // file is one the engine could not write, rarely more than a quarter of its output.
        constexpr double kFullMargin = 1 << 20;
        if (std::uncaught_exceptions() > m_exceptions) {
            const auto free = freeBytes(m_path);
            if (free && *free < std::max(kFullMargin, 0.25 * m_needed))
                m_report.fullTmpdir = m_named;
        }
        remove();
    }
    const std::string &path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }

private:
    void remove() const
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }

    FolderReport &m_report;
    double m_needed;
    int m_exceptions;
    std::string m_tmpdir;
    std::string m_named;
    std::string m_path;
};

void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file.flush())
        throw EngineFailed("cannot write " + path + ": " + std::strerror(errno));
}

// The last lines of a program's output, for a failure's message.
class Log
{
public:
    void add(std::string_view line)
    {
        m_lines.emplace_back(line);
        if (m_lines.size() > kKept)
            m_lines.pop_front();
    }
    std::string tail() const
    {
        std::string text;
        for (const std::string &line : m_lines)
            text += "\n  " + line;
        return text;
    }

private:
    static constexpr std::size_t kKept = 8;
    std::deque<std::string> m_lines;
};

// A program's ending that is not success, in words with its last lines: a signal is a crash.
[[noreturn]] void failed(std::string_view program, int status, const Log &log)
{
    const std::string name(program);
    if (const auto signal = endingSignal(status)) {
        const std::string tail = log.tail();
        // What the C++ runtime prints before it aborts on an allocation that failed.
        const bool memory = tail.find("bad_alloc") != std::string::npos;
        throw EngineCrashed(name + (memory ? " ran out of memory and crashed (" : " crashed (")
                            + signalName(*signal) + "); its last lines:" + tail);
    }
    throw EngineFailed(name + " ended with status " + std::to_string(status) + ":" + log.tail());
}

// The number after the label up to the next blank, or nothing.
std::optional<double> numberAfter(std::string_view line, std::string_view label)
{
    const auto at = line.find(label);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = line.substr(at + label.size());
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    const auto end = rest.find_first_of(" (|d");
    return readEngineNumber(rest.substr(0, end));
}

struct EngineFigures
{
    std::int64_t cells = 0;
    std::int64_t timesteps = 0;
    std::optional<double> energyDb; // none before the engine's first report
    double speed = 0.0;
    bool limitReached = false;
};

void readEngineLine(std::string_view line,
                    EngineFigures &figures,
                    const Setup &setup,
                    const Model &model,
                    const Settling &settled,
                    double seconds)
{
    // "[@ 4s] Timestep: 148 || Speed: 3.8 MC/s (2.771e-02 s/TS) || Energy: ~2.1e-09 (-12.34dB)"
    if (line.rfind("[@", 0) == 0) {
        const auto timestep = numberAfter(line, "Timestep:");
        const auto energy = numberAfter(line, "(-");
        if (!timestep || !energy)
            return;
        figures.timesteps = static_cast<std::int64_t>(*timestep);
        figures.energyDb = -*energy;
        if (setup.progress) {
            Progress progress;
            progress.timestep = figures.timesteps;
            progress.maxTimesteps = model.maxTimesteps;
            progress.energyDb = *figures.energyDb;
            progress.endDb = model.endDb;
            progress.seconds = seconds;
            progress.s11Change = settled.s11Change;
            progress.s11Tolerance = model.settling.s11Tolerance;
            setup.progress(progress);
        }
        return;
    }
    // "FDTD simulation size: 71x73x84 --> 435372 FDTD cells"
    if (line.rfind("FDTD simulation size:", 0) == 0) {
        if (const auto cells = numberAfter(line, "-->"))
            figures.cells = static_cast<std::int64_t>(*cells);
        return;
    }
    // "Time for 3000 iterations with 105903.00 cells : 61.44 sec", then "Speed: 5.17 MCells/s"
    if (line.rfind("Time for ", 0) == 0) {
        if (const auto steps = numberAfter(line, "Time for "))
            figures.timesteps = static_cast<std::int64_t>(*steps);
        return;
    }
    if (line.rfind("Speed: ", 0) == 0) {
        if (const auto speed = numberAfter(line, "Speed:"))
            figures.speed = *speed;
        return;
    }
    if (line.find("Max. number of timesteps was reached") != std::string_view::npos)
        figures.limitReached = true;
}

std::string engineMissing(std::string_view program)
{
    const std::string name = program == "openEMS" ? "openEMS" : "openEMS's " + std::string(program);
    return name + " is not installed (or not on PATH): install the package openems";
}

// The radiation intensity at radius 1 m over the power through the box is the directivity over
// 4 pi, in the cuts asked for: phi = 0 and 90 degrees, theta over the model's angles.
void readPattern(const std::string &path, const std::vector<double> &angles, Result &result)
{
    const Hdf5File file(path);
    const double radiated = file.attribute("/nf2ff", "Prad").at(0);
    const Array intensity = file.dataset("/nf2ff/P_rad/FD/f0");
    const std::size_t count = angles.size();
    if (intensity.dimensions.size() != 2 || intensity.dimensions[0] != 2
        || intensity.dimensions[1] != count || !(radiated > 0.0))
        throw EngineFailed("the far field in " + path + " is not the two cuts asked for");
    result.directivityDbi = -std::numeric_limits<double>::infinity();
    // phi = 0 is the x-z plane, across the probe; phi = 90 degrees holds it.
    for (std::size_t plane = 0; plane < 2; ++plane) {
        Cut &cut = plane == 0 ? result.hPlane : result.ePlane;
        for (std::size_t i = 0; i < count; ++i) {
            const double u = intensity.values[plane * count + i];
            const double dbi = 10.0 * std::log10(std::max(4.0 * kPi * u / radiated, 1e-30));
            cut.angle.push_back(angles[i]);
            cut.directivity.push_back(dbi);
            result.directivityDbi = std::max(result.directivityDbi, dbi);
        }
    }
}

void readAxisField(const std::string &path, Result &result)
{
    const Hdf5File file(path);
    const Array z = file.dataset("/Mesh/z");
    const Array real = file.dataset("/FieldData/FD/f0_real");
    const Array imag = file.dataset("/FieldData/FD/f0_imag");
    const std::size_t count = z.values.size();
    if (real.values.size() != 3 * count || imag.values.size() != 3 * count)
        throw EngineFailed("the field in " + path + " is not a line along the axis");
    // The dump's mesh is in metres; [component][z] with x and y one line each.
    for (std::size_t i = 0; i < count; ++i)
        result.axisField.push_back(
                {z.values[i] * 1e3, {real.values[count + i], imag.values[count + i]}});
}

// How often the run's signals are read again while the engine runs, and how much more signal
// there must be for its answer to be looked at again: a few per cent of a typical run's time.
constexpr double kLookSeconds = 0.5;
constexpr double kLookBackShare = 0.25; // of the rule's look-back

// The signals as the engine writes them, and whether the answer has settled; once it has, the
// engine is told to stop through the file it looks for after every few steps.
class Watch
{
public:
    Watch(const RunFolder &folder, const Model &model)
        : m_folder(folder)
        , m_model(model)
        , m_voltage(folder.file(kVoltageProbe))
        , m_current(folder.file(kCurrentProbe))
    {
        for (std::size_t i = 1; i <= model.fieldProbeNormals.size(); ++i)
            m_fields.emplace_back(folder.file(std::string(kFieldProbe) + std::to_string(i)));
    }

    void look(double seconds)
    {
        if (m_stopped || seconds < m_lastLook + kLookSeconds)
            return;
        m_lastLook = seconds;
        update();
        const RunSignals signals = this->signals();
        if (signals.voltage.time.empty() || signals.current.time.empty())
            return;
        const double end = std::min(signals.voltage.time.back(), signals.current.time.back());
        if (end < m_lastEnd + kLookBackShare * m_model.settling.lookBack)
            return;
        m_lastEnd = end;
        m_settling = settling(signals, m_model.settling);
        // Twice in a row: one fit of the resonances may agree with its look-backs by chance.
        const bool twice = m_settling.settled && m_settledBefore;
        m_settledBefore = m_settling.settled;
        if (twice) {
            std::ofstream(m_folder.file(kAbortFile)) << "settled\n";
            m_stopped = true;
        }
    }

    void update()
    {
        m_voltage.update();
        m_current.update();
        for (ProbeFile &field : m_fields)
            field.update();
    }

    // The field probes' components along their faces.
    RunSignals signals() const
    {
        RunSignals signals;
        if (m_voltage.signals().size() == 1)
            signals.voltage = m_voltage.signals().front();
        if (m_current.signals().size() == 1) {
            signals.current = m_current.signals().front();
            for (double &value : signals.current.value)
                value *= m_model.currentFactor;
        }
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            const std::vector<Signal> &components = m_fields[i].signals();
            for (std::size_t axis = 0; axis < components.size(); ++axis)
                if (static_cast<int>(axis) != m_model.fieldProbeNormals[i])
                    signals.fields.push_back(components[axis]);
        }
        return signals;
    }

    const Settling &last() const { return m_settling; }
    bool stopped() const { return m_stopped; }

private:
    const RunFolder &m_folder;
    const Model &m_model;
    ProbeFile m_voltage;
    ProbeFile m_current;
    std::vector<ProbeFile> m_fields;
    Settling m_settling{false, std::numeric_limits<double>::infinity(), 0.0, {}};
    bool m_settledBefore = false; // at the look before
    double m_lastLook = -kLookSeconds;
    double m_lastEnd = 0.0;
    bool m_stopped = false;
};

void keep(const RunFolder &folder, const std::string &destination)
{
    std::error_code error;
    std::filesystem::create_directories(destination, error);
    std::filesystem::copy(folder.path(),
                          destination,
                          std::filesystem::copy_options::recursive
                                  | std::filesystem::copy_options::overwrite_existing,
                          error);
    if (error)
        throw EngineFailed("cannot keep the run in " + destination + ": " + error.message());
}

} // namespace

std::vector<std::string> geometryProblems(const Geometry &g)
{
    std::vector<std::string> problems;
    const std::pair<const char *, double> sizes[] = {{"the inside diameter", g.diameter},
                                                     {"the wall", g.wall},
                                                     {"the can's length", g.length},
                                                     {"the probe's length", g.probeLength},
                                                     {"the probe's distance from the closed end",
                                                      g.probeDistance},
                                                     {"the wire", g.wire}};
    bool positive = true;
    for (const auto &[name, value] : sizes) {
        if (!(value > 0.0) || !std::isfinite(value)) {
            problems.push_back(std::string(name) + ", " + mm(value) + ", must be more than 0 mm");
            positive = false;
        }
    }
    if (!positive)
        return problems;

    const double radius = 0.5 * g.diameter;
    if (g.probeLength >= radius)
        problems.push_back("the probe, " + mm(g.probeLength) + ", must be shorter than the radius, "
                           + mm(radius));
    if (g.wire >= g.probeLength)
        problems.push_back("the wire, " + mm(g.wire)
                           + " thick, must be thinner than the probe is long, " + mm(g.probeLength));
    if (g.probeDistance >= g.length)
        problems.push_back("the probe's distance from the closed end, " + mm(g.probeDistance)
                           + ", must be less than the can's length, " + mm(g.length));
    else if (g.probeDistance - 0.5 * g.wire <= 0.0)
        problems.push_back("the probe's distance from the closed end, " + mm(g.probeDistance)
                           + ", leaves no room for the wire: it must be more than half the wire, "
                           + mm(0.5 * g.wire));
    else if (g.probeDistance + 0.5 * g.wire >= g.length)
        problems.push_back("the probe's distance from the closed end, " + mm(g.probeDistance)
                           + ", leaves no room for the wire before the open end: it must be less "
                             "than "
                           + mm(g.length - 0.5 * g.wire));
    if (g.wall > 0.1 * g.diameter)
        problems.push_back("the wall, " + mm(g.wall)
                           + ", must be thinner than a tenth of the inside "
                             "diameter, "
                           + mm(0.1 * g.diameter));
    return problems;
}

void requireValid(const Setup &setup)
{
    const auto problems = geometryProblems(setup.geometry);
    if (!problems.empty())
        throw std::invalid_argument(problems.front());
    if (!(setup.lower > 0.0) || !(setup.upper >= setup.lower) || !(setup.patternFrequency > 0.0))
        throw std::invalid_argument("the range must be positive and ascending, and the pattern's "
                                    "frequency positive");
}

namespace {

Result runModel(const Setup &setup, const ModelParameters &parameters, FolderReport &report)
{
    requireValid(setup);

    const auto engine = findOnPath("openEMS");
    if (!engine)
        throw EngineMissing(engineMissing("openEMS"));
    const auto nf2ff = setup.farField ? findOnPath("nf2ff") : std::optional<std::string>();
    if (setup.farField && !nf2ff)
        throw EngineMissing(engineMissing("nf2ff"));

    const Model model = buildModel(setup, parameters);
    const RunFolder folder(folderBytes(model), report);
    // Whatever way this ends, a folder asked for keeps what the run wrote.
    struct Keeper
    {
        const RunFolder &folder;
        const std::optional<std::string> &destination;
        FolderReport &report;
        ~Keeper()
        {
            if (destination) {
                try {
                    keep(folder, *destination);
                } catch (const EngineFailed &failed) {
                    report.keepFailure = failed.what();
                }
            }
        }
    };
    const Keeper keeper{folder, setup.keepFolder, report};
    Result result;
    result.patternFrequency = setup.patternFrequency;
    result.cells = model.cells;
    result.threads = runThreads(setup, model.cells);
    result.warnings = model.warnings;

    writeFile(folder.file(kEngineFile), model.engineXml);

    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    EngineFigures figures;
    Log log;
    std::ofstream engineLog(folder.file(kEngineLog));
    Watch watch(folder, model);
    const int status = runProgram(
            *engine,
            {std::string(kEngineFile),
             "--engine=multithreaded",
             "--numThreads=" + std::to_string(result.threads)},
            folder.path(),
            [&](std::string_view line) {
                log.add(line);
                engineLog << line << '\n';
                readEngineLine(line, figures, setup, model, watch.last(), seconds());
            },
            setup.stop,
            [&] { watch.look(seconds()); });
    result.engineSeconds = seconds();
    if (status != 0)
        failed("openEMS", status, log);

    if (figures.cells > 0)
        result.cells = figures.cells;
    result.timesteps = figures.timesteps;
    result.energyDb = figures.energyDb.value_or(0.0);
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

    watch.update();
    const RunSignals signals = watch.signals();
    for (const auto &[signal, probe] :
         {std::pair{&signals.voltage, kVoltageProbe}, std::pair{&signals.current, kCurrentProbe}}) {
        if (signal->time.size() < 2)
            throw EngineFailed("the engine wrote no signal to " + folder.file(probe));
        // An unstable model's fields grow until they overflow, and its energy criterion is met by
        // the not-a-number that follows.
        if (!std::all_of(signal->value.begin(), signal->value.end(), [](double value) {
                return std::isfinite(value);
            }))
            throw EngineFailed("the fields grew without bound: the model is unstable");
    }
    // A settled run's answer is the one that agreed with its look-backs.
    Settling settled = watch.stopped() ? watch.last() : settling(signals, model.settling);
    if (settled.s11.empty())
        settled.s11 = continuedResponse(signals.voltage, signals.current, model.settling);
    result.s11Change = settled.s11Change;
    result.fieldShare = settled.fieldShare;
    result.s11 = std::move(settled.s11);
    if (setup.axisField)
        readAxisField(folder.file(std::string(kAxisDump) + ".h5"), result);

    if (setup.farField) {
        writeFile(folder.file(kFarFieldFile), model.farFieldXml);
        Log farLog;
        const auto farStart = std::chrono::steady_clock::now();
        const int farStatus = runProgram(
                *nf2ff,
                {std::string(kFarFieldFile)},
                folder.path(),
                [&farLog](std::string_view line) { farLog.add(line); },
                setup.stop);
        if (farStatus != 0)
            failed("nf2ff", farStatus, farLog);
        result.engineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now()
                                                              - farStart)
                                        .count();
        readPattern(folder.file(kFarFieldOutput), model.patternAngles, result);
    }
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

Result simulate(const Setup &setup)
{
    return simulateWith(setup, parametersFor(setup.quality));
}

} // namespace sim
