// A parabolic dish, prime-focus or offset, fed by a feed whose pattern is known: its geometry
// from a builder's measurements, and what it gives with the feed, from the efficiency budget to
// the gain and the efficiency against f/D.
#pragma once

#include "feed_pattern.h"

#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace dish {

// A section of the paraboloid z = (x^2 + y^2) / (4 focal) with its focus at (0, 0, focal), cut
// by a circular cylinder parallel to the axis: the projected aperture is the circle of the rim's
// width about (0, offset). The prime-focus dish is the one with no offset. Seen along the
// height (in the plane x = 0), the rim's lower edge is the one nearer the axis, as an offset
// dish is mounted with its arm below. Lengths in mm.
struct Dish
{
    double focal = 0.0;
    double width = 0.0;  // the projected aperture's diameter: the rim's width, or diameter
    double offset = 0.0; // the projected aperture's centre from the axis
};

// What a builder measured besides the rim.
enum class Measure {
    FOverD, // prime focus only
    Focal,  // the focal length
    Depth,  // prime focus: at the centre; offset: square to a straightedge along the height
};

// The dish, or what does not fit with what would (empty where it fits); the command line gives
// these as bad data. A feedDiameter above 0 (the can's outside) must be smaller than the dish.
struct DishBuild
{
    Dish dish;
    std::vector<std::string> problems;
};

// A rim's diameter with its f/D, focal length or depth at the centre. The f/D lies above 0.1 and
// at most 3; a depth above 0 and at most half the diameter.
DishBuild primeFocusDish(double diameter, Measure measure, double value, double feedDiameter = 0.0);

// A rim's width and height (its longest extent, at least the width) with the focal length or
// the depth square to a straightedge laid along the height. The rim of such a section is an
// ellipse as wide as the aperture, H = W sqrt(1 + (offset / 2f)^2) high, and its depth
// W^3 / (16 f H); the f/D (over the width) is bounded as for a prime-focus dish.
DishBuild offsetDish(
        double width, double height, Measure measure, double value, double feedDiameter = 0.0);

// What the geometry alone says.
struct DishFigures
{
    double focal = 0.0;
    double fOverD = 0.0; // the focal length over the width
    double height = 0.0; // the rim's extent along the plane of symmetry
    double depth = 0.0;  // as it is measured (for a prime-focus dish: at the centre)
    // From the focus to the rim's lower and upper edges, and their angles (degrees) from the
    // axis towards the upper edge; for a prime-focus dish the edges are at -half and +half.
    double lowerEdgeDistance = 0.0;
    double upperEdgeDistance = 0.0;
    double lowerEdgeAngle = 0.0;
    double upperEdgeAngle = 0.0;
    // The rim seen from the focus is a circular cone: its half-angle, and its axis's angle from
    // the dish's axis (the bisector of the edges; 0 for a prime-focus dish).
    double subtendedHalfAngle = 0.0;
    double coneAxisAngle = 0.0;
};
DishFigures dishFigures(const Dish &dish);

// The dish's size that the method holds for, in wavelengths across its projected aperture: below
// a few the feed's near field and the rim's diffraction are no longer small beside what the
// aperture gives, and beyond a thousand no dish's surface holds its shape to a small share of a
// wavelength, and the beam, some 0.07 degrees, is narrower than the table's digits.
inline constexpr double kLeastWavelengths = 2.0;
inline constexpr double kMostWavelengths = 1000.0;

// What does not fit of the dish's size at the frequency (MHz), with what would; empty where it
// fits.
std::vector<std::string> sizeProblems(const Dish &dish, double frequency);

// How the feed sits and what it brings besides its pattern.
enum class EPlane {
    AlongHeight, // the feed's E-plane is the dish's plane of symmetry (x = 0)
    AcrossHeight,
};
struct Options
{
    // The can's own reflection at the pattern's frequency, where it is known.
    std::optional<std::complex<double>> s11;
    // mm, the can's outside and its length behind the mouth: its shadow, counted wherever it
    // falls inside the projected aperture. A diameter of 0 casts none.
    double feedDiameter = 0.0;
    double feedLength = 0.0;
    EPlane ePlane = EPlane::AlongHeight;
    // Degrees from the dish's axis towards the upper edge, where a mount fixes the feed's aim;
    // none: the aim of highest efficiency. The curve takes each dish's own best.
    std::optional<double> aim;
};

// The aperture efficiency as a product of factors, after Kildal (1985, cited in feed_pattern.h):
// spillover past the rim, the illumination, the phase error, the cross-polar loss and the
// blockage by the can's shadow. Kildal's polarisation factor of a BOR1 feed also takes the part of
// the co-polar field that goes as cos 2phi, where the E- and H-planes differ; here that part counts
// with the illumination, which it makes uneven round the aperture, and the cross-polar factor is
// the power of the aperture's cross-polar field alone. That split holds on an offset dish alike,
// whose reflection mixes the feed's parts; the product is Kildal's. The can's mismatch is no
// factor of it: the dish changes the match (Match below).
struct Efficiency
{
    double spillover = 1.0;
    double taper = 1.0;
    double phase = 1.0;
    double crossPolar = 1.0;
    double blockage = 1.0;

    double total() const { return spillover * taper * phase * crossPolar * blockage; }
};

// The feed's illumination of the rim in dB against that of the point it aims at, with the
// spreading loss of the longer path: at the lower and upper edges (in the plane of symmetry) and
// at the side edges, across the projected aperture's centre.
struct RimIllumination
{
    double lower = 0.0;
    double upper = 0.0;
    double side = 0.0;
};

