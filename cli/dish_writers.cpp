/*
 * Writes a FeedOnDish as lines of the readable table, as JSON members and, for the curve over f/D,
 * as CSV. The table and the JSON follow the same path: first the figures that need no dish, then a
 * return if there is no report, then the dish, its efficiency factors, gain and match. Both take
 * the factors from factorsOf, so their order and the blockage rule agree. Table numbers are
 * rounded and use the caller's separator, while JSON and CSV carry the values unrounded. Text is
 * appended throughout, so the caller's earlier lines stay.
 */
#include "dish_writers.h"

#include "number_text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

// Infinity and NaN come out as "-", so a figure that does not exist still fills its place in a
// line.
std::string number(double value, int places, std::string_view separator)
{
    std::string text;
    if (std::isfinite(value))
        calc::text::appendRounded(text, value, places, separator);
    else
        text = "-";
    return text;
}

// For power ratios, hence the factor 10: 0.5 gives about -3.01 dB. A factor of 0 gives minus
// infinity, which number() then prints as "-".
double decibels(double factor)
{
    return 10.0 * std::log10(factor);
}

// The factors in the budget's order, each with its name in the table and in JSON; the blockage
// wherever the can's shadow falls inside the aperture.
struct Factor
{
    // Label and key are views that own nothing, so they must point at text that outlives the
    // Factor, as the literals in factorsOf do.
    std::string_view label;
    std::string_view key;
    double value;
};

// The order here is the order of the table's rows and of the JSON keys. Blockage joins the list
// last, and only for a shadowed aperture, so without a shadow it is left out rather than shown as
// 100 %.
std::vector<Factor> factorsOf(const DishReport &report)
{
    const dish::Efficiency &e = report.result.efficiency;
    std::vector<Factor> factors = {{"spillover", "spillover", e.spillover},
                                   {"illumination", "illumination", e.taper},
                                   {"phase", "phase", e.phase},
                                   {"cross-polar", "cross_polar", e.crossPolar}};
    if (report.result.shadowed)
        factors.push_back({"blockage", "blockage", e.blockage});
    return factors;
}

// For an amplitude, hence 20 where decibels() has 10: a magnitude of 0.1 gives -20 dB. The floor
// of 1e-10 keeps a perfect match finite, at -200 dB, so JSON gets a number as well.
double s11Db(double magnitude)
{
    return 20.0 * std::log10(std::max(magnitude, 1e-10));
}

// An offset dish has a width and a height that differ, so both are given and f/D is said to be of
// the width; a prime-focus dish needs one diameter, taken from the width.
std::string describeDish(const DishReport &report, std::string_view separator)
{
    const dish::DishFigures &f = report.result.figures;
    const auto mm = [&](double value) { return number(value, 1, separator) + " mm"; };
    if (report.offset)
        return "offset, " + number(report.dish.width, 0, separator) + " x "
               + number(f.height, 0, separator) + " mm, focal length " + mm(f.focal) + ", depth "
               + mm(f.depth) + ", f/D " + number(f.fOverD, 2, separator) + " of the width";
    return "prime focus, " + number(report.dish.width, 0, separator) + " mm, f/D "
           + number(f.fOverD, 2, separator) + ", focal length " + mm(f.focal) + ", depth "
           + mm(f.depth);
}

} // namespace

void appendTableLine(std::string &text, std::string_view label, std::string_view value)
{
    constexpr std::size_t kLabelWidth = 20;
    text.append(label);
    // Pads the label to 20 columns: "gain" gets 16 spaces. A label of 20 characters or more gets a
    // single space, and testing the size first keeps the unsigned subtraction from wrapping.
    text.append(kLabelWidth > label.size() ? kLabelWidth - label.size() : 1, ' ');
    text.append(value).push_back('\n');
}

