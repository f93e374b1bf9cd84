// The probe of best match: a bounded search over the probe's length, then its distance from the
// closed end, each candidate a full simulation.
#pragma once

#include "sim.h"

#include <functional>

namespace sim {

struct TuneSetup
{
    Setup setup;        // the textbook geometry, the range, the quality, the stop flag
    double lower = 0.0; // MHz: the band to match; both the frequency for one frequency
    double upper = 0.0;
    int maxSimulations = 12;
    // Before each simulation: its number from 1 and the most there can be.
    std::function<void(int simulation, int simulations)> onSimulation;
};

struct TuneResult
{
    Geometry textbook;
    Geometry tuned;
    // The worst |S11| in dB over the band (at the frequency, for one frequency).
    double textbookS11Db = 0.0;
    double tunedS11Db = 0.0;
    Result textbookResult;
    Result tunedResult; // the textbook's own where no candidate did better
    int simulations = 0;
};

TuneResult tune(const TuneSetup &tuneSetup);

} // namespace sim
