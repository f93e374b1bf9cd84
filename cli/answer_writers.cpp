// The command line's writers of the readable table, CSV and JSON, and the files beside them, over
// the answer's formats, which it shares with the feed window.
#include "simulation_files.h"
#include "simulation_writers.h"

#include "answer_formats.h"

namespace cli {
namespace {

// Each method appends to the sink's text, so what the sink already holds stays in front of the new
// table. Quality and separator come from the settings given at construction.
class TableWriter : public SimulationWriter
{
public:
    using SimulationWriter::SimulationWriter;

    void simulation(const Subject &subject, const sim::Result &result) override
    {
        answer::appendSimulationTable(m_sink.text(),
                                      subject,
                                      result,
                                      m_settings.quality,
                                      m_settings.separator);
    }

    void pattern(const Subject &subject) override
    {
        answer::appendPatternTable(m_sink.text(), subject, m_settings.separator);
    }

    void tuning(const Subject &subject, const Subject &tuned, const sim::TuneResult &result) override
    {
        // The table gets the subject both before and after the tuning, and it is the one output
        // here that is given the settings' band.
        answer::appendTuningTable(m_sink.text(),
                                  subject,
                                  tuned,
                                  result,
                                  m_settings.quality,
                                  m_settings.separator,
                                  m_settings.band);
    }
};

// Appends like the table, but hands no separator to the formats, so the setting for the readable
// output has no say in the CSV.
class CsvWriter : public SimulationWriter
{
public:
    using SimulationWriter::SimulationWriter;

    void simulation(const Subject &subject, const sim::Result &result) override
    {
        answer::appendSimulationCsv(m_sink.text(), subject, result, m_settings.dishCurve);
    }

    // The first subject is left unnamed because the CSV is built from the tuned one and the result
    // alone.
    void tuning(const Subject &, const Subject &tuned, const sim::TuneResult &result) override
    {
        answer::appendTuningCsv(m_sink.text(), tuned, result);
    }

    // The request asks for a dish with this format.
    void pattern(const Subject &subject) override
    {
        answer::appendPatternCsv(m_sink.text(), subject);
    }
};

// Assigns the sink's text where the other writers append: a JSON text is one whole document, and
// two in a row would not parse. A second call on the same sink therefore replaces the first
// answer.
class JsonWriter : public SimulationWriter
{
public:
    using SimulationWriter::SimulationWriter;

    void simulation(const Subject &subject, const sim::Result &result) override
    {
        m_sink.text() = answer::simulationJson(subject, result, m_settings.quality);
    }

    void tuning(const Subject &subject, const Subject &tuned, const sim::TuneResult &result) override
    {
        m_sink.text() = answer::tuningJson(subject, tuned, result, m_settings.quality);
    }

    void pattern(const Subject &subject) override { m_sink.text() = answer::patternJson(subject); }
};

} // namespace

// The writer classes are local to this source, so callers choose a format by the function they
// call and hold the result through the base class.
std::unique_ptr<SimulationWriter> makeSimulationTableWriter(const WriterSettings &settings,
                                                            Sink &sink)
{
    return std::make_unique<TableWriter>(settings, sink);
}

std::unique_ptr<SimulationWriter> makeSimulationCsvWriter(const WriterSettings &settings, Sink &sink)
{
    return std::make_unique<CsvWriter>(settings, sink);
}

std::unique_ptr<SimulationWriter> makeSimulationJsonWriter(const WriterSettings &settings,
                                                           Sink &sink)
{
    return std::make_unique<JsonWriter>(settings, sink);
}

TouchstoneText touchstoneOf(sim::Quality quality, const Subject &subject, const sim::Result &result)
{
    // The two literals are joined at compile time, so ORLENZA_VERSION has to be a macro that
    // expands to a string literal.
    return answer::touchstoneOf("orlenza-cli " ORLENZA_VERSION, quality, subject, result);
}

} // namespace cli
