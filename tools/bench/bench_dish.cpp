// Prints what the dish's analysis costs for a pattern as a simulation hands it over (three cuts,
// 181 angles): one dish's budget, gain and beamwidths, the efficiency curve from f/D 0.25 to 1
// and its best point, each dish's aim searched, on a 60 cm prime-focus dish with the can's
// shadow, on an 80 cm offset dish and on a 60 cm offset dish whose aperture holds the focus, so
// that the tilted can shadows it. The goal is the three together in under 50 ms, as --pattern
// --dish runs them. Each runs in rounds of one process; the first round and the best count.
// Figures, not checks.
//
//   bench_dish [rounds]     (default 20, about a second in all)
#include "can_like.h"
#include "dish.h"
#include "feed_pattern.h"
#include "figures.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace {

using figures::fixed;
using figures::line;

constexpr double kGoalMilliseconds = 50.0;

struct Timing
{
    double first = 0.0;
    double best = std::numeric_limits<double>::infinity();
};

struct Case
{
    std::string_view name;
    dish::Dish dish;
    dish::Options options;
    Timing analysis;
    Timing curve;
    Timing whole;
    double efficiency = 0.0;
    double aim = 0.0;
    double bestFOverD = 0.0;
};

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now()
                                                              - start;
    return elapsed.count();
}

void record(Timing &timing, double milliseconds, int round)
{
    if (round == 0)
        timing.first = milliseconds;
    timing.best = std::min(timing.best, milliseconds);
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 20;
    if (argc > 1) {
        const std::string_view argument = argv[1];
        std::from_chars(argument.data(), argument.data() + argument.size(), rounds);
        rounds = std::max(rounds, 1);
    }
    const dish::FeedPattern pattern = canLike::pattern();
    dish::Options withShadow;
    withShadow.feedDiameter = 92.0;
    withShadow.feedLength = 152.3;
    std::vector<Case> cases;
    const auto add =
            [&](std::string_view name, const dish::Dish &dish, const dish::Options &options) {
                Case c;
                c.name = name;
                c.dish = dish;
                c.options = options;
                cases.push_back(c);
            };
    add("60 cm prime focus, f/D 0.4",
        dish::primeFocusDish(600.0, dish::Measure::FOverD, 0.4).dish,
        withShadow);
    add("80 cm offset, 880 mm high, 75 mm deep",
        dish::offsetDish(800.0, 880.0, dish::Measure::Depth, 75.0).dish,
        {});
    add("60 x 66 cm offset, focal length 240 mm, with the can's shadow",
        dish::offsetDish(600.0, 660.0, dish::Measure::Focal, 240.0).dish,
        withShadow);
    for (int round = 0; round < rounds; ++round) {
        for (Case &c : cases) {
            const auto start = std::chrono::steady_clock::now();
            const dish::DishResult result = dish::analyseDish(pattern, c.dish, c.options);
            const double analysis = millisecondsSince(start);
            const auto curveStart = std::chrono::steady_clock::now();
            const auto curve = dish::efficiencyCurve(pattern, c.dish, c.options);
            const auto best = dish::bestPoint(pattern, c.dish, c.options, curve);
            const double curveTime = millisecondsSince(curveStart);
            record(c.analysis, analysis, round);
            record(c.curve, curveTime, round);
            record(c.whole, analysis + curveTime, round);
            c.efficiency = result.efficiency.total();
            c.aim = result.aimAngle;
            c.bestFOverD = best ? best->fOverD : 0.0;
        }
    }

    std::fputs(("The dish's analysis of a 181-angle pattern, first and best of " + fixed(rounds, 0)
                + " rounds\n")
                       .c_str(),
               stdout);
    for (const Case &c : cases) {
        std::fputs((std::string(c.name) + ": efficiency " + fixed(100.0 * c.efficiency, 1)
                    + " % aimed at " + fixed(c.aim, 1) + " degrees, best f/D "
                    + fixed(c.bestFOverD, 3) + "\n")
                           .c_str(),
                   stdout);
        const auto times = [](const Timing &t) {
            return fixed(t.first, 2) + " ms first, " + fixed(t.best, 2) + " ms best";
        };
        line("the dish: budget, gain, beamwidths, aim", times(c.analysis));
        line("the curve, 76 points, and its best", times(c.curve));
        line("together",
             times(c.whole) + "   of the goal " + fixed(c.whole.best / kGoalMilliseconds, 2));
    }
    line("goal: together under", fixed(kGoalMilliseconds, 0) + " ms");
    return 0;
}
