/*
 * Writes a FeedOnDish as lines of a text table or as JSON, and the efficiency curve of its report
 * as CSV. The table and the JSON begin with the phase centre, where there is one, and stop there
 * without a report; they share factorsOf, so that both list the same losses. The table rounds its
 * numbers through number() with the caller's separator, while JSON and CSV take the doubles as
 * they are.
 */
#include "dish_writers.h"

#include "number_text.h"

#include <cmath>
#include <utility>

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

// A value that is infinite or not a number becomes "-", since appendRounded takes finite values
// alone; 1.2795 with 3 places gives "1.280".
std::string number(double value, int places, std::string_view separator)
{
    std::string text;
    if (std::isfinite(value))
        calc::text::appendRounded(text, value, places, separator);
    else
        text = "-";
    return text;
}

double decibels(double factor)
{
    // The factors are ratios of power, hence 10 and not 20: 0.5 gives -3.01 dB. A factor of 0
    // gives minus infinity, which number() shows as "-".
    return 10.0 * std::log10(factor);
}

// The factors in the budget's order, each with its name in the table and in JSON; the mismatch
// where S11 is known, the blockage where a known can shadows the dish.
struct Factor
{
    std::string_view label;
    std::string_view key;
    double value;
};

std::vector<Factor> factorsOf(const DishReport &report)
{
    const dish::Efficiency &e = report.result.efficiency;
    std::vector<Factor> factors = {{"spillover", "spillover", e.spillover},
                                   {"illumination", "illumination", e.taper},
                                   {"phase", "phase", e.phase},
                                   {"cross-polar", "cross_polar", e.crossPolar}};
    // Left out rather than listed as no loss where S11 was not known.
    if (report.mismatchKnown)
        factors.push_back({"mismatch", "mismatch", e.mismatch});
    // An offset dish gets no blockage entry, nor does a feed whose outside diameter is 0.
    if (!report.offset && report.options.feedDiameter > 0.0)
        factors.push_back({"blockage", "blockage", e.blockage});
    return factors;
}

std::string describeDish(const DishReport &report, std::string_view separator)
{
    const dish::DishFigures &f = report.result.figures;
    const auto mm = [&](double value) { return number(value, 1, separator) + " mm"; };
    // An offset dish has two sizes, width and height, and its f/D refers to the width; a
    // prime-focus dish is given by its width alone, as in "prime focus, 600 mm, f/D 0.40".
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
    // Pads the label to 20 characters: "dish" gets 16 blanks. The comparison comes first because
    // the sizes are unsigned and the difference would wrap; a label of 20 or more gets one blank,
    // to stay apart from its value.
    text.append(kLabelWidth > label.size() ? kLabelWidth - label.size() : 1, ' ');
    text.append(value).push_back('\n');
}

