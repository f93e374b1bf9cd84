// The window's calculation of the four feed dimensions with another set of constants.
#pragma once

#include "modes.h"
#include "waveguide.h"

#include <string_view>

namespace calc {

// ComputeDimensions, step for step, with the speed of light and the TE11 cut-off factor of the
// set. With the classic set it gives ComputeDimensions's texts.
Outcome<DimensionTexts> computeDimensions(std::string_view frequencyText,
                                          std::string_view diameterText,
                                          const RegionalSettings &regional,
                                          const ConstantSet &constants);

} // namespace calc
