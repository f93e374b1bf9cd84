// What a simulation's results say to a builder beside its S11 curve's figures (rf's): the beam's
// widths, the front-to-back ratio and the dish the feed suits.
#pragma once

#include "s11.h"
#include "sim.h"

#include <array>
#include <optional>
#include <string_view>

namespace sim {

// The cut's directivity at an angle, interpolated between its points.
double directivityAt(const Cut &cut, double angle);

// The full width in degrees of the main beam where it falls the level (3 or 10 dB) below its
// value at 0 degrees, from where it first crosses that level on either side; none where it never
// falls so far.
std::optional<double> beamwidth(const Cut &cut, double levelDb);

// The directivity straight out of the open end over that straight back, in dB; from the cut's
// points at 0 and 180 degrees.
double frontToBackDb(const Cut &cut);

// The f/D of a parabolic dish whose rim lies at the half-angle (degrees from the axis) seen from
// its focus.
double dishFOverD(double rimHalfAngle);

// The levels below the beam's peak at which its widths are given, dB.
inline constexpr std::array<double, 2> kBeamLevels = {3.0, 10.0};

// The figures a builder reads off one simulation.
struct Figures
{
    rf::Match best;
    std::optional<rf::Bandwidth> bandwidth; // the -10 dB band that holds the pattern's frequency
    std::optional<rf::Bandwidth> bestBandwidth; // the deepest dip's own
    // With the far field: the E- and H-plane widths at kBeamLevels, the front-to-back ratio, and
    // the f/D of the dish whose rim the feed lights 10 dB down, at half the mean of the two
    // planes' -10 dB widths.
    bool farField = false;
    std::array<std::optional<double>, 2> ePlaneWidths;
    std::array<std::optional<double>, 2> hPlaneWidths;
    double frontToBack = 0.0;
    std::optional<double> dishFOverD;
};
Figures figuresOf(const Result &result);

// What ended the run, in a word or two: "settled", "energy" or "time-step limit".
std::string_view endName(Result::End end);

} // namespace sim
