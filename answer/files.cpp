#include "answer_formats.h"

#include "text_layout.h"

#include "number_text.h"
#include "s11_csv.h"
#include "touchstone.h"

#include <stdexcept>
#include <vector>

namespace answer {

TouchstoneText touchstoneOf(std::string_view program,
                            sim::Quality quality,
                            const Subject &subject,
                            const sim::Result &result)
{
    const sim::Geometry &g = subject.geometry;
    const auto shortest = [](double value) {
        std::string text;
        calc::text::appendShortest(text, value, ".");
        return text;
    };
    // Lengths to the micrometre, finer than any can is built: a tuned probe's length is a sum
    // of steps, and "29.233999999999998" tells no more than "29.234".
    const auto mm = [](double value) {
        constexpr int kMicrometres = 3;
        std::string text;
        calc::text::appendTrimmed(text, value, kMicrometres, ".");
        return text;
    };
    const std::vector<std::string> comments
            = {std::string(program) + ": S11 of a can feed, simulated with openEMS",
               "frequency " + shortest(subject.frequency) + " MHz, quality "
                       + std::string(sim::qualityName(quality)),
               "can " + mm(g.diameter) + " mm inside, wall " + mm(g.wall) + " mm, " + mm(g.length)
                       + " mm long",
               "probe " + mm(g.probeLength) + " mm long, " + mm(g.wire) + " mm wire, "
                       + mm(g.probeDistance) + " mm from the closed end"};
    // The frequencies to the hertz, as CSV and JSON give them.
    std::vector<rf::S11Point> s11 = result.s11;
    for (rf::S11Point &point : s11)
        point.frequency = rf::hertzRounded(point.frequency);
    TouchstoneText text;
    try {
        rf::appendTouchstone(text.text, s11, comments);
    } catch (const std::invalid_argument &error) {
        text.failure = "the Touchstone file cannot be written: " + std::string(error.what());
    }
    return text;
}

} // namespace answer
