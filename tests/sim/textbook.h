// The tests' textbook can: 2450 MHz in a 90 mm can by the textbook rules, a probe of lambda0 / 4 =
// 30.6 mm at lambda_g / 4 = 50.8 mm from the closed end, the can 3 lambda_g / 4 = 152.3 mm long;
// a 2 mm wire and a 0.2 mm wall. S11's range is 15 % either side of the frequency.
#pragma once

#include "sim.h"

namespace textbook {

inline constexpr sim::Geometry kCan = {90.0, 0.2, 152.3, 30.6, 50.8, 2.0};
inline constexpr double kFrequency = 2450.0; // MHz
inline constexpr double kLower = 2082.5;     // 2450 * 0.85
inline constexpr double kUpper = 2817.5;     // 2450 * 1.15

// A run of the can over that range, at draft.
inline sim::Setup setup()
{
    sim::Setup setup;
    setup.geometry = kCan;
    setup.s11Range = {kLower, kUpper};
    setup.patternFrequency = kFrequency;
    setup.quality = sim::Quality::Draft;
    return setup;
}

} // namespace textbook
