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

// How the feed sits and what it brings besides its pattern.
enum class EPlane {
    AlongHeight, // the feed's E-plane is the dish's plane of symmetry (x = 0)
    AcrossHeight,
};
struct Options
{
    std::complex<double> s11;  // the feed's reflection at the pattern's frequency
    double feedDiameter = 0.0; // mm, the can's outside: its shadow on a prime-focus dish
    EPlane ePlane = EPlane::AlongHeight;
};

// The aperture efficiency as a product of factors (Kildal 1985, cited in feed_pattern.h):
// spillover past the rim, the illumination's taper, the phase error, the cross-polar loss, the
// mismatch (1 - |S11|^2) and the feed's blockage of a prime-focus dish (an offset dish's feed
// lies clear of its aperture; its arm is not counted).
struct Efficiency
{
    double spillover = 1.0;
    double taper = 1.0;
    double phase = 1.0;
    double crossPolar = 1.0;
    double mismatch = 1.0;
    double blockage = 1.0;

    double total() const { return spillover * taper * phase * crossPolar * mismatch * blockage; }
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

struct DishResult
{
    DishFigures figures;
    Efficiency efficiency;
    double gainDbi = 0.0;
    // The main beam's full width at -3 dB, in degrees, in the plane of symmetry and across it
    // (180 where it never falls so far, as for a dish of a wavelength or two).
    double beamwidthAlongHeight = 0.0;
    double beamwidthAcrossHeight = 0.0;
    // Where the feed's axis points: degrees from the dish's axis towards the upper edge, chosen
    // so that the two edges are lit alike; the point it meets on the dish, by its straight
    // distances from the lower and upper edges (mm).
    double aimAngle = 0.0;
    double aimFromLowerEdge = 0.0;
    double aimFromUpperEdge = 0.0;
    // The largest angle from the feed's axis to the rim (degrees): how far the pattern must reach.
    double feedHalfAngle = 0.0;
    RimIllumination edge;
    // Over the angles up to feedHalfAngle; none for a pattern without phases. The efficiency is
    // that of the feed with this point (both) at the focus.
    std::optional<PhaseCentre> phaseCentre;
};

// Why the pattern cannot be analysed on the dish: its own problems, a dish without a shape, a can
// no narrower than the dish, |S11| above 1, or angles that end before the rim; empty where it
// can.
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

// Over those f/D in steps of 0.01, without the points whose rim the pattern does not reach. Throws std::invalid_argument where the pattern, the dish or the options have
// problems (analysisProblems but the reach).
std::vector<CurvePoint> efficiencyCurve(const FeedPattern &pattern,
                                        const Dish &family,
                                        const Options &options);

// The curve's highest total efficiency, between its points (the vertex of the parabola through
// the highest and its neighbours, computed there); none for an empty curve.
std::optional<CurvePoint> bestPoint(const FeedPattern &pattern,
                                    const Dish &family,
                                    const Options &options,
                                    const std::vector<CurvePoint> &curve);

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
