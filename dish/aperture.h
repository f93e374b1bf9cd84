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

struct Placement
{
    double radius = 0.0; // the projected aperture's
    double centre = 0.0; // its centre's offset from the axis
    double shift = 0.0;  // mm: the phase centre in front of the pattern's reference, at the focus
    double blockRadius = 0.0; // the feed's shadow, about a centred aperture; 0 for none
    double wavenumber = 0.0;
};

// One point of the aperture's quadrature: its place from the aperture's centre, its share of the
// area and the co-polar field there, for the dish's own pattern.
struct ApertureSample
{
    double x;
    double y;
    double weight;
    std::complex<double> co;
};

// All factors but the mismatch; with samples, the points outside the shadow are kept.
Efficiency integrate(const FeedTable &table,
                     const FeedFrame &frame,
                     const Placement &placement,
                     std::vector<ApertureSample> *samples);

// The full width in degrees where the dish's co-polar pattern, from the samples, falls 3 dB below
// its value on the axis, in the plane at azimuth phi (radians) of the aperture; 180 where it
// never does.
double halfPowerWidth(const std::vector<ApertureSample> &samples,
                      double wavenumber,
                      double phi,
                      double width);

} // namespace dish::detail
