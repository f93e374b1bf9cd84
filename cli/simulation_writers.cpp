#include "simulation_writers.h"

#include "dish_writers.h"
#include "failure.h"
#include "plot.h"
#include "row.h"
#include "simulated_pattern.h"

#include "analysis.h"
#include "number_text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

// A frequency of CSV and JSON, in MHz to the hertz: the points of the range are sums of steps,
// and "2080.7999999999997" tells no more than "2080.8".
double hertzRounded(double megahertz)
{
    constexpr double kHertz = 1e6;
    return std::round(megahertz * kHertz) / kHertz;
}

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

// The feed's own best f/D on a prime-focus dish, from the efficiency; none without a pattern that
// can go on one.
std::optional<dish::CurvePoint> feedBest(const sim::Result &result)
{
    const dish::FeedPattern pattern = simulatedPattern(result);
    if (pattern.theta.empty() || !dish::patternProblems(pattern).empty())
        return std::nullopt;
    return dish::bestPrimeFocus(pattern);
}

// What ended the run, in the table's words.
std::string endPhrase(sim::Result::End end)
{
    if (end == sim::Result::End::Settled)
        return "settled";
    return end == sim::Result::End::Energy ? "ended by the energy criterion"
                                           : "stopped at the time-step limit";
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
        // The feed's own, for a run whose pattern the feed's figures leave out (addDishJson).
        if (!subject.feed) {
            const std::optional<dish::CurvePoint> best = feedBest(result);
            json["best_f_over_d"] = best ? Json{{"f_over_d", best->fOverD},
                                                {"efficiency", best->efficiency.total()}}
                                         : Json(nullptr);
        }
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
    json["ended_by"] = sim::endName(result.end);
    // What the settling rule saw at the end, against its bounds.
    json["settling"] = {{"s11_change", numberOrNull(result.s11Change)},
                        {"s11_tolerance", result.s11Tolerance},
                        {"far_field_share_lacking", numberOrNull(result.fieldShare)},
                        {"far_field_tolerance", result.fieldTolerance}};
    json["engine_seconds"] = result.engineSeconds;
    json["quality"] = sim::qualityName(quality);
    json["threads"] = result.threads;
    json["warnings"] = allWarnings(subject, result);
    if (subject.feed)
        addDishJson(json, *subject.feed);
    return json;
}

Json measuredObject(const Measured &measured, double frequency, const sim::Result &simulated)
{
    const MeasuredFigures figures = measuredFigures(measured.measurement, frequency, simulated);
    Json at = figures.atFrequency ? s11Point(*figures.atFrequency) : Json(nullptr);
    if (figures.atFrequency)
        at["frequency_mhz"] = frequency;
    return {{"file", measured.file},
            {"form", measured.measurement.form},
            {"points", measured.measurement.s11.size()},
            {"best_match",
             {{"frequency_mhz", figures.best.frequency},
              {"s11_db", figures.best.s11Db},
              {"at_range_end", figures.best.atRangeEnd},
              {"bandwidth_10db_mhz", bandObject(figures.bestBandwidth)}}},
            {"bandwidth_10db_mhz", bandObject(figures.bandwidth)},
            {"s11_at_frequency", at},
            {"shift_mhz", figures.shift},
            {"shift_percent", figures.shiftPercent}};
}

constexpr std::string_view verdictName(sim::TrimVerdict verdict)
{
    switch (verdict) {
    case sim::TrimVerdict::Cut:
        return "cut";
    case sim::TrimVerdict::OnFrequency:
        return "on_frequency";
    case sim::TrimVerdict::Lengthen:
        return "lengthen";
    case sim::TrimVerdict::Shallow:
        return "shallow";
    case sim::TrimVerdict::MeasuredAtEnd:
        return "measured_at_end";
    case sim::TrimVerdict::SimulatedAtEnd:
        return "simulated_at_end";
    case sim::TrimVerdict::NoTrend:
        break;
    }
    return "no_trend";
}

