// The benchmarks' feed: a can-like pattern as a simulation hands it over, three cuts of 181
// angles, so that the dish's analysis and the command line on a pattern's file cost what they
// cost for a can.
#pragma once

#include "feed_pattern.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace canLike {

// The powers cos^2.4 theta (E) and cos^3.6 theta (H) ahead, a little behind, its phase centre
// 20 mm inside the mouth, every degree, at 2450 MHz.
inline dish::FeedPattern pattern()
{
    const double frequency = 2450.0;
    const double k = 2.0 * std::numbers::pi * frequency / 299792.458;
    std::vector<double> theta;
    dish::CutField e;
    dish::CutField h;
    dish::CutField diagonal;
    for (int degree = 0; degree <= 180; ++degree) {
        const double t = degree * std::numbers::pi / 180.0;
        const double c = std::cos(t);
        const std::complex<double> turn = std::polar(1.0, -k * 20.0 * c);
        const double back = 0.01;
        const std::complex<double> eField = (c > 0.0 ? std::pow(c, 1.2) + back : back) * turn;
        const std::complex<double> hField = (c > 0.0 ? std::pow(c, 1.8) + back : back) * turn;
        theta.push_back(degree);
        e.co.push_back(eField);
        e.cross.emplace_back();
        h.co.push_back(hField);
        h.cross.emplace_back();
        diagonal.co.push_back(0.5 * (eField + hField));
        diagonal.cross.push_back(0.5 * (eField - hField));
    }
    return dish::patternFromFields(frequency, theta, e, h, diagonal);
}

} // namespace canLike
