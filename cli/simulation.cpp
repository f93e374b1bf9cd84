#include "simulation.h"
#include "options.h"
#include "simulation_files.h"
#include "simulation_writers.h"

#include "answer.h"
#include "calculation.h"
#include "failure.h"
#include "notices.h"
#include "output.h"
#include "output_file.h"
#include "row.h"
#include "writing.h"

#include "checks.h"
#include "fit.h"
#include "number_text.h"
#include "pattern_file.h"
#include "run_progress.h"
#include "s11.h"
#include "sim.h"
#include "touchstone.h"
#include "trim.h"
#include "tune.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace cli {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal)
{
    stopSignal = signal;
}

// SIGINT, SIGTERM and SIGHUP (the terminal closed) raise the stop flag while the engine runs, so
// that it is ended and its folder removed; the previous handlers come back after.
class StopSignals
{
public:
    explicit StopSignals(const std::optional<std::string> &kept)
        : m_kept(kept)
    {
        stopSignal = 0;
        struct sigaction action = {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &action, &m_previous[i]);
    }
    ~StopSignals()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Where a signal came: the exit code of a program it ended, 130, 143 or 129.
    void check() const
    {
        if (stopSignal != 0)
            interrupted(stopSignal);
    }
    [[noreturn]] void interrupted(int signal) const
    {
        throw Failure{kSignalExitBase + signal,
                      m_kept ? "interrupted: the simulation has ended; its files so far are kept "
                               "in " + *m_kept
                             : "interrupted: the simulation has ended, and its files are removed"};
    }

private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    std::optional<std::string> m_kept;
    std::array<struct sigaction, kSignals.size()> m_previous{};
};

// SIGPIPE ignored while it lives, so that a closed pipe is a write that fails, and the files and
// messages that come after it are not lost.
class IgnoredPipeSignal
{
public:
    IgnoredPipeSignal()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &m_previous);
        sigset_t blocked;
        m_blocked = pthread_sigmask(SIG_BLOCK, nullptr, &blocked) == 0
                    && sigismember(&blocked, SIGPIPE) == 1;
    }
    ~IgnoredPipeSignal() { sigaction(SIGPIPE, &m_previous, nullptr); }
    IgnoredPipeSignal(const IgnoredPipeSignal &) = delete;
    IgnoredPipeSignal &operator=(const IgnoredPipeSignal &) = delete;

    // Whether the signal would have ended the program: not where the caller ignores or blocks it.
    bool wouldHaveEnded() const
    {
        return (m_previous.sa_flags & SA_SIGINFO) == 0 && m_previous.sa_handler == SIG_DFL
               && !m_blocked;
    }

private:
    struct sigaction m_previous = {};
    bool m_blocked = false;
};

// Ends the program by SIGPIPE, silently, as a Unix tool ends whose reader has left: exit status
// 141 in the shell.
[[noreturn]] void endByClosedPipe()
{
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    std::_Exit(kSignalExitBase + SIGPIPE);
}

// A line on standard error, redrawn in place, where it is a terminal.
class ProgressBar
{
public:
    explicit ProgressBar(std::FILE *err)
        : m_err(err)
        , m_shown(isatty(fileno(err)) == 1)
    { }
    ~ProgressBar() { clear(); }
    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;

    // The engine's time that the model's estimate expects, for the time left until the energy's
    // fall tells it.
    void expect(double seconds) { m_runs.expect(seconds); }

    void simulations(int first, int last, int atMost)
    {
        m_runs.restart();
        m_prefix = (first == last ? "simulation " + std::to_string(first)
                                  : "simulations " + std::to_string(first) + " to "
                                            + std::to_string(last))
                   + " of at most " + std::to_string(atMost) + ": ";
    }

