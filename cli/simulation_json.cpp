// JSON of a simulation's, a tuning's, a trim's and a pattern's answer: the one home of the
// objects of a result, a measurement, a trim and a dish. Keys name their units; numbers are
// written with '.'.
#include "simulation_writers.h"

#include "json.h"

#include "analysis.h"
#include "s11.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace cli {
namespace {

// "phase_centre_mm" and, with a dish, "dish": units in the keys, efficiencies as fractions.
// |S11| in dB, a null as -200 dB.
double s11Db(double magnitude)
{
    // The floor keeps log10 away from 0, where it would give minus infinity, which JSON cannot
    // hold. A magnitude of 0.1 gives 20 * -1 = -20 dB; 0 is raised to 1e-10 and gives 20 * -10 =
    // -200 dB.
    constexpr double kLeast = 1e-10;
    return 20.0 * std::log10(std::max(magnitude, kLeast));
}

// "best_f_over_d": the feed's own on a prime-focus dish; null where there is none.
Json feedBestObject(const std::optional<dish::CurvePoint> &best)
{
    // Becomes a JSON null, so that the key stays and its value says that there is no best.
    if (!best)
        return nullptr;
    return {{"f_over_d", best->fOverD}, {"efficiency", best->efficiency.total()}};
}

// Adds to an object that the caller has begun: a result's or a pattern's. What the feed lacks is
// left out here, not written as null, so a reader of the JSON must test for the key.
void addDishJson(Json &json, const FeedOnDish &feed)
{
    if (feed.best)
        json["best_f_over_d"] = feedBestObject(feed.best);
    // "over" tells which part of the pattern the phase centre holds for: the dish's, or the 10 dB
    // beam.
    if (feed.phaseCentre)
        json["phase_centre_mm"] = {{"e_plane", feed.phaseCentre->ePlane},
                                   {"h_plane", feed.phaseCentre->hPlane},
                                   {"both", feed.phaseCentre->both},
                                   {"over", feed.phaseCentreOverDish ? "dish" : "10 dB beam"}};
    // A feed without a dish ends here, with the best f/D and the phase centre already added where
    // it has them.
    if (!feed.report)
        return;
    const DishReport &report = *feed.report;
    const dish::DishResult &r = report.report.result;
    const dish::DishFigures &f = r.figures;
    Json dish;
    dish["kind"] = report.offset ? "offset" : "prime focus";
    dish["width_mm"] = report.report.dish.width;
    dish["height_mm"] = f.height;
    dish["focal_mm"] = f.focal;
    dish["f_over_d"] = f.fOverD;
    dish["depth_mm"] = f.depth;
    dish["offset_mm"] = report.report.dish.offset;
    dish["lower_edge_distance_mm"] = f.lowerEdgeDistance;
    dish["upper_edge_distance_mm"] = f.upperEdgeDistance;
    dish["subtended_half_angle_deg"] = f.subtendedHalfAngle;
    dish["aim_deg"] = r.aimAngle;
    dish["aim_from_lower_edge_mm"] = r.aimFromLowerEdge;
    dish["aim_from_upper_edge_mm"] = r.aimFromUpperEdge;
    dish["edge_illumination_db"] = {{"lower", r.edge.lower},
                                    {"upper", r.edge.upper},
                                    {"side", r.edge.side}};
    // The names of the factors come from factorsOf, so a factor added there appears here by
    // itself. "aperture" is set last and is their total, not one more factor.
    Json efficiency;
    for (const EfficiencyFactor &factor : factorsOf(report))
        efficiency[std::string(factor.key)] = factor.value;
    efficiency["aperture"] = r.efficiency.total();
    dish["efficiency"] = efficiency;
    dish["gain_dbi"] = r.gainDbi;
    if (r.patternEnd)
        dish["pattern_end"] = {{"angle_deg", r.patternEnd->angle},
                               {"level_db", r.patternEnd->level},
                               {"efficiency", r.patternEnd->efficiency},
                               {"gain_dbi", r.patternEnd->gainDbi}};
    const dish::Match &m = r.match;
    Json match = {{"vertex_on_dish", m.vertexOnDish}, {"reflection", m.reflection}};
    // Without the can's own S11 the match has only its vertex figures. The S11 values are
    // magnitudes, turned into dB here; as the logarithm keeps their order, least stays least.
    if (m.canS11) {
        match["s11_db"] = {{"can", s11Db(*m.canS11)},
                           {"least", s11Db(m.s11.least)},
                           {"most", s11Db(m.s11.most)}};
        match["mismatch"] = {{"can", m.canMismatch},
                             {"least", m.mismatch.least},
                             {"most", m.mismatch.most}};
    }
    dish["match"] = match;
    if (r.realizedGainDbi)
        dish["realized_gain_dbi"] = {{"least", r.realizedGainDbi->least},
                                     {"most", r.realizedGainDbi->most}};
    dish["beamwidth_3db_deg"] = {{"along_height", r.beamwidthAlongHeight},
                                 {"across_height", r.beamwidthAcrossHeight}};
    if (report.report.best)
        dish["best"] = {{"f_over_d", report.report.best->fOverD},
                        {"efficiency", report.report.best->efficiency.total()}};
    // Each point has the same eight figures as a row of the CSV's curve, under the same names but
    // for "efficiency" being the total in both. The array is written even when it is empty.
    Json curve = Json::array();
    for (const dish::CurvePoint &point : report.report.curve)
        curve.push_back({{"f_over_d", point.fOverD},
                         {"efficiency", point.efficiency.total()},
                         {"spillover", point.efficiency.spillover},
                         {"illumination", point.efficiency.taper},
                         {"phase", point.efficiency.phase},
                         {"cross_polar", point.efficiency.crossPolar},
                         {"blockage", point.efficiency.blockage},
                         {"phase_centre_mm", point.phaseCentre}});
    dish["curve"] = curve;
    json["dish"] = dish;
}

// JSON has no form for infinity or NaN, so such a value is written as null and the document stays
// readable by any parser.
Json numberOrNull(double value)
{
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

// For a figure that may be missing, such as a beamwidth: the key stays with null in place of the
// number.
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

// The one shape of an S11 point, for the curve, the named frequencies and a measurement. The dB
// come from rf::s11Db, which takes the complex value, not from this file's s11Db, which takes a
// magnitude. The VSWR, (1 + |S11|) / (1 - |S11|), has no finite value at total reflection, hence
// the null there.
Json s11Point(const rf::S11Point &point)
{
    return {{"frequency_mhz", hertzRounded(point.frequency)},
            {"s11_db", rf::s11Db(point.s11)},
            {"s11_real", point.s11.real()},
            {"s11_imag", point.s11.imag()},
            {"vswr", numberOrNull(rf::vswr(point.s11))},
            {"impedance_real_ohm", point.impedance.real()},
            {"impedance_imag_ohm", point.impedance.imag()}};
}

// Null where no band was found. The open flags go with the edges, as an edge alone does not tell
// whether the band was closed there.
Json bandwidthObject(const std::optional<rf::Bandwidth> &band)
{
    if (!band)
        return nullptr;
    return {{"lower", hertzRounded(band->lower)},
            {"upper", hertzRounded(band->upper)},
            {"lower_open", band->lowerOpen},
            {"upper_open", band->upperOpen}};
}

// Pairs the angles and directivities by index, so the cut must hold at least as many directivities
// as angles.
Json cutArray(const sim::Cut &cut)
{
    Json points = Json::array();
    for (std::size_t i = 0; i < cut.angle.size(); ++i)
        points.push_back({{"angle_deg", cut.angle[i]}, {"directivity_dbi", cut.directivity[i]}});
    return points;
}

// The subject's notices come first, then the result's warnings, both in their own order; equal
// texts are not merged.
std::vector<std::string> allWarnings(const Subject &subject, const sim::Result &result)
{
    std::vector<std::string> warnings = subject.notices;
    warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());
    return warnings;
}

// The object of one simulated feed. It is the whole answer of a simulation, and stands twice in a
// tuning's, as "textbook" and as "tuned", so a key added here appears in all three places.
Json resultObject(const Subject &subject, const sim::Result &result, sim::Quality quality)
{
    const sim::Figures figures = sim::figuresOf(result);
    Json json;
    json["frequency_mhz"] = subject.frequency;
    json["geometry"] = geometryObject(subject.geometry);
    Json at = Json::array();
    for (const auto &[name, frequency] : subject.points) {
        // The point is built first, even for a frequency outside the simulated range, so that its
        // keys are the same either way. If the run covers 2400 to 2500 MHz and a point asks for
        // 2600, each value is set to null, then "frequency_mhz" gets 2600 back, so the reader sees
        // what was asked and that there is no S11 for it.
        Json point = s11Point(rf::s11At(result.s11, frequency));
        if (!rf::withinRange(result.s11, frequency)) {
            for (auto &[key, value] : point.items())
                value = nullptr;
            point["frequency_mhz"] = frequency;
        }
        // Set after the nulls above, which would otherwise wipe the name as well.
        point["at"] = name;
        at.push_back(point);
    }
    json["s11_at"] = at;
    json["best_match"] = {{"frequency_mhz", hertzRounded(figures.best.frequency)},
                          {"s11_db", figures.best.s11Db},
                          {"at_range_end", figures.best.atRangeEnd},
                          {"bandwidth_10db_mhz", bandwidthObject(figures.bestBandwidth)}};
    json["bandwidth_10db_mhz"] = bandwidthObject(figures.bandwidth);
    // Without a far field the keys of the pattern are left out altogether, whereas a single width
    // that is missing within one is null.
    if (figures.farField) {
        json["pattern_frequency_mhz"] = result.patternFrequency;
        json["directivity_dbi"] = result.directivityDbi;
        // Of each plane's widths, index 0 is the one at 3 dB and index 1 the one at 10 dB.
        json["beamwidth_3db_deg"] = {{"e_plane", optionalNumber(figures.ePlaneWidths[0])},
                                     {"h_plane", optionalNumber(figures.hPlaneWidths[0])}};
        json["beamwidth_10db_deg"] = {{"e_plane", optionalNumber(figures.ePlaneWidths[1])},
                                      {"h_plane", optionalNumber(figures.hPlaneWidths[1])}};
        json["front_to_back_db"] = figures.frontToBack;
        // The feed's own, for a run whose pattern the feed's figures leave out (addDishJson).
        if (!subject.feed)
            json["best_f_over_d"] = feedBestObject(feedBest(result));
        json["e_plane"] = cutArray(result.ePlane);
        json["h_plane"] = cutArray(result.hPlane);
    }
    Json s11 = Json::array();
    for (const rf::S11Point &point : result.s11)
        s11.push_back(s11Point(point));
    json["s11"] = s11;
    json["cells"] = result.cells;
    json["timesteps"] = result.timesteps;
    // May have no finite value, as may the two settling figures below that go through
    // numberOrNull; the tolerances beside them are written as they are.
    json["energy_db"] = numberOrNull(result.energyDb);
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
    // Comes after the result's own keys and writes into the same object; "best_f_over_d" is set
    // here for a subject with a feed and above for one without.
    if (subject.feed)
        addDishJson(json, *subject.feed);
    return json;
}

// Sets a measurement against the simulation: the figures are drawn from the measured S11, and the
// simulated curve is passed along for the shift between the two.
Json measuredObject(const Measured &measured, double frequency, const sim::Result &simulated)
{
    const rf::MeasuredFigures figures = rf::measuredFigures(measured.measurement.s11,
                                                            frequency,
                                                            simulated.s11);
    // s11Point rounds the frequency to the hertz; the one asked for is put back, so that it equals
    // the answer's own "frequency_mhz". Null where the measurement gives no value at that
    // frequency.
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
              {"bandwidth_10db_mhz", bandwidthObject(figures.bestBandwidth)}}},
            {"bandwidth_10db_mhz", bandwidthObject(figures.bandwidth)},
            {"s11_at_frequency", at},
            {"shift_mhz", figures.shift},
            {"shift_percent", figures.shiftPercent}};
}

