// The tuner's search with the simulation given: the engine's, or a stand-in of known answers
// that shows which candidates the search tries.
#pragma once

#include "tune.h"

#include <functional>
#include <vector>

namespace sim {

using Simulator = std::function<Result(const Setup &)>;

TuneResult tuneWith(const TuneSetup &tuneSetup, const Simulator &simulate);

// simulateSideBySide (trim.h) with the simulation given.
std::vector<Result> simulateSideBySide(const std::vector<Setup> &setups, const Simulator &simulate);

} // namespace sim
