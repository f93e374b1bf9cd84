// A simulated feed's far field as the dish analysis takes it.
#pragma once

#include "feed_pattern.h"
#include "sim.h"

namespace cli {

// The pattern of the run's far-field cuts: Ludwig's third components with the probe's plane as the
// E-plane, from 0 to 180 degrees, each the mean of the cut's two halves (phi and phi + 180
// degrees). The mean keeps the can's m = 1 part, which the dish model takes, and leaves out what
// the probe's asymmetry adds. A run without its far field has none (empty angles).
dish::FeedPattern simulatedPattern(const sim::Result &result);

} // namespace cli