// Whether the simulations took part: the measurement alone refuses a shallow dip or one at its
// sweep's end.
bool simulatedTrim(const sim::Trim &trim)
{
    return trim.verdict != sim::TrimVerdict::Shallow
           && trim.verdict != sim::TrimVerdict::MeasuredAtEnd;
}

Json trimObject(const TrimAnswer &answer)
{
    const sim::Trim &trim = answer.trim;
    const sim::TrimInput &input = answer.input;
    const bool proposed = trim.verdict == sim::TrimVerdict::Cut
                          || trim.verdict == sim::TrimVerdict::Lengthen;
    const auto ifProposed = [&](double value) { return proposed ? Json(value) : Json(nullptr); };
    const bool simulated = simulatedTrim(trim);
    const auto ifSimulated = [&](double value) { return simulated ? Json(value) : Json(nullptr); };
    return {{"verdict", verdictName(trim.verdict)},
            {"advice", trimAdvice(answer, ".")},
            {"probe_length_mm", input.probeLength},
            {"cut_mm", trim.verdict == sim::TrimVerdict::Cut ? Json(trim.cut) : Json(nullptr)},
            {"lengthening_mm",
             trim.verdict == sim::TrimVerdict::Lengthen ? Json(trim.lengthening) : Json(nullptr)},
            {"new_probe_length_mm", ifProposed(trim.newProbeLength)},
            {"expected_frequency_mhz", ifProposed(trim.expectedFrequency)},
            {"limited", trim.limited},
            {"measure_again", trim.measureAgain},
            {"rate_mhz_per_mm", ifSimulated(trim.rate)},
            {"change_mm", ifSimulated(trim.change)},
            {"simulated_best_match_mhz", ifSimulated(input.simulated.match.frequency)},
            {"other_probe_length_mm", ifSimulated(input.otherProbeLength)},
            {"other_best_match_mhz", ifSimulated(input.other.match.frequency)}};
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
        appendTableLine(m_text, label, value);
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
                     + " cells, " + std::to_string(result.timesteps) + " time steps, "
                     + endPhrase(result.end) + ", energy " + number(result.energyDb, 1) + " dB, "
                     + number(result.engineSeconds, 1) + " s on " + std::to_string(result.threads)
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
        // One best f/D in a table: the feed's figures give it where they follow (appendDishTable).
        if (subject.feed)
            return;
        const std::optional<dish::CurvePoint> best = feedBest(result);
        line("best f/D",
             best ? number(best->fOverD, 2) + " on a prime-focus dish, "
                             + number(100.0 * best->efficiency.total(), 1)
                             + " % aperture efficiency without the can's shadow"
                  : std::string("-"));
    }

    // The measured figures beside the simulated ones, then the trim where asked for.
    void measured(const Measured &measured, double frequency, const sim::Result &result)
    {
        const MeasuredFigures figures = measuredFigures(measured.measurement, frequency, result);
        const sim::Figures simulated = sim::figuresOf(result);
        const auto both = [this](std::string_view label,
                                 const std::string &a,
                                 const std::string &b) {
            constexpr std::size_t kColumn = 26;
            line(label, a + std::string(a.size() < kColumn ? kColumn - a.size() : 1, ' ') + b);
        };
        const auto match = [this](const sim::Match &best) {
            return number(best.s11Db, 1) + " dB at " + number(best.frequency, 0) + " MHz"
                   + (best.atRangeEnd ? " (end)" : "");
        };
        const auto band = [this](const std::optional<sim::Bandwidth> &band) {
            if (!band)
                return std::string("none");
            return std::string(band->lowerOpen ? "below " : "") + number(band->lower, 0) + " to "
                   + (band->upperOpen ? "above " : "") + number(band->upper, 0) + " MHz";
        };
        const auto at = [this](const std::optional<sim::S11Point> &point) {
            if (!point)
                return std::string("-, outside");
            return number(sim::s11Db(point->s11), 1) + " dB, VSWR "
                   + number(sim::vswr(point->s11), 2);
        };
        m_text.push_back('\n');
        line("measured", measured.file + ": " + measured.measurement.form);
        both("", "simulated", "measured");
        both("best match", match(simulated.best), match(figures.best));
        both("-10 dB band", band(simulated.bestBandwidth), band(figures.bestBandwidth));
        std::optional<sim::S11Point> simulatedAt;
        if (withinRange(result, frequency))
            simulatedAt = sim::s11At(result.s11, frequency);
        both("S11 at " + megahertz(frequency), at(simulatedAt), at(figures.atFrequency));
        // Below half a megahertz the shift reads 0: neither side.
        const std::string side = std::abs(figures.shift) < 0.5 ? "on"
                                 : figures.shift < 0.0         ? "below"
                                                               : "above";
        line("shift",
             number(figures.shift, 0) + " MHz (" + number(figures.shiftPercent, 1)
                     + " %): the measured best match lies " + side + " the simulated one");
        if (figures.best.atRangeEnd)
            line("",
                 "the measured best match lies at the end of the measurement: it may lie "
                 "beyond it");
        if (measured.trim)
            trim(*measured.trim);
    }

    void trim(const TrimAnswer &answer)
    {
        const sim::Trim &trim = answer.trim;
        const sim::TrimInput &input = answer.input;
        m_text.push_back('\n');
        line("trim", trimAdvice(answer, m_separator));
        if (trim.verdict == sim::TrimVerdict::Cut || trim.verdict == sim::TrimVerdict::Lengthen) {
            line("new probe length", number(trim.newProbeLength, 1) + " mm");
            line("expected match", "at " + number(trim.expectedFrequency, 0) + " MHz");
        }
        if (simulatedTrim(trim))
            line("from",
                 number(trim.rate, 1) + " MHz per mm of probe: simulated best match at "
                         + number(input.simulated.match.frequency, 0) + " MHz with "
                         + number(input.probeLength, 1) + " mm, at "
                         + number(input.other.match.frequency, 0) + " MHz with "
                         + number(input.otherProbeLength, 1) + " mm");
    }

