// Mesh lines for one axis of the FDTD grid, under the rules openEMS's own SmoothMeshLines keeps:
// every fixed line kept, no step above the largest, and each step at most a given ratio larger
// than its neighbour. The method is not SmoothMeshLines's: each fixed line (and each span of a
// step limit) asks for its step, growing linearly with the distance from it, and the lines
// between two fixed ones divide the integral of the cell density 1 / step evenly.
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
// smallest step are one line, with the smaller of their steps. No step is finer than the finest
// fixed line's, or than the shortest distance of two fixed lines where that is shorter.
std::vector<double> gradedLines(std::vector<FixedLine> fixed,
                                const std::vector<StepLimit> &limits,
                                double maxStep,
                                double ratio);

// The largest ratio of two neighbouring steps, 1 for fewer than three lines.
double largestGrading(const std::vector<double> &lines);

} // namespace sim
