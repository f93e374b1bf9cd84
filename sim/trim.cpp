#include "trim.h"

#include "tuner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace sim {
namespace {

// The second simulation's change of the probe: its best match moves a few tens of MHz, several
// times the mesh's own noise (about 0.4 %). The rate differs between the sides: for a 2450 MHz
// feed in a 90 mm can, with its textbook probe of 30.6 mm, the best match rises 23 MHz a
// millimetre over 5 % shorter but falls only 8 to 18 MHz a millimetre longer, where it
// flattens; taken from the wrong side, it would ask for a cut twice as long.
constexpr double kOtherStep = 0.05;

// Lengths in whole steps of kTrimResolution.
constexpr double kSteps = 10.0; // a millimetre's
static_assert(kSteps * kTrimResolution == 1.0);
// A change from a rate near 0 stays countable.
constexpr double kLongest = 1e9; // mm

long stepsDown(double millimetres)
{
    return static_cast<long>(std::floor(std::min(millimetres, kLongest) * kSteps));
}

long stepsNearest(double millimetres)
{
    return std::lround(std::min(millimetres, kLongest) * kSteps);
}

double millimetres(long steps)
{
    return static_cast<double>(steps) / kSteps;
}

} // namespace

std::array<double, 2> trimProbeLengths(double frequency,
                                       double probeLength,
                                       const rf::Match &measured)
{
    const double shorter = millimetres(stepsNearest(probeLength * (1.0 - kOtherStep)));
    const double longer = millimetres(stepsNearest(probeLength * (1.0 + kOtherStep)));
    if (measured.frequency < frequency)
        return {shorter, longer};
    return {longer, shorter};
}

Trim trim(const TrimInput &input)
{
    const std::array<double, 9> figures{input.frequency,
                                        input.probeLength,
                                        input.otherProbeLength,
                                        input.simulated.frequency,
                                        input.simulated.s11Db,
                                        input.other.frequency,
                                        input.other.s11Db,
                                        input.measured.frequency,
                                        input.measured.s11Db};
    for (const double figure : figures)
        if (!std::isfinite(figure))
            throw std::invalid_argument("trim: a figure that is not finite");
    if (!(input.frequency > 0.0 && input.probeLength > 0.0 && input.otherProbeLength > 0.0))
        throw std::invalid_argument("trim: the frequency and the probe lengths must be positive");
    if (input.otherProbeLength == input.probeLength)
        throw std::invalid_argument("trim: the two simulations need two probe lengths");

    Trim trim;
    if (input.measured.atRangeEnd) {
        trim.verdict = TrimVerdict::MeasuredAtEnd;
        return trim;
    }
    if (input.measured.s11Db > rf::kMatchedDb) {
        trim.verdict = TrimVerdict::Shallow;
        return trim;
    }
    if (input.simulated.atRangeEnd || input.other.atRangeEnd) {
        trim.verdict = TrimVerdict::SimulatedAtEnd;
        return trim;
    }
    trim.rate = (input.other.frequency - input.simulated.frequency)
                / (input.otherProbeLength - input.probeLength);
    if (!(trim.rate < 0.0)) {
        trim.verdict = TrimVerdict::NoTrend;
        return trim;
    }
    trim.change = (input.frequency - input.measured.frequency) / trim.rate;

    double change = 0.0;
    if (trim.change < 0.0) {
        long steps = stepsDown(-trim.change);
        const long most = stepsDown(kMaxCutFraction * input.probeLength);
        if (steps > most) {
            steps = most;
            trim.limited = true;
        }
        trim.cut = millimetres(steps);
        trim.measureAgain = trim.cut > kMeasureAgainAfter;
        trim.verdict = steps > 0 ? TrimVerdict::Cut : TrimVerdict::OnFrequency;
        change = -trim.cut;
    } else {
        const long steps = stepsNearest(trim.change);
        trim.lengthening = millimetres(steps);
        trim.verdict = steps > 0 ? TrimVerdict::Lengthen : TrimVerdict::OnFrequency;
        change = trim.lengthening;
    }
    if (trim.verdict != TrimVerdict::OnFrequency) {
        trim.newProbeLength = input.probeLength + change;
        trim.expectedFrequency = input.measured.frequency + trim.rate * change;
    }
    return trim;
}

TrimAnswer trimBuiltFeedWith(const TrimSetup &trimSetup, const Simulator &simulate)
{
    const Setup &setup = trimSetup.setup;
    TrimAnswer answer;
    TrimInput &input = answer.input;
    input.frequency = trimSetup.frequency;
    input.probeLength = setup.geometry.probeLength;
    input.measured = rf::bestMatch(trimSetup.measured);
    const auto lengths = trimProbeLengths(input.frequency, input.probeLength, input.measured);
    const auto at = [&](double probeLength) {
        Setup other = setup;
        other.geometry.probeLength = probeLength;
        other.keepFolder.reset();
        return other;
    };
    const auto round = [&](int first, int last, int atMost) {
        if (trimSetup.onRound)
            trimSetup.onRound(first, last, atMost);
    };
    int runs = 2; // so far, beside each other
    if (input.measured.atRangeEnd || input.measured.s11Db > rf::kMatchedDb) {
        round(1, 1, 1);
        answer.result = simulate(setup);
        input.simulated = rf::bestMatch(answer.result.s11);
        input.otherProbeLength = lengths[0];
        input.other = input.simulated;
    } else {
        round(1, 2, kMostTrimRuns);
        std::vector<Result> pair = simulateSideBySide({setup, at(lengths[0])}, simulate);
        answer.result = std::move(pair[0]);
        input.simulated = rf::bestMatch(answer.result.s11);
        input.otherProbeLength = lengths[0];
        input.other = rf::bestMatch(pair[1].s11);
        answer.others.push_back(std::move(pair[1]));
        // TM01's cut-off may close the range just beyond the nearby probe's best match: the
        // other side, then.
        if (input.other.atRangeEnd && geometryProblems(at(lengths[1]).geometry).empty()) {
            runs = 3;
            round(runs, runs, kMostTrimRuns);
            Result other = simulate(at(lengths[1]));
            input.otherProbeLength = lengths[1];
            input.other = rf::bestMatch(other.s11);
            answer.others.push_back(std::move(other));
        }
    }
    answer.trim = trim(input);

    // The best match's frequency bends with the probe's length (in a 90 mm can at 2450 MHz, 70
    // MHz a millimetre near 28 mm, under 20 past 30 mm): where the cut ends far from the nearby
    // probe, the rate again over the cut itself, from a run where it ends.
    const double end = std::round((input.probeLength + answer.trim.change) * 10.0) / 10.0;
    const Setup there = at(end);
    if (answer.trim.verdict != TrimVerdict::Cut
        || !(std::abs(end - input.otherProbeLength) > kRefineBeyond) || end == input.probeLength
        || !geometryProblems(there.geometry).empty())
        return answer;
    ++runs;
    round(runs, runs, kMostTrimRuns);
    Result refined = simulate(there);
    const rf::Match dip = rf::bestMatch(refined.s11);
    answer.others.push_back(std::move(refined));
    if (dip.atRangeEnd)
        return answer;
    input.otherProbeLength = end;
    input.other = dip;
    answer.trim = trim(input);
    return answer;
}

TrimAnswer trimBuiltFeed(const TrimSetup &trimSetup)
{
    return trimBuiltFeedWith(trimSetup, simulate);
}

} // namespace sim