private:
    std::string &m_text;
    std::string_view m_separator;
};

class TableWriter : public SimulationWriter
{
public:
    TableWriter(const Request &request, Sink &sink)
        : m_request(request)
        , m_sink(sink)
    { }

    void simulation(const Subject &subject, const sim::Result &result) override
    {
        Summary summary(m_sink.text(), m_request.separator);
        summary.line("frequency", summary.megahertz(subject.frequency));
        summary.geometry(subject.geometry);
        summary.run(result, m_request.simulation.quality);
        m_sink.text().push_back('\n');
        summary.match(subject, result);
        if (subject.feed)
            appendDishTable(m_sink.text(), *subject.feed, m_request.separator);
        if (subject.measured)
            summary.measured(*subject.measured, subject.frequency, result);
    }

    void pattern(const Subject &subject) override
    {
        Summary summary(m_sink.text(), m_request.separator);
        summary.line("frequency", summary.megahertz(subject.frequency));
        summary.line("pattern", *m_request.pattern);
        appendDishTable(m_sink.text(), *subject.feed, m_request.separator);
    }

    void tuning(const Subject &subject, const Subject &tuned, const sim::TuneResult &result) override
    {
        std::string &text = m_sink.text();
        Summary summary(text, m_request.separator);
        const std::string over = m_request.band != nullptr
                                         ? std::string("worst S11 in band")
                                         : "S11 at " + summary.megahertz(subject.frequency);
        summary.line("frequency", summary.megahertz(subject.frequency));
        summary.line("", "textbook          tuned");
        const auto both =
                [&](std::string_view label, double a, double b, int places, std::string_view unit) {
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
        summary.run(result.bestResult, m_request.simulation.quality);
        summary.match(tuned, result.bestResult);
        if (tuned.measured)
            summary.measured(*tuned.measured, tuned.frequency, result.bestResult);
    }

private:
    const Request &m_request;
    Sink &m_sink;
};

class CsvWriter : public SimulationWriter
{
public:
    CsvWriter(const Request &request, Sink &sink)
        : m_curve(request.dish && request.dish->curve)
        , m_sink(sink)
    { }

