// Mesh lines for one axis of the FDTD grid, graded the way openEMS's own SmoothMeshLines grades
// them: every fixed line kept, no step above the largest, and each step at most a given ratio
// larger than its neighbour.
#pragma once

#include <vector>

namespace sim {

struct FixedLine
{
    double position = 0.0;
    double step = 0.0; // the step wanted on either side of the line
};

// No step longer than this within the span, growing by the ratio away from it.
struct StepLimit
{
    double from = 0.0;
    double to = 0.0;
    double step = 0.0;
};

// From the lowest fixed line to the highest. Lines nearer each other than a thousandth of the
// smallest step are one line, with the smaller of their steps.
std::vector<double> gradedLines(std::vector<FixedLine> fixed,
                                const std::vector<StepLimit> &limits,
                                double maxStep,
                                double ratio);

// The largest ratio of two neighbouring steps, 1 for fewer than three lines.
double largestGrading(const std::vector<double> &lines);

} // namespace sim
