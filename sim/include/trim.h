// How much to cut a built feed's probe so that its measured best match moves onto the frequency:
// two simulations, at the probe's length and at one nearby, say how far the best match moves per
// millimetre of probe, and that is applied to the measured best match. The model is trusted for
// that rate, not for where its own best match lies.
#pragma once

#include "s11.h"
#include "sim.h"

#include <array>
#include <functional>
#include <vector>

namespace sim {

// A wire cannot grow back: the cut is rounded down to this (mm).
inline constexpr double kTrimResolution = 0.1;
// Builders cut in steps: never more than this part of the probe at once, and a new measurement
// after any cut longer than this (mm).
inline constexpr double kMaxCutFraction = 0.25;
inline constexpr double kMeasureAgainAfter = 2.0;

// The probe lengths for the second simulation, to 0.1 mm, in the order to try them: 5 % shorter
// where the measured best match lies below the frequency, so that the probe is to be cut, then
// 5 % longer; the other way round where it lies above. The rate is best taken on the side where
// the probe goes; the second is for where the first one's best match lies at an end of its
// range, beyond which the model cannot follow it: TM01's cut-off may close the range a little
// above the frequency.
std::array<double, 2> trimProbeLengths(double frequency,
                                       double probeLength,
                                       const rf::Match &measured);

// The best matches the cut is worked out from, each as rf::bestMatch gives it of its curve: at
// an end of its curve, the lowest |S11| may lie beyond.
struct TrimInput
{
    double frequency = 0.0;        // MHz: where the best match is wanted
    double probeLength = 0.0;      // mm: as built, the length given
    rf::Match simulated;           // at probeLength
    double otherProbeLength = 0.0; // mm: one of trimProbeLengths', say
    rf::Match other;               // at otherProbeLength
    rf::Match measured;            // the built feed's
};

enum class TrimVerdict {
    Cut,            // cut, newProbeLength and expectedFrequency; limited, measureAgain
    OnFrequency,    // the change would round to nothing
    Lengthen,       // the best match lies above the frequency: a new probe, lengthening longer
    Shallow,        // the measured best match is above rf::kMatchedDb: the probe's distance or the
                    // connector is the problem, not its length
    MeasuredAtEnd,  // the measured best match lies at an end of the sweep: sweep wider
    SimulatedAtEnd, // a simulated best match lies at an end of its range: the rate is unknown
    NoTrend,        // the simulations do not show the best match falling as the probe grows
};

struct Trim
{
    TrimVerdict verdict = TrimVerdict::NoTrend;
    // From the simulations, for every verdict after Shallow: MHz per mm of probe, negative as a
    // longer probe matches lower; and the change of length (mm, negative for shorter) that moves
    // the measured best match onto the frequency at that rate.
    double rate = 0.0;
    double change = 0.0;
    // For Cut: to kTrimResolution, rounded down, and at most kMaxCutFraction of the probe, with
    // limited saying so where the change asks for more; measureAgain past kMeasureAgainAfter.
    double cut = 0.0;
    bool limited = false;
    bool measureAgain = false;
    // For Lengthen: to kTrimResolution.
    double lengthening = 0.0;
    // For Cut and Lengthen: the probe's length after it, and where its best match is to be (MHz).
    double newProbeLength = 0.0;
    double expectedFrequency = 0.0;
};

// Throws std::invalid_argument where a figure is not finite, a length or the frequency not
// positive, or both simulations have the same probe length.
Trim trim(const TrimInput &input);

// The trim's runs: the probe as built and one nearby (trimProbeLengths' first), side by side;
// the other side where the nearby probe's best match lies at an end of its range; and one where
// the cut ends, when that lies further than kRefineBeyond from the nearby probe, whose best match
// then gives the rate over the cut itself. A measurement that alone refuses a cut, a dip too
// shallow or at the end of its sweep, needs only the probe as built, for the comparison.
inline constexpr int kMostTrimRuns = 4;
inline constexpr double kRefineBeyond = 0.3; // mm

struct TrimSetup
{
    Setup setup;            // the feed as built, its range, its quality, the stop flag
    double frequency = 0.0; // MHz: where the best match is wanted
    std::vector<rf::S11Point> measured;
    // Before each round: the numbers of its first and last simulation, counted from 1, and the
    // most there can be in all.
    std::function<void(int first, int last, int atMost)> onRound;
};

struct TrimAnswer
{
    TrimInput input; // what the cut was worked out from
    Trim trim;
    Result result;              // the probe as built
    std::vector<Result> others; // the other probes' runs, in the order they ran
};

// Throws as simulate() does.
TrimAnswer trimBuiltFeed(const TrimSetup &trimSetup);

} // namespace sim
