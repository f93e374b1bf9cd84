#include "tune.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace sim {
namespace {

// |S11| squared at a frequency, between the two points around it.
double powerAt(const std::vector<S11Point> &points, double frequency)
{
    if (points.empty())
        return std::numeric_limits<double>::infinity();
    if (frequency <= points.front().frequency)
        return std::norm(points.front().s11);
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (frequency <= points[i].frequency) {
            const double t = (frequency - points[i - 1].frequency)
                             / (points[i].frequency - points[i - 1].frequency);
            return (1.0 - t) * std::norm(points[i - 1].s11) + t * std::norm(points[i].s11);
        }
    }
    return std::norm(points.back().s11);
}

// The worst |S11| squared over the band, the band's edges included.
double worstPower(const std::vector<S11Point> &points, double lower, double upper)
{
    double worst = std::max(powerAt(points, lower), powerAt(points, upper));
    for (const S11Point &point : points)
        if (point.frequency > lower && point.frequency < upper)
            worst = std::max(worst, std::norm(point.s11));
    return worst;
}

double bestMatchFrequency(const std::vector<S11Point> &points)
{
    const auto best = std::min_element(points.begin(),
                                       points.end(),
                                       [](const S11Point &l, const S11Point &r) {
                                           return std::norm(l.s11) < std::norm(r.s11);
                                       });
    return best == points.end() ? 0.0 : best->frequency;
}

double decibels(double power)
{
    return 10.0 * std::log10(std::max(power, 1e-30));
}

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
    const int budget = std::max(1, tuneSetup.maxSimulations);
    const double middle = 0.5 * (lower + upper);

    TuneResult tuned;
    tuned.textbook = textbook;
    double bestPower = std::numeric_limits<double>::infinity();

    const auto run = [&](const Geometry &geometry) {
        ++tuned.simulations;
        if (tuneSetup.onSimulation)
            tuneSetup.onSimulation(tuned.simulations, budget);
        Setup setup = tuneSetup.setup;
        setup.geometry = geometry;
        Result result = simulate(setup);
        const double power = worstPower(result.s11, lower, upper);
        if (tuned.simulations == 1) {
            tuned.textbookResult = result;
            tuned.textbookS11Db = decibels(power);
        }
        if (power < bestPower) {
            bestPower = power;
            tuned.tuned = geometry;
            tuned.tunedResult = result;
            tuned.tunedS11Db = decibels(power);
        }
        return std::pair{power, result};
    };
    const auto fits = [](const Geometry &geometry) { return geometryProblems(geometry).empty(); };

    const auto [textbookPower, textbookResult] = run(textbook);

    // The probe's length first: a shorter probe matches higher, about in proportion, so the
    // first step scales the length by the best match's frequency over the wanted one.
    const double radius = 0.5 * textbook.diameter;
    const double lengthLow = std::max(textbook.wire * 1.5, 0.6 * textbook.probeLength);
    const double lengthHigh = std::min(0.95 * radius, 1.4 * textbook.probeLength);
    const double tolerance = 0.05; // mm, finer than any builder cuts
    std::vector<Sample> lengths = {{textbook.probeLength, textbookPower}};
    const int lengthBudget = (budget + 1) / 2;
    const double matched = bestMatchFrequency(textbookResult.s11);
    double proposal = matched > 0.0 ? textbook.probeLength * matched / middle
                                    : textbook.probeLength;
    proposal = std::clamp(proposal, lengthLow, lengthHigh);
    if (std::abs(proposal - textbook.probeLength) < tolerance)
        proposal = std::min(lengthHigh, textbook.probeLength * 1.05);
    while (tuned.simulations < lengthBudget) {
        Geometry candidate = tuned.tuned;
        candidate.probeLength = proposal;
        if (!fits(candidate))
            break;
        lengths.push_back({proposal, run(candidate).first});
        const auto next = nextPoint(lengths, lengthLow, lengthHigh, tolerance);
        if (!next)
            break;
        proposal = *next;
    }

    // Then its distance from the closed end, with the best length.
    const Geometry base = tuned.tuned;
    const double distanceLow = std::max(base.wire, 0.6 * base.probeDistance);
    const double distanceHigh = std::min(base.length - base.wire, 1.4 * base.probeDistance);
    std::vector<Sample> distances = {{base.probeDistance, bestPower}};
    proposal = std::min(distanceHigh, base.probeDistance * 1.1);
    while (tuned.simulations < budget) {
        Geometry candidate = base;
        candidate.probeLength = tuned.tuned.probeLength;
        candidate.probeDistance = proposal;
        if (!fits(candidate))
            break;
        distances.push_back({proposal, run(candidate).first});
        const auto next = nextPoint(distances, distanceLow, distanceHigh, tolerance);
        if (!next)
            break;
        proposal = *next;
    }
    return tuned;
}

} // namespace sim
