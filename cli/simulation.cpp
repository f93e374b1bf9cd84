#include "simulation.h"

#include "calculation.h"
#include "failure.h"
#include "notices.h"
#include "output.h"
#include "output_file.h"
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
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kSignalExitBase = 128;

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
    void expect(double seconds) { m_expected = seconds; }

    void simulations(int first, int last, int atMost)
    {
        m_runs.clear();
        m_prefix = (first == last ? "simulation " + std::to_string(first)
                                  : "simulations " + std::to_string(first) + " to "
                                            + std::to_string(last))
                   + " of at most " + std::to_string(atMost) + ": ";
    }

    void update(const sim::Progress &progress)
    {
        if (!m_shown)
            return;
        Run &run = m_runs[progress.run];
        run.latest = progress;
        if (std::isfinite(progress.s11Change) && progress.s11Change > 0.0 && !run.first)
            run.first = progress;
        // Side by side, the bar follows the run with the most time left.
        const Run *slowest = &run;
        for (const auto &[number, other] : m_runs)
            if (timeLeft(other) > timeLeft(*slowest))
                slowest = &other;
        const sim::Progress &shown = slowest->latest;
        constexpr int kWidth = 24;
        const double done = std::clamp(doneShare(*slowest), 0.0, 1.0);
        const int filled = static_cast<int>(done * kWidth);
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
        const double left = timeLeft(*slowest);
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
    // A run's first report of how far S11 still moves, and its latest.
    struct Run
    {
        std::optional<sim::Progress> first;
        sim::Progress latest;
    };

    // The energy falls in dB about linearly in time: the part of its way down so far.
    static double energyShare(const sim::Progress &progress)
    {
        return progress.endDb < 0.0 ? progress.energyDb / progress.endDb : 0.0;
    }

    // How far S11 moves falls about exponentially, from the first report of it: the part of its
    // way down to the tolerance so far.
    static double settlingShare(const Run &run)
    {
        const sim::Progress &latest = run.latest;
        if (!run.first || !(latest.s11Change > 0.0) || !(latest.s11Tolerance > 0.0)
            || !(run.first->s11Change > latest.s11Tolerance))
            return 0.0;
        return std::log(run.first->s11Change / latest.s11Change)
               / std::log(run.first->s11Change / latest.s11Tolerance);
    }

    static double doneShare(const Run &run)
    {
        return std::max(energyShare(run.latest), settlingShare(run));
    }

    // Whichever way ends the run first, once either says something; before that the model's
    // estimate.
    double timeLeft(const Run &run) const
    {
        // Until the energy has fallen by a fifth of its way, the pulse still fills the can.
        constexpr double kEnergyTelling = 0.2;
        constexpr double kTelling = 0.05;
        const double seconds = run.latest.seconds;
        double left = std::numeric_limits<double>::infinity();
        const double energy = energyShare(run.latest);
        if (energy > kEnergyTelling && energy < 1.0)
            left = seconds * (1.0 - energy) / energy;
        const double settling = settlingShare(run);
        if (settling > kTelling && settling < 1.0)
            left = std::min(left, (seconds - run.first->seconds) * (1.0 - settling) / settling);
        return std::isfinite(left) ? left : m_expected - seconds;
    }

    std::FILE *m_err;
    bool m_shown;
    bool m_drawn = false;
    std::string m_prefix;
    double m_expected = 0.0;
    std::map<int, Run> m_runs;
};

// A number of the table, in its separator; "-" where it is not finite.
std::string decimals(double value, int count, std::string_view separator)
{
    std::string text;
    if (std::isfinite(value))
        calc::text::appendRounded(text, value, count, separator);
    else
        text = "-";
    return text;
}

// A frequency of CSV and JSON, in MHz to the hertz: the points of the range are sums of steps,
// and "2080.7999999999997" tells no more than "2080.8".
double hertzRounded(double megahertz)
{
    constexpr double kHertz = 1e6;
    return std::round(megahertz * kHertz) / kHertz;
}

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
    return {{"frequency_mhz", hertzRounded(point.frequency)},
            {"s11_db", sim::s11Db(point.s11)},
            {"s11_real", point.s11.real()},
            {"s11_imag", point.s11.imag()},
            {"vswr", numberOrNull(sim::vswr(point.s11))},
            {"impedance_real_ohm", point.impedance.real()},
            {"impedance_imag_ohm", point.impedance.imag()}};
}

