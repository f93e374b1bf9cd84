// The writers of a simulation's, a tuning's, a trim's and a pattern's answer, one class per
// format: the readable table, CSV, JSON and, of a simulation's S11, Touchstone.
#pragma once

#include "answer.h"
#include "output.h"
#include "request.h"

#include "s11_csv.h"
#include "sim.h"
#include "tune.h"

#include <memory>
#include <optional>
#include <string>

namespace cli {

// What the writers take of the request.
struct WriterSettings
{
    std::string separator = "."; // of the table's numbers
    sim::Quality quality = sim::kDefaultQuality;
    bool band = false;      // a band was named: a tuning's figure is its worst S11 there
    bool dishCurve = false; // --dish-curve: the CSV is the dish's efficiency against f/D
};
WriterSettings writerSettings(const Request &request);

// A format's writer, with what it takes of the request and the sink it writes to.
class SimulationWriter
{
public:
    SimulationWriter(const WriterSettings &settings, Sink &sink)
        : m_settings(settings)
        , m_sink(sink)
    { }
    virtual ~SimulationWriter() = default;
    SimulationWriter(const SimulationWriter &) = delete;
    SimulationWriter &operator=(const SimulationWriter &) = delete;

    virtual void simulation(const Subject &subject, const sim::Result &result) = 0;
    // The textbook's feed is the subject's; the tuned one differs in its geometry.
    virtual void tuning(const Subject &subject, const Subject &tuned, const sim::TuneResult &result)
            = 0;
    // A pattern from a file, without a simulation: the subject's feed.
    virtual void pattern(const Subject &subject) = 0;

    // Why the answer could not be written in the format, where it could not: a Touchstone file
    // holds no value that is not finite.
    virtual std::optional<std::string> failure() const { return std::nullopt; }

protected:
    const WriterSettings m_settings;
    Sink &m_sink;
};

// The writer of the settings' format.
std::unique_ptr<SimulationWriter> makeSimulationWriter(Format format,
                                                       const WriterSettings &settings,
                                                       Sink &sink);

std::unique_ptr<SimulationWriter> makeSimulationTableWriter(const WriterSettings &settings,
                                                            Sink &sink);
std::unique_ptr<SimulationWriter> makeSimulationCsvWriter(const WriterSettings &settings,
                                                          Sink &sink);
std::unique_ptr<SimulationWriter> makeSimulationJsonWriter(const WriterSettings &settings,
                                                           Sink &sink);
std::unique_ptr<SimulationWriter> makeSimulationTouchstoneWriter(const WriterSettings &settings,
                                                                 Sink &sink);

// A frequency of CSV, JSON and Touchstone, in MHz to the hertz.
using rf::hertzRounded;

} // namespace cli
