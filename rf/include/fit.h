// A measured S11 curve laid over simulated ones: the range the two share, how far apart they lie
// over it (in complex S11, or in |S11| where the phase cannot be trusted), the length of line whose
// turn of the Smith chart explains the difference best; and the aim a feed is tuned and trimmed
// for, the worst |S11| over a band.
#pragma once

#include "s11.h"

#include <complex>
#include <cstddef>
#include <optional>
#include <vector>

namespace rf {

// The worst |S11| over the band from lower to upper (MHz), its edges included between the
// points; a band of one frequency gives |S11| there. The band lies within the curve, which is not
// empty.
double worstS11(const std::vector<S11Point> &s11, double lower, double upper);

// The factor by which a lossless 50 ohm line of this length (mm, in air) between the feed and the
// analyser's calibrated plane turns S11 at the frequency (MHz): S11 at the plane is S11 at the
// feed times it, exp(-j 4 pi f length / c).
std::complex<double> lineTurn(double frequency, double length);

// MHz: the range two curves share; none where they do not meet.
struct Overlap
{
    double lower = 0.0;
    double upper = 0.0;
};
std::optional<Overlap> overlapOf(const std::vector<S11Point> &a, const std::vector<S11Point> &b);
// An overlap under this part of the simulated range tells little of the feed.
inline constexpr double kSmallOverlap = 1.0 / 3.0;

// Where the measured frequencies do not meet the range (MHz) as read, but would, read in a unit a
// thousand, a million or a billion times larger or smaller: that power of ten (3, 6, 9 or their
// negatives), by which the frequencies as read are to be multiplied. A frequency unit misread,
// "Frequency (Hz)" over numbers in GHz say.
std::optional<int> misreadUnit(const std::vector<S11Point> &measured, double lower, double upper);

// A measured curve laid over a grid of simulated frequencies: its points within the grid's range,
// each weighted by the share of that range it stands for and placed between two of the grid's
// points, so that any curve given on the grid is compared with it point by point, and a dense
// measurement counts no more than a sparse one.
class Comparison
{
public:
    // The grid ascends; the measured points too.
    Comparison(const std::vector<S11Point> &measured, const std::vector<double> &grid);

    // How many measured points lie within the grid's range.
    std::size_t points() const { return m_points.size(); }

    // The root mean square, over the shared range, of the difference between the measurement and
    // the curve (S11 at the grid's frequencies): of S11 itself, the measurement first turned back
    // by a line of that length (mm); or of |S11|, which no line changes.
    double complexMisfit(const std::vector<std::complex<double>> &curve, double line = 0.0) const;
    double magnitudeMisfit(const std::vector<std::complex<double>> &curve) const;

    // The line between the lengths (mm) that turns the measurement nearest the curve, to a tenth of
    // a millimetre.
    double nearestLine(const std::vector<std::complex<double>> &curve,
                       double shortest,
                       double longest) const;

private:
    struct Point
    {
        double frequency = 0.0;
        std::complex<double> s11;
        double weight = 0.0;   // its share of the shared range; the shares add up to 1
        std::size_t below = 0; // the grid's point at or below it
        double along = 0.0;    // how far towards the next one, 0 to 1
    };
    std::complex<double> curveAt(const std::vector<std::complex<double>> &curve,
                                 const Point &point) const;

    std::vector<Point> m_points;
    std::size_t m_gridSize = 0;
};

} // namespace rf
