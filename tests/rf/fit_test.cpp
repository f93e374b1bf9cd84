// A measured curve laid over simulated ones, on curves whose differences are known: the aim over
// a band, a line's turn, the shared range, the misfit in S11 and in |S11|, and the line that
// explains a turned measurement.
#include "curves.h"
#include "fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace {

using namespace curves;

std::vector<double> frequencies(const std::vector<rf::S11Point> &points)
{
    std::vector<double> grid;
    grid.reserve(points.size());
    for (const rf::S11Point &point : points)
        grid.push_back(point.frequency);
    return grid;
}

std::vector<std::complex<double>> values(const std::vector<rf::S11Point> &points)
{
    std::vector<std::complex<double>> s11;
    s11.reserve(points.size());
    for (const rf::S11Point &point : points)
        s11.push_back(point.s11);
    return s11;
}

TEST(Aim, TheWorstOverTheBandWithItsEdgesBetweenThePoints)
{
    const auto points = parabolicMatch(); // -20 dB at 2330 MHz, 0.01 dB per MHz squared
    // One frequency: |S11| there, between the points.
    EXPECT_NEAR(rf::worstS11(points, 2330.0, 2330.0),
                std::abs(rf::s11At(points, 2330.0).s11),
                1e-15);
    // A band: its worse edge, 2300 MHz, half way from 2295 (-7.75 dB) to 2305 MHz (-13.75 dB)
    // in S11, rather than the points within, 2305 to 2335 MHz.
    EXPECT_NEAR(rf::worstS11(points, 2300.0, 2340.0),
                std::abs(0.5 * (points[9].s11 + points[10].s11)),
                1e-12);
    // No point within: the worse edge, 2297 MHz, a fifth of the way from 2295 to 2305 MHz.
    EXPECT_NEAR(rf::worstS11(points, 2297.0, 2302.0),
                std::abs(0.8 * points[9].s11 + 0.2 * points[10].s11),
                1e-12);
}

TEST(Line, AQuarterWaveTurnsS11Half)
{
    // At 2450 MHz a quarter wave in air is c / 4f = 30.591 mm: S11 turns by -2 pi f 2l / c = -pi.
    const double quarter = 299792.458 / (4.0 * 2450.0);
    EXPECT_NEAR(std::abs(rf::lineTurn(2450.0, quarter) - std::complex<double>(-1.0, 0.0)),
                0.0,
                1e-12);
    // An eighth: -j; no line, none.
    EXPECT_NEAR(std::abs(rf::lineTurn(2450.0, quarter / 2.0) - std::complex<double>(0.0, -1.0)),
                0.0,
                1e-12);
    EXPECT_EQ(rf::lineTurn(2450.0, 0.0), std::complex<double>(1.0, 0.0));
}

TEST(Overlap, TheRangeTwoCurvesShare)
{
    const auto a = parabolicMatch(2205.0, 2455.0);
    const auto b = parabolicMatch(2305.0, 2605.0);
    const auto shared = rf::overlapOf(a, b);
    ASSERT_TRUE(shared);
    EXPECT_DOUBLE_EQ(shared->lower, 2305.0);
    EXPECT_DOUBLE_EQ(shared->upper, 2455.0);
    EXPECT_FALSE(rf::overlapOf(parabolicMatch(2205.0, 2255.0), parabolicMatch(2305.0, 2355.0)));
    EXPECT_FALSE(rf::overlapOf({}, a));
}

// A simulated curve from -4 dB down to -20 dB and up again, every 10 MHz.
std::vector<rf::S11Point> simulatedCurve()
{
    return parabolicMatch(2290.0, 2370.0);
}

TEST(Comparison, TheMisfitOverTheSharedRange)
{
    const auto simulated = simulatedCurve();
    const std::vector<double> grid = frequencies(simulated);
    std::vector<std::complex<double>> curve = values(simulated);

    // A measurement 0.1 above the curve in S11, over a part of its range and dense there (every
    // 2.5 MHz), beyond it too: the points beyond do not count, and the difference is 0.1 whatever
    // the density.
    std::vector<rf::S11Point> measured;
    for (int step = 0; step <= 120; ++step) {
        const double f = 2300.0 + 2.5 * step;
        measured.push_back({f, rf::s11At(simulated, f).s11 + 0.1, {}});
    }
    const rf::Comparison dense(measured, grid);
    EXPECT_EQ(dense.points(), 29U); // 2300 to 2370 MHz
    EXPECT_NEAR(dense.complexMisfit(curve), 0.1, 1e-12);

    // 0.1 off every 2.5 MHz up to 2327.5 MHz, 0.2 off every 10 MHz from 2330: each point stands
    // for half the way to its neighbours, so 38.75 MHz of the 80 lie 0.1 off, the rest 0.2, and
    // the mean square is (38.75 * 0.01 + 41.25 * 0.04) / 80.
    std::vector<rf::S11Point> halves;
    for (int step = 0; step < 16; ++step) {
        const double f = 2290.0 + 2.5 * step;
        halves.push_back({f, rf::s11At(simulated, f).s11 + 0.1, {}});
    }
    for (int step = 0; step <= 4; ++step) {
        const double f = 2330.0 + 10.0 * step;
        halves.push_back({f, rf::s11At(simulated, f).s11 + 0.2, {}});
    }
    EXPECT_NEAR(rf::Comparison(halves, grid).complexMisfit(curve),
                std::sqrt((38.75 * 0.01 + 41.25 * 0.04) / 80.0),
                1e-12);

    // |S11| alone: a phase turned away changes nothing.
    std::vector<rf::S11Point> turned = simulated;
    for (rf::S11Point &point : turned)
        point.s11 *= std::polar(1.0, 0.7);
    const rf::Comparison phase(turned, grid);
    EXPECT_NEAR(phase.magnitudeMisfit(curve), 0.0, 1e-15);
    EXPECT_GT(phase.complexMisfit(curve), 0.05);
    // A curve on another grid is no curve to compare.
    curve.pop_back();
    EXPECT_EQ(dense.complexMisfit(curve), std::numeric_limits<double>::infinity());
}

TEST(Comparison, TheLineThatTurnsTheMeasurementBack)
{
    const auto simulated = simulatedCurve();
    const std::vector<double> grid = frequencies(simulated);
    const std::vector<std::complex<double>> curve = values(simulated);
    for (const double length : {0.0, 37.3, 150.0, 1234.5, -80.0}) {
        SCOPED_TRACE(length);
        std::vector<rf::S11Point> measured = simulated;
        for (rf::S11Point &point : measured)
            point.s11 *= rf::lineTurn(point.frequency, length);
        const rf::Comparison comparison(measured, grid);
        const double found = comparison.nearestLine(curve, -1000.0, 3000.0);
        EXPECT_NEAR(found, length, 1e-9);
        EXPECT_NEAR(comparison.complexMisfit(curve, found), 0.0, 1e-12);
    }
}

} // namespace
