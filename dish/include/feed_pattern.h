// A feed's far field at one frequency, as three cuts, whether simulated or read from a file, and
// the phase centre that its phase gives.
#pragma once

#include <complex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dish {

// The co-polar and cross-polar far field of one cut, in Ludwig's third definition (A. C. Ludwig,
// "The definition of cross polarization", IEEE Trans. AP-21, 1973, pp. 116-119), with the
// feed's E-plane as the reference polarisation: r * E in any one unit for the whole pattern,
// phases in the e^(j omega t) convention about the pattern's reference point.
struct CutField
{
    std::vector<std::complex<double>> co;
    std::vector<std::complex<double>> cross;
};

// The pattern of a feed with a body of revolution excited in its m = 1 mode (a can with its
// probe): the E-plane, the H-plane and the plane at 45 degrees between them, over one set of
// angles theta from the feed's axis. The reference point is the can's open end on its axis.
//
// The whole pattern follows from three of these six series (Kildal's model of a BOR1 feed:
// P.-S. Kildal, Foundations of Antenna Engineering, 2015, on BOR1 antennas; also P.-S. Kildal,
// "Factorization of the feed efficiency of paraboloids and Cassegrain antennas", IEEE Trans.
// AP-33, 1985, pp. 903-908): with phi from the E-plane,
//     co(theta, phi)    = E(theta) cos^2 phi + H(theta) sin^2 phi
//     cross(theta, phi) = X(theta) sin 2 phi
// where E and H are the co-polar E- and H-plane cuts and X the cross-polar 45-degree cut. For an
// ideal BOR1 feed X = (E - H) / 2 and the principal planes have no cross-polar field; the other
// series are kept for what is written and shown, not used by the model.
struct FeedPattern
{
    double frequency = 0.0;    // MHz
    std::vector<double> theta; // degrees, ascending from 0 (the axis) to at most 180
    CutField ePlane;
    CutField hPlane;
    CutField diagonal;         // at 45 degrees from the E-plane
    bool hasPhase = true;      // false: given as levels only, phases taken as flat
    bool hasCrossPolar = true; // false: no 45-degree cut given, the model's (E - H) / 2 in it
};

// What does not fit, in words ("the angles must ascend: 10 follows 12"); empty for a pattern
// the analysis can take: a positive frequency, at least two angles from 0 to at most 180,
// ascending, every series as long as the angles, every value finite, and its main beam on the
// axis (each principal plane's co-polar level there within 3 dB of its strongest).
// The functions below that take a pattern throw std::invalid_argument for one with problems.
std::vector<std::string> patternProblems(const FeedPattern &pattern);

// Ludwig's third co- and cross-polar components of a cut at azimuth phi (degrees) from its
// spherical components E_theta and E_phi, for a feed whose E-plane lies at ePlanePhi. The
// 45-degree cut is the one at ePlanePhi + 45; the one at ePlanePhi - 45 differs only in the sign
// of its cross-polar field, which changes none of the dish's figures.
CutField ludwig3(std::span<const std::complex<double>> eTheta,
                 std::span<const std::complex<double>> ePhi,
                 double phi,
                 double ePlanePhi);

// The simulation's road: three cuts of complex fields over the angles.
FeedPattern patternFromFields(double frequency,
                              std::vector<double> theta,
                              CutField ePlane,
                              CutField hPlane,
                              CutField diagonal);

// A cut through the feed's axis of its far field's spherical components, as a full-wave solver
// gives it: r * E_theta and r * E_phi at the azimuth phi, theta from -180 to 180 degrees, where a
// negative angle is the direction at phi + 180.
struct SphericalCut
{
    double phi = 0.0; // degrees
    std::span<const double> theta;
    std::span<const std::complex<double>> eTheta;
    std::span<const std::complex<double>> ePhi;
};

// The pattern of a simulation's cuts: the E-plane's at ePlanePhi, the H-plane's 90 degrees from
// it and the one 45 degrees from it, each as Ludwig's third components with the E-plane as the
// reference, from 0 to 180 degrees, the mean of the cut's two halves (phi and phi + 180
// degrees). The mean keeps the can's m = 1 part, which the model takes, and leaves out what the
// probe's asymmetry adds. The cuts share their angles, those of the E-plane's. Where one of the
// three is missing, or the angles hold no 0, the pattern has none.
FeedPattern patternFromCuts(double frequency, std::span<const SphericalCut> cuts, double ePlanePhi);

// A file's road: the co-polar E- and H-plane levels in dB (any common reference), their phases
// in degrees where given (both or neither), and the 45-degree cross-polar level in dB where
// given, on the same reference. Missing phases are flat; a missing cross-polar cut is the
// model's. The cross-polar field of the principal planes is zero, the 45-degree co-polar one is
// the model's (E + H) / 2.
FeedPattern patternFromLevels(double frequency,
                              std::vector<double> theta,
                              std::span<const double> eDb,
                              std::span<const double> hDb,
                              std::optional<std::span<const double>> ePhaseDeg,
                              std::optional<std::span<const double>> hPhaseDeg,
                              std::optional<std::span<const double>> crossDb);

// The pattern with its fields scaled so that |co|^2 + |cross|^2 in a direction is the
// directivity there, by the model's whole sphere (as far as the angles reach): its levels in dB
// are then dBi.
FeedPattern inDirectivity(const FeedPattern &pattern);

// The phase centre: the point on the axis about which the co-polar phase is flattest, by a fit
// of phase = c + k d cos(theta) weighted by the amplitude over the solid angle (|co| sin theta),
// for each plane and for both with one d. Distances in mm from the reference point (the can's
// open end) along the axis: positive in front of the mouth, negative inside the can.
struct PhaseCentre
{
    double ePlane = 0.0;
    double hPlane = 0.0;
    double both = 0.0;
};

// Over the angles from the axis up to upTo degrees. None for a pattern without phases.
std::optional<PhaseCentre> phaseCentre(const FeedPattern &pattern, double upTo);

// Over each plane's main beam down to 10 dB below the axis (where a dish is not known).
std::optional<PhaseCentre> phaseCentreAtTenDb(const FeedPattern &pattern);

// The angle in degrees where the co-polar level first falls 10 dB below the axis, interpolated;
// the last angle where it never does. ePlane chooses the cut.
double tenDbAngle(const FeedPattern &pattern, bool ePlane);

// A position on the can's axis in words, rounded to the decimals: "18 mm inside the mouth",
// "4.5 mm in front of the mouth", "at the mouth".
std::string positionWords(double distance, int decimals, std::string_view separator);

// Where the mouth goes for the phase centre to sit at the focus: "the mouth 18 mm nearer the dish
// than the focus", "the mouth 4 mm farther from the dish than the focus", "the mouth at the
// focus".
std::string mouthPlacementWords(double phaseCentre, int decimals, std::string_view separator);

} // namespace dish
