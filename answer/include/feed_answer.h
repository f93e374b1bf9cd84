// What the answer to a simulation, a tuning, a trim or a pattern's file is about, as each format
// writes it on the command line and from the feed window: the frequency, the geometry, the feed
// on a dish, the measurement and the trim.
#pragma once

#include "dish.h"
#include "feed_pattern.h"
#include "sim.h"
#include "touchstone.h"
#include "trim.h"

#include <complex>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace answer {

// The dish's figures with the feed, and what the outputs say besides; the can's S11, where known,
// is in the report's options: none for a pattern from a file.
struct DishReport
{
    dish::Report report;
    bool offset = false; // given as an offset dish, even one with no offset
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

// A dish as it was given: built from its measurements, and whether it was given as an offset
// dish (even one with no offset).
struct DishChoice
{
    dish::Dish built;
    bool offset = false;
};

// The pattern does not serve the dish: the message says why.
struct DishNotServed : std::invalid_argument
{
    using std::invalid_argument::invalid_argument;
};

// The pattern on the dish, if one is given, with the feed's reflection at its frequency (none
// known: no mismatch counted) and the can's shadow. Throws DishNotServed, "the pattern does not
// serve this dish: ...", where the pattern does not serve the dish, or none (its axis not its
// main beam).
FeedOnDish feedOnDish(const std::optional<DishChoice> &dish,
                      const CanShadow &can,
                      const dish::FeedPattern &pattern,
                      std::optional<std::complex<double>> s11);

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
    std::optional<std::string> patternFile; // a pattern's file in place of a simulation
};

// The trim's answer in words: "cut 2.0 mm off the probe, ...", or why there is no cut.
std::string trimAdvice(const sim::TrimAnswer &answer, std::string_view separator);
// Which of the probe's sizes the fit blames, and by how much.
std::string trimBlame(const sim::TrimAnswer &answer, std::string_view separator);
// What the fit was made in and over, how close it came, and a line it found.
std::string trimFitBasis(const sim::TrimAnswer &answer, std::string_view separator);
// Where the match is wanted: "at 2440 MHz", or "over 2400 to 2484 MHz" for a band.
std::string matchedWhere(const sim::TrimInput &input, std::string_view separator);
// A measurement against the simulated range (MHz), its file named by `file` ("--measured a.s1p"),
// in the separator:
// why it is no measurement of the simulation, where it shares no frequency with it (the unit
// named where another would make them meet); or the notice that it shares only a small part.
struct RangeCheck
{
    std::optional<std::string> refusal;
    std::optional<std::string> notice; // without its "notice: "
};
RangeCheck checkMeasuredRange(std::string_view file,
                              const rf::Measurement &measurement,
                              const sim::Range &range,
                              std::string_view separator);

// What the trim expects after its advice: the proposed probe's S11 where it proposes one, else
// the match as it is; none without a fit. The label is the table's.
struct TrimOutcome
{
    std::string label;
    std::string value;
};
std::optional<TrimOutcome> trimOutcome(const sim::TrimAnswer &answer, std::string_view separator);

// A measurement with too few frequencies for what is asked of it, `why` saying what takes more:
// "a.s1p: 2 frequencies: <why>; measure over more frequencies".
std::string tooFewFrequencies(std::string_view file, std::size_t points, std::string_view why);
// The trim compares the measured best match, which lies between two points.
inline constexpr std::size_t kTrimLeastFrequencies = 3;

// Whether the trim proposes a probe: a cut, or a longer one.
bool proposesProbe(const sim::Trim &trim);

} // namespace answer
