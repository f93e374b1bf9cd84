// The graded mesh lines: every fixed line kept, no step longer than the largest allowed or than a
// limit where it applies, none finer than the finest fixed line's, and neighbouring steps within
// the grading ratio.
#include "mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

struct Case
{
    std::string name;
    std::vector<sim::FixedLine> fixed;
    std::vector<sim::StepLimit> limits;
    double maxStep;
    double ratio;
};

// A probe's fine lines inside a can, as the model asks for them, and plain ones beside.
std::vector<Case> cases()
{
    return {
            {"OneFineLineInAWideSpan", {{-100.0, 8.0}, {0.0, 0.5}, {100.0, 8.0}}, {}, 8.0, 1.5},
            {"CanAndWire",
             {{-136.0, 6.0},
              {-52.0, 3.5},
              {-45.0, 0.85},
              {-43.3, 0.85},
              {-14.4, 0.85},
              {45.0, 3.5},
              {52.0, 3.5},
              {136.0, 6.0}},
             {{-52.0, 52.0, 3.5}},
             6.0,
             1.4},
            {"FixedLinesCloserThanTheirSteps", {{0.0, 1.0}, {0.3, 1.0}, {10.0, 1.0}}, {}, 2.0, 1.5},
            // The textbook can's wall at normal, across the probe: the wall's 4.92 mm between the
            // can's step (2.857 mm) outside and the port's gap (1.694 mm) inside once took three
            // cells, the one beside the gap 1.313 mm, and set the time step of the whole mesh.
            {"AWallBesideThePort",
             {{-48.262, 2.857}, {-43.343, 1.694}, {-41.648, 1.694}, {-12.743, 1.694}},
             {{-48.262, 48.262, 2.857}},
             6.0,
             1.4},
    };
}

TEST(GradedLines, KeepFixedLinesLimitStepsAndGradeGently)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<double> lines = sim::gradedLines(c.fixed, c.limits, c.maxStep, c.ratio);
        ASSERT_TRUE(std::is_sorted(lines.begin(), lines.end()));
        for (const sim::FixedLine &fixed : c.fixed)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](double line) {
                return line == fixed.position;
            })) << fixed.position;
        // The finest fixed step, or distance of two fixed lines where that is shorter.
        double finest = c.maxStep;
        for (std::size_t i = 0; i < c.fixed.size(); ++i) {
            finest = std::min(finest, c.fixed[i].step);
            if (i > 0)
                finest = std::min(finest, c.fixed[i].position - c.fixed[i - 1].position);
        }
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const double step = lines[i] - lines[i - 1];
            EXPECT_GE(step, finest * (1.0 - 1e-9)) << "at " << lines[i];
            EXPECT_LE(step, c.maxStep * 1.0001) << "at " << lines[i];
            for (const sim::StepLimit &limit : c.limits) {
                if (lines[i - 1] >= limit.from && lines[i] <= limit.to) {
                    EXPECT_LE(step, limit.step * 1.0001) << "at " << lines[i];
                }
            }
        }
        EXPECT_LE(sim::largestGrading(lines), c.ratio * 1.02);
    }
}

// Beside a fine line the steps start from its own, at most one grading step larger, and grow.
TEST(GradedLines, AFineLineGetsAboutItsOwnStepBesideIt)
{
    const std::vector<double> lines = sim::gradedLines({{-100.0, 8.0}, {0.0, 0.5}, {100.0, 8.0}},
                                                       {},
                                                       8.0,
                                                       1.5);
    const auto at = std::find(lines.begin(), lines.end(), 0.0);
    ASSERT_NE(at, lines.end());
    EXPECT_LE(*(at + 1) - *at, 0.5 * 1.5);
    EXPECT_LE(*at - *(at - 1), 0.5 * 1.5);
    EXPECT_GT(*(at + 2) - *(at + 1), *(at + 1) - *at);
}

// Between two lines as far apart as their step there is one cell, not two.
TEST(GradedLines, AWholeNumberOfStepsIsFilledExactly)
{
    EXPECT_EQ(sim::gradedLines({{0.0, 1.7}, {1.7, 1.7}}, {}, 8.0, 1.4).size(), 2u);
    EXPECT_EQ(sim::gradedLines({{0.0, 0.85}, {1.7, 0.85}}, {}, 8.0, 1.4).size(), 3u);
}

TEST(GradedLines, LargestGradingOfAGeometricSeries)
{
    // Steps 1, 1.5, 2.25: the ratio of neighbours is 1.5 throughout.
    EXPECT_DOUBLE_EQ(sim::largestGrading({0.0, 1.0, 2.5, 4.75}), 1.5);
    EXPECT_DOUBLE_EQ(sim::largestGrading({0.0, 1.0}), 1.0);
}

} // namespace