    void update(const sim::Progress &progress)
    {
        if (!m_shown)
            return;
        m_runs.update(progress);
        // Side by side, the bar follows the run with the most time left.
        const sim::Progress &shown = m_runs.shown();
        constexpr int kWidth = 24;
        const int filled = static_cast<int>(m_runs.done() * kWidth);
        std::string line = "\r" + m_prefix + "["
                           + std::string(static_cast<std::size_t>(filled), '#')
                           + std::string(static_cast<std::size_t>(kWidth - filled), '-') + "] step "
                           + std::to_string(shown.timestep) + ", energy ";
        calc::text::appendRounded(line, shown.energyDb, 1, ".");
        line += " of ";
        calc::text::appendRounded(line, shown.endDb, 0, ".");
        line += " dB";
        if (std::isfinite(shown.s11Change)) {
            line += ", S11 moving ";
            calc::text::appendRounded(line, shown.s11Change, 4, ".");
            line += " of ";
            calc::text::appendRounded(line, shown.s11Tolerance, 4, ".");
        }
        line += ", ";
        calc::text::appendRounded(line, shown.seconds, 0, ".");
        line += " s";
        const double left = m_runs.left();
        if (left > 0.0 && std::isfinite(left)) {
            line += ", about ";
            calc::text::appendRounded(line, left, 0, ".");
            line += " s left";
        }
        line += "\x1b[K";
        std::fputs(line.c_str(), m_err);
        std::fflush(m_err);
        m_drawn = true;
    }

    void clear()
    {
        if (m_drawn)
            std::fputs("\r\x1b[K", m_err);
        m_drawn = false;
    }

private:
    std::FILE *m_err;
    bool m_shown;
    bool m_drawn = false;
    std::string m_prefix;
    answer::RunProgress m_runs;
};

std::string cellCount(std::int64_t cells)
{
    return answer::cellCount(cells, ".");
}

std::string duration(double seconds)
{
    return answer::duration(seconds, ".");
}

// A size in bytes for a message: "820 kB", "1.5 MB", "190 GB".
std::string bytes(double value)
{
    std::string text;
    calc::text::appendBytes(text, value, ".");
    return text;
}

// What a run may take before it starts: its cells within --max-cells, or its memory within what
// the machine has free.
class SizeLimit
{
public:
    explicit SizeLimit(const Request &request)
        : m_cells(request.simulation.maxCells)
        , m_memory(m_cells ? std::nullopt : sim::availableMemory())
    { }

    bool fits(const sim::Estimate &estimate) const
    {
        if (m_cells)
            return estimate.cells <= *m_cells;
        return !m_memory || estimate.memoryBytes <= *m_memory;
    }

    // "4.0 × 10⁹ cells and 680 GB of memory, more than the 21 GB free"
    std::string need(const sim::Estimate &estimate) const
    {
        if (m_cells)
            return cellCount(estimate.cells) + " cells, more than " + option::kMaxCells + " "
                   + std::to_string(*m_cells);
        return cellCount(estimate.cells) + " cells and " + bytes(estimate.memoryBytes)
               + " of memory, more than the " + bytes(m_memory.value_or(0.0)) + " free";
    }

    // "fits", "fits in 21 GB"
    std::string fitting() const
    {
        if (m_cells)
            return "fits in " + std::to_string(*m_cells) + " cells";
        return "fits in " + bytes(m_memory.value_or(0.0));
    }

    bool byCells() const { return m_cells.has_value(); }

private:
    std::optional<std::int64_t> m_cells;
    std::optional<double> m_memory;
};

// The largest value from low to high for which the setup, changed by set, fits; low fits.
template<class Set>
double largestFitting(
        const sim::Setup &setup, const SizeLimit &limit, double low, double high, Set set)
{
    constexpr int kHalvings = 40;
    for (int i = 0; i < kHalvings && high - low > 1e-3 * low; ++i) {
        const double middle = 0.5 * (low + high);
        sim::Setup trial = setup;
        set(trial, middle);
        (limit.fits(sim::estimate(trial)) ? low : high) = middle;
    }
    return low;
}

// The value rounded down to two significant digits: "about 9100 MHz", not "about 9137.2".
double roundedDown(double value)
{
    const double scale = std::pow(10.0, std::floor(std::log10(value)) - 1.0);
    return std::floor(value / scale) * scale;
}

