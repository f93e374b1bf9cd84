// A pattern's file on a dish: read, analysed and written, without a simulation.
#include "answer.h"
#include "failure.h"
#include "output.h"
#include "simulation.h"
#include "simulation_writers.h"

#include "pattern_file.h"

#include <string>
#include <variant>

namespace cli {

int analysePattern(const Request &request, std::FILE *out, std::FILE *)
{
    const dish::PatternRead read = dish::readPatternFile(*request.pattern, request.frequency);
    if (const auto *error = std::get_if<rf::TextError>(&read))
        throw fileFailure(*error, *request.pattern);
    const dish::PatternFile &file = std::get<dish::PatternFile>(read);
    Subject subject;
    subject.frequency = request.frequency;
    subject.patternFile = request.pattern;
    // Where the angles end, for a pattern that does not reach the rim.
    const std::string where = *request.pattern + ":" + std::to_string(file.lastLine) + ": ";
    subject.feed = feedOnDish(request.dish, request.feedOutside(), file.pattern, std::nullopt, where);
    Sink sink(out);
    makeSimulationWriter(request.format, writerSettings(request), sink)->pattern(subject);
    sink.flush();
    return 0;
}

} // namespace cli