    // The dish's curve where asked for; with a measurement, a first column tells the curves
    // apart.
    void simulation(const Subject &subject, const sim::Result &result) override
    {
        std::string &text = m_sink.text();
        if (m_curve && subject.feed && subject.feed->report) {
            appendDishCurveCsv(text, *subject.feed->report);
            return;
        }
        const bool measured = subject.measured.has_value();
        if (measured)
            text.append("curve,");
        text.append(kCsvHeader);
        for (const sim::S11Point &point : result.s11)
            appendCsvRow(text, measured ? "simulated" : "", point);
        appendMeasured(subject);
    }

    void tuning(const Subject &, const Subject &tuned, const sim::TuneResult &result) override
    {
        std::string &text = m_sink.text();
        text.append("design,").append(kCsvHeader);
        for (const sim::S11Point &point : result.textbookResult.s11)
            appendCsvRow(text, "textbook", point);
        for (const sim::S11Point &point : result.bestResult.s11)
            appendCsvRow(text, "tuned", point);
        appendMeasured(tuned);
    }

    void pattern(const Subject &subject) override
    {
        // The request asks for a dish with this format.
        if (subject.feed->report)
            appendDishCurveCsv(m_sink.text(), *subject.feed->report);
    }

private:
    void appendMeasured(const Subject &subject)
    {
        if (!subject.measured)
            return;
        for (const sim::S11Point &point : subject.measured->measurement.s11)
            appendCsvRow(m_sink.text(), "measured", point);
    }

    bool m_curve;
    Sink &m_sink;
};

class JsonWriter : public SimulationWriter
{
public:
    JsonWriter(const Request &request, Sink &sink)
        : m_pattern(request.pattern)
        , m_quality(request.simulation.quality)
        , m_sink(sink)
    { }

    void simulation(const Subject &subject, const sim::Result &result) override
    {
        Json json = resultObject(subject, result, m_quality);
        addMeasured(json, subject, result);
        m_sink.text() = dump(json);
    }

    void tuning(const Subject &subject, const Subject &tuned, const sim::TuneResult &result) override
    {
        Json json;
        json["frequency_mhz"] = subject.frequency;
        json["textbook"] = resultObject(subject, result.textbookResult, m_quality);
        json["textbook"]["worst_s11_db"] = result.textbookS11Db;
        json["tuned"] = resultObject(tuned, result.bestResult, m_quality);
        json["tuned"]["worst_s11_db"] = result.bestS11Db;
        json["simulations"] = result.simulations;
        json["quality"] = sim::qualityName(m_quality);
        addMeasured(json, tuned, result.bestResult);
        m_sink.text() = dump(json);
    }

    void pattern(const Subject &subject) override
    {
        Json json;
        json["frequency_mhz"] = subject.frequency;
        json["pattern"] = *m_pattern;
        addDishJson(json, *subject.feed);
        m_sink.text() = dump(json);
    }

private:
    static void addMeasured(Json &json, const Subject &subject, const sim::Result &result)
    {
        if (!subject.measured)
            return;
        json["measured"] = measuredObject(*subject.measured, subject.frequency, result);
        if (subject.measured->trim)
            json["trim"] = trimObject(*subject.measured->trim);
    }