struct Range
{
    double least = 0.0;
    double most = 0.0;
};

// What the dish sends back into the feed. The wave that the paraboloid reflects at its vertex
// comes back to the focus as from the focus's image, 2f away: at the feed's port it is
// r = G lambda / (4 pi f), G the feed's gain towards the vertex (S. Silver, Microwave Antenna
// Theory and Design, 1949, ch. 12, on the reaction of the reflector on the primary feed). Where
// the vertex lies off the dish, as on most offset dishes, nothing comes back from it. Added to the
// can's own S11 at a phase that turns with the can's place (a full turn for every half wavelength
// along the axis), it puts |S11| anywhere from ||S11| - r| to |S11| + r.
struct Match
{
    bool vertexOnDish = false;
    double reflection = 0.0; // r, its magnitude
    // With the can's S11 known: its magnitude alone and the range on the dish, and the mismatch
    // factor 1 - |S11|^2 of each.
    std::optional<double> canS11;
    Range s11;
    double canMismatch = 1.0;
    Range mismatch;
};

// A pattern that ends before 180 degrees: nothing beyond its last angle is counted as spilled,
// so the efficiency and the gain are at most what they say. Were everything beyond as strong as
// at the end (each cut at its own last level; `level` is the stronger co-polar plane's, in dB
// against the axis), they would be these.
struct PatternEnd
{
    double angle = 0.0; // degrees
    double level = 0.0;
    double efficiency = 0.0;
    double gainDbi = 0.0;
};

struct DishResult
{
    DishFigures figures;
    Efficiency efficiency;
    double gainDbi = 0.0; // the aperture's: without the mismatch
    // With the can's S11 known: the gain with the mismatch, over its range on the dish.
    std::optional<Range> realizedGainDbi;
    // The main beam's full width at -3 dB, in degrees, in the plane of symmetry and across it
    // (180 where it never falls so far, as for a dish of a wavelength or two).
    double beamwidthAlongHeight = 0.0;
    double beamwidthAcrossHeight = 0.0;
    // Where the feed's axis points: degrees from the dish's axis towards the upper edge, the aim
    // of highest efficiency (0 on a prime-focus dish) or the one given; the point it meets on the
    // dish, by its straight distances from the lower and upper edges (mm).
    double aimAngle = 0.0;
    double aimFromLowerEdge = 0.0;
    double aimFromUpperEdge = 0.0;
    // The largest angle from the feed's axis to the rim (degrees): how far the pattern must reach.
    double feedHalfAngle = 0.0;
    RimIllumination edge;
    // Over the angles up to feedHalfAngle; none for a pattern without phases. The efficiency is
    // that of the feed with this point (both) at the focus.
    std::optional<PhaseCentre> phaseCentre;
    bool shadowed = false; // the can's shadow falls inside the aperture: its blockage is counted
    Match match;
    std::optional<PatternEnd> patternEnd;
};

// Why the pattern cannot be analysed on the dish: its own problems, a dish without a shape or of
// a size the method does not hold for, a can no narrower than the dish, |S11| above 1, angles
// that end before the rim, or an aim given that leaves the rim beyond the pattern's angles;
// empty where it can.
std::vector<std::string> analysisProblems(const FeedPattern &pattern,
                                          const Dish &dish,
                                          const Options &options);

// Physical optics on the projected aperture: the feed's field, reflected by the paraboloid, is
// integrated over the projected aperture; see aperture.cpp for the method's sources. Throws
// std::invalid_argument where analysisProblems are not empty.
DishResult analyseDish(const FeedPattern &pattern, const Dish &dish, const Options &options);

// The dish's family for the curve: the same projected aperture (width and offset), the focal
// length f/D times the width. A feed alone takes a prime-focus dish of any diameter and no
// feedDiameter: the efficiency does not depend on the size but through the blockage.
struct CurvePoint
{
    double fOverD = 0.0;
    Efficiency efficiency;
    double phaseCentre = 0.0; // mm, both planes; 0 without phases
};
// The curve's f/D in hundredths: 0.25 to 1.
inline constexpr int kCurveFromHundredths = 25;
inline constexpr int kCurveToHundredths = 100;

// Over those f/D in steps of 0.01, each with the aim of highest efficiency, without the points
// whose rim the pattern does not reach. Throws std::invalid_argument where the pattern, the dish
// or the options have problems (analysisProblems but the dish's size and the reach).
std::vector<CurvePoint> efficiencyCurve(const FeedPattern &pattern,
                                        const Dish &family,
                                        const Options &options);

// The curve's highest total efficiency, between its points (the vertex of the parabola through
// the highest and its neighbours, computed there); none for an empty curve.
std::optional<CurvePoint> bestPoint(const FeedPattern &pattern,
                                    const Dish &family,
                                    const Options &options,
                                    const std::vector<CurvePoint> &curve);

// The feed's own best f/D: that of a prime-focus dish of any size, without a shadow; none where
// the pattern reaches no dish of the curve.
std::optional<CurvePoint> bestPrimeFocus(const FeedPattern &pattern);

// Everything the dish gives with the feed: its figures, and the curve of its family with the
// best point of it.
struct Report
{
    Dish dish;
    Options options;
    DishResult result;
    std::vector<CurvePoint> curve;
    std::optional<CurvePoint> best;
};
// Throws std::invalid_argument where analysisProblems are not empty.
Report report(const FeedPattern &pattern, const Dish &dish, const Options &options);

} // namespace dish
