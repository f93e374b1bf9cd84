// The feed's model on a fine, even grid of angles, which the aperture integration reads at every
// point in constant time, and the small helpers the analysis shares.
#pragma once

#include "feed_pattern.h"

#include <complex>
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

    double lastAngle() const { return m_last; } // radians
    std::size_t size() const { return m_rows.size(); }
    double angle(std::size_t row) const; // radians
    const ModelField &row(std::size_t index) const { return m_rows[index]; }

    // At theta in radians; nothing beyond the pattern's last angle.
    ModelField at(double theta) const;

    // The integral of |E|^2 over the sphere by the model, as far as the angles reach.
    double totalPower() const { return m_power; }

    // The fit of the phase centre (feed_pattern.h) over the rows up to the angles (radians), for
    // the wavenumber k.
    PhaseCentre phaseCentre(double eUpTo, double hUpTo, double k) const;

private:
    // What the phase centre's fit reads of a row: the co-polar amplitudes, their phases made
    // continuous from the axis, and the angle's cosine and sine.
    struct FitRow
    {
        double eAmplitude;
        double hAmplitude;
        double ePhase;
        double hPhase;
        double cosine;
        double sine;
    };
    struct FitSums
    {
        double numerator = 0.0;
        double denominator = 0.0;
    };
    FitSums fitSums(bool ePlane, double upTo) const;

    std::vector<ModelField> m_rows;
    std::vector<FitRow> m_fitRows;
    double m_last = 0.0;
    double m_power = 0.0;
};

// The wrapped phases of a series made continuous: each step taken as the shortest turn.
void unwrap(std::vector<double> &phase);

} // namespace dish::detail
