/*
 * Settles what the outputs say of a feed's pattern. The pattern first goes through inDirectivity;
 * with a dish in the request it is then checked and analysed there, and the phase centre comes
 * from that analysis. Without one, the phase centre comes from phaseCentreAtTenDb and no report is
 * set.
 */
#include "dish_report.h"

#include "failure.h"

#include <cstddef>
#include <string>
#include <vector>

namespace cli {

namespace {

// The feed's pattern on the dish: its figures, and the curve of its family.
DishReport reportDish(const dish::FeedPattern &pattern,
                      const Request::Dish &input,
                      const dish::Options &options)
{
    DishReport report;
    report.dish = input.built;
    report.offset = input.offset;
    report.options = options;
    report.result = dish::analyseDish(pattern, input.built, options);
    report.curve = dish::efficiencyCurve(pattern, input.built, options);
    // Needs the curve of the line before, so the order of these two calls matters.
    report.best = dish::bestPoint(pattern, input.built, options, report.curve);
    return report;
}

} // namespace

FeedOnDish feedOnDish(const Request &request,
                      const dish::FeedPattern &pattern,
                      std::optional<std::complex<double>> s11,
                      std::string_view where)
{
    FeedOnDish feed;
    feed.pattern = dish::inDirectivity(pattern);
    if (request.dish) {
        dish::Options options;
        // An unknown S11 counts as a reflection of 0, which loses nothing to mismatch;
        // mismatchKnown below tells the outputs that it was assumed.
        options.s11 = s11.value_or(0.0);
        options.feedDiameter = request.feedOutside();
        const std::vector<std::string> problems = dish::analysisProblems(feed.pattern,
                                                                         request.dish->built,
                                                                         options);
        // Checked before the analysis; several problems make one message, joined as "first;
        // second".
        if (!problems.empty()) {
            std::string message = std::string(where) + "the pattern does not serve this dish: ";
            for (std::size_t i = 0; i < problems.size(); ++i)
                message += (i > 0 ? "; " : "") + problems[i];
            dataError(message);
        }
        feed.report = reportDish(feed.pattern, *request.dish, options);
        feed.report->mismatchKnown = s11.has_value();
        feed.phaseCentre = feed.report->result.phaseCentre;
        feed.phaseCentreOverDish = true;
    } else {
        feed.phaseCentre = dish::phaseCentreAtTenDb(feed.pattern);
    }
    return feed;
}

} // namespace cli