// These words are part of the output that programs read, so renaming one changes the format. The
// switch has no default, which lets a compiler warn of a verdict added without a name; NoTrend
// leaves it for the return at the end.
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

// Writes the same keys for every verdict and puts null where a figure does not apply, so that a
// reader need not know which verdict brings which key.
Json trimObject(const sim::TrimAnswer &answer)
{
    const sim::Trim &trim = answer.trim;
    const sim::TrimInput &input = answer.input;
    // Only these two verdicts come with a new probe length and the frequency expected of it.
    const bool proposed = trim.verdict == sim::TrimVerdict::Cut
                          || trim.verdict == sim::TrimVerdict::Lengthen;
    const auto ifProposed = [&](double value) { return proposed ? Json(value) : Json(nullptr); };
    const bool simulated = simulatedTrim(trim);
    const auto ifSimulated = [&](double value) { return simulated ? Json(value) : Json(nullptr); };
    // With a cut, "cut_mm" and "new_probe_length_mm" are numbers and "lengthening_mm" is null;
    // with a lengthening, the first and the last change places. On frequency, all three are null.
    // The advice is text, and its numbers take '.' like the rest.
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
            {"simulated_best_match_mhz", ifSimulated(input.simulated.frequency)},
            {"other_probe_length_mm", ifSimulated(input.otherProbeLength)},
            {"other_best_match_mhz", ifSimulated(input.other.frequency)}};
}

