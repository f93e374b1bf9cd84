// The probe of best match: its length and its distance from the closed end, searched in two rounds
// of full simulations that run at the same time: the first brackets both, the second refines.
#pragma once

#include "sim.h"

#include <functional>

namespace sim {

// The simulations tune() runs with the default budget, in rounds of those side by side: nine
// that bracket the length and the distance, then three that refine the length.
inline constexpr int kTuneSimulations = 12;
inline constexpr int kTuneRounds = 2;

struct TuneSetup
{
    Setup setup; // the textbook geometry, the range, the quality, the stop flag
    Range band;  // MHz: the band to match; both edges the frequency for one frequency
    int maxSimulations = kTuneSimulations;
    // Before each round: the numbers of its first and last simulation, counted from 1, and the
    // most there can be in all.
    std::function<void(int first, int last, int atMost)> onRound;
};

struct TuneResult
{
    Geometry textbook;
    Geometry best; // the textbook's own where no candidate did better
    // The worst |S11| in dB over the band (at the frequency, for one frequency).
    double textbookS11Db = 0.0;
    double bestS11Db = 0.0;
    Result textbookResult;
    Result bestResult;
    int simulations = 0;
};

TuneResult tune(const TuneSetup &tuneSetup);

} // namespace sim
