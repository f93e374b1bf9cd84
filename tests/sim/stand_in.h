// Stand-ins for the engine whose answers are known in closed form: for the tuner's search, a
// feed whose best match with a probe L mm long lies at a + b / L MHz, as the tuner models it, and
// the power reflected there is a parabola in the probe's distance; for the trim, a feed of known
// impedance whose probe resonates there.
#pragma once

#include "sim.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace closedForm {

// |S11| in dB is depth(d) + kCurvature (f - a - b / L)^2 over the setup's range,
// a parabola in f whose vertex the analysis finds exactly, with depth(d) = 10 log10(p0 + q (d -
// d0)^2).
struct StandIn
{
    double a = 400.0;                          // MHz
    double b = 60000.0;                        // MHz * mm
    double d0 = 52.0;                          // mm: the distance of the best match
    double p0 = 1e-3;                          // |S11|^2 there, -30 dB
    double q = 5e-4;                           // per mm^2
    static constexpr double kCurvature = 1e-4; // dB / MHz^2

    sim::Result operator()(const sim::Setup &setup) const
    {
        const sim::Geometry &g = setup.geometry;
        const double matched = a + b / g.probeLength;
        const double depth = 10.0
                             * std::log10(p0 + q * (g.probeDistance - d0) * (g.probeDistance - d0));
        sim::Result result;
        constexpr int kPoints = 201;
        const double lower = setup.s11Range.lower;
        const double upper = setup.s11Range.upper;
        for (int i = 0; i < kPoints; ++i) {
            const double f = lower + (upper - lower) * i / (kPoints - 1);
            const double db = depth + kCurvature * (f - matched) * (f - matched);
            result.s11.push_back({f, {std::pow(10.0, db / 20.0), 0.0}, {50.0, 0.0}});
        }
        result.converged = true;
        return result;
    }
};

} // namespace closedForm

namespace closedForm {

// A feed whose impedance is known in closed form, for the trim: Z = R + j X with
// X = kReactance (f - a - b / L), the probe's resonance at a + b / L MHz as above, and
// R = 50 exp(kGrowth (d - d0)) ohm, so that S11 = (Z - 50) / (Z + 50) is 0 at the resonance with
// the probe d0 mm from the closed end. Each run may add an offset of its own to S11, of that
// size and a phase drawn from its probe, as a mesh moved with the probe does.
struct Feed
{
    double a = 400.0;   // MHz
    double b = 60000.0; // MHz * mm
    double d0 = 52.0;   // mm
    double noise = 0.0;
    static constexpr double kReactance = 0.1; // ohm per MHz
    static constexpr double kGrowth = 0.03;   // per mm

    std::complex<double> s11(double frequency, double length, double distance) const
    {
        const std::complex<double> z(50.0 * std::exp(kGrowth * (distance - d0)),
                                     kReactance * (frequency - a - b / length));
        return (z - 50.0) / (z + 50.0);
    }

    std::vector<rf::S11Point> curve(const sim::Range &range, double length, double distance) const
    {
        constexpr int kPoints = 201;
        std::vector<rf::S11Point> points;
        for (int i = 0; i < kPoints; ++i) {
            const double f = range.lower + (range.upper - range.lower) * i / (kPoints - 1);
            const std::complex<double> s = s11(f, length, distance);
            points.push_back({f, s, 50.0 * (1.0 + s) / (1.0 - s)});
        }
        return points;
    }

    sim::Result operator()(const sim::Setup &setup) const
    {
        const sim::Geometry &g = setup.geometry;
        sim::Result result;
        result.s11 = curve(setup.s11Range, g.probeLength, g.probeDistance);
        // A phase that no smooth function of the probe follows.
        const double draw = std::sin(g.probeLength * 12.9898 + g.probeDistance * 78.233)
                            * 43758.5453;
        const std::complex<double> offset = std::polar(noise,
                                                       2.0 * std::numbers::pi
                                                               * (draw - std::floor(draw)));
        for (rf::S11Point &point : result.s11)
            point.s11 += offset;
        result.converged = true;
        return result;
    }
};

} // namespace closedForm
