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

// A field turned by the phase of a point source delta mm in front of the reference:
// k delta cos theta in the e^(j omega t) convention.
inline Field displaced(const Field &field, double delta)
{
    return [field, delta](double t) {
        return field(t) * std::polar(1.0, wavenumber() * delta * std::cos(t));
    };
}

} // namespace patterns