// Whether the frequency lies within the results: beyond them S11 is not known.
bool withinRange(const sim::Result &result, double frequency)
{
    return !result.s11.empty() && frequency >= result.s11.front().frequency
           && frequency <= result.s11.back().frequency;
}

Json bandObject(const std::optional<sim::Bandwidth> &band)
{
    if (!band)
        return nullptr;
    return {{"lower", hertzRounded(band->lower)},
            {"upper", hertzRounded(band->upper)},
            {"lower_open", band->lowerOpen},
            {"upper_open", band->upperOpen}};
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
    const sim::Figures figures = sim::figuresOf(result);
    Json json;
    json["frequency_mhz"] = subject.frequency;
    json["geometry"] = geometryObject(subject.geometry);
    Json at = Json::array();
    for (const auto &[name, frequency] : subject.points) {
        Json point = s11Point(sim::s11At(result.s11, frequency));
        if (!withinRange(result, frequency)) {
            for (auto &[key, value] : point.items())
                value = nullptr;
            point["frequency_mhz"] = frequency;
        }
        point["at"] = name;
        at.push_back(point);
    }
    json["s11_at"] = at;
    json["best_match"] = {{"frequency_mhz", hertzRounded(figures.best.frequency)},
                          {"s11_db", figures.best.s11Db},
                          {"at_range_end", figures.best.atRangeEnd},
                          {"bandwidth_10db_mhz", bandObject(figures.bestBandwidth)}};
    json["bandwidth_10db_mhz"] = bandObject(figures.bandwidth);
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
    const double values[] = {hertzRounded(point.frequency),
                             sim::s11Db(point.s11),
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

// The readable summary, in the table's separator.
class Summary
{
public:
    Summary(std::string &text, std::string_view separator)
        : m_text(text)
        , m_separator(separator)
    { }

    std::string number(double value, int places) const
    {
        return decimals(value, places, m_separator);
    }
    std::string megahertz(double value) const { return cli::megahertz(value, m_separator); }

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
             number(geometry.diameter, 1) + " mm inside, wall " + number(geometry.wall, 2) + " mm, "
                     + number(geometry.length, 1) + " mm long");
        line("probe",
             number(geometry.probeLength, 1) + " mm long, " + number(geometry.wire, 1)
                     + " mm wire, " + number(geometry.probeDistance, 1) + " mm from the closed end");
    }

    void run(const sim::Result &result, sim::Quality quality)
    {
        line("simulation",
             std::string(sim::qualityName(quality)) + ": " + std::to_string(result.cells)
                     + " cells, " + std::to_string(result.timesteps) + " time steps, energy "
                     + number(result.energyDb, 1) + " dB, " + number(result.engineSeconds, 1)
                     + " s on " + std::to_string(result.threads)
                     + (result.threads == 1 ? " thread" : " threads"));
    }

    // "2229 to above 2499 MHz (270 MHz or more, beyond the range)"
    std::string band(const sim::Bandwidth &band) const
    {
        return std::string(band.lowerOpen ? "below " : "") + number(band.lower, 0) + " to "
               + (band.upperOpen ? "above " : "") + number(band.upper, 0) + " MHz ("
               + number(band.upper - band.lower, 0) + " MHz"
               + (band.lowerOpen || band.upperOpen ? " or more, beyond the range" : "") + ")";
    }

    void match(const Subject &subject, const sim::Result &result)
    {
        for (const auto &[name, frequency] : subject.points) {
            if (!withinRange(result, frequency)) {
                line("S11 at " + megahertz(frequency), "-, outside the range (" + name + ")");
                continue;
            }
            const sim::S11Point point = sim::s11At(result.s11, frequency);
            line("S11 at " + megahertz(frequency),
                 number(sim::s11Db(point.s11), 1) + " dB, VSWR " + number(sim::vswr(point.s11), 2)
                         + ", Z " + number(point.impedance.real(), 1)
                         + (point.impedance.imag() < 0 ? " - j" : " + j")
                         + number(std::fabs(point.impedance.imag()), 1) + " ohm (" + name + ")");
        }
        const sim::Figures figures = sim::figuresOf(result);
        line("best match",
             number(figures.best.s11Db, 1) + " dB at " + number(figures.best.frequency, 0) + " MHz"
                     + (figures.best.atRangeEnd
                                ? ", at the end of the range: the best match may lie beyond it"
                                : ""));
        if (figures.bandwidth)
            line("-10 dB bandwidth", band(*figures.bandwidth));
        else if (!withinRange(result, subject.frequency))
            line("-10 dB bandwidth",
                 "none at " + megahertz(subject.frequency) + ", outside the range");
        else if (figures.bestBandwidth)
            line("-10 dB bandwidth",
                 "none at " + megahertz(subject.frequency) + ", where |S11| is "
                         + number(sim::s11Db(sim::s11At(result.s11, subject.frequency).s11), 1)
                         + " dB");
        else
            line("-10 dB bandwidth", "none: |S11| stays above -10 dB");
        if (figures.bestBandwidth && figures.bestBandwidth != figures.bandwidth)
            line("best match's band", band(*figures.bestBandwidth));
        if (!figures.farField)
            return;
        line("directivity",
             number(result.directivityDbi, 1) + " dBi at " + megahertz(result.patternFrequency));
        const auto width = [this](const std::optional<double> &value) {
            return value ? number(*value, 0) + " degrees" : std::string("-");
        };
        line("beamwidth -3 dB",
             "E-plane " + width(figures.ePlaneWidths[0]) + ", H-plane "
                     + width(figures.hPlaneWidths[0]));
        line("beamwidth -10 dB",
             "E-plane " + width(figures.ePlaneWidths[1]) + ", H-plane "
                     + width(figures.hPlaneWidths[1]));
        line("front to back", number(figures.frontToBack, 1) + " dB");
        line("dish f/D",
             figures.dishFOverD ? number(*figures.dishFOverD, 2) + " (the rim at the -10 dB angle)"
                                : std::string("-"));
    }

private:
    std::string &m_text;
    std::string_view m_separator;
};