void appendDishTable(std::string &text, const FeedOnDish &feed, std::string_view separator)
{
    const auto line = [&](std::string_view label, const std::string &value) {
        appendTableLine(text, label, value);
    };
    const auto degrees = [&](double value) { return number(value, 1, separator) + " degrees"; };
    // The efficiency is only an upper bound when the pattern stops short of 180 degrees, as the
    // power beyond its last angle is not counted. The theta list must not be empty here, since
    // back() reads its last entry.
    if (feed.best)
        line("best f/D",
             number(feed.best->fOverD, 2, separator) + " on a prime-focus dish, "
                     + (feed.pattern.theta.back() < 180.0 ? "at most " : "")
                     + number(100.0 * feed.best->efficiency.total(), 1, separator)
                     + " % aperture efficiency without the can's shadow");
    if (feed.phaseCentre) {
        const dish::PhaseCentre &c = *feed.phaseCentre;
        // The E-plane and H-plane centres stand beside the joint one so that a reader sees how far
        // apart they lie. The closing words name the angles used, because the dish and the -10 dB
        // beam can give different places.
        line("phase centre",
             dish::positionWords(c.both, 0, separator) + " (E-plane "
                     + number(c.ePlane, 0, separator) + ", H-plane "
                     + number(c.hPlane, 0, separator) + " mm), "
                     + (feed.phaseCentreOverDish ? "over the dish" : "over the -10 dB beam"));
    }
    // From here on every line needs the dish, so a feed without one ends its table at this point.
    if (!feed.report)
        return;
    const DishReport &report = *feed.report;
    const dish::DishResult &r = report.result;
    const dish::DishFigures &f = r.figures;
    text.push_back('\n');
    line("dish", describeDish(report, separator));
    // Only an offset dish gets these two lines: the distances to its rim differ, and the can is
    // aimed away from the dish's axis.
    if (report.offset) {
        line("focus to the rim",
             number(f.lowerEdgeDistance, 0, separator) + " mm to the lower edge, "
                     + number(f.upperEdgeDistance, 0, separator) + " mm to the upper edge");
        line("aim the can",
             degrees(r.aimAngle)
                     + " from the dish's axis towards the upper edge: at the point of its centre "
                       "line "
                     + number(r.aimFromLowerEdge, 0, separator) + " mm from the lower edge ("
                     + number(r.aimFromUpperEdge, 0, separator) + " mm from the upper)");
    }
    line("rim seen from focus", degrees(f.subtendedHalfAngle) + " half-angle");
    // A prime-focus dish reuses the same fields under other names: upper is printed as the E-plane
    // and side as the H-plane. The lower edge is printed for an offset dish alone.
    line("edge illumination",
         report.offset ? number(r.edge.lower, 1, separator) + " dB lower edge, "
                                 + number(r.edge.upper, 1, separator) + " dB upper, "
                                 + number(r.edge.side, 1, separator) + " dB sides"
                       : number(r.edge.upper, 1, separator) + " dB in the E-plane, "
                                 + number(r.edge.side, 1, separator) + " dB in the H-plane");
    if (r.phaseCentre)
        line("place the can", dish::mouthPlacementWords(r.phaseCentre->both, 0, separator));
    text.push_back('\n');
    // Right-aligns the percentage in 7 columns and the decibels in the next 9, so the decimal
    // marks line up. For "72.5" and "-1.40" that is three spaces, 72.5, four spaces, -1.40. An
    // overlong percentage gets no padding, while the decibels keep at least one space before them.
    const auto row = [&](std::string_view label, const std::string &percent, const std::string &db) {
        std::string value(7 > percent.size() ? 7 - percent.size() : 0, ' ');
        value += percent;
        value.append(9 > db.size() ? 9 - db.size() : 1, ' ');
        value += db;
        line(label, value);
    };
    // A pattern that ends before 180 degrees leaves the power beyond it uncounted: what it
    // spills and so what it gives are at most these.
    const std::optional<dish::PatternEnd> &end = r.patternEnd;
    const std::string atMost = end ? " at most" : "";
    // The heading goes through row() as well, so the units stand over the right-hand ends of their
    // columns.
    row("efficiency", "%", "dB");
    // Of the factors, spillover alone takes "at most", since the uncounted power enters there; the
    // aperture total below takes it too because it includes spillover. "  spillover at most" is 19
    // characters, so it still fits the label column.
    for (const Factor &factor : factorsOf(report))
        row("  " + std::string(factor.label)
                    + (factor.key == std::string_view("spillover") ? atMost : ""),
            number(100.0 * factor.value, 1, separator),
            number(decibels(factor.value), 2, separator));
    row("  aperture" + atMost,
        number(100.0 * r.efficiency.total(), 1, separator),
        number(decibels(r.efficiency.total()), 2, separator));
    line("gain",
         (end ? "at most " : "") + number(r.gainDbi, 1, separator) + " dBi, beamwidth -3 dB "
                 + number(r.beamwidthAlongHeight, 1, separator) + " x "
                 + number(r.beamwidthAcrossHeight, 1, separator) + " degrees");
    // Gives the other side of the "at most" figures: the efficiency and gain if the pattern went
    // on beyond its end at the level it had there.
    if (end)
        line("pattern's end",
             "at " + degrees(end->angle)
                     + ": nothing beyond is counted as spilled; were it as strong as at the end, "
                     + number(end->level, 1, separator) + " dB, the aperture would give "
                     + number(100.0 * end->efficiency, 1, separator) + " % and "
                     + number(end->gainDbi, 1, separator) + " dBi");
    if (report.best)
        line("best f/D",
             number(report.best->fOverD, 2, separator) + " for this feed," + atMost + " "
                     + number(100.0 * report.best->efficiency.total(), 1, separator)
                     + " % aperture efficiency");

    // What the dish does to the match: the can's figures above are its own.
    const dish::Match &m = r.match;
    text.push_back('\n');
    line("on the dish",
         m.vertexOnDish ? "its vertex sends " + number(m.reflection, 3, separator)
                                  + " of the wave back into the can (G lambda / 4 pi f)"
                        : std::string("its vertex lies off the dish: little comes back into "
                                      "the can"));
    // The S11 and mismatch lines need the can's own reflection, which a pattern from a file may
    // lack; the else branch then says so instead of printing empty figures.
    if (m.canS11) {
        const auto db = [&](double value) { return number(value, 1, separator); };
        const auto percent = [&](double value) { return number(100.0 * value, 1, separator); };
        // With the vertex on the dish, the returning wave adds to the can's own reflection in a
        // phase that depends on where the can sits, so the results are ranges. Otherwise the can's
        // mismatch stands alone.
        if (m.vertexOnDish) {
            line("S11 at " + number(feed.pattern.frequency, 0, separator) + " MHz",
                 db(s11Db(m.s11.least)) + " to " + db(s11Db(m.s11.most))
                         + " dB on the dish, by where the can sits; the can alone "
                         + db(s11Db(*m.canS11)) + " dB");
            // The mismatch is a factor of power that gets through, not a loss: 0.9 prints as 90.0
            // % (-0.46 dB), and a higher percentage is better.
            line("mismatch",
                 percent(m.mismatch.least) + " to " + percent(m.mismatch.most) + " % ("
                         + number(decibels(m.mismatch.least), 2, separator) + " to "
                         + number(decibels(m.mismatch.most), 2, separator)
                         + " dB) on the dish; the can alone " + percent(m.canMismatch) + " %");
        } else {
            line("mismatch",
                 percent(m.canMismatch) + " % (" + number(decibels(m.canMismatch), 2, separator)
                         + " dB), the can's");
        }
        // Tested apart from canS11, as it is an optional of its own. Off the vertex a single
        // figure is printed, taken from the upper end of the range.
        if (r.realizedGainDbi) {
            const dish::Range &g = *r.realizedGainDbi;
            line("realized gain",
                 (end ? "at most " : "")
                         + (m.vertexOnDish ? db(g.least) + " to " + db(g.most) : db(g.most))
                         + " dBi, with the mismatch");
        }
    } else {
        // An empty label leaves 20 spaces, so the remark starts in the value column.
        line("", "the pattern's file has no S11: the mismatch is not known");
    }
    // These remarks concern the wave sent back from the vertex, so they are left out when the
    // vertex lies off the dish. The first one also needs the can's S11, without which the table
    // shows no S11 or mismatch figures.
    if (m.vertexOnDish) {
        if (m.canS11)
            line("", "the match figures above the dish are the can's alone");
        line("", "a plate at the vertex or a small tilt of the dish keeps this wave from the can;");
        line("", "moving the can along its axis changes the gain and the match more than these");
        line("", "figures show: set its place on the dish by measuring");
    }
}

