// What the command line's answer is about, as answer/ holds it for the command line and the feed
// window alike, and the feed on the dish that the request gives.
#pragma once

#include "request.h"

#include "feed_answer.h"

#include <complex>
#include <optional>
#include <string_view>

namespace cli {

using answer::CanShadow;
using answer::DishReport;
using answer::EfficiencyFactor;
using answer::factorsOf;
using answer::feedBest;
using answer::FeedOnDish;
using answer::matchedWhere;
using answer::Measured;
using answer::proposesProbe;
using answer::simulatedPattern;
using answer::Subject;
using answer::trimAdvice;
using answer::trimBlame;
using answer::trimFitBasis;

// The pattern on the request's dish, as answer::feedOnDish puts it there. A pattern that does not
// serve the dish, or none (its axis not its main beam), is a data error, its message after where
// (a file's "pattern.csv:62: ").
FeedOnDish feedOnDish(const std::optional<Request::Dish> &dish,
                      const CanShadow &can,
                      const dish::FeedPattern &pattern,
                      std::optional<std::complex<double>> s11,
                      std::string_view where = {});

} // namespace cli