// The plot's SVG, or why there is none.
struct PlotText
{
    std::string svg;
    std::optional<std::string> failure;
};

PlotText plotOf(const Request &request, const Subject &subject, const sim::Result &result)
{
    PlotData data;
    const sim::Geometry &g = subject.geometry;
    const auto number = [](double value) { return decimals(value, 1, "."); };
    data.title = cli::megahertz(subject.frequency, ".") + ", " + number(g.diameter)
                 + " mm can, probe " + number(g.probeLength) + " mm at " + number(g.probeDistance)
                 + " mm";
    for (const sim::S11Point &point : result.s11) {
        data.frequency.push_back(point.frequency);
        data.s11Db.push_back(sim::s11Db(point.s11));
    }
    data.bandLower = request.lower;
    data.bandUpper = request.upper;
    data.bestMatchAtRangeEnd = sim::bestMatch(result.s11).atRangeEnd;
    data.patternFrequency = result.patternFrequency;
    data.angle = result.ePlane.angle;
    data.ePlaneDbi = result.ePlane.directivity;
    // Both cuts on the E-plane's angles.
    for (const double angle : data.angle)
        data.hPlaneDbi.push_back(sim::directivityAt(result.hPlane, angle));
    try {
        return {plotSvg(data), std::nullopt};
    } catch (const std::runtime_error &error) {
        return {{}, "--plot: " + std::string(error.what())};
    }
}

