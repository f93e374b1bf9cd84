// The three formats of a simulation's and a tuning's answer, and the plot's text: beside the
// calculation's writers (output.h), one class per format.
#pragma once

#include "dish_report.h"
#include "output.h"
#include "request.h"
#include "touchstone.h"

#include "analysis.h"
#include "sim.h"
#include "trim.h"
#include "tune.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

// The trim worked out: what it took from the simulations and the measurement, and its answer.
struct TrimAnswer
{
    sim::TrimInput input;
    sim::Trim trim;
};

// The built feed's S11 as measured, from the file named, and the trim where one was asked for.
struct Measured
{
    std::string file;
    Measurement measurement;
    std::optional<TrimAnswer> trim;
};

// What the answer is about: the frequency, the band's edges, the geometry, the measurement.
struct Subject
{
    double frequency = 0.0;
    std::vector<std::pair<std::string, double>> points; // "frequency", "lower edge", ...
    sim::Geometry geometry;
    std::vector<std::string> notices;
    // The feed's pattern on the dish, for a simulation with its far field or a pattern's file.
    std::optional<FeedOnDish> feed;
    std::optional<Measured> measured;
};

// The measured figures beside a simulation's: the best match, the -10 dB bands, S11 at the
// frequency where the measurement reaches it, and how far the measured best match lies from the
// simulated one (MHz, and % of the simulated).
struct MeasuredFigures
{
    sim::Match best;
    std::optional<sim::Bandwidth> bandwidth;     // the one that holds the frequency
    std::optional<sim::Bandwidth> bestBandwidth; // the measured dip's own
    std::optional<sim::S11Point> atFrequency;
    double shift = 0.0; // MHz, positive where the measured best match lies higher
    double shiftPercent = 0.0;
};
MeasuredFigures measuredFigures(const Measurement &measured,
                                double frequency,
                                const sim::Result &simulated);

// The trim's answer in words: "cut 2.0 mm: ...", or why there is no cut.
std::string trimAdvice(const TrimAnswer &answer, std::string_view separator);

class SimulationWriter
{
public:
    virtual ~SimulationWriter() = default;

    virtual void simulation(const Subject &subject, const sim::Result &result) = 0;
    // The textbook's feed is the subject's; the tuned one differs in its geometry.
    virtual void tuning(const Subject &subject, const Subject &tuned, const sim::TuneResult &result)
            = 0;
    // A pattern from a file, without a simulation: the subject's feed.
    virtual void pattern(const Subject &subject) = 0;
};

// The writer of the request's format.
std::unique_ptr<SimulationWriter> makeSimulationWriter(const Request &request, Sink &sink);

std::unique_ptr<SimulationWriter> makeSimulationTableWriter(const Request &request, Sink &sink);
std::unique_ptr<SimulationWriter> makeSimulationCsvWriter(const Request &request, Sink &sink);
std::unique_ptr<SimulationWriter> makeSimulationJsonWriter(const Request &request, Sink &sink);
std::unique_ptr<SimulationWriter> makeSimulationTouchstoneWriter(const Request &request, Sink &sink);

// The plot's SVG, or why there is none.
struct PlotText
{
    std::string svg;
    std::optional<std::string> failure;
};

PlotText plotOf(const Request &request, const Subject &subject, const sim::Result &result);

// The result's S11 as a Touchstone file (--format s1p and --touchstone), or why there is none.
struct TouchstoneText
{
    std::string text;
    std::optional<std::string> failure;
};
TouchstoneText touchstoneOf(const Request &request,
                            const Subject &subject,
                            const sim::Result &result);

// Whether the frequency lies within the results: beyond them S11 is not known.
bool withinRange(const sim::Result &result, double frequency);

// A number of the table, in its separator; "-" where it is not finite.
std::string decimals(double value, int count, std::string_view separator);

} // namespace cli
