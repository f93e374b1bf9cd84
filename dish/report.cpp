#include "dish.h"

namespace dish {

Report report(const FeedPattern &pattern, const Dish &dish, const Options &options)
{
    Report report;
    report.dish = dish;
    report.options = options;
    report.result = analyseDish(pattern, dish, options);
    report.curve = efficiencyCurve(pattern, dish, options);
    report.best = bestPoint(pattern, dish, options, report.curve);
    return report;
}

} // namespace dish
