// Feed patterns whose answers are known, built from their formulas: the tests' own, never the
// library's tables.
#pragma once

#include "feed_pattern.h"

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

namespace patterns {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kDegree = kPi / 180.0;
inline constexpr double kSpeedOfLight = 299792.458; // mm * MHz, SI's exact value
inline constexpr double kFrequency = 2450.0;        // MHz

inline double wavenumber(double frequency = kFrequency)
{
    return 2.0 * kPi * frequency / kSpeedOfLight;
}

using Field = std::function<std::complex<double>(double theta)>; // theta in radians

// A BOR1 pattern from its E- and H-plane fields every `step` degrees from 0 to 180, with the
// 45-degree cross-polar field an ideal BOR1 feed has, (E - H) / 2.
inline dish::FeedPattern bor1(const Field &e, const Field &h, double step = 0.5)
{
    std::vector<double> theta;
    dish::CutField ePlane;
    dish::CutField hPlane;
    dish::CutField diagonal;
    for (int i = 0; i * step <= 180.0 + 1e-9; ++i) {
        const double degrees = i * step;
        const double t = degrees * kDegree;
        theta.push_back(degrees);
        ePlane.co.push_back(e(t));
        ePlane.cross.emplace_back();
        hPlane.co.push_back(h(t));
        hPlane.cross.emplace_back();
        diagonal.co.push_back(0.5 * (e(t) + h(t)));
        diagonal.cross.push_back(0.5 * (e(t) - h(t)));
    }
    return dish::patternFromFields(kFrequency, theta, ePlane, hPlane, diagonal);
}

// The power pattern cos^n theta in both planes ahead of the feed and nothing behind it, with a
// flat phase: the feed of the classical closed forms.
inline Field cosine(double n)
{
    return [n](double t) {
        return std::complex<double>(t < kPi / 2.0 ? std::pow(std::cos(t), n / 2.0) : 0.0);
    };
}

// A can's wide beam: the powers cos^1.2 theta (E) and cos^2.4 theta (H) ahead, with a back lobe
// 26 dB down, its phase flat.
inline dish::FeedPattern canLike()
{
    const auto plane = [](double n) {
        return [n](double t) {
            const double c = std::cos(t);
            return std::complex<double>((c > 0.0 ? std::pow(c, n / 2.0) : 0.0) + 0.05);
        };
    };
    return bor1(plane(1.2), plane(2.4));
}

// A field turned by the phase of a point source delta mm in front of the reference:
// k delta cos theta in the e^(j omega t) convention.
inline Field displaced(const Field &field, double delta)
{
    return [field, delta](double t) {
        return field(t) * std::polar(1.0, wavenumber() * delta * std::cos(t));
    };
}

// The pattern with its phases referred to the point `distance` mm further out along the axis.
inline dish::FeedPattern withReferenceMoved(dish::FeedPattern pattern, double distance)
{
    const double k = wavenumber(pattern.frequency);
    for (dish::CutField *cut : {&pattern.ePlane, &pattern.hPlane, &pattern.diagonal}) {
        for (std::vector<std::complex<double>> *series : {&cut->co, &cut->cross}) {
            for (std::size_t i = 0; i < series->size(); ++i)
                (*series)[i] *= std::polar(1.0,
                                           -k * distance * std::cos(pattern.theta[i] * kDegree));
        }
    }
    return pattern;
}

// The budget of a BOR1 feed with real fields (a flat phase) on a prime-focus paraboloid, with the integral over phi done in
// closed form (Kildal, IEEE Trans. AP-33, 1985, pp. 903-908, for co = A + B cos 2phi and
// cross = B sin 2phi, A and B the half sum and difference of the E- and H-plane fields), rim at t:
//   total      = cot^2(t/2) [int_0^t (E + H) tan(theta/2)]^2 / int_0^pi (E^2 + H^2) sin theta
//   spillover  = int_0^t (E^2 + H^2) sin theta / int_0^pi (E^2 + H^2) sin theta
//   crossPolar = int_0^t (2A^2 + B^2) sin theta / int_0^t (2A^2 + 2B^2) sin theta
struct Budget
{
    double total;
    double spillover;
    double crossPolar;
};

// The integrals by the midpoint rule on 0.001 degree, kept as running sums so that the budget at
// any rim costs nothing more.
class Kildal
{
public:
    Kildal(const std::function<double(double)> &eField, const std::function<double(double)> &hField)
    {
        double sum = 0.0;
        double power = 0.0;
        double co = 0.0;
        for (int i = 0; i < kSteps; ++i) {
            const double theta = (i + 0.5) * kStep;
            const double e = eField(theta);
            const double h = hField(theta);
            const double a = 0.5 * (e + h);
            const double b = 0.5 * (e - h);
            sum += (e + h) * std::tan(theta / 2.0) * kStep;
            power += (e * e + h * h) * std::sin(theta) * kStep;
            co += (2.0 * a * a + b * b) * std::sin(theta) * kStep;
            m_sum.push_back(sum);
            m_power.push_back(power);
            m_co.push_back(co);
        }
    }

    Budget at(double t) const
    {
        const auto i = static_cast<std::size_t>(std::lround(t / kStep)) - 1;
        const double cot = 1.0 / std::tan(t / 2.0);
        const double all = m_power.back();
        return {cot * cot * m_sum[i] * m_sum[i] / all, m_power[i] / all, m_co[i] / m_power[i]};
    }
    // int_0^pi (E^2 + H^2) sin theta: the whole power over pi.
    double power() const { return m_power.back(); }

private:
    static constexpr int kSteps = 180000;
    static constexpr double kStep = kPi / kSteps;
    std::vector<double> m_sum;
    std::vector<double> m_power;
    std::vector<double> m_co;
};

} // namespace patterns
