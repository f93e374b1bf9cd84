// The feed on a builder's dish (the request's, from what was measured): everything the outputs
// say of it, from one pattern.
#pragma once

#include "dish.h"
#include "feed_pattern.h"
#include "request.h"

#include <complex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct DishReport
{
    dish::Dish dish;
    bool offset = false;
    dish::DishResult result;
    std::vector<dish::CurvePoint> curve; // the same aperture over the f/D
    std::optional<dish::CurvePoint> best;
    dish::Options options; // with the can's S11 where known: none for a pattern from a file
};

// What the outputs say of a feed's pattern: its phase centre over the angles that the dish
// subtends, or over the -10 dB beam without a dish, and the dish's figures where one is given.
struct FeedOnDish
{
    dish::FeedPattern pattern; // in dBi
    std::optional<dish::PhaseCentre> phaseCentre;
    bool phaseCentreOverDish = false; // else over the -10 dB beam
    std::optional<DishReport> report;
    // Without a dish, the feed's own best f/D on a prime-focus dish, from the efficiency.
    std::optional<dish::CurvePoint> best;
};

// The pattern on the request's dish, if any, with the feed's reflection at its frequency (none
// known: no mismatch counted) and the can's outside and length as its shadow. A pattern that does
// not serve the dish, or none (its axis not its main beam), is a data error, its message after
// where (a file's "pattern.csv:62: ").
FeedOnDish feedOnDish(const Request &request,
                      const dish::FeedPattern &pattern,
                      std::optional<std::complex<double>> s11,
                      std::string_view where = {});

} // namespace cli