void appendDishTable(std::string &text, const FeedOnDish &feed, std::string_view separator)
{
    const auto line = [&](std::string_view label, const std::string &value) {
        appendTableLine(text, label, value);
    };
    const auto degrees = [&](double value) { return number(value, 1, separator) + " degrees"; };
    if (feed.phaseCentre) {
        const dish::PhaseCentre &c = *feed.phaseCentre;
        line("phase centre",
             dish::positionWords(c.both, 0, separator) + " (E-plane "
                     + number(c.ePlane, 0, separator) + ", H-plane "
                     + number(c.hPlane, 0, separator) + " mm), "
                     + (feed.phaseCentreOverDish ? "over the dish" : "over the -10 dB beam"));
    }
    if (!feed.report)
        return;
    const DishReport &report = *feed.report;
    const dish::DishResult &r = report.result;
    const dish::DishFigures &f = r.figures;
    text.push_back('\n');
    line("dish", describeDish(report, separator));
    if (report.offset) {
        line("focus to the rim",
             number(f.lowerEdgeDistance, 0, separator) + " mm to the lower edge, "
                     + number(f.upperEdgeDistance, 0, separator) + " mm to the upper edge");
        line("aim the can",
             degrees(r.aimAngle) + " from the dish's axis towards the upper edge, at "
                     + number(r.aimFromLowerEdge, 0, separator) + " mm from the lower edge");
    }
    line("rim seen from focus", degrees(f.subtendedHalfAngle) + " half-angle");
    // An offset dish has a level for its lower and its upper edge; for a prime-focus one, upper
    // serves as the E-plane and side as the H-plane.
    line("edge illumination",
         report.offset ? number(r.edge.lower, 1, separator) + " dB lower edge, "
                                 + number(r.edge.upper, 1, separator) + " dB upper, "
                                 + number(r.edge.side, 1, separator) + " dB sides"
                       : number(r.edge.upper, 1, separator) + " dB in the E-plane, "
                                 + number(r.edge.side, 1, separator) + " dB in the H-plane");
    if (r.phaseCentre)
        line("place the can", dish::mouthPlacementWords(r.phaseCentre->both, 0, separator));
    text.push_back('\n');
    // Sets the percentage flush right in 7 characters and the decibels in 9: "78.5" gets 3 blanks
    // before it and "-1.05" gets 4. Long decibels keep one blank, so that the two numbers do not
    // run together.
    const auto row = [&](std::string_view label, const std::string &percent, const std::string &db) {
        std::string value(7 > percent.size() ? 7 - percent.size() : 0, ' ');
        value += percent;
        value.append(9 > db.size() ? 9 - db.size() : 1, ' ');
        value += db;
        line(label, value);
    };
    // The heads go through row() too, which puts them over the ends of their columns.
    row("efficiency", "%", "dB");
    for (const Factor &factor : factorsOf(report))
        row(std::string("  ") + std::string(factor.label),
            number(100.0 * factor.value, 1, separator),
            number(decibels(factor.value), 2, separator));
    // Taken from total(), not summed from the rows above, which are rounded one by one and may add
    // up to slightly different decibels.
    row("  aperture",
        number(100.0 * r.efficiency.total(), 1, separator),
        number(decibels(r.efficiency.total()), 2, separator));
    // The empty label puts the note under the values.
    if (!report.mismatchKnown)
        line("", "the mismatch not counted: the pattern's file has no S11");
    line("gain",
         number(r.gainDbi, 1, separator) + " dBi, beamwidth -3 dB "
                 + number(r.beamwidthAlongHeight, 1, separator) + " x "
                 + number(r.beamwidthAcrossHeight, 1, separator) + " degrees");
    if (report.best)
        line("best f/D",
             number(report.best->fOverD, 2, separator) + " for this feed, "
                     + number(100.0 * report.best->efficiency.total(), 1, separator)
                     + " % aperture efficiency");
}

// Adds its keys to the caller's object and leaves out the phase centre, dish or best point that is
// not there. Efficiencies are fractions of 1, not percent; a number that is not finite is dumped
// as null, where the table has "-".
void addDishJson(Json &json, const FeedOnDish &feed)
{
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
    // The variable hides the namespace of the same name, but a name before :: is looked up among
    // namespaces and types, so dish::CurvePoint below still means the namespace.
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
    dish["edge_illumination_db"] = {{"lower", r.edge.lower},
                                    {"upper", r.edge.upper},
                                    {"side", r.edge.side}};
    Json efficiency;
    // A factor that the table omits has no key here either.
    for (const Factor &factor : factorsOf(report))
        efficiency[std::string(factor.key)] = factor.value;
    efficiency["aperture"] = r.efficiency.total();
    dish["efficiency"] = efficiency;
    dish["gain_dbi"] = r.gainDbi;
    dish["beamwidth_3db_deg"] = {{"along_height", r.beamwidthAlongHeight},
                                 {"across_height", r.beamwidthAcrossHeight}};
    if (report.best)
        dish["best"] = {{"f_over_d", report.best->fOverD},
                        {"efficiency", report.best->efficiency.total()}};
    // Made an array from the start: an empty curve then gives [] and not null.
    Json curve = Json::array();
    for (const dish::CurvePoint &point : report.curve)
        curve.push_back({{"f_over_d", point.fOverD},
                         {"efficiency", point.efficiency.total()},
                         {"spillover", point.efficiency.spillover},
                         {"illumination", point.efficiency.taper},
                         {"phase", point.efficiency.phase},
                         {"cross_polar", point.efficiency.crossPolar},
                         {"phase_centre_mm", point.phaseCentre}});
    dish["curve"] = curve;
    json["dish"] = dish;
}

void appendDishCurveCsv(std::string &text, const DishReport &report)
{
    // Mismatch and blockage have their columns here even where factorsOf would leave them out. The
    // order has to match the list of values below.
    text.append("f_over_d,efficiency,spillover,illumination,phase,cross_polar,mismatch,blockage,"
                "phase_centre_mm\n");
    for (const dish::CurvePoint &point : report.curve) {
        const dish::Efficiency &e = point.efficiency;
        for (const double value : {point.fOverD,
                                   e.total(),
                                   e.spillover,
                                   e.taper,
                                   e.phase,
                                   e.crossPolar,
                                   e.mismatch,
                                   e.blockage,
                                   point.phaseCentre}) {
            // Shortest text that reads back to the same double; the value has to be finite.
            calc::text::appendShortest(text, value, ".");
            text.push_back(',');
        }
        text.back() = '\n';
    }
}

} // namespace cli
