#include "mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace sim {
namespace {

// The step wanted at x: each fixed line's own, growing linearly with the distance from it. Cells
// placed by this density grow from one to the next by (1 + s / 2) / (1 - s / 2) for a slope s,
// the ratio for s = 2 (ratio - 1) / (ratio + 1).
struct Grading
{
    std::vector<FixedLine> fixed;
    std::vector<StepLimit> limits;
    double maxStep = 0.0;
    double ratio = 0.0;

    double wantedStep(double x) const
    {
        const double slope = 2.0 * (ratio - 1.0) / (ratio + 1.0);
        double step = maxStep;
        for (const FixedLine &line : fixed)
            step = std::min(step, line.step + slope * std::abs(x - line.position));
        for (const StepLimit &limit : limits) {
            const double distance = std::max({0.0, limit.from - x, x - limit.to});
            step = std::min(step, limit.step + slope * distance);
        }
        return step;
    }
};

// Samples of the cell density 1 / step across an interval, for placing lines by its integral.
constexpr int kSamples = 400;

// The lines strictly between a and b: as many cells as the integral of the density asks, placed
// where the integral is evenly divided. No step is then longer than wanted, and neighbours grow
// by less than the ratio; only where the fixed lines leave an interval a fraction of a cell
// over a whole number can the steps on its two sides differ more.
void fillInterval(double a, double b, const Grading &grading, std::vector<double> &lines)
{
    std::vector<double> cumulative(kSamples + 1, 0.0);
    const double width = (b - a) / kSamples;
    for (int i = 0; i < kSamples; ++i) {
        const double middle = a + (i + 0.5) * width;
        cumulative[i + 1] = cumulative[i] + width / grading.wantedStep(middle);
    }
    const double total = cumulative.back();
    const int cells = std::max(1, static_cast<int>(std::ceil(total - 1e-3)));
    int sample = 0;
    for (int k = 1; k < cells; ++k) {
        const double target = total * k / cells;
        while (cumulative[sample + 1] < target)
            ++sample;
        const double fraction = (target - cumulative[sample])
                                / (cumulative[sample + 1] - cumulative[sample]);
        lines.push_back(a + (sample + fraction) * width);
    }
}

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

    const Grading grading{merged, limits, maxStep, ratio};
    std::vector<double> lines;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        if (i > 0)
            fillInterval(merged[i - 1].position, merged[i].position, grading, lines);
        lines.push_back(merged[i].position);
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