// Whether the setup, changed by set to the value, fits.
template<class Set>
bool fitsWith(const sim::Setup &setup, const SizeLimit &limit, double value, Set set)
{
    sim::Setup trial = setup;
    set(trial, value);
    return sim::geometryProblems(trial.geometry).empty() && limit.fits(sim::estimate(trial));
}

// A simulation, a tuning or a trim, from the request to its answer and its files.
class SimulationRun
{
public:
    SimulationRun(const Request &request, std::FILE *out, std::FILE *err)
        : m_request(request)
        , m_out(out)
        , m_err(err)
        , m_progress(err)
    { }

    int run()
    {
        const int code = answer();
        // As a Unix tool does, once every file is written and everything told.
        if (m_readerLeft)
            endByClosedPipe();
        return code;
    }

private:
    // The run, its answer on standard output and its files, with the exit code.
    int answer()
    {
        Subject subject = textbook();
        // A measurement that cannot be read costs no run.
        subject.measured = measured();
        sim::Setup setup = setupFor(subject.geometry);
        if (subject.measured)
            checkMeasuredRange(*subject.measured, setup.s11Range);
        const sim::Estimate estimate = sizedUp(setup);
        // Every output is opened, or made, before the engine starts.
        const Request::Simulation &given = m_request.simulation;
        std::optional<OutputFile> plot;
        if (given.plot)
            plot.emplace(option::kPlot, *given.plot);
        std::optional<OutputFile> patternOut;
        if (m_request.patternOut)
            patternOut.emplace(option::kPatternOut, *m_request.patternOut);
        std::optional<OutputFile> touchstone;
        if (given.touchstone)
            touchstone.emplace(option::kTouchstone, *given.touchstone);
        std::optional<KeptFolder> kept;
        if (given.keep) {
            kept.emplace(*given.keep);
            requireRoom(*kept, estimate);
            setup.keepHandle = kept->handle();
        }
        tellBefore(subject, setup, estimate);
        m_progress.expect(estimate.seconds);

        Sink sink(m_out);
        AfterTheRun after;
        const auto runWarnings = [&](const sim::Result &result) {
            for (const std::string &warning : result.warnings)
                if (std::find(estimate.warnings.begin(), estimate.warnings.end(), warning)
                    == estimate.warnings.end())
                    after.warnings.push_back(warning);
            if (result.keepFailure)
                after.lateFailures.push_back(option::kKeep + ": " + *result.keepFailure);
        };
        const auto onRound = [this](int first, int last, int atMost) {
            m_progress.simulations(first, last, atMost);
        };
        const auto writer = makeSimulationWriter(m_request.format, writerSettings(m_request), sink);
        {
            const StopSignals signals(given.keep);
            translatingEngineFailures(signals, [&] {
                if (m_request.task == Task::Tune) {
                    const sim::TuneResult result = sim::tune({setup,
                                                              {m_request.lower, m_request.upper},
                                                              sim::kTuneSimulations,
                                                              onRound});
                    m_progress.clear();
                    signals.check();
                    after.converged = result.textbookResult.converged
                                      && result.bestResult.converged;
                    Subject tuned = subject;
                    tuned.geometry = result.best;
                    writer->tuning(subject, tuned, result);
                    if (plot)
                        after.plotText = plotOf(m_request, tuned, result.bestResult);
                    if (touchstone)
                        after.touchstoneText = touchstoneOf(given.quality, tuned, result.bestResult);
                    runWarnings(result.textbookResult);
                    runWarnings(result.bestResult);
                    return;
                }
                sim::Result result;
                if (m_request.task == Task::Trim) {
                    sim::TrimAnswer answer = sim::trimBuiltFeed(
                            {setup,
                             subject.frequency,
                             subject.measured->measurement.s11,
                             onRound,
                             {m_request.lower, m_request.upper}});
                    for (const sim::Result &other : answer.others) {
                        after.converged = after.converged && other.converged;
                        runWarnings(other);
                    }
                    result = answer.result;
                    // CSV and Touchstone hold S11 alone: the advice, and what the fit blames
                    // and was made over (a cable among it), go where messages go.
                    if (m_request.format == Format::Csv || m_request.format == Format::S1p) {
                        after.advice.push_back("trim: " + trimAdvice(answer, "."));
                        if (answer.trim.verdict != sim::TrimVerdict::NoFit)
                            after.advice.push_back("trim: " + trimBlame(answer, "."));
                        after.advice.push_back("trim: " + trimFitBasis(answer, "."));
                    }
                    subject.measured->trim = std::move(answer);
                } else {
                    onRound(1, 1, 1);
                    result = sim::simulate(setup);
                }
                m_progress.clear();
                signals.check();
                after.converged = after.converged && result.converged;
                const Subject withFeed = onDish(subject, result);
                writer->simulation(withFeed, result);
                if (plot)
                    after.plotText = plotOf(m_request, withFeed, result);
                if (touchstone)
                    after.touchstoneText = touchstoneOf(given.quality, withFeed, result);
                if (patternOut && withFeed.feed)
                    after.patternOutText = patternText(withFeed.feed->pattern);
                runWarnings(result);
            });
        }
        after.answerFailure = writer->failure();
        return finish(sink, {plot, touchstone, patternOut}, after);
    }

