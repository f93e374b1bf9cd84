/*
 * Makes the text of a Touchstone file from a simulation's S11, headed by comments on the run's
 * frequency, quality and feed. The outcome is either the text or a reason in failure, so a caller
 * looks at failure before it uses the text.
 */
#include "simulation_files.h"

#include "simulation_writers.h"
#include "writing.h"

#include "number_text.h"
#include "touchstone.h"

#include <stdexcept>
#include <vector>

namespace cli {

TouchstoneText touchstoneOf(sim::Quality quality, const Subject &subject, const sim::Result &result)
{
    const sim::Geometry &g = subject.geometry;
    // Numbers in the comments take '.' whatever separator the request chose for the table.
    const auto shortest = [](double value) {
        std::string text;
        calc::text::appendShortest(text, value, ".");
        return text;
    };
    const std::vector<std::string> comments
            = {"orlenza-cli " ORLENZA_VERSION ": S11 of a can feed, simulated with openEMS",
               "frequency " + shortest(subject.frequency) + " MHz, quality "
                       + std::string(sim::qualityName(quality)),
               "can " + shortest(g.diameter) + " mm inside, wall " + shortest(g.wall) + " mm, "
                       + shortest(g.length) + " mm long",
               "probe " + shortest(g.probeLength) + " mm long, " + shortest(g.wire) + " mm wire, "
                       + shortest(g.probeDistance) + " mm from the closed end"};
    // The frequencies to the hertz, as CSV and JSON give them.
    std::vector<rf::S11Point> s11 = result.s11;
    // Only the copy is rounded; the result itself is shared with the other writers.
    for (rf::S11Point &point : s11)
        point.frequency = hertzRounded(point.frequency);
    TouchstoneText text;
    // Only std::invalid_argument becomes a failure with its reason; other exceptions pass on to
    // the caller.
    try {
        rf::appendTouchstone(text.text, s11, comments);
    } catch (const std::invalid_argument &error) {
        text.failure = "the Touchstone file cannot be written: " + std::string(error.what());
    }
    return text;
}

} // namespace cli
