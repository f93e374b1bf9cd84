// The three formats of a simulation's and a tuning's answer, and the plot's text: beside the
// calculation's writers (output.h), one class per format.
#pragma once

#include "dish_report.h"
#include "output.h"
#include "request.h"

#include "sim.h"
#include "tune.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

// What the answer is about: the frequency, the band's edges, the geometry.
struct Subject
{
    double frequency = 0.0;
    std::vector<std::pair<std::string, double>> points; // "frequency", "lower edge", ...
    sim::Geometry geometry;
    std::vector<std::string> notices;
    // The feed's pattern on the dish, for a simulation with its far field or a pattern's file.
    std::optional<FeedOnDish> feed;
};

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

// The plot's SVG, or why there is none.
struct PlotText
{
    std::string svg;
    std::optional<std::string> failure;
};

PlotText plotOf(const Request &request, const Subject &subject, const sim::Result &result);

// A number of the table, in its separator; "-" where it is not finite.
std::string decimals(double value, int count, std::string_view separator);

} // namespace cli
