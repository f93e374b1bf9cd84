// The analysis's parts over one table of the feed, which a caller of several builds once: dish.h's
// functions each build their own.
#pragma once

#include "dish.h"
#include "feed_table.h"

#include <optional>
#include <string>
#include <vector>

namespace dish::detail {

// The pattern's table, for a pattern, a dish and options without analysisProblems; else throws
// std::invalid_argument.
FeedTable checkedTable(const FeedPattern &pattern, const Dish &dish, const Options &options);

// analyseDish, efficiencyCurve and bestPoint over the table of a pattern without problems.
DishResult analyse(const FeedTable &table,
                   const FeedPattern &pattern,
                   const Dish &dish,
                   const Options &options);
std::vector<CurvePoint> curve(const FeedTable &table,
                              const FeedPattern &pattern,
                              const Dish &family,
                              const Options &options);
std::optional<CurvePoint> best(const FeedTable &table,
                               const FeedPattern &pattern,
                               const Dish &family,
                               const Options &options,
                               const std::vector<CurvePoint> &curve);

} // namespace dish::detail
