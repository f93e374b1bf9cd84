/*
 * Checks a feed pattern, turns it into directivity and works out what it does on the request's
 * dish. With a dish, the can's S11, outside and length go into the options, a second check runs
 * against that dish, and the report is filled. Without one, the phase centre over the -10 dB beam
 * and the best prime-focus f/D are found instead. Either check that finds problems ends in a data
 * error.
 */
#include "dish_report.h"

#include "failure.h"

#include "modes.h"

#include <cstddef>
#include <string>
#include <variant>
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
    // Needs the curve from the line above, so the two cannot change places.
    report.best = dish::bestPoint(pattern, input.built, options, report.curve);
    return report;
}

// The can's length behind its mouth, whose body shadows the aperture where it is tilted over it:
// the one simulated, or the calculation's for a can given by its diameter; 0 where none is.
double canLength(const Request &request)
{
    if (request.simulation.length)
        return *request.simulation.length;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // diameters.
    if (!(request.diameter > 0.0) || request.constants == nullptr)
        return 0.0;
    const auto feed = calc::feedDimensions(request.frequency, request.diameter, *request.constants);
    // The result is a variant; when it holds something other than dimensions, the length falls
    // back to 0.
    const auto *dimensions = std::get_if<calc::FeedDimensions>(&feed);
    return dimensions ? dimensions->minimumCanLength : 0.0;
}

[[noreturn]] void notServing(std::string_view where, const std::vector<std::string> &problems)
{
    std::string message = std::string(where) + "the pattern does not serve this dish: ";
    for (std::size_t i = 0; i < problems.size(); ++i)
        message += (i > 0 ? "; " : "") + problems[i];
    dataError(message);
}

} // namespace

FeedOnDish feedOnDish(const Request &request,
                      const dish::FeedPattern &pattern,
                      std::optional<std::complex<double>> s11,
                      std::string_view where)
{
    // Runs before the conversion and without a dish too, so both branches below work on a pattern
    // that passed.
    if (const auto problems = dish::patternProblems(pattern); !problems.empty())
        notServing(where, problems);
    FeedOnDish feed;
    feed.pattern = dish::inDirectivity(pattern);
    if (request.dish) {
        dish::Options options;
        options.s11 = s11;
        options.feedDiameter = request.feedOutside();
        options.feedLength = canLength(request);
        // The options must be complete by now, since this check and the analysis both read them.
        const std::vector<std::string> problems = dish::analysisProblems(feed.pattern,
                                                                         request.dish->built,
                                                                         options);
        if (!problems.empty())
            notServing(where, problems);
        feed.report = reportDish(feed.pattern, *request.dish, options);
        feed.phaseCentre = feed.report->result.phaseCentre;
        feed.phaseCentreOverDish = true;
    } else {
        feed.phaseCentre = dish::phaseCentreAtTenDb(feed.pattern);
        feed.best = dish::bestPrimeFocus(feed.pattern);
    }
    return feed;
}

} // namespace cli
