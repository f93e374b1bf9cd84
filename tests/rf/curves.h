// S11 curves whose figures are known, for the checks of the curve and of a simulation's results.
#pragma once

#include "s11.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace curves {

// |S11| = 10^(dB / 20), with a phase that turns, as a real feed's does.
inline rf::S11Point pointAt(double frequency, double decibels)
{
    const double magnitude = std::pow(10.0, decibels / 20.0);
    return {frequency, std::polar(magnitude, frequency / 100.0), {50.0, 0.0}};
}

// -20 dB at 2330 MHz, rising 0.01 dB per MHz squared: -10 dB at 2330 -+ sqrt(1000) = 2298.38 and
// 2361.62 MHz. Sampled every 10 MHz from 2205 MHz, so that no point is the best match itself.
inline std::vector<rf::S11Point> parabolicMatch(double from = 2205.0, double to = 2455.0)
{
    std::vector<rf::S11Point> points;
    for (int step = 0; from + 10.0 * step <= to; ++step) {
        const double f = from + 10.0 * step;
        points.push_back(pointAt(f, -20.0 + 0.01 * (f - 2330.0) * (f - 2330.0)));
    }
    return points;
}

// Two dips: the deep one of parabolicMatch at 2330 MHz, and one of -12 dB at 2450 MHz rising
// 0.01 dB per MHz squared, whose -10 dB stretch, linear in dB between the points every 10 MHz,
// runs from 2445 - 10 * 1.75 / 2 = 2436.25 MHz (2435 MHz at -9.75 dB, 2445 at -11.75) to
// 2463.75 MHz; between them |S11| is 0 dB.
inline std::vector<rf::S11Point> twoDips()
{
    std::vector<rf::S11Point> points;
    for (int step = 0; step <= 35; ++step) {
        const double f = 2205.0 + 10.0 * step;
        const double deep = -20.0 + 0.01 * (f - 2330.0) * (f - 2330.0);
        const double shallow = -12.0 + 0.01 * (f - 2450.0) * (f - 2450.0);
        points.push_back(pointAt(f, std::min({deep, shallow, 0.0})));
    }
    return points;
}

} // namespace curves
