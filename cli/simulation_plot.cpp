// The plot of a simulation's answer: orlenza-simulate's alone, which links PLplot.
#include "simulation_files.h"

#include "answer_plot.h"

#include <stdexcept>
#include <string>

namespace cli {

PlotText plotOf(const Request &request, const Subject &subject, const sim::Result &result)
{
    try {
        return {plot::svg(answer::plotData(subject, result, request.lower, request.upper)),
                std::nullopt};
    } catch (const std::runtime_error &error) {
        return {{}, "--plot: " + std::string(error.what())};
    }
}

} // namespace cli
