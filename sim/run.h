// One run of the model, in three phases: built (the model and its folder), run (the engine,
// watched until the answer settles) and read (the signals, the axis and the far field).
#pragma once

#include "model.h"
#include "sim.h"

namespace sim {

// simulate() with the parameters given outright, for measuring what a quality should set.
Result simulateWith(const Setup &setup, const ModelParameters &parameters);

} // namespace sim