class JsonWriter : public SimulationWriter
{
public:
    JsonWriter(const WriterSettings &settings, Sink &sink)
        : m_quality(settings.quality)
        , m_sink(sink)
    { }

    void simulation(const Subject &subject, const sim::Result &result) override
    {
        Json json = resultObject(subject, result, m_quality);
        addMeasured(json, subject, result);
        // Assigned, not appended: the text must be one JSON document, so whatever the sink's
        // buffer still held is replaced.
        m_sink.text() = jsonText(json, kIndent) + "\n";
    }

    void tuning(const Subject &subject, const Subject &tuned, const sim::TuneResult &result) override
    {
        Json json;
        json["frequency_mhz"] = subject.frequency;
        json["textbook"] = resultObject(subject, result.textbookResult, m_quality);
        // Must follow the line above, as assigning the object would drop a key set before it.
        json["textbook"]["worst_s11_db"] = result.textbookS11Db;
        json["tuned"] = resultObject(tuned, result.bestResult, m_quality);
        json["tuned"]["worst_s11_db"] = result.bestS11Db;
        json["simulations"] = result.simulations;
        json["quality"] = sim::qualityName(m_quality);
        // The measurement is compared with the tuned feed's result, not with the textbook's, and
        // stands beside both.
        addMeasured(json, tuned, result.bestResult);
        m_sink.text() = jsonText(json, kIndent) + "\n";
    }

    // Needs a subject with a pattern file and a feed; both are read without a check.
    void pattern(const Subject &subject) override
    {
        Json json;
        json["frequency_mhz"] = subject.frequency;
        json["pattern"] = *subject.patternFile;
        addDishJson(json, *subject.feed);
        m_sink.text() = jsonText(json, kIndent) + "\n";
    }

private:
    // Adds nothing without a measurement. A trim rests on one, so it is looked for only here, yet
    // it is written beside "measured", not inside it.
    static void addMeasured(Json &json, const Subject &subject, const sim::Result &result)
    {
        if (!subject.measured)
            return;
        json["measured"] = measuredObject(*subject.measured, subject.frequency, result);
        if (subject.measured->trim)
            json["trim"] = trimObject(*subject.measured->trim);
    }

    sim::Quality m_quality;
    Sink &m_sink;
};

} // namespace

std::unique_ptr<SimulationWriter> makeSimulationJsonWriter(const WriterSettings &settings,
                                                           Sink &sink)
{
    return std::make_unique<JsonWriter>(settings, sink);
}

} // namespace cli
