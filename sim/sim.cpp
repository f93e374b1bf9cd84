/*
 * Checks a setup's measurements before a simulation and starts the run at the quality asked for.
 * The geometry check collects its findings as sentences, so a caller can show them all, or merely
 * test for none, as the tuner does when it drops candidates that cannot be built. The setup check
 * builds on it but throws at the first finding, and adds the frequencies. Starting a run turns the
 * quality into parameters and passes both on.
 */
#include "sim.h"

#include "model.h"
#include "number_io.h"
#include "run.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace sim {
namespace {

// A length for a message, with the decimals that tell it from 0: "0.001 mm", not "0 mm".
std::string mm(double value)
{
    constexpr int kDecimals = 2;
    constexpr int kMostDecimals = 15;
    // Zero and values that are not finite leave the loop at once, as more decimals would not
    // change them; the cap ends it for values too small to show.
    int decimals = kDecimals;
    while (decimals < kMostDecimals && value != 0.0 && std::isfinite(value)
           && decimalText(value, decimals) == "0")
        ++decimals;
    return decimalText(value, decimals) + " mm";
}

} // namespace

// An empty list means the geometry can be used. Messages follow the order of the checks, and
// requireValid reports the first.
std::vector<std::string> geometryProblems(const Geometry &g)
{
    std::vector<std::string> problems;
    const std::pair<const char *, double> sizes[] = {{"the inside diameter", g.diameter},
                                                     {"the wall", g.wall},
                                                     {"the can's length", g.length},
                                                     {"the probe's length", g.probeLength},
                                                     {"the probe's distance from the closed end",
                                                      g.probeDistance},
                                                     {"the wire", g.wire}};
    bool positive = true;
    for (const auto &[name, value] : sizes) {
        // The negated comparison also catches NaN, which compares false with everything; infinity
        // needs the second test.
        if (!(value > 0.0) || !std::isfinite(value)) {
            problems.push_back(std::string(name) + ", " + mm(value) + ", must be more than 0 mm");
            positive = false;
        }
    }
    // The checks below compare sizes with one another, which says nothing useful once one of them
    // is zero, negative or not finite.
    if (!positive)
        return problems;

    const double radius = 0.5 * g.diameter;
    if (g.probeLength >= radius)
        problems.push_back("the probe, " + mm(g.probeLength) + ", must be shorter than the radius, "
                           + mm(radius));
    if (g.wire >= g.probeLength)
        problems.push_back("the wire, " + mm(g.wire)
                           + " thick, must be thinner than the probe is long, " + mm(g.probeLength));
    // One chain, so the distance gets at most one message. With a 2 mm wire in a 100 mm can it
    // must lie strictly between 1 and 99 mm.
    if (g.probeDistance >= g.length)
        problems.push_back("the probe's distance from the closed end, " + mm(g.probeDistance)
                           + ", must be less than the can's length, " + mm(g.length));
    else if (g.probeDistance - 0.5 * g.wire <= 0.0)
        problems.push_back("the probe's distance from the closed end, " + mm(g.probeDistance)
                           + ", leaves no room for the wire: it must be more than half the wire, "
                           + mm(0.5 * g.wire));
    else if (g.probeDistance + 0.5 * g.wire >= g.length)
        problems.push_back("the probe's distance from the closed end, " + mm(g.probeDistance)
                           + ", leaves no room for the wire before the open end: it must be less "
                             "than "
                           + mm(g.length - 0.5 * g.wire));
    if (g.wall > 0.1 * g.diameter)
        problems.push_back("the wall, " + mm(g.wall)
                           + ", must be thinner than a tenth of the inside "
                             "diameter, "
                           + mm(0.1 * g.diameter));
    return problems;
}

void requireValid(const Setup &setup)
{
    const auto problems = geometryProblems(setup.geometry);
    if (!problems.empty())
        throw std::invalid_argument(problems.front());
    // Written as negations so that NaN is refused too. Equal bounds pass, giving a range of a
    // single frequency.
    if (!(setup.s11Range.lower > 0.0) || !(setup.s11Range.upper >= setup.s11Range.lower)
        || !(setup.patternFrequency > 0.0))
        throw std::invalid_argument("the range must be positive and ascending, and the pattern's "
                                    "frequency positive");
}

Result simulate(const Setup &setup)
{
    return simulateWith(setup, parametersFor(setup.quality));
}

} // namespace sim
