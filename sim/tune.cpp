#include "tune.h"

#include "analysis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace sim {
namespace {

// The worst |S11| squared over the band, the band's edges included.
double worstPower(const std::vector<S11Point> &points, double lower, double upper)
{
    if (points.empty())
        return std::numeric_limits<double>::infinity();
    double worst = std::max(std::norm(s11At(points, lower).s11),
                            std::norm(s11At(points, upper).s11));
    for (const S11Point &point : points)
        if (point.frequency > lower && point.frequency < upper)
            worst = std::max(worst, std::norm(point.s11));
    return worst;
}

double decibels(double power)
{
    return 10.0 * std::log10(std::max(power, 1e-30));
}

// Closer than this the search stops: finer than a builder cuts, and below the steps by which a
// moved probe's mesh changes its answer (measured: 0.05 mm apart, 2 to 3 dB apart near -30 dB).
constexpr double kTolerance = 0.2; // mm
// A best match this close to the band's middle, as a fraction of it, needs no more scaling.
constexpr double kCloseEnough = 0.005;
// The distance's first step, as a fraction of it: the match's resistance follows it quickly.
constexpr double kFirstDistanceStep = 0.04;

struct Sample
{
    double x = 0.0;
    double power = 0.0;
};

// The next point of a one-dimensional search within [low, high]: the vertex of the parabola
// through the best sample and its neighbours where they bracket a minimum, else a step beyond
// the best sample away from the worse side. Nothing where the search has closed in.
std::optional<double> nextPoint(std::vector<Sample> samples,
                                double low,
                                double high,
                                double tolerance)
{
    std::sort(samples.begin(), samples.end(), [](const Sample &l, const Sample &r) {
        return l.x < r.x;
    });
    std::size_t best = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i].power < samples[best].power)
            best = i;
    double proposal = 0.0;
    if (samples.size() < 2) {
        return std::nullopt;
    } else if (best > 0 && best + 1 < samples.size()) {
        const Sample &a = samples[best - 1];
        const Sample &b = samples[best];
        const Sample &c = samples[best + 1];
        const double p = (b.x - a.x) * (b.power - c.power);
        const double q = (b.x - c.x) * (b.power - a.power);
        const double denominator = 2.0 * (p - q);
        proposal = denominator != 0.0 ? b.x - ((b.x - a.x) * p - (b.x - c.x) * q) / denominator
                                      : 0.5 * (a.x + c.x);
        proposal = std::clamp(proposal, a.x + tolerance, c.x - tolerance);
    } else {
        const bool atLow = best == 0;
        const Sample &edge = samples[best];
        const Sample &inner = samples[atLow ? 1 : best - 1];
        const double step = 1.6 * std::abs(edge.x - inner.x);
        proposal = atLow ? edge.x - step : edge.x + step;
    }
    proposal = std::clamp(proposal, low, high);
    for (const Sample &sample : samples)
        if (std::abs(sample.x - proposal) < tolerance)
            return std::nullopt;
    return proposal;
}

} // namespace

TuneResult tune(const TuneSetup &tuneSetup)
{
    const Geometry textbook = tuneSetup.setup.geometry;
    const double lower = tuneSetup.lower;
    const double upper = tuneSetup.upper;
    const double middle = 0.5 * (lower + upper);
    const int budget = std::max(1, tuneSetup.maxSimulations);

    TuneResult tuned;
    tuned.textbook = textbook;
    double bestPower = std::numeric_limits<double>::infinity();

    // One candidate: its worst |S11| squared over the band, and where it matches best.
    struct Outcome
    {
        double power = 0.0;
        double matched = 0.0;
    };
    const auto run = [&](const Geometry &geometry) {
        ++tuned.simulations;
        if (tuneSetup.onSimulation)
            tuneSetup.onSimulation(tuned.simulations, budget);
        Setup setup = tuneSetup.setup;
        setup.geometry = geometry;
        Result result = simulate(setup);
        const Outcome outcome{worstPower(result.s11, lower, upper), bestMatch(result.s11).frequency};
        if (tuned.simulations == 1) {
            tuned.textbookResult = result;
            tuned.textbookS11Db = decibels(outcome.power);
        }
        if (outcome.power < bestPower) {
            bestPower = outcome.power;
            tuned.tuned = geometry;
            tuned.tunedResult = std::move(result);
            tuned.tunedS11Db = decibels(outcome.power);
        }
        return outcome;
    };

    const Outcome first = run(textbook);

    // The probe's length first. A shorter probe matches higher, about in inverse proportion:
    // while the best match lies off the band's middle and the last length was the best yet,
    // the next one scales it by their ratio; after that a parabola through the best three.
    const double radius = 0.5 * textbook.diameter;
    const double lengthLow = std::max(1.5 * textbook.wire, 0.6 * textbook.probeLength);
    const double lengthHigh = std::min(0.95 * radius, 1.4 * textbook.probeLength);
    std::vector<Sample> lengths = {{textbook.probeLength, first.power}};
    const int lengthBudget = (budget + 1) / 2;
    Outcome last = first;
    double length = textbook.probeLength;
    bool scaling = true;
    while (tuned.simulations < lengthBudget) {
        std::optional<double> next;
        if (scaling && last.matched > 0.0 && std::abs(last.matched / middle - 1.0) > kCloseEnough
            && last.power <= bestPower)
            next = std::clamp(length * last.matched / middle, lengthLow, lengthHigh);
        else
            next = nextPoint(lengths, lengthLow, lengthHigh, kTolerance);
        scaling = scaling && next && std::abs(*next - length) >= kTolerance;
        if (!scaling)
            next = nextPoint(lengths, lengthLow, lengthHigh, kTolerance);
        if (!next)
            break;
        Geometry candidate = textbook;
        candidate.probeLength = *next;
        if (!geometryProblems(candidate).empty())
            break;
        length = *next;
        last = run(candidate);
        lengths.push_back({length, last.power});
    }

    // Then its distance from the closed end, with the best length.
    const Geometry base = tuned.tuned;
    const double distanceLow = std::max(base.wire, 0.6 * base.probeDistance);
    const double distanceHigh = std::min(base.length - base.wire, 1.4 * base.probeDistance);
    std::vector<Sample> distances = {{base.probeDistance, bestPower}};
    std::optional<double> next = std::min(distanceHigh,
                                          base.probeDistance * (1.0 + kFirstDistanceStep));
    while (tuned.simulations < budget && next) {
        Geometry candidate = base;
        candidate.probeDistance = *next;
        if (!geometryProblems(candidate).empty())
            break;
        distances.push_back({*next, run(candidate).power});
        next = nextPoint(distances, distanceLow, distanceHigh, kTolerance);
    }
    return tuned;
}

} // namespace sim
