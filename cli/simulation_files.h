// The texts of the files a simulation writes besides its answer: the plot and the Touchstone
// file, each made from the answer, or why it cannot be.
#pragma once

#include "answer.h"
#include "request.h"

#include "answer_formats.h"
#include "sim.h"

#include <optional>
#include <string>

namespace cli {

// The plot's SVG, or why there is none: orlenza-simulate's, which links the plot
// (simulation_plot.cpp).
struct PlotText
{
    std::string svg;
    std::optional<std::string> failure;
};
PlotText plotOf(const Request &request, const Subject &subject, const sim::Result &result);

// The result's S11 as a Touchstone file (--format s1p and --touchstone), its comments naming
// orlenza-cli and the feed, or why there is none.
using answer::TouchstoneText;
TouchstoneText touchstoneOf(sim::Quality quality, const Subject &subject, const sim::Result &result);

} // namespace cli
