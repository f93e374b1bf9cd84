// A stand-in for the engine whose answers are known in closed form, for the tuner's search and
// the trim's runs: the best match of a probe L mm long lies at a + b / L MHz, as the tuner models
// it, and the power reflected there is a parabola in the probe's distance.
#pragma once

#include "sim.h"

#include <cmath>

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
