#include "mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace sim {
namespace {

// The step wanted at x: each fixed line's own, growing linearly with the distance from it. Cells
// placed by this density grow from one to the next by (1 + s / 2) / (1 - s / 2) for a slope s,
// the ratio for s = 2 (ratio - 1) / (ratio + 1).
struct Grading
{
    Grading(std::vector<FixedLine> fixedLines,
            std::vector<StepLimit> stepLimits,
            double largest,
            double ratio)
        : fixed(std::move(fixedLines))
        , limits(std::move(stepLimits))
        , maxStep(largest)
        , slope(2.0 * (ratio - 1.0) / (ratio + 1.0))
    { }

    double wantedStep(double x) const
    {
        double step = maxStep;
        for (const FixedLine &line : fixed)
            step = std::min(step, line.step + slope * std::abs(x - line.position));
        for (const StepLimit &limit : limits) {
            const double distance = std::max({0.0, limit.from - x, x - limit.to});
            step = std::min(step, limit.step + slope * distance);
        }
        return step;
    }

    std::vector<FixedLine> fixed;
    std::vector<StepLimit> limits;
    double maxStep;
    double slope; // of the step wanted against the distance
};

// Samples of the cell density 1 / step across an interval, for placing lines by its integral.
constexpr int kSamples = 400;
// How much longer than wanted a step may come out, so that an interval a hair over a whole
// number of steps does not take one more, finer cell, and the cells beside it with it.
constexpr double kSlack = 0.05;
// A neighbour's step beside an interval limits the interval's first step to this many times it:
// only a neighbour much finer than wanted there makes the interval finer.
constexpr double kBeside = 1.25;
// The bisection for the density's scale: enough halvings for a double, and a bound on the scale
// (an interval whose cells are all held at the densest needs no more).
constexpr int kBisections = 60;
constexpr double kMostScale = 1e12;

// The lines strictly between a and b: as many cells as the integral of the density asks, placed
// where the integral is evenly divided. No step is then longer than wanted, and neighbours grow
// by less than the ratio. The steps wanted grow also from those beside a and b outside, where
// an interval a fraction of a cell over a whole number has made them much smaller than wanted.
// No step comes out finer than the finest fixed line's (or two fixed lines' distance): the
// smallest cells set the engine's time step, and one squeezed beside a fine line would set it
// for the whole mesh. The density is then
// held at one cell in that step, and the rest of the interval takes the cells it gives up.
std::vector<double> fillInterval(
        double a, double b, double before, double after, double finest, const Grading &grading)
{
    const double slope = grading.slope;
    std::vector<double> density(kSamples);
    const double width = (b - a) / kSamples;
    double total = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        const double middle = a + (i + 0.5) * width;
        const double step = std::min({grading.wantedStep(middle),
                                      before * kBeside + slope * (middle - a),
                                      after * kBeside + slope * (b - middle)});
        density[i] = 1.0 / step;
        total += width / step;
    }
    const double densest = 1.0 / finest;
    int cells = std::max(1, static_cast<int>(std::ceil(total - kSlack)));
    cells = std::min(cells, std::max(1, static_cast<int>(std::floor((b - a) * densest + kSlack))));
    // The density scaled to hold that many cells, within the densest: the scale by bisection,
    // for the integral grows with it.
    const auto held = [&](double scale, int i) { return std::min(densest, scale * density[i]); };
    const auto integral = [&](double scale) {
        double sum = 0.0;
        for (int i = 0; i < kSamples; ++i)
            sum += width * held(scale, i);
        return sum;
    };
    double low = 0.0;
    double high = cells / total;
    while (integral(high) < cells && high < kMostScale)
        high *= 2.0;
    for (int i = 0; i < kBisections; ++i) {
        const double middle = 0.5 * (low + high);
        (integral(middle) < cells ? low : high) = middle;
    }
    std::vector<double> cumulative(kSamples + 1, 0.0);
    for (int i = 0; i < kSamples; ++i)
        cumulative[i + 1] = cumulative[i] + width * held(high, i);
    const double sum = cumulative.back();
    std::vector<double> lines;
    int sample = 0;
    for (int k = 1; k < cells; ++k) {
        const double target = sum * k / cells;
        while (cumulative[sample + 1] < target)
            ++sample;
        const double fraction = (target - cumulative[sample])
                                / (cumulative[sample + 1] - cumulative[sample]);
        lines.push_back(a + (sample + fraction) * width);
    }
    return lines;
}

// Passes over the intervals, each filled again with its neighbours' steps of the pass before: the
// first fills each interval alone, and a change then travels one interval a pass. Measured on the
// model's axes at every quality, for cans of 73.5, 90 and 110 mm: the second pass moves lines by
// up to 0.8 mm (at fine it adds two), the third and the fourth leave every line where the second
// put it. Four keep a margin for a chain of short intervals, at a cost of microseconds.
constexpr int kPasses = 4;

} // namespace

std::vector<double> gradedLines(std::vector<FixedLine> fixed,
                                const std::vector<StepLimit> &limits,
                                double maxStep,
                                double ratio)
{
    std::sort(fixed.begin(), fixed.end(), [](const FixedLine &l, const FixedLine &r) {
        return l.position < r.position;
    });
    double smallest = maxStep;
    for (FixedLine &line : fixed) {
        line.step = std::min(line.step, maxStep);
        smallest = std::min(smallest, line.step);
    }
    std::vector<FixedLine> merged;
    for (const FixedLine &line : fixed) {
        if (!merged.empty() && line.position - merged.back().position < smallest * 1e-3)
            merged.back().step = std::min(merged.back().step, line.step);
        else
            merged.push_back(line);
    }

    // The finest step the fixed lines ask for, or are placed apart by.
    double finest = smallest;
    for (std::size_t i = 1; i < merged.size(); ++i)
        finest = std::min(finest, merged[i].position - merged[i - 1].position);
    const Grading grading{merged, limits, maxStep, ratio};
    const std::size_t intervals = merged.empty() ? 0 : merged.size() - 1;
    std::vector<std::vector<double>> inner(intervals);
    const auto firstStep = [&](std::size_t i) {
        return (inner[i].empty() ? merged[i + 1].position : inner[i].front()) - merged[i].position;
    };
    const auto lastStep = [&](std::size_t i) {
        return merged[i + 1].position - (inner[i].empty() ? merged[i].position : inner[i].back());
    };
    for (int pass = 0; pass < kPasses; ++pass) {
        std::vector<std::vector<double>> next(intervals);
        for (std::size_t i = 0; i < intervals; ++i) {
            const double before = pass > 0 && i > 0 ? lastStep(i - 1) : maxStep;
            const double after = pass > 0 && i + 1 < intervals ? firstStep(i + 1) : maxStep;
            next[i] = fillInterval(merged[i].position,
                                   merged[i + 1].position,
                                   before,
                                   after,
                                   finest,
                                   grading);
        }
        inner = std::move(next);
    }
    std::vector<double> lines;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        lines.push_back(merged[i].position);
        if (i < intervals)
            lines.insert(lines.end(), inner[i].begin(), inner[i].end());
    }
    return lines;
}

double largestGrading(const std::vector<double> &lines)
{
    double largest = 1.0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const double left = lines[i - 1] - lines[i - 2];
        const double right = lines[i] - lines[i - 1];
        largest = std::max(largest, std::max(left / right, right / left));
    }
    return largest;
}

} // namespace sim