    // The engine's failures as the command line's exit codes; a cancelled run as the signal's.
    template<class Work>
    void translatingEngineFailures(const StopSignals &signals, Work work)
    {
        try {
            work();
        } catch (const sim::EngineMissing &missing) {
            throw Failure{kEngineMissing, missing.what()};
        } catch (const sim::FolderFailed &failed) {
            throw Failure{kCannotCreate, failed.what()};
        } catch (const sim::Cancelled &) {
            m_progress.clear();
            signals.check();
            signals.interrupted(SIGINT);
        } catch (const sim::OutOfSpace &full) {
            throw Failure{kIoError, full.what()};
        } catch (const sim::EngineCrashed &crashed) {
            throw Failure{kSoftwareError, crashed.what()};
        } catch (const sim::EngineFailed &failed) {
            throw Failure{kSoftwareError, "the simulation failed: " + std::string(failed.what())};
        }
    }

    // What the run's notices and warnings say before it starts, and a long run's duration.
    void tellBefore(const Subject &subject, const sim::Setup &setup, const sim::Estimate &estimate)
    {
        for (const std::string &notice : subject.notices)
            writeMessage(m_err, "notice: " + notice);
        for (const std::string &notice : sim::rangeNotices(setup))
            writeMessage(m_err, "notice: " + notice);
        for (const std::string &warning : estimate.warnings)
            writeMessage(m_err, "warning: " + warning);
        tellDuration(estimate);
    }

    // The measurement of --measured, read and checked; its notices told.
    std::optional<Measured> measured() const
    {
        const std::optional<std::string> &file = m_request.simulation.measured;
        if (!file)
            return std::nullopt;
        rf::MeasurementRead read = rf::readMeasurement(*file);
        // Standard input by its name, in the answer and in every message.
        const std::string shown = *file == rf::kStandardInput ? "standard input" : *file;
        if (const auto *error = std::get_if<rf::TextError>(&read))
            throw fileFailure(*error, shown);
        Measured measured{shown, std::get<rf::Measurement>(std::move(read)), std::nullopt};
        const std::string where = option::kMeasured + " " + shown + ": ";
        // What is asked of it, before the run: a best match has its lowest point between two.
        const std::size_t points = measured.measurement.s11.size();
        const auto tooFew = [&](const std::string &why) {
            dataError(answer::tooFewFrequencies(shown, points, why));
        };
        if (m_request.task == Task::Trim && points < answer::kTrimLeastFrequencies)
            tooFew("--trim compares the measured best match, which takes three or more");
        if (m_request.simulation.plot && points < 2)
            tooFew(option::kPlot + " draws the measurement, which takes two or more");
        const auto tell = [&](std::string_view kind, const std::string &text) {
            writeMessage(m_err, std::string(kind).append(where).append(text));
        };
        for (const std::string &notice : measured.measurement.notices)
            tell("notice: ", notice);
        for (const std::string &warning : measured.measurement.warnings)
            tell("warning: ", warning);
        return measured;
    }

