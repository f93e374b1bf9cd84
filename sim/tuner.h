// The tuner's search and the trim's runs with the simulation given: the engine's, or a stand-in
// of known answers that shows which candidates the search tries and which probes the trim runs.
#pragma once

#include "trim.h"
#include "tune.h"

#include <functional>
#include <vector>

namespace sim {

using Simulator = std::function<Result(const Setup &)>;

TuneResult tuneWith(const TuneSetup &tuneSetup, const Simulator &simulate);

TrimAnswer trimBuiltFeedWith(const TrimSetup &trimSetup, const Simulator &simulate);

// simulateSideBySide (sim.h) with the simulation given.
std::vector<Result> simulateSideBySide(const std::vector<Setup> &setups, const Simulator &simulate);

} // namespace sim
