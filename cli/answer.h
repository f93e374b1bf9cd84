// What the answer to a simulation, a tuning, a trim or a pattern's file is about, as each format
// writes it: the frequency, the geometry, the feed on a dish, the measurement and the trim.
#pragma once

#include "request.h"

#include "dish.h"
#include "feed_pattern.h"
#include "sim.h"
#include "touchstone.h"
#include "trim.h"

#include <complex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

// The dish's figures with the feed, and what the outputs say besides; the can's S11, where known,
// is in the report's options: none for a pattern from a file.
struct DishReport
{
    dish::Report report;
    bool offset = false; // --offset-dish, even one with no offset
};

// The efficiency's factors in the budget's order, each with its name in the table and in JSON;
// the blockage wherever the can's shadow falls inside the aperture.
struct EfficiencyFactor
{
    std::string_view label;
    std::string_view key;
    double value;
};
std::vector<EfficiencyFactor> factorsOf(const DishReport &report);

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

// The can whose shadow falls on the dish: its outside diameter and its length behind the mouth,
// in mm; 0 where unknown.
struct CanShadow
{
    double outside = 0.0;
    double length = 0.0;
};

// The pattern on the dish, if one is given, with the feed's reflection at its frequency (none
// known: no mismatch counted) and the can's shadow. A pattern that does not serve the dish, or
// none (its axis not its main beam), is a data error, its message after where (a file's
// "pattern.csv:62: ").
FeedOnDish feedOnDish(const std::optional<Request::Dish> &dish,
                      const CanShadow &can,
                      const dish::FeedPattern &pattern,
                      std::optional<std::complex<double>> s11,
                      std::string_view where = {});

// The pattern of a run's far-field cuts, by their roles (sim.h); none (no angles) for a run
// without them.
dish::FeedPattern simulatedPattern(const sim::Result &result);

// The feed's own best f/D on a prime-focus dish, from the efficiency, for a run's far field; none
// without a pattern that can go on one.
std::optional<dish::CurvePoint> feedBest(const sim::Result &result);

// The built feed's S11 as measured, from the file named, and the trim where one was asked for.
struct Measured
{
    std::string file;
    rf::Measurement measurement;
    std::optional<sim::TrimAnswer> trim;
};

// What the answer is about: the frequency, the band's edges, the geometry, the measurement.
struct Subject
{
    double frequency = 0.0;
    std::vector<std::pair<std::string, double>> points; // "frequency", "lower edge", ...
    sim::Geometry geometry;
    std::vector<std::string> notices;
    // The feed's pattern on the dish, for a simulation with its far field or a pattern's file.
    std::optional<FeedOnDish> feed;
    std::optional<Measured> measured;
    std::optional<std::string> patternFile; // --pattern's
};

// The trim's answer in words: "cut 2.0 mm: ...", or why there is no cut.
std::string trimAdvice(const sim::TrimAnswer &answer, std::string_view separator);
// Whether the simulations took part: the measurement alone refuses a shallow dip or one at its
// sweep's end.
bool simulatedTrim(const sim::Trim &trim);

} // namespace cli