    // A measurement that shares no frequency with the simulation is no measurement of it: 65,
    // naming both ranges, and the unit where another would make them meet. One that shares a
    // small part is said.
    void checkMeasuredRange(const Measured &measured, const sim::Range &range) const
    {
        const answer::RangeCheck check = answer::checkMeasuredRange(option::kMeasured + " "
                                                                            + measured.file,
                                                                    measured.measurement,
                                                                    range,
                                                                    ".");
        if (check.refusal)
            dataError(*check.refusal);
        if (check.notice)
            writeMessage(m_err, "notice: " + *check.notice);
    }

    // What the run leaves to write after its results, and what it found.
    struct AfterTheRun
    {
        std::optional<PlotText> plotText;
        std::optional<TouchstoneText> touchstoneText;
        std::optional<std::string> patternOutText;
        std::optional<std::string> answerFailure; // the answer itself, in its format
        // What could not be written after the run, besides the plot and the Touchstone file.
        std::vector<std::string> lateFailures;
        std::vector<std::string> warnings; // the run's own, after its results
        std::vector<std::string> advice;   // the trim's, where the format has no room for it
        bool converged = true;
    };

    // The run's files, each opened before it.
    struct Files
    {
        std::optional<OutputFile> &plot;
        std::optional<OutputFile> &touchstone;
        std::optional<OutputFile> &patternOut;
    };

    // Every file first, then the results on standard output, then the warnings and what could
    // not be written: one that cannot be written loses no other, and a reader of standard output
    // that leaves early (| head) costs no file and no message. What cannot be written after the
    // run is 74, whichever output it is.
    int finish(Sink &sink, const Files &files, const AfterTheRun &after)
    {
        // A file written in place into a pipe whose reader has left fails as the write it is.
        const IgnoredPipeSignal pipeSignal;
        std::vector<std::string> failures;
        bool ioFailed = false;
        bool plotFailed = false;
        const auto failedWrite = [&](std::string message) {
            failures.push_back(std::move(message));
            ioFailed = true;
        };
        if (after.answerFailure)
            failedWrite(*after.answerFailure);
        if (files.plot && after.plotText) {
            if (after.plotText->failure) {
                failures.push_back(*after.plotText->failure);
                plotFailed = true;
            } else if (const auto failed = files.plot->write(after.plotText->svg)) {
                failedWrite(*failed);
            }
        }
        if (files.touchstone && after.touchstoneText) {
            if (after.touchstoneText->failure)
                failedWrite("--touchstone: " + *after.touchstoneText->failure);
            else if (const auto failed = files.touchstone->write(after.touchstoneText->text))
                failedWrite(*failed);
        }
        if (files.patternOut && after.patternOutText)
            if (const auto failed = files.patternOut->write(*after.patternOutText))
                failedWrite(*failed);
        for (const std::string &failure : after.lateFailures)
            failedWrite(failure);
        try {
            sink.flush();
        } catch (const Failure &failure) {
            m_readerLeft = failure.error == EPIPE && pipeSignal.wouldHaveEnded();
            if (!m_readerLeft)
                failedWrite(failure.message);
        }
        for (const std::string &warning : after.warnings)
            writeMessage(m_err, "warning: " + warning);
        for (const std::string &line : after.advice)
            writeMessage(m_err, line);
        for (const std::string &failure : failures)
            writeMessage(m_err, failure);
        if (ioFailed || plotFailed)
            return ioFailed ? kIoError : kDataError;
        if (!after.converged) {
            writeMessage(m_err,
                         "the engine stopped on its time-step limit before its energy criterion: "
                         "these figures are not a result; try another "
                                 + option::kQuality);
            return kNotConverged;
        }
        return 0;
    }

