/*
 * Takes a command line from its arguments to an exit code. run parses the options, makes the
 * request and passes it to execute, which hands simulations and patterns to the caller's
 * FullAnswer and answers the rest through a writer and a Sink. Results go to out and messages to
 * err. A Failure thrown on the way ends in run, which reports it and returns its exit code.
 */
#include "run.h"

#include "calculation.h"
#include "notices.h"
#include "options.h"
#include "output.h"
#include "regional.h"
#include "row.h"

#include "cans.h"
#include "modes.h"

#include <exception>
#include <memory>

namespace cli {
namespace {

// One calculation that gives no dimensions is bad data: nothing is written but the reason.
void refuse(const Point &point, const PointTexts &row, const Notices &notices, std::FILE *err)
{
    // A wave that propagates but has no dimensions means that the arithmetic failed, so the
    // message names the inputs. Otherwise the frequency is below the cut-off, and the notices come
    // first, as they may tell more. dataError does not return.
    if (point.propagating)
        dataError("the calculation leaves the range of numbers for " + point.frequencyText
                  + " MHz and " + point.diameterText + " mm");
    for (const std::string &text : notices.texts(point, row))
        writeMessage(err, text);
    dataError("no dimensions: give a frequency above the TE11 cut-off, or a wider can");
}

void calculate(const Request &request, Writer &writer, Sink &sink, std::FILE *err)
{
    const Calculator calculator(request);
    Point point;
    PointTexts row(request);
    if (request.sweep.axis == SweepAxis::None) {
        calculator.compute(0, point);
        row.fill(point);
        const Notices notices(point, request);
        // Tested before the writer begins, so that a refused calculation leaves standard output
        // empty.
        if (!point.computed)
            refuse(point, row, notices, err);
        writer.begin();
        writer.point(point, row, notices);
        writer.end();
        // The results go out before the notices. If they cannot be written, flush throws and no
        // notice follows.
        sink.flush();
        for (const std::string &text : notices.texts(point, row))
            writeMessage(err, "notice: " + text);
        return;
    }
    // In a sweep a point without dimensions is no error: its row is written with those figures
    // empty. Notices are counted and reported once at the end, not repeated for each point.
    NoticeCount count;
    writer.begin();
    for (std::size_t i = 0; i < calculator.count(); ++i) {
        calculator.compute(i, point);
        row.fill(point);
        const Notices notices(point, request);
        count.add(notices);
        writer.point(point, row, notices);
    }
    writer.end();
    sink.flush();
    count.report(calculator.count(), err);
}

// The calculation's writer for the request's format; a Touchstone file is a simulation's alone.
std::unique_ptr<Writer> makeWriter(const Request &request, Sink &sink)
{
    using Make = std::unique_ptr<Writer> (*)(const Request &, Sink &);
    // The makers stand in the order of Format. The last one fills the place of S1p with the
    // table's writer.
    return forFormat<Make>(request.format,
                           {makeTableWriter,
                            makeCsvWriter,
                            makeJsonWriter,
                            makeTableWriter})(request, sink);
}

} // namespace

int execute(const Request &request, std::FILE *out, std::FILE *err, FullAnswer fullAnswer)
{
    // Decided before a Sink exists here, as the full answer gets the bare stream and writes to it
    // by itself.
    if (kSimulations.has(request.task) || request.task == Task::Pattern)
        return fullAnswer(request, out, err);
    Sink sink(out);
    const auto writer = makeWriter(request, sink);
    switch (request.task) {
    case Task::ListBands:
        writer->bands();
        break;
    case Task::Find:
        writer->find(
                {calc::tenthsWindow(request.lower, request.upper, *request.constants),
                 calc::rankCans(request.lower, request.upper, request.wall, *request.constants)});
        break;
    case Task::Calculate:
        calculate(request, *writer, sink, err);
        // Returns at once because calculate has already flushed the sink, ahead of its notices.
        return 0;
    case Task::Simulate:
    case Task::Tune:
    case Task::Trim:
    case Task::Pattern:
        break;
    }
    sink.flush();
    return 0;
}

int reportFailure(const Failure &failure, std::FILE *err)
{
    writeMessage(err, failure.message);
    // The hint is for a command line of the wrong form; bad data gets its message alone.
    if (failure.exitCode == kUsageError)
        writeMessage(err, "try orlenza-cli --help for the forms of the command line");
    return failure.exitCode;
}

int run(int argc, const char *const *argv, std::FILE *out, std::FILE *err, FullAnswer fullAnswer)
{
    try {
        const auto options = parseOptions(argc, argv, out);
        // No options and no failure means that nothing is left to carry out, which counts as
        // success.
        if (!options)
            return 0;
        Request request = makeRequest(*options, localeDecimalSeparator());
        // The whole command line is kept, the program's name included.
        request.arguments.assign(argv, argv + argc);
        return execute(request, out, err, fullAnswer);
    } catch (const Failure &failure) {
        return reportFailure(failure, err);
    } catch (const std::exception &error) { // out of memory, a broken stream
        writeMessage(err, error.what());
        return kSoftwareError;
    }
}

} // namespace cli
