// The probe of best match: its length, then its distance from the closed end, searched in rounds
// of a few full simulations that run at the same time.
#pragma once

#include "sim.h"

#include <functional>

namespace sim {

struct TuneSetup
{
    Setup setup;        // the textbook geometry, the range, the quality, the stop flag
    double lower = 0.0; // MHz: the band to match; both the frequency for one frequency
    double upper = 0.0;
    int maxSimulations = 9;
    // Before each round: the numbers of its first and last simulation, counted from 1, and the
    // most there can be in all.
    std::function<void(int first, int last, int atMost)> onRound;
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

// The most simulations tune() runs with the default budget, in rounds of those side by side.
inline constexpr int kTuneSimulations = 9;
inline constexpr int kTuneRounds = 3;

TuneResult tune(const TuneSetup &tuneSetup);

} // namespace sim
