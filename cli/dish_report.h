// The feed on a builder's dish: the dish from what was measured, and everything the outputs say
// of it, from one pattern.
#pragma once

#include "dish.h"
#include "feed_pattern.h"

#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// A dish as the command line gives it: --dish D or --offset-dish WxH, with one of --f-over-d,
// --focal or --depth.
struct DishInput
{
    bool offset = false;
    double width = 0.0;  // mm: the rim's diameter, or an offset rim's width
    double height = 0.0; // mm, an offset rim's
    dish::Measure measure = dish::Measure::FOverD;
    double value = 0.0; // the f/D, or mm
    bool curve = false; // --dish-curve: the CSV is the curve
};

// The dish, or its problems; the feed's outside diameter must be smaller.
dish::DishBuild buildDish(const DishInput &input, double feedDiameter);

struct DishReport
{
    dish::Dish dish;
    bool offset = false;
    dish::DishResult result;
    std::vector<dish::CurvePoint> curve; // the same aperture over the f/D
    std::optional<dish::CurvePoint> best;
    bool mismatchKnown = true; // false for a pattern from a file: no S11 counted
};

// The feed's pattern on the dish: its figures, and the curve of its family. Throws
// std::invalid_argument where dish::analysisProblems are not empty.
DishReport reportDish(const dish::FeedPattern &pattern,
                      const DishInput &input,
                      const dish::Dish &dish,
                      const dish::Options &options);

} // namespace cli