    const std::optional<std::string> &m_pattern;
    sim::Quality m_quality;
    Sink &m_sink;
};

// The simulation's S11 alone, as the file RF tools read; of the tuned feed for a tuning.
class TouchstoneWriter : public SimulationWriter
{
public:
    TouchstoneWriter(const Request &request, Sink &sink)
        : m_request(request)
        , m_sink(sink)
    { }

    void simulation(const Subject &subject, const sim::Result &result) override
    {
        write(subject, result);
    }

    void tuning(const Subject &, const Subject &tuned, const sim::TuneResult &result) override
    {
        write(tuned, result.bestResult);
    }

    // The request refuses s1p but for a simulation: a pattern has no S11.
    void pattern(const Subject &) override { }

private:
    void write(const Subject &subject, const sim::Result &result)
    {
        TouchstoneText text = touchstoneOf(m_request, subject, result);
        if (text.failure)
            throw Failure{kSoftwareError, *text.failure};
        m_sink.text() = std::move(text.text);
    }

    const Request &m_request;
    Sink &m_sink;
};

} // namespace

std::unique_ptr<SimulationWriter> makeSimulationWriter(const Request &request, Sink &sink)
{
    switch (request.format) {
    case Format::Csv:
        return makeSimulationCsvWriter(request, sink);
    case Format::Json:
        return makeSimulationJsonWriter(request, sink);
    case Format::S1p:
        return makeSimulationTouchstoneWriter(request, sink);
    case Format::Table:
        break;
    }
    return makeSimulationTableWriter(request, sink);
}

std::unique_ptr<SimulationWriter> makeSimulationTableWriter(const Request &request, Sink &sink)
{
    return std::make_unique<TableWriter>(request, sink);
}

std::unique_ptr<SimulationWriter> makeSimulationCsvWriter(const Request &request, Sink &sink)
{
    return std::make_unique<CsvWriter>(request, sink);
}

std::unique_ptr<SimulationWriter> makeSimulationJsonWriter(const Request &request, Sink &sink)
{
    return std::make_unique<JsonWriter>(request, sink);
}

std::unique_ptr<SimulationWriter> makeSimulationTouchstoneWriter(const Request &request, Sink &sink)
{
    return std::make_unique<TouchstoneWriter>(request, sink);
}

TouchstoneText touchstoneOf(const Request &request,
                            const Subject &subject,
                            const sim::Result &result)
{
    const TouchstoneSource source{ORLENZA_VERSION,
                                  subject.frequency,
                                  subject.geometry,
                                  request.simulation.quality};
    // The frequencies to the hertz, as CSV and JSON give them.
    std::vector<sim::S11Point> s11 = result.s11;
    for (sim::S11Point &point : s11)
        point.frequency = hertzRounded(point.frequency);
    TouchstoneText text;
    try {
        appendTouchstone(text.text, s11, source);
    } catch (const std::invalid_argument &error) {
        text.failure = "the Touchstone file cannot be written: " + std::string(error.what());
    }
    return text;
}

MeasuredFigures measuredFigures(const Measurement &measured,
                                double frequency,
                                const sim::Result &simulated)
{
    MeasuredFigures figures;
    const std::vector<sim::S11Point> &s11 = measured.s11;
    figures.best = sim::bestMatch(s11);
    figures.bandwidth = sim::bandwidth10DbAt(s11, frequency);
    figures.bestBandwidth = sim::bandwidth10Db(s11);
    if (!s11.empty() && frequency >= s11.front().frequency && frequency <= s11.back().frequency)
        figures.atFrequency = sim::s11At(s11, frequency);
    const double simulatedBest = sim::bestMatch(simulated.s11).frequency;
    figures.shift = figures.best.frequency - simulatedBest;
    figures.shiftPercent = 100.0 * figures.shift / simulatedBest;
    return figures;
}

