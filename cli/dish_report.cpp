#include "dish_report.h"

namespace cli {

dish::DishBuild buildDish(const DishInput &input, double feedDiameter)
{
    if (input.offset)
        return dish::offsetDish(input.width, input.height, input.measure, input.value, feedDiameter);
    return dish::primeFocusDish(input.width, input.measure, input.value, feedDiameter);
}

DishReport reportDish(const dish::FeedPattern &pattern,
                      const DishInput &input,
                      const dish::Dish &dish,
                      const dish::Options &options)
{
    DishReport report;
    report.dish = dish;
    report.offset = input.offset;
    report.result = dish::analyseDish(pattern, dish, options);
    report.curve = dish::efficiencyCurve(pattern, dish, options);
    report.best = dish::bestPoint(pattern, dish, options, report.curve);
    return report;
}

} // namespace cli