    // The subject with its feed's pattern, on the dish if there is one, where the run has its far
    // field; the mismatch from S11 at the pattern's frequency where the range holds it.
    Subject onDish(const Subject &subject, const sim::Result &result) const
    {
        Subject withFeed = subject;
        const dish::FeedPattern pattern = simulatedPattern(result);
        if (pattern.theta.empty())
            return withFeed;
        // A run's figures stand without the dish's.
        if (const auto problems = dish::patternProblems(pattern); !problems.empty()) {
            writeMessage(m_err,
                         "warning: the simulated pattern has no phase centre and goes on no dish: "
                                 + problems.front());
            return withFeed;
        }
        std::optional<std::complex<double>> s11;
        if (rf::withinRange(result.s11, result.patternFrequency))
            s11 = rf::s11At(result.s11, result.patternFrequency).s11;
        withFeed.feed = feedOnDish(m_request.dish,
                                   {m_request.feedOutside(), subject.geometry.length},
                                   pattern,
                                   s11);
        return withFeed;
    }

    // The can as the calculation gives it, with what the command line changes.
    Subject textbook() const
    {
        const Calculator calculator(m_request);
        Point point;
        calculator.compute(0, point);
        PointTexts row(m_request);
        row.fill(point);
        const Notices notices(point, m_request);
        // A run of minutes is of the can asked for, not of the window's nearest.
        if (point.clamped())
            dataError("the diameter " + point.typedDiameterText + " mm lies outside "
                      + diameterRange(m_request.separator)
                      + ", to which the calculation clamps it, and a simulation takes no other can "
                        "than the one given: give "
                      + option::kAnyDiameter + " to simulate " + point.typedDiameterText + " mm");
        if (!point.computed) {
            for (const std::string &text : notices.texts(point, row))
                writeMessage(m_err, text);
            dataError(std::string(calc::checks::kNoWave));
        }
        Subject subject;
        subject.frequency = point.frequency;
        subject.notices = notices.texts(point, row);
        subject.points.emplace_back("the frequency", point.frequency);
        if (m_request.band != nullptr) {
            subject.points.emplace_back("lower edge", m_request.lower);
            subject.points.emplace_back("upper edge", m_request.upper);
        }
        const Request::Simulation &given = m_request.simulation;
        sim::Geometry &geometry = subject.geometry;
        geometry.diameter = point.diameter;
        geometry.wall = m_request.wall;
        geometry.length = given.length.value_or(point.feed.minimumCanLength);
        geometry.probeLength = given.probeLength.value_or(point.feed.probeLength);
        geometry.probeDistance = given.probeDistance.value_or(point.feed.probeDistance);
        geometry.wire = given.wire.value_or(sim::kDefaultWire);
        const std::vector<std::string> problems = sim::geometryProblems(geometry);
        if (!problems.empty()) {
            // The calculation's notices may tell why.
            for (const std::string &text : subject.notices)
                writeMessage(m_err, "notice: " + text);
            dataError("the geometry does not fit: " + problemsJoined(problems));
        }
        return subject;
    }

    sim::Setup setupFor(const sim::Geometry &geometry)
    {
        const Request::Simulation &given = m_request.simulation;
        sim::Setup setup;
        setup.geometry = geometry;
        if (given.upper > 0.0) {
            setup.s11Range = {given.lower, given.upper};
        } else {
            setup.s11Range = sim::defaultRange(geometry.diameter, m_request.lower, m_request.upper);
        }
        setup.patternFrequency = m_request.frequency;
        setup.quality = given.quality;
        setup.keepFolder = given.keep;
        setup.progress = [this](const sim::Progress &progress) { m_progress.update(progress); };
        setup.stop = &stopSignal;
        return setup;
    }

