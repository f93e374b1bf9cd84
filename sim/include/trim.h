// How much to cut a built feed's probe: the measured curve places the built feed in the model's
// family of feeds near it, the probe's length and, where the curve can tell it, its distance from
// the closed end; the cut is then the way from that fitted probe to the model's best one at that
// distance. The model is trusted for how S11 changes with the probe, not for where it lies: what
// the measurement differs from its fitted feed by is carried along to the best probe.
#pragma once

#include "fit.h"
#include "s11.h"
#include "sim.h"

#include <functional>
#include <optional>
#include <vector>

namespace sim {

// A wire cannot grow back: a cut is rounded down to this (mm), a new probe's length to it.
inline constexpr double kTrimResolution = 0.1;
// No cut takes more than this part of the probe at once.
inline constexpr double kMaxCutFraction = 0.25;
// A feed within this of the best at the frequency is at its best: a builder's measurement
// repeats to about that, and the model's runs differ by it.
inline constexpr double kAtBestDb = 0.3;
// A new, longer probe is proposed only where it gains at least this: less is not worth the work.
inline constexpr double kNewProbeDb = 1.0;

// The runs around the probe as built, by a step of its length and of its distance: the lengths
// at the distance as built, the distances at the length as built.
inline constexpr double kTrimLengthStep = 0.05;   // of the probe's length
inline constexpr double kTrimDistanceStep = 0.05; // of its distance
// The first round: the probe as built, four lengths within a step of it and two distances a step
// away; then up to two rounds that reach a step further, where the fit or the best probe lies at
// the edge of what has run (two lengths on either side, one distance); then the proposed probe's
// own run.
inline constexpr int kTrimFirstRuns = 7;
inline constexpr int kTrimWalks = 2;
inline constexpr int kMostTrimWalkRuns = 5;
inline constexpr int kMostTrimRuns = kTrimFirstRuns + kTrimWalks * kMostTrimWalkRuns + 1;

struct TrimSetup
{
    Setup setup;            // the feed as built, its range, its quality, the stop flag
    double frequency = 0.0; // MHz: where the match is wanted
    std::vector<rf::S11Point> measured;
    // Before each round: the numbers of its first and last simulation, counted from 1, and the
    // most there can be in all.
    std::function<void(int first, int last, int atMost)> onRound;
    // MHz: the band to match at its worst, as the tuner does; both edges 0 for the frequency alone.
    Range band;
};

enum class TrimVerdict {
    Cut,              // cut, newProbeLength; limited and measureAgain where a rest remains
    Lengthen,         // a longer probe matches better by kNewProbeDb or more: lengthening
    AtBest,           // within kAtBestDb of the best the model gives at the fitted distance
    WithinResolution, // the best lies less than kTrimResolution from the probe
    BelowNoise,       // the change would move S11 less than the model's own noise
    NotWorthNewProbe, // a longer probe would gain less than kNewProbeDb
    NoBetter,         // the proposed probe, simulated, matches no better at the frequency
    NoFit,            // no feed near the one built explains the measurement
};

// Where the measured curve places the built feed among the model's feeds.
struct TrimFit
{
    double probeLength = 0.0;   // mm: the model's feed the measurement fits best
    double probeDistance = 0.0; // mm: as built where the curve cannot tell it
    // The curve tells the distance: within distanceLower to distanceUpper the fit is as good
    // within the model's error, and the range is narrower than the distances simulated.
    bool distanceTold = false;
    double distanceLower = 0.0;
    double distanceUpper = 0.0;
    // The fit blames the distance: it lies clearly away from the distance as built.
    bool distanceBlamed = false;
    // Fitted in |S11| alone: the measured phase cannot be trusted.
    bool magnitudeOnly = false;
    // mm of line (in air) that turns the measured impedance onto the fitted one: a cable left
    // between the calibration and the connector.
    std::optional<double> line;
    // Over the overlap, root mean square: the fit's difference from the measurement, the
    // model's own noise from run to run, and how far S11 moves per mm of probe.
    double misfit = 0.0;
    double noise = 0.0;
    double rate = 0.0;
    rf::Overlap overlap;
    bool smallOverlap = false; // under rf::kSmallOverlap of the simulated range
    // The measurement reaches over the band: what it differs from the fitted feed by is carried.
    bool differenceCarried = false;
};

struct Trim
{
    TrimVerdict verdict = TrimVerdict::NoFit;
    TrimFit fit;
    // The worst |S11| over the band (dB): measured (the fitted feed's where the measurement does
    // not reach the band), and the best the model gives at the fitted distance.
    double measuredDb = 0.0;
    double bestDb = 0.0;
    // Where the fit blames the distance, and the distance given would do better by more than
    // kAtBestDb: the best there.
    std::optional<double> bestAtGivenDistanceDb;
    // mm: the change the fit asks for, the fitted probe less the model's best at its distance,
    // negative for a longer probe.
    double change = 0.0;
    // For Cut: to kTrimResolution, rounded down, and at most kMaxCutFraction of the probe or what
    // the runs reach, limited saying so and measureAgain that a rest remains.
    double cut = 0.0;
    bool limited = false;
    bool beyondRuns = false; // limited by what the runs reach, not by the quarter
    bool measureAgain = false;
    // For Lengthen and NotWorthNewProbe: to kTrimResolution.
    double lengthening = 0.0;
    // For Cut and Lengthen: the probe's length after it.
    double newProbeLength = 0.0;
    // The proposed probe's run, where it ran: the worst |S11| over the band as simulated, and as
    // expected of the built feed with the measurement's difference carried (dB).
    std::optional<double> proposedSimulatedDb;
    std::optional<double> proposedDb;
};

// What the trim was worked out from.
struct TrimInput
{
    double frequency = 0.0;
    Range band; // MHz: both edges the frequency for one frequency
    double probeLength = 0.0;
    double probeDistance = 0.0;
    std::vector<Geometry> others; // each of TrimAnswer::others' feed
    int rounds = 0;
};

struct TrimAnswer
{
    TrimInput input;
    Trim trim;
    Result result;              // the probe as built
    std::vector<Result> others; // the other probes' runs, in the order they ran
};

// Throws std::invalid_argument where the measurement has no point within the simulated range,
// and as simulate() does.
TrimAnswer trimBuiltFeed(const TrimSetup &trimSetup);

} // namespace sim