// Adds members to the caller's object and leaves its others in place. A member whose figure is not
// known is left out, so a reader of the JSON must test for best_f_over_d, phase_centre_mm and dish
// before using them. Efficiencies stay fractions: 0.725 here is 72.5 % in the table.
void addDishJson(Json &json, const FeedOnDish &feed)
{
    if (feed.best)
        json["best_f_over_d"] = {{"f_over_d", feed.best->fOverD},
                                 {"efficiency", feed.best->efficiency.total()}};
    if (feed.phaseCentre)
        json["phase_centre_mm"] = {{"e_plane", feed.phaseCentre->ePlane},
                                   {"h_plane", feed.phaseCentre->hPlane},
                                   {"both", feed.phaseCentre->both},
                                   {"over", feed.phaseCentreOverDish ? "dish" : "10 dB beam"}};
    if (!feed.report)
        return;
    const DishReport &report = *feed.report;
    const dish::DishResult &r = report.result;
    const dish::DishFigures &f = r.figures;
    // An ordered object keeps its keys as they are inserted, so moving a line below also moves its
    // member in the output.
    Json dish;
    dish["kind"] = report.offset ? "offset" : "prime focus";
    dish["width_mm"] = report.dish.width;
    dish["height_mm"] = f.height;
    dish["focal_mm"] = f.focal;
    dish["f_over_d"] = f.fOverD;
    dish["depth_mm"] = f.depth;
    dish["offset_mm"] = report.dish.offset;
    dish["lower_edge_distance_mm"] = f.lowerEdgeDistance;
    dish["upper_edge_distance_mm"] = f.upperEdgeDistance;
    dish["subtended_half_angle_deg"] = f.subtendedHalfAngle;
    dish["aim_deg"] = r.aimAngle;
    dish["aim_from_lower_edge_mm"] = r.aimFromLowerEdge;
    dish["aim_from_upper_edge_mm"] = r.aimFromUpperEdge;
    // The same three keys serve both kinds of dish; the E-plane and H-plane names of the table are
    // not used here.
    dish["edge_illumination_db"] = {{"lower", r.edge.lower},
                                    {"upper", r.edge.upper},
                                    {"side", r.edge.side}};
    Json efficiency;
    // The blockage key is missing when the aperture is not shadowed, though the points of the
    // curve below carry it in every case.
    for (const Factor &factor : factorsOf(report))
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
    // Both ends of each range are written whether or not the vertex is on the dish, unlike the
    // table; vertex_on_dish tells a reader which case holds.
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
    if (report.best)
        dish["best"] = {{"f_over_d", report.best->fOverD},
                        {"efficiency", report.best->efficiency.total()}};
    // Made an array explicitly, so that an empty curve is written as [] and not as null.
    Json curve = Json::array();
    for (const dish::CurvePoint &point : report.curve)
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

// Writes the heading even when the curve has no points. The caller must have a report, so a feed
// without a dish cannot come here.
void appendDishCurveCsv(std::string &text, const DishReport &report)
{
    text.append("f_over_d,efficiency,spillover,illumination,phase,cross_polar,blockage,"
                "phase_centre_mm\n");
    for (const dish::CurvePoint &point : report.curve) {
        const dish::Efficiency &e = point.efficiency;
        // The order must match the heading above, as nothing else ties a value to its column.
        for (const double value : {point.fOverD,
                                   e.total(),
                                   e.spillover,
                                   e.taper,
                                   e.phase,
                                   e.crossPolar,
                                   e.blockage,
                                   point.phaseCentre}) {
            // The decimal mark is fixed as a point, whatever separator the table uses, because the
            // comma parts the columns.
            calc::text::appendShortest(text, value, ".");
            text.push_back(',');
        }
        // Turns the comma after the last value into the line's end: "0.4,0.7," would become
        // "0.4,0.7" and a newline. It relies on the loop having written at least one value.
        text.back() = '\n';
    }
}

} // namespace cli
