#include "simulation.h"

#include "calculation.h"
#include "failure.h"
#include "notices.h"
#include "output.h"
#include "plot.h"
#include "row.h"

#include "analysis.h"
#include "number_text.h"
#include "sim.h"
#include "tune.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kBeamLevels[] = {3.0, 10.0}; // dB
constexpr int kSignalExitBase = 128;

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal)
{
    stopSignal = signal;
}

// SIGINT and SIGTERM raise the stop flag while the engine runs, so that it is ended and its
// folder removed; the previous handlers come back after.
class StopSignals
{
public:
    StopSignals()
    {
        stopSignal = 0;
        struct sigaction action = {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_interrupt);
        sigaction(SIGTERM, &action, &m_terminate);
    }
    ~StopSignals()
    {
        sigaction(SIGINT, &m_interrupt, nullptr);
        sigaction(SIGTERM, &m_terminate, nullptr);
    }
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Where a signal came: the exit code of a program it ended, 130 or 143.
    static void check()
    {
        if (stopSignal != 0)
            throw Failure{kSignalExitBase + stopSignal,
                          "interrupted: the simulation has ended, and its files are removed"};
    }

private:
    struct sigaction m_interrupt = {};
    struct sigaction m_terminate = {};
};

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

    void simulations(int first, int last, int atMost)
    {
        m_prefix = (first == last ? "simulation " + std::to_string(first)
                                  : "simulations " + std::to_string(first) + " to "
                                            + std::to_string(last))
                   + " of at most " + std::to_string(atMost) + ": ";
    }

    void update(const sim::Progress &progress)
    {
        if (!m_shown)
            return;
        constexpr int kWidth = 24;
        // The energy falls in dB about linearly in time: the part of the way down so far.
        const double done = std::clamp(progress.energyDb / progress.endDb, 0.0, 1.0);
        const int filled = static_cast<int>(done * kWidth);
        std::string line = "\r" + m_prefix + "["
                           + std::string(static_cast<std::size_t>(filled), '#')
                           + std::string(static_cast<std::size_t>(kWidth - filled), '-') + "] step "
                           + std::to_string(progress.timestep) + ", energy ";
        calc::text::appendRounded(line, progress.energyDb, 1, ".");
        line += " of ";
        calc::text::appendRounded(line, progress.endDb, 0, ".");
        line += " dB, ";
        calc::text::appendRounded(line, progress.seconds, 0, ".");
        line += " s";
        if (done > 0.05 && done < 1.0) {
            line += ", about ";
            calc::text::appendRounded(line, progress.seconds * (1.0 - done) / done, 0, ".");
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
};

std::string decimals(double value, int count)
{
    std::string text;
    if (std::isfinite(value))
        calc::text::appendRounded(text, value, count, ".");
    else
        text = "-";
    return text;
}

std::string megahertz(double value)
{
    return cli::megahertz(value, ".");
}

// The figures a builder reads off one simulation.
struct Figures
{
    sim::Match best;
    std::optional<sim::Bandwidth> bandwidth;
    std::array<std::optional<double>, 2> ePlaneWidths; // at 3 and 10 dB
    std::array<std::optional<double>, 2> hPlaneWidths;
    double frontToBack = 0.0;
    std::optional<double> dishFOverD;
    bool farField = false;

    explicit Figures(const sim::Result &result)
        : best(sim::bestMatch(result.s11))
        , bandwidth(sim::bandwidth10Db(result.s11))
        , farField(!result.ePlane.angle.empty())
    {
        if (!farField)
            return;
        for (std::size_t i = 0; i < std::size(kBeamLevels); ++i) {
            ePlaneWidths[i] = sim::beamwidth(result.ePlane, kBeamLevels[i]);
            hPlaneWidths[i] = sim::beamwidth(result.hPlane, kBeamLevels[i]);
        }
        frontToBack = sim::frontToBackDb(result.ePlane);
        // The rim at -10 dB: half the mean of the two planes' -10 dB widths.
        if (ePlaneWidths[1] && hPlaneWidths[1])
            dishFOverD = sim::dishFOverD((*ePlaneWidths[1] + *hPlaneWidths[1]) / 4.0);
    }
};

// What the answer is about: the frequency, the band's edges, the geometry.
struct Subject
{
    double frequency = 0.0;
    std::vector<std::pair<std::string, double>> points; // "frequency", "lower edge", ...
    sim::Geometry geometry;
    std::vector<std::string> notices;
};

Json numberOrNull(double value)
{
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

Json optionalNumber(const std::optional<double> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json geometryObject(const sim::Geometry &geometry)
{
    return {{"diameter_mm", geometry.diameter},
            {"wall_mm", geometry.wall},
            {"length_mm", geometry.length},
            {"probe_length_mm", geometry.probeLength},
            {"probe_distance_mm", geometry.probeDistance},
            {"wire_mm", geometry.wire}};
}

Json s11Point(const sim::S11Point &point)
{
    return {{"frequency_mhz", point.frequency},
            {"s11_db", sim::returnLossDb(point.s11)},
            {"s11_real", point.s11.real()},
            {"s11_imag", point.s11.imag()},
            {"vswr", numberOrNull(sim::vswr(point.s11))},
            {"impedance_real_ohm", point.impedance.real()},
            {"impedance_imag_ohm", point.impedance.imag()}};
}

Json cutArray(const sim::Cut &cut)
{
    Json points = Json::array();
    for (std::size_t i = 0; i < cut.angle.size(); ++i)
        points.push_back({{"angle_deg", cut.angle[i]}, {"directivity_dbi", cut.directivity[i]}});
    return points;
}

std::vector<std::string> allWarnings(const Subject &subject, const sim::Result &result)
{
    std::vector<std::string> warnings = subject.notices;
    warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());
    return warnings;
}

Json resultObject(const Subject &subject, const sim::Result &result, sim::Quality quality)
{
    const Figures figures(result);
    Json json;
    json["frequency_mhz"] = subject.frequency;
    json["geometry"] = geometryObject(subject.geometry);
    Json at = Json::array();
    for (const auto &[name, frequency] : subject.points) {
        Json point = s11Point(sim::s11At(result.s11, frequency));
        point["at"] = name;
        at.push_back(point);
    }
    json["s11_at"] = at;
    json["best_match"] = {{"frequency_mhz", figures.best.frequency}, {"s11_db", figures.best.s11Db}};
    json["bandwidth_10db_mhz"] = figures.bandwidth
                                         ? Json{{"lower", figures.bandwidth->lower},
                                                {"upper", figures.bandwidth->upper},
                                                {"lower_open", figures.bandwidth->lowerOpen},
                                                {"upper_open", figures.bandwidth->upperOpen}}
                                         : Json(nullptr);
    if (figures.farField) {
        json["pattern_frequency_mhz"] = result.patternFrequency;
        json["directivity_dbi"] = result.directivityDbi;
        json["beamwidth_3db_deg"] = {{"e_plane", optionalNumber(figures.ePlaneWidths[0])},
                                     {"h_plane", optionalNumber(figures.hPlaneWidths[0])}};
        json["beamwidth_10db_deg"] = {{"e_plane", optionalNumber(figures.ePlaneWidths[1])},
                                      {"h_plane", optionalNumber(figures.hPlaneWidths[1])}};
        json["front_to_back_db"] = figures.frontToBack;
        json["dish_f_over_d"] = optionalNumber(figures.dishFOverD);
        json["e_plane"] = cutArray(result.ePlane);
        json["h_plane"] = cutArray(result.hPlane);
    }
    Json s11 = Json::array();
    for (const sim::S11Point &point : result.s11)
        s11.push_back(s11Point(point));
    json["s11"] = s11;
    json["cells"] = result.cells;
    json["timesteps"] = result.timesteps;
    json["energy_db"] = result.energyDb;
    json["converged"] = result.converged;
    json["engine_seconds"] = result.engineSeconds;
    json["quality"] = sim::qualityName(quality);
    json["threads"] = result.threads;
    json["warnings"] = allWarnings(subject, result);
    return json;
}

void appendCsvRow(std::string &text, std::string_view design, const sim::S11Point &point)
{
    if (!design.empty())
        text.append(design).push_back(',');
    const double values[] = {point.frequency,
                             sim::returnLossDb(point.s11),
                             point.s11.real(),
                             point.s11.imag(),
                             sim::vswr(point.s11),
                             point.impedance.real(),
                             point.impedance.imag()};
    for (const double value : values) {
        if (std::isfinite(value))
            calc::text::appendShortest(text, value, ".");
        text.push_back(',');
    }
    text.back() = '\n';
}

constexpr std::string_view kCsvHeader = "frequency_mhz,s11_db,s11_real,s11_imag,vswr,"
                                        "impedance_real_ohm,impedance_imag_ohm\n";

std::string dump(const Json &json)
{
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The readable summary.
class Summary
{
public:
    explicit Summary(std::string &text)
        : m_text(text)
    { }

    void line(std::string_view label, std::string_view value)
    {
        constexpr std::size_t kLabelWidth = 20;
        m_text.append(label);
        m_text.append(kLabelWidth > label.size() ? kLabelWidth - label.size() : 1, ' ');
        m_text.append(value).push_back('\n');
    }

    void geometry(const sim::Geometry &geometry)
    {
        line("can",
             decimals(geometry.diameter, 1) + " mm inside, wall " + decimals(geometry.wall, 2)
                     + " mm, " + decimals(geometry.length, 1) + " mm long");
        line("probe",
             decimals(geometry.probeLength, 1) + " mm long, " + decimals(geometry.wire, 1)
                     + " mm wire, " + decimals(geometry.probeDistance, 1)
                     + " mm from the closed end");
    }

    void run(const sim::Result &result, sim::Quality quality)
    {
        line("simulation",
             std::string(sim::qualityName(quality)) + ": " + std::to_string(result.cells)
                     + " cells, " + std::to_string(result.timesteps) + " time steps, energy "
                     + decimals(result.energyDb, 1) + " dB, " + decimals(result.engineSeconds, 1)
                     + " s on " + std::to_string(result.threads) + " threads");
    }

    void match(const Subject &subject, const sim::Result &result)
    {
        for (const auto &[name, frequency] : subject.points) {
            const sim::S11Point point = sim::s11At(result.s11, frequency);
            line("S11 at " + megahertz(frequency),
                 decimals(sim::returnLossDb(point.s11), 1) + " dB, VSWR "
                         + decimals(sim::vswr(point.s11), 2) + ", Z "
                         + decimals(point.impedance.real(), 1)
                         + (point.impedance.imag() < 0 ? " - j" : " + j")
                         + decimals(std::fabs(point.impedance.imag()), 1) + " ohm (" + name + ")");
        }
        const Figures figures(result);
        line("best match",
             decimals(figures.best.s11Db, 1) + " dB at " + decimals(figures.best.frequency, 0)
                     + " MHz");
        if (!figures.bandwidth) {
            line("-10 dB bandwidth", "none: |S11| stays above -10 dB");
        } else {
            const sim::Bandwidth &band = *figures.bandwidth;
            line("-10 dB bandwidth",
                 std::string(band.lowerOpen ? "below " : "") + decimals(band.lower, 0) + " to "
                         + (band.upperOpen ? "above " : "") + decimals(band.upper, 0) + " MHz ("
                         + decimals(band.upper - band.lower, 0) + " MHz"
                         + (band.lowerOpen || band.upperOpen ? " or more, beyond the range" : "")
                         + ")");
        }
        if (!figures.farField)
            return;
        line("directivity",
             decimals(result.directivityDbi, 1) + " dBi at " + megahertz(result.patternFrequency));
        const auto width = [](const std::optional<double> &value) {
            return value ? decimals(*value, 0) + " degrees" : std::string("-");
        };
        line("beamwidth -3 dB",
             "E-plane " + width(figures.ePlaneWidths[0]) + ", H-plane "
                     + width(figures.hPlaneWidths[0]));
        line("beamwidth -10 dB",
             "E-plane " + width(figures.ePlaneWidths[1]) + ", H-plane "
                     + width(figures.hPlaneWidths[1]));
        line("front to back", decimals(figures.frontToBack, 1) + " dB");
        line("dish f/D",
             figures.dishFOverD
                     ? decimals(*figures.dishFOverD, 2) + " (the rim at the -10 dB angle)"
                     : std::string("-"));
    }

private:
    std::string &m_text;
};

void writePlotOf(const Request &request, const Subject &subject, const sim::Result &result)
{
    if (!request.simulation.plot)
        return;
    PlotData data;
    const sim::Geometry &g = subject.geometry;
    data.title = megahertz(subject.frequency) + ", " + decimals(g.diameter, 1) + " mm can, probe "
                 + decimals(g.probeLength, 1) + " mm at " + decimals(g.probeDistance, 1) + " mm";
    for (const sim::S11Point &point : result.s11) {
        data.frequency.push_back(point.frequency);
        data.s11Db.push_back(sim::returnLossDb(point.s11));
    }
    data.bandLower = request.lower;
    data.bandUpper = request.upper;
    data.patternFrequency = result.patternFrequency;
    data.angle = result.ePlane.angle;
    data.ePlaneDbi = result.ePlane.directivity;
    // Both cuts on the E-plane's angles.
    for (const double angle : data.angle)
        data.hPlaneDbi.push_back(sim::directivityAt(result.hPlane, angle));
    try {
        writePlot(data, *request.simulation.plot);
    } catch (const std::runtime_error &error) {
        dataError("--plot: " + std::string(error.what()));
    }
}

class Simulator
{
public:
    Simulator(const Request &request, std::FILE *out, std::FILE *err)
        : m_request(request)
        , m_out(out)
        , m_err(err)
        , m_progress(err)
    { }

    int run()
    {
        const Subject subject = textbook();
        for (const std::string &notice : subject.notices)
            writeMessage(m_err, "notice: " + notice);
        sim::Setup setup = setupFor(subject.geometry);
        for (const std::string &notice : sim::rangeNotices(setup))
            writeMessage(m_err, "notice: " + notice);
        Sink sink(m_out);
        bool converged = true;
        try {
            const StopSignals signals;
            if (m_request.task == Task::Simulate) {
                m_progress.simulations(1, 1, 1);
                const sim::Result result = sim::simulate(setup);
                m_progress.clear();
                StopSignals::check();
                converged = result.converged;
                writeSimulation(sink, subject, result);
                writePlotOf(m_request, subject, result);
                for (const std::string &warning : result.warnings)
                    writeMessage(m_err, "warning: " + warning);
            } else {
                sim::TuneSetup tuning{setup,
                                      m_request.lower,
                                      m_request.upper,
                                      sim::kTuneSimulations,
                                      [this](int first, int last, int atMost) {
                                          m_progress.simulations(first, last, atMost);
                                      }};
                const sim::TuneResult result = sim::tune(tuning);
                m_progress.clear();
                StopSignals::check();
                converged = result.textbookResult.converged && result.tunedResult.converged;
                Subject tuned = subject;
                tuned.geometry = result.tuned;
                writeTuning(sink, subject, tuned, result);
                writePlotOf(m_request, tuned, result.tunedResult);
                for (const std::string &warning : result.tunedResult.warnings)
                    writeMessage(m_err, "warning: " + warning);
            }
        } catch (const sim::EngineMissing &missing) {
            throw Failure{kEngineMissing, missing.what()};
        } catch (const sim::Cancelled &) {
            m_progress.clear();
            StopSignals::check();
            throw Failure{kSignalExitBase + SIGINT, "interrupted"};
        } catch (const sim::EngineFailed &failed) {
            throw Failure{kSoftwareError, "the simulation failed: " + std::string(failed.what())};
        }
        sink.flush();
        if (!converged) {
            writeMessage(m_err,
                         "the engine stopped on its time-step limit before its energy criterion: "
                         "these figures are not a result; try another --quality");
            return kNotConverged;
        }
        return 0;
    }

private:
    // The can as the calculation gives it, with what the command line changes.
    Subject textbook() const
    {
        const Calculator calculator(m_request);
        Point point;
        calculator.compute(0, point);
        PointTexts row(m_request);
        row.fill(point);
        const Notices notices(point, m_request);
        if (!point.computed) {
            for (const std::string &text : notices.texts(point, row))
                writeMessage(m_err, text);
            dataError("no wave to simulate: give a frequency above the TE11 cut-off, or a wider "
                      "can");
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
        geometry.length = given.length.value_or(
                dimensionValue(point.dimensions.MinimumCanLength, m_request.separator));
        geometry.probeLength = given.probeLength.value_or(
                dimensionValue(point.dimensions.ProbeLength, m_request.separator));
        geometry.probeDistance = given.probeDistance.value_or(
                dimensionValue(point.dimensions.ProbeDistance, m_request.separator));
        geometry.wire = given.wire.value_or(sim::kDefaultWire);
        const std::vector<std::string> problems = sim::geometryProblems(geometry);
        if (!problems.empty()) {
            // A clamped diameter may be why it does not fit.
            for (const std::string &text : subject.notices)
                writeMessage(m_err, "notice: " + text);
            std::string message = "the geometry does not fit: ";
            for (std::size_t i = 0; i < problems.size(); ++i)
                message += (i > 0 ? "; " : "") + problems[i];
            dataError(message);
        }
        return subject;
    }

    sim::Setup setupFor(const sim::Geometry &geometry)
    {
        const Request::Simulation &given = m_request.simulation;
        sim::Setup setup;
        setup.geometry = geometry;
        if (given.upper > 0.0) {
            setup.lower = given.lower;
            setup.upper = given.upper;
        } else {
            const sim::Range range = sim::defaultRange(geometry.diameter,
                                                       m_request.lower,
                                                       m_request.upper);
            setup.lower = range.lower;
            setup.upper = range.upper;
        }
        setup.patternFrequency = m_request.frequency;
        setup.quality = given.quality;
        setup.keepFolder = given.keep;
        setup.progress = [this](const sim::Progress &progress) { m_progress.update(progress); };
        setup.stop = &stopSignal;
        return setup;
    }

    void writeSimulation(Sink &sink, const Subject &subject, const sim::Result &result)
    {
        const sim::Quality quality = m_request.simulation.quality;
        std::string &text = sink.text();
        switch (m_request.format) {
        case Format::Json:
            text = dump(resultObject(subject, result, quality));
            break;
        case Format::Csv:
            text.append(kCsvHeader);
            for (const sim::S11Point &point : result.s11)
                appendCsvRow(text, {}, point);
            break;
        case Format::Table: {
            Summary summary(text);
            summary.line("frequency", megahertz(subject.frequency));
            summary.geometry(subject.geometry);
            summary.run(result, quality);
            text.push_back('\n');
            summary.match(subject, result);
            break;
        }
        }
    }

    void writeTuning(Sink &sink,
                     const Subject &subject,
                     const Subject &tuned,
                     const sim::TuneResult &result)
    {
        const sim::Quality quality = m_request.simulation.quality;
        std::string &text = sink.text();
        switch (m_request.format) {
        case Format::Json: {
            Json json;
            json["frequency_mhz"] = subject.frequency;
            json["textbook"] = resultObject(subject, result.textbookResult, quality);
            json["textbook"]["worst_s11_db"] = result.textbookS11Db;
            json["tuned"] = resultObject(tuned, result.tunedResult, quality);
            json["tuned"]["worst_s11_db"] = result.tunedS11Db;
            json["simulations"] = result.simulations;
            json["quality"] = sim::qualityName(quality);
            text = dump(json);
            break;
        }
        case Format::Csv:
            text.append("design,").append(kCsvHeader);
            for (const sim::S11Point &point : result.textbookResult.s11)
                appendCsvRow(text, "textbook", point);
            for (const sim::S11Point &point : result.tunedResult.s11)
                appendCsvRow(text, "tuned", point);
            break;
        case Format::Table: {
            Summary summary(text);
            const std::string over = m_request.band != nullptr
                                             ? std::string("worst S11 in band")
                                             : "S11 at " + megahertz(subject.frequency);
            summary.line("frequency", megahertz(subject.frequency));
            summary.line("", "textbook          tuned");
            const auto both = [&](std::string_view label,
                                  double a,
                                  double b,
                                  int places,
                                  std::string_view unit) {
                std::string value = decimals(a, places) + " " + std::string(unit);
                value.append(value.size() < 18 ? 18 - value.size() : 1, ' ');
                summary.line(label, value + decimals(b, places) + " " + std::string(unit));
            };
            both("probe length", result.textbook.probeLength, result.tuned.probeLength, 1, "mm");
            both("probe distance",
                 result.textbook.probeDistance,
                 result.tuned.probeDistance,
                 1,
                 "mm");
            both(over, result.textbookS11Db, result.tunedS11Db, 1, "dB");
            const sim::Match textbookBest = sim::bestMatch(result.textbookResult.s11);
            const sim::Match tunedBest = sim::bestMatch(result.tunedResult.s11);
            both("best match at", textbookBest.frequency, tunedBest.frequency, 0, "MHz");
            summary.line("simulations", std::to_string(result.simulations));
            text.push_back('\n');
            text.append("the tuned feed\n");
            summary.geometry(result.tuned);
            summary.run(result.tunedResult, quality);
            summary.match(tuned, result.tunedResult);
            break;
        }
        }
    }

    const Request &m_request;
    std::FILE *m_out;
    std::FILE *m_err;
    ProgressBar m_progress;
};

} // namespace

int simulateFeed(const Request &request, std::FILE *out, std::FILE *err)
{
    return Simulator(request, out, err).run();
}

} // namespace cli
