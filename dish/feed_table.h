// The feed's model on a fine, even grid of angles, which the aperture integration reads at every
// point in constant time, and the small helpers the analysis shares.
#pragma once

#include "feed_pattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

namespace dish::detail {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kDegree = kPi / 180.0;

double wavelength(double frequency); // mm, for MHz
double wavenumber(double frequency); // rad / mm

// The value with up to three decimals, for messages.
std::string numberText(double value);

// acos to 2e-8 on [-1, 1] by Abramowitz and Stegun's 4.4.46, some times faster than the C
// library's; the table's rows lie 1.7e-3 apart.
inline double arcCosine(double x)
{
    const double a = std::min(std::abs(x), 1.0);
    const double p = ((((((-0.0012624911 * a + 0.0066700901) * a - 0.0170881256) * a + 0.0308918810)
                                * a
                        - 0.0501743046)
                               * a
                       + 0.0889789874)
                              * a
                      - 0.2145988016)
                             * a
                     + 1.5707963050;
    const double r = std::sqrt(1.0 - a) * p;
    return x < 0.0 ? kPi - r : r;
}

// Kildal's model at one angle: the co-polar E- and H-plane fields and the 45-degree cross-polar
// one.
struct ModelField
{
    std::complex<double> e;
    std::complex<double> h;
    std::complex<double> x;
};

class FeedTable
{
public:
    // A tenth of a degree: linear interpolation between rows then costs less than 1e-4 of the
    // field for any pattern a can or horn radiates.
    static constexpr double kStep = 0.1 * kDegree;

    // For a pattern without problems. Amplitude and phase are interpolated apart, so that a
    // coarse file's phase turning between two angles does not dip the amplitude.
    explicit FeedTable(const FeedPattern &pattern);
    // totalPower() alone, without the phase centre's fit.
    static double totalPowerOf(const FeedPattern &pattern);

    double lastAngle() const { return m_last; } // radians
    std::size_t size() const { return m_rows.size(); }
    double angle(std::size_t row) const; // radians
    const ModelField &row(std::size_t index) const { return m_rows[index]; }

    // At theta in radians; nothing beyond the pattern's last angle.
    ModelField at(double theta) const
    {
        if (theta > m_last)
            return {};
        const double position = theta / kStep;
        const auto below = std::min(static_cast<std::size_t>(position), m_rows.size() - 2);
        const double t = std::min(position - static_cast<double>(below), 1.0);
        const ModelField &a = m_rows[below];
        const ModelField &b = m_rows[below + 1];
        return {a.e + t * (b.e - a.e), a.h + t * (b.h - a.h), a.x + t * (b.x - a.x)};
    }
    // At the angle whose cosine is given: the integration's every point asks so.
    ModelField atCosine(double cosine) const { return at(arcCosine(cosine)); }

    // The integral of |E|^2 over the sphere by the model, as far as the angles reach.
    double totalPower() const { return m_power; }
    // What lies beyond the last angle, were every series as strong there as at its end.
    double powerBeyond() const { return m_beyond; }

    // The fit of the phase centre (feed_pattern.h) over the rows up to the angles (radians), for
    // the wavenumber k.
    PhaseCentre phaseCentre(double eUpTo, double hUpTo, double k) const;

private:
    // The rows and their power; the fit's sums too, where asked for.
    FeedTable(const FeedPattern &pattern, bool fit);

    // The least squares of the phase centre's fit over the rows up to an angle: the sums, from the
    // axis, of the weight |co| sin theta and of its products with the phase (made continuous from
    // the axis) and the cosine, both taken about their values on the axis, so that a fit over any
    // span costs the same.
    struct FitSum
    {
        double weight = 0.0;
        double phase = 0.0;
        double cosine = 0.0;
        double phaseCosine = 0.0;
        double cosineSquare = 0.0;
    };
    struct FitSums
    {
        double numerator = 0.0;
        double denominator = 0.0;
    };
    FitSums fitSums(bool ePlane, double upTo) const;

    std::vector<ModelField> m_rows;
    // Of the E- and H-plane: entry i sums the rows before row i.
    std::array<std::vector<FitSum>, 2> m_fitSums;
    double m_last = 0.0;
    double m_power = 0.0;
    double m_beyond = 0.0;
};

// The wrapped phases of a series made continuous: each step taken as the shortest turn.
void unwrap(std::vector<double> &phase);

} // namespace dish::detail
