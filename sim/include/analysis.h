// What a simulation's results say to a builder: the match in dB and VSWR, the -10 dB band, the
// beam's widths, the front-to-back ratio and the dish the feed suits.
#pragma once

#include "sim.h"

#include <array>
#include <complex>
#include <optional>
#include <string_view>
#include <vector>

namespace sim {

// Where a feed's match is called good enough: the usual limit of |S11|, a tenth of the power.
inline constexpr double kMatchedDb = -10.0;

double s11Db(std::complex<double> s11); // |S11| in dB, 0 for a total reflection
double vswr(std::complex<double> s11);  // infinity for a total reflection

// S11 and the impedance at a frequency within the results, interpolated between their points.
S11Point s11At(const std::vector<S11Point> &s11, double frequency);

// The lowest |S11| of the results, interpolated through the lowest point and its neighbours.
struct Match
{
    double frequency = 0.0; // MHz
    double s11Db = 0.0;
    // The lowest point is the first or the last: the best match may lie beyond the results.
    bool atRangeEnd = false;
};
Match bestMatch(const std::vector<S11Point> &s11);

// The edges of a stretch where |S11| lies at or below -10 dB, interpolated between points
// linearly in dB. An edge at the end of the results is open: the band may reach beyond it.
struct Bandwidth
{
    double lower = 0.0; // MHz
    double upper = 0.0;
    bool lowerOpen = false;
    bool upperOpen = false;
    friend bool operator==(const Bandwidth &, const Bandwidth &) = default;
};
// The stretch around the best match, the deepest dip's own; none where |S11| never reaches
// -10 dB.
std::optional<Bandwidth> bandwidth10Db(const std::vector<S11Point> &s11);
// The stretch that holds the frequency; none where |S11| lies above -10 dB there, or the
// frequency outside the results.
std::optional<Bandwidth> bandwidth10DbAt(const std::vector<S11Point> &s11, double frequency);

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
    Match best;
    std::optional<Bandwidth> bandwidth;     // the -10 dB band that holds the pattern's frequency
    std::optional<Bandwidth> bestBandwidth; // the deepest dip's own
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
