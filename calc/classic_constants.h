// The window's two physical constants, shared by its formula and by the mode analysis's
// "classic" set, so that both give the same cut-off for the same can.
#pragma once

namespace calc::classic {

// The speed of light in mm * MHz, rounded: free-space wavelength = 300000 / f.
inline constexpr double kSpeedOfLight = 300000.0;
// Cut-off wavelength of TE11 over the diameter: pi / 1.841184 (the first zero of J1') is
// 1.70629..., rounded to three decimals.
inline constexpr double kCutOffFactor = 1.706;

} // namespace calc::classic
