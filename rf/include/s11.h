// A feed's S11 curve, simulated or measured, and what it says to a builder: the match in dB and
// VSWR, S11 between the points, the best match, the -10 dB band, and a measurement beside a
// simulation.
#pragma once

#include <complex>
#include <optional>
#include <vector>

namespace rf {

// ohm: the simulation's port, and the analysers'.
inline constexpr double kReference = 50.0;

struct S11Point
{
    double frequency = 0.0;         // MHz
    std::complex<double> s11;       // against kReference
    std::complex<double> impedance; // ohm
};

// Where a feed's match is called good enough: the usual limit of |S11|, a tenth of the power.
inline constexpr double kMatchedDb = -10.0;

// The floor of |S11| in dB: a figure below it is told as lying below it, and S11 = 0, whose dB
// is minus infinity, lies below any.
inline constexpr double kFloorDb = -100.0;

double s11Db(std::complex<double> s11); // |S11| in dB, 0 for a total reflection
double vswr(std::complex<double> s11);  // infinity for a total reflection
// The impedance that S11 gives against kReference: Z = 50 (1 + S11) / (1 - S11).
std::complex<double> impedanceOf(std::complex<double> s11);

// Whether the frequency lies within the curve: beyond it S11 is not known.
bool withinRange(const std::vector<S11Point> &s11, double frequency);

// S11 at a frequency within the curve, interpolated between its points, and the impedance that
// S11 gives.
S11Point s11At(const std::vector<S11Point> &s11, double frequency);

// The lowest |S11| of the curve, interpolated through the lowest point and its neighbours, within
// half the nearer neighbour's distance of the lowest point.
struct Match
{
    double frequency = 0.0; // MHz
    double s11Db = 0.0;
    // The best match lies at the first or the last frequency: it may lie beyond the curve.
    bool atRangeEnd = false;
};
Match bestMatch(const std::vector<S11Point> &s11);

// The edges of a stretch where |S11| lies at or below -10 dB, interpolated between points
// linearly in dB, from the floor where a point lies below it. An edge at the end of the curve is
// open: the band may reach beyond it.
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
// frequency outside the curve.
std::optional<Bandwidth> bandwidth10DbAt(const std::vector<S11Point> &s11, double frequency);

// A measured curve's figures beside a simulated one's: the best match, the -10 dB bands, S11 at
// the frequency where the measurement reaches it, and how far the measured best match lies from
// the simulated one (MHz, and % of the simulated).
struct MeasuredFigures
{
    Match best;
    std::optional<Bandwidth> bandwidth;     // the one that holds the frequency
    std::optional<Bandwidth> bestBandwidth; // the measured dip's own
    std::optional<S11Point> atFrequency;
    double shift = 0.0; // MHz, positive where the measured best match lies higher
    double shiftPercent = 0.0;
};
MeasuredFigures measuredFigures(const std::vector<S11Point> &measured,
                                double frequency,
                                const std::vector<S11Point> &simulated);

} // namespace rf
