// What the plot shows of an answer, for the command line's plot and the feed window's panels.
#pragma once

#include "feed_answer.h"

#include "plot.h"
#include "sim.h"

namespace answer {

// The dish's efficiency against f/D, with the dish's own point, as the plot draws it.
plot::Data::DishCurve dishCurveOf(const dish::Report &report);

// A simulation's: |S11| and the Smith chart over its range, with the band (MHz; equal edges for
// one frequency) shaded, the cuts, the measurement where there is one, and the dish's curve.
plot::Data plotData(const Subject &subject,
                    const sim::Result &result,
                    double bandLower,
                    double bandUpper);
// A pattern from a file: its E- and H-plane cuts and, with a dish, its curve; no S11.
plot::Data patternPlotData(const Subject &subject);

} // namespace answer
