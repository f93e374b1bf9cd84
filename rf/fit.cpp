/*
 * Lays a measured S11 curve over simulated ones and puts numbers on the difference. A Comparison
 * does its placing and weighting once, in the constructor; each misfit then only sums over the
 * stored points, for a curve given on the same grid. nearestLine runs complexMisfit over trial
 * lengths, which lineTurn makes into rotations. overlapOf and misreadUnit read a curve's first and
 * last points as its lowest and highest frequencies, so curves must ascend.
 */
#include "fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace rf {
namespace {

constexpr double kLight = 299792.458; // mm * MHz: c

// A line's search: this fine first, finer than the turn of a millimetre at the highest frequency
// a feed of these sizes works at (0.12 rad at 2.8 GHz); then its best and neighbours refined.
constexpr double kLineSearchStep = 0.5; // mm
constexpr double kLineResolution = 0.1; // mm

} // namespace

double worstS11(const std::vector<S11Point> &s11, double lower, double upper)
{
    // The edges are interpolated, so the loop takes only points strictly between them.
    double worst = std::max(std::abs(s11At(s11, lower).s11), std::abs(s11At(s11, upper).s11));
    for (const S11Point &point : s11)
        if (point.frequency > lower && point.frequency < upper)
            worst = std::max(worst, std::abs(point.s11));
    return worst;
}

std::complex<double> lineTurn(double frequency, double length)
{
    // The magnitude is 1, so dividing by the turn undoes it and leaves |S11| alone. At 2500 MHz,
    // 10 mm gives about -1.05 rad, or -60 degrees.
    return std::polar(1.0, -4.0 * std::numbers::pi * frequency * length / kLight);
}

std::optional<Overlap> overlapOf(const std::vector<S11Point> &a, const std::vector<S11Point> &b)
{
    if (a.empty() || b.empty())
        return std::nullopt;
    const Overlap overlap{std::max(a.front().frequency, b.front().frequency),
                          std::min(a.back().frequency, b.back().frequency)};
    // Ranges that only touch still overlap: 2400 to 2500 and 2500 to 2600 give 2500 to 2500.
    if (!(overlap.lower <= overlap.upper))
        return std::nullopt;
    return overlap;
}

std::optional<int> misreadUnit(const std::vector<S11Point> &measured, double lower, double upper)
{
    if (measured.empty())
        return std::nullopt;
    const double from = measured.front().frequency;
    const double to = measured.back().frequency;
    if (to >= lower && from <= upper)
        return std::nullopt;
    // The first shift that fits wins, so smaller ones come first. Measured 2.4 to 2.5 against 2300
    // to 2600 becomes 2400 to 2500 at the first try: 3.
    for (const int shift : {3, -3, 6, -6, 9, -9}) {
        const double factor = std::pow(10.0, shift);
        if (to * factor >= lower && from * factor <= upper)
            return shift;
    }
    return std::nullopt;
}

Comparison::Comparison(const std::vector<S11Point> &measured, const std::vector<double> &grid)
    : m_gridSize(grid.size())
{
    if (grid.empty())
        return;
    const double lower = grid.front();
    const double upper = grid.back();
    for (const S11Point &point : measured) {
        if (point.frequency < lower || point.frequency > upper)
            continue;
        Point placed;
        placed.frequency = point.frequency;
        placed.s11 = point.s11;
        // The first grid frequency beyond the point; the one before it is at or below. On a grid
        // of 2400, 2410, 2420, a point at 2413 gets below = 1 and along = 0.3; one at 2420 gets
        // below = 2 and along stays 0.
        const auto above = std::upper_bound(grid.begin(), grid.end(), point.frequency);
        placed.below = above == grid.begin() ? 0
                                             : static_cast<std::size_t>(above - grid.begin()) - 1;
        if (placed.below + 1 < grid.size())
            placed.along = (point.frequency - grid[placed.below])
                           / (grid[placed.below + 1] - grid[placed.below]);
        m_points.push_back(placed);
    }
    // Each point stands for half the way to either neighbour, within the shared range.
    double total = 0.0;
    // Points at 2400, 2410 and 2440 span 5, 20 and 15 MHz, so their weights become 0.125, 0.5 and
    // 0.375.
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const double from = i == 0 ? m_points[i].frequency
                                   : 0.5 * (m_points[i - 1].frequency + m_points[i].frequency);
        const double to = i + 1 == m_points.size()
                                  ? m_points[i].frequency
                                  : 0.5 * (m_points[i].frequency + m_points[i + 1].frequency);
        m_points[i].weight = to - from;
        total += m_points[i].weight;
    }
    // A single point spans nothing, so the total is 0 and equal shares keep the sum at 1.
    for (Point &point : m_points)
        point.weight = total > 0.0 ? point.weight / total
                                   : 1.0 / static_cast<double>(m_points.size());
}

std::complex<double> Comparison::curveAt(const std::vector<std::complex<double>> &curve,
                                         const Point &point) const
{
    // The last grid point has no next one to interpolate towards. The callers have already matched
    // the curve's size to the grid's, which keeps the index in range.
    if (point.below + 1 >= curve.size())
        return curve[point.below];
    return curve[point.below] + point.along * (curve[point.below + 1] - curve[point.below]);
}

double Comparison::complexMisfit(const std::vector<std::complex<double>> &curve, double line) const
{
    // Infinity marks a comparison that cannot be made, so it never passes for a good fit.
    if (m_points.empty() || curve.size() != m_gridSize)
        return std::numeric_limits<double>::infinity();
    double sum = 0.0;
    for (const Point &point : m_points) {
        const std::complex<double> measured = line == 0.0
                                                      ? point.s11
                                                      : point.s11 / lineTurn(point.frequency, line);
        sum += point.weight * std::norm(measured - curveAt(curve, point));
    }
    return std::sqrt(sum);
}

double Comparison::magnitudeMisfit(const std::vector<std::complex<double>> &curve) const
{
    if (m_points.empty() || curve.size() != m_gridSize)
        return std::numeric_limits<double>::infinity();
    double sum = 0.0;
    for (const Point &point : m_points) {
        // Interpolation is done on complex S11 first and the magnitude taken after, as in
        // complexMisfit.
        const double difference = std::abs(point.s11) - std::abs(curveAt(curve, point));
        sum += point.weight * difference * difference;
    }
    return std::sqrt(sum);
}

double Comparison::nearestLine(const std::vector<std::complex<double>> &curve,
                               double shortest,
                               double longest) const
{
    // Where no misfit is finite, nothing beats infinity and the result is 0.
    double best = 0.0;
    double bestMisfit = std::numeric_limits<double>::infinity();
    // The lines from one length on, a step apart, the best of them kept.
    const auto scan = [&](double from, double step, long steps) {
        for (long i = 0; i <= steps; ++i) {
            const double line = from + step * static_cast<double>(i);
            const double value = complexMisfit(curve, line);
            if (value < bestMisfit) {
                bestMisfit = value;
                best = line;
            }
        }
    };
    scan(shortest,
         kLineSearchStep,
         static_cast<long>(std::floor((longest - shortest) / kLineSearchStep)));
    // Within a search step either side, to the resolution.
    const double from = std::max(shortest, best - kLineSearchStep);
    // Both limits are fixed before the second scan, which changes best as it goes.
    const double to = std::min(longest, best + kLineSearchStep);
    // The small addition keeps a quotient such as 9.9999999999 from being floored to 9 and losing
    // the last step.
    scan(from, kLineResolution, static_cast<long>(std::floor((to - from) / kLineResolution + 1e-9)));
    return std::round(best / kLineResolution) * kLineResolution;
}

} // namespace rf
