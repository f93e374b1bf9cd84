/*
 * Gathers the answer for one feed on one dish, its result, curve and best, from one checked feed
 * table.
 */
#include "dish.h"

#include "analysis.h"

namespace dish {

Report report(const FeedPattern &pattern, const Dish &dish, const Options &options)
{
    // One table for all three.
    const detail::FeedTable table = detail::checkedTable(pattern, dish, options);
    Report report;
    report.dish = dish;
    report.options = options;
    report.result = detail::analyse(table, pattern, dish, options);
    report.curve = detail::curve(table, pattern, dish, options);
    // The curve is passed in, so it has to be filled first.
    report.best = detail::best(table, pattern, dish, options, report.curve);
    return report;
}

} // namespace dish