// "279000", "1.4 × 10⁷": a count of cells for a message.
std::string cellCount(std::int64_t cells)
{
    constexpr std::int64_t kPlainBelow = 10'000'000;
    if (cells < kPlainBelow)
        return std::to_string(cells);
    static constexpr std::array<std::string_view, 10> kSuperscripts
            = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    auto exponent = static_cast<int>(std::floor(std::log10(static_cast<double>(cells))));
    double mantissa = static_cast<double>(cells) / std::pow(10.0, exponent);
    if (std::round(mantissa * 10.0) >= 100.0) {
        mantissa /= 10.0;
        ++exponent;
    }
    std::string text = decimals(mantissa, 1, ".") + " × 10";
    for (const char digit : std::to_string(exponent))
        text += kSuperscripts[static_cast<std::size_t>(digit - '0')];
    return text;
}

// "45 s", "25 min", "2 h 10 min".
std::string duration(double seconds)
{
    constexpr double kMinute = 60.0;
    constexpr double kHour = 3600.0;
    if (seconds < 1.5 * kMinute)
        return decimals(std::max(seconds, 1.0), 0, ".") + " s";
    if (seconds < 1.5 * kHour)
        return decimals(seconds / kMinute, 0, ".") + " min";
    const double minutes = std::round(seconds / kMinute);
    const double hours = std::floor(minutes / kMinute);
    return decimals(hours, 0, ".") + " h " + decimals(minutes - hours * kMinute, 0, ".") + " min";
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
            return cellCount(estimate.cells) + " cells, more than --max-cells "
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
        sim::Setup setup = setupFor(subject.geometry);
        const sim::Estimate estimate = sizedUp(setup);
        // Every output is opened, or made, before the engine starts.
        const Request::Simulation &given = m_request.simulation;
        std::optional<OutputFile> plot;
        if (given.plot)
            plot.emplace("--plot", *given.plot);
        std::optional<KeptFolder> kept;
        if (given.keep) {
            kept.emplace(*given.keep);
            requireRoom(*kept, estimate);
        }
        for (const std::string &notice : subject.notices)
            writeMessage(m_err, "notice: " + notice);
        for (const std::string &notice : sim::rangeNotices(setup))
            writeMessage(m_err, "notice: " + notice);
        for (const std::string &warning : estimate.warnings)
            writeMessage(m_err, "warning: " + warning);
        tellDuration(estimate);
        m_progress.expect(estimate.seconds);

        Sink sink(m_out);
        bool converged = true;
        std::optional<PlotText> plotText;
        std::vector<std::string> warnings; // the run's own, after its results
        std::optional<std::string> keepFailure;
        const auto runWarnings = [&](const sim::Result &result) {
            for (const std::string &warning : result.warnings)
                if (std::find(estimate.warnings.begin(), estimate.warnings.end(), warning)
                    == estimate.warnings.end())
                    warnings.push_back(warning);
            if (result.keepFailure)
                keepFailure = "--keep: " + *result.keepFailure;
        };
        {
            const StopSignals signals(given.keep);
            try {
                if (m_request.task == Task::Simulate) {
                    m_progress.simulations(1, 1, 1);
                    const sim::Result result = sim::simulate(setup);
                    m_progress.clear();
                    signals.check();
                    converged = result.converged;
                    writeSimulation(sink, subject, result);
                    if (plot)
                        plotText = plotOf(m_request, subject, result);
                    runWarnings(result);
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
                    signals.check();
                    converged = result.textbookResult.converged && result.bestResult.converged;
                    Subject tuned = subject;
                    tuned.geometry = result.best;
                    writeTuning(sink, subject, tuned, result);
                    if (plot)
                        plotText = plotOf(m_request, tuned, result.bestResult);
                    runWarnings(result.textbookResult);
                    runWarnings(result.bestResult);
                }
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
                throw Failure{kSoftwareError,
                              "the simulation failed: " + std::string(failed.what())};
            }
        }
        return finish(sink, plot, plotText, keepFailure, warnings, converged);
    }

