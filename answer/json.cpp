// JSON of a simulation's, a tuning's, a trim's and a pattern's answer: the one home of the
// objects of a result, a measurement, a trim and a dish. Keys name their units; numbers are
// written with '.'.
#include "answer_formats.h"

#include "json_text.h"
#include "text_layout.h"

#include "analysis.h"
#include "s11.h"
#include "s11_csv.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace answer {
namespace {

using rf::hertzRounded;

// "phase_centre_mm" and, with a dish, "dish": units in the keys, efficiencies as fractions.
// |S11| in dB, a null as -200 dB.
double s11Db(double magnitude)
{
    // The floor keeps log10 away from zero, where it would give minus infinity. A magnitude of 0.1
    // gives -20, and anything at or below 1e-10 gives -200.
    constexpr double kLeast = 1e-10;
    return 20.0 * std::log10(std::max(magnitude, kLeast));
}

// "best_f_over_d": the feed's own on a prime-focus dish; null where there is none.
Json feedBestObject(const std::optional<dish::CurvePoint> &best)
{
    // resultObject assigns this answer untested, so its key stays in the JSON with a null;
    // addDishJson tests first and leaves the key out instead.
    if (!best)
        return nullptr;
    return {{"f_over_d", best->fOverD}, {"efficiency", best->efficiency.total()}};
}

// Adds to an object the caller has already begun: resultObject's for a simulation, patternJson's
// for a pattern. The best, the phase centre and the dish each have their own condition, and an
// absent one leaves its key out rather than writing null.
void addDishJson(Json &json, const FeedOnDish &feed)
{
    if (feed.best)
        json["best_f_over_d"] = feedBestObject(feed.best);
    // "over" names the part of the pattern the phase centre stands for, by the same flag that
    // appendDishTable puts in words.
    if (feed.phaseCentre)
        json["phase_centre_mm"] = {{"e_plane", feed.phaseCentre->ePlane},
                                   {"h_plane", feed.phaseCentre->hPlane},
                                   {"both", feed.phaseCentre->both},
                                   {"over", feed.phaseCentreOverDish ? "dish" : "10 dB beam"}};
    // A feed without a dish ends here and keeps the keys added above.
    if (!feed.report)
        return;
    // The outer report adds the offset flag; the inner one holds the dish, the result, the best
    // point and the curve.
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
    Json efficiency;
    // factorsOf also supplies the rows of the table's efficiency budget, so both answers list the
    // same factors. Here they stay fractions: 0.484 is written as it is, where the table prints
    // 48.4.
    for (const EfficiencyFactor &factor : factorsOf(report))
        efficiency[std::string(factor.key)] = factor.value;
    efficiency["aperture"] = r.efficiency.total();
    dish["efficiency"] = efficiency;
    dish["gain_dbi"] = r.gainDbi;
    // Present where the pattern stops short of 180 degrees. The efficiency and gain above are then
    // upper bounds, and the ones in this object assume that the level at the end goes on beyond
    // it.
    if (r.patternEnd)
        dish["pattern_end"] = {{"angle_deg", r.patternEnd->angle},
                               {"level_db", r.patternEnd->level},
                               {"efficiency", r.patternEnd->efficiency},
                               {"gain_dbi", r.patternEnd->gainDbi}};
    const dish::Match &m = r.match;
    Json match = {{"vertex_on_dish", m.vertexOnDish}, {"reflection", m.reflection}};
    // Without the can's own S11 the match holds just the vertex flag and the reflection. The S11
    // range is kept as magnitudes and turned into dB here, while the mismatch is written as plain
    // power factors, although the table shows it in percent and dB.
    if (m.canS11) {
        match["s11_db"] = {{"can", s11Db(*m.canS11)},
                           {"least", s11Db(m.s11.least)},
                           {"most", s11Db(m.s11.most)}};
        match["mismatch"] = {{"can", m.canMismatch},
                             {"least", m.mismatch.least},
                             {"most", m.mismatch.most}};
    }
    dish["match"] = match;
    // The gain with the mismatch taken off, as a range; the key is left out where it is not known.
    if (r.realizedGainDbi)
        dish["realized_gain_dbi"] = {{"least", r.realizedGainDbi->least},
                                     {"most", r.realizedGainDbi->most}};
    dish["beamwidth_3db_deg"] = {{"along_height", r.beamwidthAlongHeight},
                                 {"across_height", r.beamwidthAcrossHeight}};
    // The best point from the dish's own report, nested in "dish". It is separate from the
    // top-level "best_f_over_d", which comes from the feed, so both may appear in one answer.
    if (report.report.best)
        dish["best"] = {{"f_over_d", report.report.best->fOverD},
                        {"efficiency", report.report.best->efficiency.total()}};
    // Starting from an array makes an empty curve come out as [] and not as null.
    Json curve = Json::array();
    // The factors are fractions and stand one by one; dishCurveOf multiplies phase, cross-polar
    // and blockage into one line for the plot.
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

// JSON has no way to write infinity or NaN, so such a value becomes null. The VSWR needs this: at
// full reflection, |S11| = 1, it is infinite.
Json numberOrNull(double value)
{
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

// Turns a missing value into null. It does not test the value for being finite, as numberOrNull
// does.
Json optionalNumber(const std::optional<double> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

// The lengths go through micrometreRounded so that the remains of floating-point sums do not show
// as long tails of digits. fitObject does the same with the fitted lengths.
Json geometryObject(const sim::Geometry &geometry)
{
    return {{"diameter_mm", micrometreRounded(geometry.diameter)},
            {"wall_mm", micrometreRounded(geometry.wall)},
            {"length_mm", micrometreRounded(geometry.length)},
            {"probe_length_mm", micrometreRounded(geometry.probeLength)},
            {"probe_distance_mm", micrometreRounded(geometry.probeDistance)},
            {"wire_mm", micrometreRounded(geometry.wire)}};
}

// One shape for a point of the sweep, a named point and a measured point, so a reader can treat
// them alike. rf::s11Db takes the complex value, unlike this file's own s11Db, which takes a
// magnitude.
Json s11Point(const rf::S11Point &point)
{
    // Callers that answer for a requested frequency overwrite this key afterwards with the
    // frequency as it was asked for.
    return {{"frequency_mhz", hertzRounded(point.frequency)},
            {"s11_db", rf::s11Db(point.s11)},
            {"s11_real", point.s11.real()},
            {"s11_imag", point.s11.imag()},
            {"vswr", numberOrNull(rf::vswr(point.s11))},
            {"impedance_real_ohm", point.impedance.real()},
            {"impedance_imag_ohm", point.impedance.imag()}};
}

// An open end means that the band runs on past the range, so its number is where the data stops
// and not where |S11| crosses -10 dB. The band "2229 to above 2499 MHz" has upper 2499 and
// upper_open true.
Json bandwidthObject(const std::optional<rf::Bandwidth> &band)
{
    if (!band)
        return nullptr;
    return {{"lower", hertzRounded(band->lower)},
            {"upper", hertzRounded(band->upper)},
            {"lower_open", band->lowerOpen},
            {"upper_open", band->upperOpen}};
}

// Pairs angle and directivity by index, so a cut must hold at least as many directivities as
// angles. An empty cut gives [].
Json cutArray(const sim::Cut &cut)
{
    Json points = Json::array();
    for (std::size_t i = 0; i < cut.angle.size(); ++i)
        points.push_back({{"angle_deg", cut.angle[i]}, {"directivity_dbi", cut.directivity[i]}});
    return points;
}

// The subject's notices come first, then the run's warnings. Nothing is merged: a text present in
// both appears twice.
std::vector<std::string> allWarnings(const Subject &subject, const sim::Result &result)
{
    std::vector<std::string> warnings = subject.notices;
    warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());
    return warnings;
}

// Builds the whole object of one simulation; simulationJson uses it as the root and tuningJson
// nests two of them. Geometry, named points and dish come from the subject and the figures from
// the result, so the two must belong together.
Json resultObject(const Subject &subject, const sim::Result &result, sim::Quality quality)
{
    const sim::Figures figures = sim::figuresOf(result);
    Json json;
    json["frequency_mhz"] = subject.frequency;
    json["geometry"] = geometryObject(subject.geometry);
    Json at = Json::array();
    for (const auto &[name, frequency] : subject.points) {
        Json point = s11Point(rf::s11At(result.s11, frequency));
        // A point outside the sweep keeps all its keys but loses their values, so that the shape
        // stays the same. With a sweep of 2200 to 2500 MHz, a point at 2600 has its frequency and
        // name, and null for the rest.
        if (!rf::withinRange(result.s11, frequency)) {
            for (auto &[key, value] : point.items())
                value = nullptr;
            // Put back after the loop, which has cleared this key with the others.
            point["frequency_mhz"] = frequency;
        }
        // Added after the clearing above, which would otherwise wipe the name as well.
        point["at"] = name;
        at.push_back(point);
    }
    json["s11_at"] = at;
    // The band in here belongs to the best match; the one with the same key at the top level
    // belongs to the wanted frequency. The two differ when the can is tuned beside that frequency,
    // and either may be null.
    json["best_match"] = {{"frequency_mhz", hertzRounded(figures.best.frequency)},
                          {"s11_db", figures.best.s11Db},
                          {"at_range_end", figures.best.atRangeEnd},
                          {"bandwidth_10db_mhz", bandwidthObject(figures.bestBandwidth)}};
    json["bandwidth_10db_mhz"] = bandwidthObject(figures.bandwidth);
    // Without a far field these keys are missing altogether. With one, a single beamwidth can
    // still be null. Index 0 of the widths is the -3 dB one and index 1 the -10 dB one.
    if (figures.farField) {
        json["pattern_frequency_mhz"] = result.patternFrequency;
        json["directivity_dbi"] = result.directivityDbi;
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
    // The energy may be no finite number, which gives null here; the table drops it from its line
    // in that case.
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
    if (subject.feed)
        addDishJson(json, *subject.feed);
    return json;
}

// The simulated sweep is passed along because the shift is measured against its best match. In a
// tuning the caller hands over the tuned run, not the textbook one.
Json measuredObject(const Measured &measured, double frequency, const sim::Result &simulated)
{
    const rf::MeasuredFigures figures = rf::measuredFigures(measured.measurement.s11,
                                                            frequency,
                                                            simulated.s11);
    Json at = figures.atFrequency ? s11Point(*figures.atFrequency) : Json(nullptr);
    // The test is needed: indexing a null Json would turn it into an object with this one key.
    // Inside it, the frequency asked for replaces the rounded one.
    if (figures.atFrequency)
        at["frequency_mhz"] = frequency;
    // The shift is negative when the measured best match lies below the simulated one: 2430
    // measured against 2440 simulated gives -10 MHz.
    return {{"file", measured.file},
            {"form", measured.measurement.form},
            {"points", measured.measurement.s11.size()},
            {"best_match",
             {{"frequency_mhz", hertzRounded(figures.best.frequency)},
              {"s11_db", figures.best.s11Db},
              {"at_range_end", figures.best.atRangeEnd},
              {"bandwidth_10db_mhz", bandwidthObject(figures.bestBandwidth)}}},
            {"bandwidth_10db_mhz", bandwidthObject(figures.bandwidth)},
            {"s11_at_frequency", at},
            {"shift_mhz", hertzRounded(figures.shift)},
            {"shift_percent", figures.shiftPercent}};
}

// These words are part of the JSON's form, so a reader may compare against them. There is no
// default label, which lets a compiler warn about an enumerator without a case; NoFit leaves the
// switch for the last return.
constexpr std::string_view verdictName(sim::TrimVerdict verdict)
{
    switch (verdict) {
    case sim::TrimVerdict::Cut:
        return "cut";
    case sim::TrimVerdict::Lengthen:
        return "lengthen";
    case sim::TrimVerdict::AtBest:
        return "at_best";
    case sim::TrimVerdict::WithinResolution:
        return "within_resolution";
    case sim::TrimVerdict::BelowNoise:
        return "below_noise";
    case sim::TrimVerdict::NotWorthNewProbe:
        return "not_worth_a_new_probe";
    case sim::TrimVerdict::NoBetter:
        return "no_better";
    case sim::TrimVerdict::NoFit:
        break;
    }
    return "no_fit";
}

// The distance range is written only when distanceTold is set, and is null otherwise even though
// the fit has fields for its ends. The explicit Json on both sides of each choice gives the
// conditional one common type.
Json fitObject(const sim::TrimAnswer &answer)
{
    const sim::TrimFit &fit = answer.trim.fit;
    return {{"probe_length_mm", micrometreRounded(fit.probeLength)},
            {"probe_distance_mm", micrometreRounded(fit.probeDistance)},
            {"blames", fit.distanceBlamed ? "distance" : "length"},
            {"distance_told", fit.distanceTold},
            {"distance_range_mm",
             fit.distanceTold ? Json{{"lower", micrometreRounded(fit.distanceLower)},
                                     {"upper", micrometreRounded(fit.distanceUpper)}}
                              : Json(nullptr)},
            {"in", fit.magnitudeOnly ? "magnitude" : "complex"},
            {"line_mm", fit.line ? Json(micrometreRounded(*fit.line)) : Json(nullptr)},
            {"misfit", fit.misfit},
            {"noise", fit.noise},
            {"rate_per_mm", fit.rate},
            {"overlap_mhz",
             {{"lower", hertzRounded(fit.overlap.lower)},
              {"upper", hertzRounded(fit.overlap.upper)}}},
            {"small_overlap", fit.smallOverlap},
            {"difference_carried", fit.differenceCarried}};
}

Json trimObject(const sim::TrimAnswer &answer)
{
    const sim::Trim &trim = answer.trim;
    const sim::TrimInput &input = answer.input;
    // Decides whether a new probe length is given at all; without a proposal the key is null.
    const bool proposed = proposesProbe(trim);
    const auto optional = [](const std::optional<double> &value) {
        return value ? Json(*value) : Json(nullptr);
    };
    // The lengthening is also given when the verdict is that it does not pay for a new probe, so
    // that the reader sees what was turned down. Neither verdict is Cut, so cut_mm and
    // lengthening_mm are never both numbers.
    const bool lengthening = trim.verdict == sim::TrimVerdict::Lengthen
                             || trim.verdict == sim::TrimVerdict::NotWorthNewProbe;
    // The advice takes a fixed "." to match the JSON's numbers. One is added to the simulations
    // for the run that is not among the others: four others make five.
    return {{"verdict", verdictName(trim.verdict)},
            {"advice", trimAdvice(answer, ".")},
            {"probe_length_mm", input.probeLength},
            {"probe_distance_mm", input.probeDistance},
            {"cut_mm", trim.verdict == sim::TrimVerdict::Cut ? Json(trim.cut) : Json(nullptr)},
            {"lengthening_mm", lengthening ? Json(trim.lengthening) : Json(nullptr)},
            {"new_probe_length_mm", proposed ? Json(trim.newProbeLength) : Json(nullptr)},
            {"limited", trim.limited},
            {"measure_again", trim.measureAgain},
            {"change_mm", micrometreRounded(trim.change)},
            {"band_mhz", {{"lower", input.band.lower}, {"upper", input.band.upper}}},
            {"measured_s11_db", trim.measuredDb},
            {"best_s11_db", trim.bestDb},
            {"best_at_given_distance_s11_db", optional(trim.bestAtGivenDistanceDb)},
            {"proposed_s11_db", optional(trim.proposedDb)},
            {"proposed_simulated_s11_db", optional(trim.proposedSimulatedDb)},
            {"fit", fitObject(answer)},
            {"simulations", answer.others.size() + 1},
            {"rounds", input.rounds}};
}

// The trim goes beside "measured" at the top level and not inside it, though it hangs on the
// measurement in the subject. Without a measurement neither key is written.
void addMeasured(Json &json, const Subject &subject, const sim::Result &result)
{
    if (!subject.measured)
        return;
    json["measured"] = measuredObject(*subject.measured, subject.frequency, result);
    if (subject.measured->trim)
        json["trim"] = trimObject(*subject.measured->trim);
}

} // namespace

std::string simulationJson(const Subject &subject, const sim::Result &result, sim::Quality quality)
{
    Json json = resultObject(subject, result, quality);
    addMeasured(json, subject, result);
    return jsonText(json, kIndent) + "\n";
}

// The textbook run is described with the subject and the best run with the tuned subject, whose
// geometry and dish may differ; swapping them would pair figures with the wrong can.
std::string tuningJson(const Subject &subject,
                       const Subject &tuned,
                       const sim::TuneResult &result,
                       sim::Quality quality)
{
    Json json;
    json["frequency_mhz"] = subject.frequency;
    json["textbook"] = resultObject(subject, result.textbookResult, quality);
    // The worst S11 is known to the tuning and not to a single result, so it is added to the
    // finished object.
    json["textbook"]["worst_s11_db"] = result.textbookS11Db;
    json["tuned"] = resultObject(tuned, result.bestResult, quality);
    json["tuned"]["worst_s11_db"] = result.bestS11Db;
    json["simulations"] = result.simulations;
    json["quality"] = sim::qualityName(quality);
    // The measurement is compared with the tuned run and stands at the top level, beside the two
    // results.
    addMeasured(json, tuned, result.bestResult);
    return jsonText(json, kIndent) + "\n";
}

// The pattern file's name and the feed are read untested, so the caller must have set both.
std::string patternJson(const Subject &subject)
{
    Json json;
    json["frequency_mhz"] = subject.frequency;
    json["pattern"] = *subject.patternFile;
    addDishJson(json, *subject.feed);
    return jsonText(json, kIndent) + "\n";
}

} // namespace answer
