// Physical optics on the projected aperture: the feed's field reflected by the paraboloid and
// integrated over the aperture it projects onto the plane square to the dish's axis.
#pragma once

#include "dish.h"
#include "feed_table.h"

#include <array>
#include <complex>
#include <vector>

namespace dish::detail {

using Vector = std::array<double, 3>;

// The feed at the focus, its axis aimed at an angle from the dish's axis towards the upper edge,
// and the frame of its pattern: its axis, the direction of its E-plane and the one square to
// both, in the dish's coordinates (feed_pattern.h and dish.h).
class FeedFrame
{
public:
    FeedFrame(double focal, double aim, EPlane ePlane);

    // Seen from the feed: where a point of the paraboloid over (x, y) lies in the feed's frame
    // (the unit vector's components along the E-plane's direction, the one across it and the
    // axis) and how far it is from the focus.
    struct Direction
    {
        double alongE;
        double acrossE;
        double axial;
        double distance;
    };
    Direction direction(double x, double y) const;

    double focal() const { return m_focal; }
    const Vector &eDirection() const { return m_e; }
    const Vector &crossDirection() const { return m_cross; }
    const Vector &axis() const { return m_axis; }
    // The aperture's co-polar direction: the image of the feed's E direction.
    const Vector &apertureCo() const { return m_apertureCo; }

private:
    double m_focal;
    Vector m_e;
    Vector m_cross;
    Vector m_axis;
    Vector m_apertureCo;
};

// The model's co-polar field in a direction of the feed's frame.
std::complex<double> coPolar(const ModelField &field, const FeedFrame::Direction &direction);

// The feed's shadow on the aperture: the can, a cylinder of the radius, its mouth's centre at the
// focus but for the phase centre's shift and its body reaching `length` behind, seen along the
// dish's axis. Tilted by the aim, its mouth and its back are ellipses squashed by cos(aim), their
// centres apart by length sin(aim) towards the lower edge; the shadow is their hull.
struct Shadow
{
    double radius = 0.0; // 0: none
    double length = 0.0;
};

struct Placement
{
    double radius = 0.0; // the projected aperture's
    double centre = 0.0; // its centre's offset from the axis
    double shift = 0.0;  // mm: the phase centre in front of the pattern's reference, at the focus
    Shadow shadow;
    double wavenumber = 0.0;
};

// How finely the aperture is integrated: the dish's own figures to 1e-5 on the closed forms; the
// curve's points and the search of the aim, whose efficiency is flat about its best, on grids of
// a seventh and a sixteenth of the points (aperture.cpp).
enum class Precision { Full, Curve, Search };

// One point of the aperture's quadrature: its place from the aperture's centre, its share of the
// area and the co-polar field there, for the dish's own pattern. The shadow's points come with
// their shares negative: their sum is the field that reaches the far field.
struct ApertureSample
{
    double x;
    double y;
    double weight;
    std::complex<double> co;
};

// What the integration gives: the factors and whether any of the can's shadow falls inside the
// aperture (its blockage counted).
struct Integral
{
    Efficiency efficiency;
    bool shadowed = false;
};

// The points of the aperture's quadrature on one dish, at one precision, with what they are seen
// as from the focus; none of it depends on the feed's aim, which a search of it alone changes.
// They cover the half x >= 0: the other half is their mirror image (aperture.cpp).
class ApertureGrid
{
public:
    ApertureGrid(double focal, const Placement &placement, Precision precision);

    struct Point
    {
        double x = 0.0; // mm, on the dish's axes
        double y = 0.0;
        double weight = 0.0; // its share of the area, mm^2
        Vector unit{};       // from the focus towards the paraboloid over it
        double distance = 0.0;
        double inverseDistance = 0.0;
        Vector normal{};       // the surface's, towards the focus
        bool mirrored = false; // its weight holds its mirror image's at -x too
    };
    // The paraboloid's point over (x, y).
    static Point at(double focal, double x, double y, double weight);

    const std::vector<Point> &points() const { return m_points; }

private:
    std::vector<Point> m_points;
};

// The factors on the grid's dish, with the frame's aim; the grid built for the one aim, where
// no other is tried.
Integral integrate(const FeedTable &table,
                   const FeedFrame &frame,
                   const ApertureGrid &grid,
                   const Placement &placement,
                   std::vector<ApertureSample> *samples);
Integral integrate(const FeedTable &table,
                   const FeedFrame &frame,
                   const Placement &placement,
                   Precision precision,
                   std::vector<ApertureSample> *samples);

// The full width in degrees where the dish's co-polar pattern, from the samples, falls 3 dB below
// its value on the axis, in the plane at azimuth phi (radians) of the aperture; 180 where it
// never does.
double halfPowerWidth(const std::vector<ApertureSample> &samples,
                      double wavenumber,
                      double phi,
                      double width);

} // namespace dish::detail