std::string trimAdvice(const TrimAnswer &answer, std::string_view separator)
{
    const sim::Trim &trim = answer.trim;
    const sim::TrimInput &input = answer.input;
    const auto mm = [&](double value) { return decimals(value, 1, separator) + " mm"; };
    const auto mhz = [&](double value) { return decimals(value, 0, separator) + " MHz"; };
    switch (trim.verdict) {
    case sim::TrimVerdict::Cut:
        return "cut " + mm(trim.cut) + " off the probe, " + mm(input.probeLength) + " to "
               + mm(trim.newProbeLength)
               + (trim.limited ? "; the change asks for " + mm(-trim.change)
                                         + ", but no cut takes more than a quarter of the probe "
                                           "at once"
                               : "")
               + (trim.measureAgain ? "; measure again after this cut, and cut the rest in steps"
                                    : "");
    case sim::TrimVerdict::OnFrequency:
        return "no cut: the measured best match at " + mhz(input.measured.match.frequency)
               + " lies on the frequency to within 0.1 mm of probe";
    case sim::TrimVerdict::Lengthen:
        return "no cut: the measured best match at " + mhz(input.measured.match.frequency)
               + " lies above the frequency " + mhz(input.frequency)
               + ", and a wire cannot grow; it would take " + mm(trim.lengthening)
               + " more, so replace the probe with a longer one";
    case sim::TrimVerdict::Shallow:
        return "no cut: the measured best match is only "
               + decimals(input.measured.match.s11Db, 1, separator)
               + " dB, shallower than -10 dB; the probe's distance from the closed end or the "
                 "connector is the problem, not its length";
    case sim::TrimVerdict::MeasuredAtEnd:
        return "no cut: the measured best match at " + mhz(input.measured.match.frequency)
               + " lies at the end of the measurement, and may lie beyond it; measure over a "
                 "wider range";
    case sim::TrimVerdict::SimulatedAtEnd:
        return "no cut: a simulated best match lies at the end of its range, so how it moves "
               "with the probe is unknown; give a wider --range";
    case sim::TrimVerdict::NoTrend:
        break;
    }
    return "no cut: the simulations do not show the best match falling as the probe grows, so "
           "the model gives no rate to cut by";
}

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
    data.s11 = result.s11;
    data.markedFrequency = subject.frequency;
    if (subject.measured)
        data.measured = subject.measured->measurement.s11;
    data.patternFrequency = result.patternFrequency;
    data.angle = result.ePlane.angle;
    data.ePlaneDbi = result.ePlane.directivity;
    // Both cuts on the E-plane's angles.
    for (const double angle : data.angle)
        data.hPlaneDbi.push_back(sim::directivityAt(result.hPlane, angle));
    if (subject.feed && subject.feed->report) {
        const DishReport &report = *subject.feed->report;
        for (const dish::CurvePoint &point : report.curve) {
            data.dish.fOverD.push_back(point.fOverD);
            data.dish.efficiency.push_back(100.0 * point.efficiency.total());
            data.dish.spillover.push_back(100.0 * point.efficiency.spillover);
            data.dish.illumination.push_back(100.0 * point.efficiency.taper);
            const dish::Efficiency &e = point.efficiency;
            data.dish.rest.push_back(100.0 * e.phase * e.crossPolar * e.blockage);
        }
        data.dish.chosenFOverD = report.result.figures.fOverD;
        data.dish.chosenEfficiency = 100.0 * report.result.efficiency.total();
    }
    try {
        return {plotSvg(data), std::nullopt};
    } catch (const std::runtime_error &error) {
        return {{}, "--plot: " + std::string(error.what())};
    }
}

bool withinRange(const sim::Result &result, double frequency)
{
    return !result.s11.empty() && frequency >= result.s11.front().frequency
           && frequency <= result.s11.back().frequency;
}

std::string decimals(double value, int count, std::string_view separator)
{
    std::string text;
    if (std::isfinite(value))
        calc::text::appendRounded(text, value, count, separator);
    else
        text = "-";
    return text;
}

} // namespace cli