private:
    // The results first, then every file: one that cannot be written loses no other.
    int finish(Sink &sink,
               std::optional<OutputFile> &plot,
               const std::optional<PlotText> &plotText,
               const std::optional<std::string> &keepFailure,
               const std::vector<std::string> &warnings,
               bool converged)
    {
        std::vector<std::string> failures;
        int code = 0;
        try {
            sink.flush();
        } catch (const Failure &failure) {
            failures.push_back(failure.message);
            code = failure.exitCode;
        }
        if (plot && plotText) {
            if (plotText->failure) {
                failures.push_back(*plotText->failure);
                code = code != 0 ? code : kDataError;
            } else if (const auto failed = plot->write(plotText->svg)) {
                failures.push_back(*failed);
                code = kIoError;
            }
        }
        if (keepFailure) {
            failures.push_back(*keepFailure);
            code = kIoError;
        }
        for (const std::string &warning : warnings)
            writeMessage(m_err, "warning: " + warning);
        for (const std::string &failure : failures)
            writeMessage(m_err, failure);
        if (code != 0)
            return code;
        if (!converged) {
            writeMessage(m_err,
                         "the engine stopped on its time-step limit before its energy criterion: "
                         "these figures are not a result; try another --quality");
            return kNotConverged;
        }
        return 0;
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
                        "than the one given: give --any-diameter to simulate "
                      + point.typedDiameterText + " mm");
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
        geometry.length = given.length.value_or(point.feed.minimumCanLength);
        geometry.probeLength = given.probeLength.value_or(point.feed.probeLength);
        geometry.probeDistance = given.probeDistance.value_or(point.feed.probeDistance);
        geometry.wire = given.wire.value_or(sim::kDefaultWire);
        const std::vector<std::string> problems = sim::geometryProblems(geometry);
        if (!problems.empty()) {
            // The calculation's notices may tell why.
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
            message = "the range reaches " + cli::megahertz(setup.s11Range.upper, ".") + ": "
                      + message + "; a range up to about " + cli::megahertz(roundedDown(upper), ".")
                      + " " + limit.fitting();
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
                message += "; --quality draft " + limit.fitting();
        }
        if (!limit.byCells())
            message += " (--max-cells N sets a limit of cells in place of the memory's)";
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
                          "--keep: " + kept.path() + " has " + bytes(*free)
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
            Summary summary(text, m_request.separator);
            summary.line("frequency", summary.megahertz(subject.frequency));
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
            json["tuned"] = resultObject(tuned, result.bestResult, quality);
            json["tuned"]["worst_s11_db"] = result.bestS11Db;
            json["simulations"] = result.simulations;
            json["quality"] = sim::qualityName(quality);
            text = dump(json);
            break;
        }
        case Format::Csv:
            text.append("design,").append(kCsvHeader);
            for (const sim::S11Point &point : result.textbookResult.s11)
                appendCsvRow(text, "textbook", point);
            for (const sim::S11Point &point : result.bestResult.s11)
                appendCsvRow(text, "tuned", point);
            break;
        case Format::Table: {
            Summary summary(text, m_request.separator);
            const std::string over = m_request.band != nullptr
                                             ? std::string("worst S11 in band")
                                             : "S11 at " + summary.megahertz(subject.frequency);
            summary.line("frequency", summary.megahertz(subject.frequency));
            summary.line("", "textbook          tuned");
            const auto both = [&](std::string_view label,
                                  double a,
                                  double b,
                                  int places,
                                  std::string_view unit) {
                std::string value = summary.number(a, places) + " " + std::string(unit);
                value.append(value.size() < 18 ? 18 - value.size() : 1, ' ');
                summary.line(label, value + summary.number(b, places) + " " + std::string(unit));
            };
            both("probe length", result.textbook.probeLength, result.best.probeLength, 1, "mm");
            both("probe distance", result.textbook.probeDistance, result.best.probeDistance, 1, "mm");
            both(over, result.textbookS11Db, result.bestS11Db, 1, "dB");
            const sim::Match textbookBest = sim::bestMatch(result.textbookResult.s11);
            const sim::Match tunedBest = sim::bestMatch(result.bestResult.s11);
            both("best match at", textbookBest.frequency, tunedBest.frequency, 0, "MHz");
            summary.line("simulations", std::to_string(result.simulations));
            text.push_back('\n');
            text.append("the tuned feed\n");
            summary.geometry(result.best);
            summary.run(result.bestResult, quality);
            summary.match(tuned, result.bestResult);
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
