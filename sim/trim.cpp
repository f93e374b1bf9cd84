#include "trim.h"

#include "model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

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

Dip dipOf(const std::vector<S11Point> &s11)
{
    Dip dip{bestMatch(s11), false};
    dip.atEnd = !s11.empty()
                && (dip.match.frequency <= s11.front().frequency
                    || dip.match.frequency >= s11.back().frequency);
    return dip;
}

std::array<double, 2> trimProbeLengths(double frequency, double probeLength, const Match &measured)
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
                                        input.simulated.match.frequency,
                                        input.simulated.match.s11Db,
                                        input.other.match.frequency,
                                        input.other.match.s11Db,
                                        input.measured.match.frequency,
                                        input.measured.match.s11Db};
    for (const double figure : figures)
        if (!std::isfinite(figure))
            throw std::invalid_argument("trim: a figure that is not finite");
    if (!(input.frequency > 0.0 && input.probeLength > 0.0 && input.otherProbeLength > 0.0))
        throw std::invalid_argument("trim: the frequency and the probe lengths must be positive");
    if (input.otherProbeLength == input.probeLength)
        throw std::invalid_argument("trim: the two simulations need two probe lengths");

    Trim trim;
    if (input.measured.atEnd) {
        trim.verdict = TrimVerdict::MeasuredAtEnd;
        return trim;
    }
    if (input.measured.match.s11Db > kMatchedDb) {
        trim.verdict = TrimVerdict::Shallow;
        return trim;
    }
    if (input.simulated.atEnd || input.other.atEnd) {
        trim.verdict = TrimVerdict::SimulatedAtEnd;
        return trim;
    }
    trim.rate = (input.other.match.frequency - input.simulated.match.frequency)
                / (input.otherProbeLength - input.probeLength);
    if (!(trim.rate < 0.0)) {
        trim.verdict = TrimVerdict::NoTrend;
        return trim;
    }
    trim.change = (input.frequency - input.measured.match.frequency) / trim.rate;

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
        trim.expectedFrequency = input.measured.match.frequency + trim.rate * change;
    }
    return trim;
}

} // namespace sim