    // The run's estimate, where the run fits; else bad data, with what would fit.
    sim::Estimate sizedUp(const sim::Setup &setup) const
    {
        const SizeLimit limit(m_request);
        sim::Estimate estimate = sim::estimate(setup);
        if (limit.fits(estimate))
            return estimate;
        const Request::Simulation &given = m_request.simulation;
        std::string message = "the mesh would need " + limit.need(estimate);
        const auto setUpper = [](sim::Setup &trial, double upper) { trial.s11Range.upper = upper; };
        const auto setLength = [](sim::Setup &trial, double length) {
            trial.geometry.length = length;
        };
        const double lowestLength = setup.geometry.probeDistance + setup.geometry.wire;
        if (given.upper > 0.0 && fitsWith(setup, limit, setup.s11Range.lower, setUpper)) {
            const double upper = largestFitting(setup,
                                                limit,
                                                setup.s11Range.lower,
                                                setup.s11Range.upper,
                                                setUpper);
            message = "the range reaches " + megahertz(setup.s11Range.upper, ".") + ": " + message
                      + "; a range up to about " + megahertz(roundedDown(upper), ".") + " "
                      + limit.fitting();
        } else if (given.length && fitsWith(setup, limit, lowestLength, setLength)) {
            const double length = largestFitting(setup,
                                                 limit,
                                                 lowestLength,
                                                 setup.geometry.length,
                                                 setLength);
            message = "the can is " + decimals(setup.geometry.length, 1, ".")
                      + " mm long: " + message + "; a can up to about "
                      + decimals(roundedDown(length), 0, ".") + " mm long " + limit.fitting();
        } else if (setup.quality != sim::Quality::Draft) {
            sim::Setup draft = setup;
            draft.quality = sim::Quality::Draft;
            if (limit.fits(sim::estimate(draft)))
                message += "; " + option::kQuality + " draft " + limit.fitting();
        }
        if (!limit.byCells())
            message += " (" + option::kMaxCells
                       + " N sets a limit of cells in place of the memory's)";
        dataError(message);
    }

    // The kept folder receives a copy of the run's folder: on the same file system as TMPDIR,
    // both at once.
    static void requireRoom(const KeptFolder &kept, const sim::Estimate &estimate)
    {
        const char *tmp = std::getenv("TMPDIR");
        const std::string tmpdir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
        const double needed = estimate.folderBytes
                              * (kept.sharesFileSystemWith(tmpdir) ? 2.0 : 1.0);
        const auto free = kept.freeBytes();
        if (free && *free < needed)
            throw Failure{kCannotCreate,
                          option::kKeep + ": " + kept.path() + " has " + bytes(*free)
                                  + " free, and the run keeps about " + bytes(estimate.folderBytes)
                                  + " there"
                                  + (needed > estimate.folderBytes
                                             ? ", beside as much in TMPDIR on the same disc"
                                             : "")};
    }

    // A run of more than ten minutes says so before it starts, on a terminal or off it.
    void tellDuration(const sim::Estimate &estimate) const
    {
        constexpr double kLongRun = 600.0; // s
        const bool tuning = m_request.task == Task::Tune;
        const double runs = tuning ? sim::kTuneRounds : 1.0;
        if (runs * estimate.seconds <= kLongRun)
            return;
        const std::string size = cellCount(estimate.cells) + " cells in "
                                 + bytes(estimate.memoryBytes) + ", about "
                                 + std::to_string(estimate.timesteps) + " time steps on "
                                 + std::to_string(estimate.threads)
                                 + (estimate.threads == 1 ? " thread" : " threads");
        if (tuning) {
            writeMessage(m_err,
                         "notice: the tuner takes up to about " + duration(runs * estimate.seconds)
                                 + ": at most " + std::to_string(sim::kTuneSimulations)
                                 + " simulations in " + std::to_string(sim::kTuneRounds)
                                 + " rounds, of about " + duration(estimate.seconds) + " each, "
                                 + size);
            return;
        }
        writeMessage(m_err,
                     "notice: this simulation takes about " + duration(estimate.seconds) + ": "
                             + size
                             + (estimate.maxTimesteps > estimate.timesteps
                                        ? "; up to " + duration(estimate.maxSeconds)
                                                  + " if it runs to its limit of "
                                                  + std::to_string(estimate.maxTimesteps)
                                                  + " time steps"
                                        : "; it is expected to run to its time-step limit"));
    }

    const Request &m_request;
    std::FILE *m_out;
    std::FILE *m_err;
    ProgressBar m_progress;
    bool m_readerLeft = false; // standard output's reader left before the results were written
};

} // namespace

int simulateFeed(const Request &request, std::FILE *out, std::FILE *err)
{
    return SimulationRun(request, out, err).run();
}

int answerInFull(const Request &request, std::FILE *out, std::FILE *err)
{
    return request.task == Task::Pattern ? analysePattern(request, out, err)
                                         : simulateFeed(request, out, err);
}

} // namespace cli
