/*
 * Chooses the writer of the requested format and holds the one for Touchstone. writerSettings
 * takes from the request what the writers need, makeSimulationWriter builds the writer on a sink,
 * and the caller then calls the method for its kind of answer. The Touchstone writer reports
 * trouble through failure(), not by an exception.
 */
#include "simulation_writers.h"

#include "simulation_files.h"

#include <utility>

namespace cli {
namespace {

// The simulation's S11 alone, as the file RF tools read; of the tuned feed for a tuning.
class TouchstoneWriter : public SimulationWriter
{
public:
    using SimulationWriter::SimulationWriter;

    void simulation(const Subject &subject, const sim::Result &result) override
    {
        write(subject, result);
    }

    void tuning(const Subject &, const Subject &tuned, const sim::TuneResult &result) override
    {
        write(tuned, result.bestResult);
    }

    // The request refuses s1p but for a simulation: a pattern has no S11.
    void pattern(const Subject &) override { }

    // Holds a reason only once an answer has been tried, so it is to be asked after simulation or
    // tuning.
    std::optional<std::string> failure() const override { return m_failure; }

private:
    // On failure the sink's text is left as it was.
    void write(const Subject &subject, const sim::Result &result)
    {
        TouchstoneText text = touchstoneOf(m_settings.quality, subject, result);
        if (text.failure)
            m_failure = "--format s1p: " + *text.failure;
        else
            m_sink.text() = std::move(text.text);
    }

    std::optional<std::string> m_failure;
};

} // namespace

WriterSettings writerSettings(const Request &request)
{
    // Filled by position, so the order must stay that of WriterSettings' fields. Without a dish
    // the curve is false.
    return {request.separator,
            request.simulation.quality,
            request.band != nullptr,
            request.dish && request.dish->curve};
}

std::unique_ptr<SimulationWriter> makeSimulationWriter(Format format,
                                                       const WriterSettings &settings,
                                                       Sink &sink)
{
    using Make = std::unique_ptr<SimulationWriter> (*)(const WriterSettings &, Sink &);
    // The makers are matched by position: table, CSV, JSON, Touchstone. They share one signature,
    // so the compiler would not notice two of them swapped.
    return forFormat<Make>(format,
                           {makeSimulationTableWriter,
                            makeSimulationCsvWriter,
                            makeSimulationJsonWriter,
                            makeSimulationTouchstoneWriter})(settings, sink);
}

std::unique_ptr<SimulationWriter> makeSimulationTouchstoneWriter(const WriterSettings &settings,
                                                                 Sink &sink)
{
    return std::make_unique<TouchstoneWriter>(settings, sink);
}

} // namespace cli
