// A pattern's file on a dish: read, analysed and written, without a simulation.
#include "answer.h"
#include "failure.h"
#include "output.h"
#include "simulation.h"
#include "simulation_writers.h"

#include "modes.h"
#include "pattern_file.h"

#include <string>
#include <variant>

namespace cli {
namespace {

// The can's length behind its mouth, whose body shadows the aperture where it is tilted over it:
// the calculation's minimum for a can given by its diameter; 0 where none is.
double canLength(const Request &request)
{
    if (!(request.diameter > 0.0) || request.constants == nullptr)
        return 0.0;
    const auto feed = calc::feedDimensions(request.frequency, request.diameter, *request.constants);
    const auto *dimensions = std::get_if<calc::FeedDimensions>(&feed);
    return dimensions != nullptr ? dimensions->minimumCanLength : 0.0;
}

} // namespace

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
    subject.feed = feedOnDish(request.dish,
                              {request.feedOutside(), canLength(request)},
                              file.pattern,
                              std::nullopt,
                              where);
    Sink sink(out);
    makeSimulationWriter(request.format, writerSettings(request), sink)->pattern(subject);
    sink.flush();
    return 0;
}

} // namespace cli
