// What a run will take, from its model: the figures of openEMS 0.0.35 on this machine that the
// estimate rests on, in one place.
#pragma once

#include "model.h"

namespace sim {

// The bytes the run's folder holds at its end.
double folderBytes(const Model &model);

} // namespace sim
