// The trim's reasoning on figures whose answers are worked out by hand: a 2450 MHz feed with a
// 30.6 mm probe whose simulated best match lies at 2368 MHz, and 37.5 MHz higher 1.5 mm
// shorter, so that it moves 25 MHz a millimetre.
#include "trim.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kFrequency = 2450.0;
constexpr double kProbe = 30.6;
constexpr double kShorter = 29.1;

rf::Match dip(double frequency, double s11Db, bool atRangeEnd = false)
{
    return {frequency, s11Db, atRangeEnd};
}

sim::TrimInput measuredAt(double frequency, double s11Db = -20.0)
{
    sim::TrimInput input;
    input.frequency = kFrequency;
    input.probeLength = kProbe;
    input.simulated = dip(2368.0, -23.6);
    input.otherProbeLength = kShorter;
    input.other = dip(2405.5, -30.0);
    input.measured = dip(frequency, s11Db);
    return input;
}

TEST(Trim, CutsWhatMovesTheMeasuredBestMatchOntoTheFrequency)
{
    struct Case
    {
        double measured; // MHz
        double cut;      // mm
        double expected; // MHz, after the cut
        bool limited;
        bool measureAgain;
    };
    const Case cases[] = {
            // 40 MHz low at 25 MHz/mm: 1.6 mm, to 2450 MHz.
            {2410.0, 1.6, 2450.0, false, false},
            // 42 MHz: 1.68 mm, rounded down to 1.6, which leaves it 2 MHz low.
            {2408.0, 1.6, 2448.0, false, false},
            // 50 MHz: 2 mm, not over 2 mm.
            {2400.0, 2.0, 2450.0, false, false},
            // 108 MHz: 4.32 mm, then a new measurement.
            {2342.0, 4.3, 2449.5, false, true},
            // 200 MHz: 8 mm, more than a quarter of the probe, 7.65 mm: 7.6 mm, to 2440 MHz.
            {2250.0, 7.6, 2440.0, true, true},
    };
    for (const Case &c : cases) {
        const sim::Trim trim = sim::trim(measuredAt(c.measured));
        SCOPED_TRACE(c.measured);
        EXPECT_EQ(trim.verdict, sim::TrimVerdict::Cut);
        EXPECT_DOUBLE_EQ(trim.rate, -25.0);
        EXPECT_DOUBLE_EQ(trim.change, -(kFrequency - c.measured) / 25.0);
        EXPECT_DOUBLE_EQ(trim.cut, c.cut);
        EXPECT_DOUBLE_EQ(trim.newProbeLength, kProbe - c.cut);
        EXPECT_NEAR(trim.expectedFrequency, c.expected, 1e-9);
        EXPECT_EQ(trim.limited, c.limited);
        EXPECT_EQ(trim.measureAgain, c.measureAgain);
        EXPECT_EQ(trim.lengthening, 0.0);
    }
}

TEST(Trim, TakesTheRateFromALongerProbeToo)
{
    // 18 MHz lower 1.5 mm longer: 12 MHz a millimetre, and 40 MHz low asks for 3.33 mm.
    sim::TrimInput input = measuredAt(2410.0);
    input.otherProbeLength = 32.1;
    input.other = dip(2350.0, -15.0);
    const sim::Trim trim = sim::trim(input);
    EXPECT_EQ(trim.verdict, sim::TrimVerdict::Cut);
    EXPECT_DOUBLE_EQ(trim.rate, -12.0);
    EXPECT_DOUBLE_EQ(trim.cut, 3.3);
    EXPECT_NEAR(trim.expectedFrequency, 2449.6, 1e-9);
}

TEST(Trim, AboveTheFrequencyTheProbeMustGrowAndIsNotCut)
{
    // 30 MHz high: 1.2 mm longer, to 2450 MHz.
    const sim::Trim trim = sim::trim(measuredAt(2480.0));
    EXPECT_EQ(trim.verdict, sim::TrimVerdict::Lengthen);
    EXPECT_DOUBLE_EQ(trim.lengthening, 1.2);
    EXPECT_DOUBLE_EQ(trim.newProbeLength, 31.8);
    EXPECT_NEAR(trim.expectedFrequency, 2450.0, 1e-9);
    EXPECT_EQ(trim.cut, 0.0);
}

TEST(Trim, OnTheFrequencyWhereTheChangeRoundsToNothing)
{
    // 0.08 mm to cut, rounded down; 0.04 mm to grow, rounded to the nearest.
    for (const double measured : {2448.0, 2451.0}) {
        const sim::Trim trim = sim::trim(measuredAt(measured));
        EXPECT_EQ(trim.verdict, sim::TrimVerdict::OnFrequency) << measured;
        EXPECT_EQ(trim.cut, 0.0);
        EXPECT_EQ(trim.lengthening, 0.0);
    }
}

TEST(Trim, RefusesWhereTheLengthIsNotTheAnswer)
{
    struct Case
    {
        const char *what;
        sim::TrimInput input;
        sim::TrimVerdict verdict;
    };
    sim::TrimInput shallow = measuredAt(2342.0, -9.5);
    sim::TrimInput justDeepEnough = measuredAt(2342.0, -10.0);
    sim::TrimInput measuredAtEnd = measuredAt(2342.0);
    measuredAtEnd.measured.atRangeEnd = true;
    sim::TrimInput otherAtEnd = measuredAt(2342.0);
    otherAtEnd.other.atRangeEnd = true;
    sim::TrimInput givenAtEnd = measuredAt(2342.0);
    givenAtEnd.simulated.atRangeEnd = true;
    // The shorter probe matching lower, and at the same frequency.
    sim::TrimInput rising = measuredAt(2342.0);
    rising.other.frequency = 2360.0;
    sim::TrimInput flat = measuredAt(2342.0);
    flat.other.frequency = flat.simulated.frequency;
    const Case cases[] = {
            {"a dip shallower than -10 dB", shallow, sim::TrimVerdict::Shallow},
            {"a dip of -10 dB", justDeepEnough, sim::TrimVerdict::Cut},
            {"the measured dip at the sweep's end", measuredAtEnd, sim::TrimVerdict::MeasuredAtEnd},
            {"the other simulation's at its end", otherAtEnd, sim::TrimVerdict::SimulatedAtEnd},
            {"the given one's at its end", givenAtEnd, sim::TrimVerdict::SimulatedAtEnd},
            {"a best match rising with the probe", rising, sim::TrimVerdict::NoTrend},
            {"a best match that does not move", flat, sim::TrimVerdict::NoTrend},
    };
    for (const Case &c : cases) {
        const sim::Trim trim = sim::trim(c.input);
        EXPECT_EQ(trim.verdict, c.verdict) << c.what;
        if (c.verdict != sim::TrimVerdict::Cut) {
            EXPECT_EQ(trim.cut, 0.0) << c.what;
            EXPECT_EQ(trim.lengthening, 0.0) << c.what;
        }
    }
}

TEST(Trim, ThrowsOnFiguresItCannotReasonOn)
{
    sim::TrimInput sameLength = measuredAt(2342.0);
    sameLength.otherProbeLength = kProbe;
    sim::TrimInput notANumber = measuredAt(std::numeric_limits<double>::quiet_NaN());
    sim::TrimInput noProbe = measuredAt(2342.0);
    noProbe.probeLength = 0.0;
    for (const sim::TrimInput &input : {sameLength, notANumber, noProbe})
        EXPECT_THROW(sim::trim(input), std::invalid_argument);
}

TEST(Trim, TheOtherProbeGoesFirstWhereTheProbeIsToGo)
{
    // 30.6 mm less 5 %, 29.07 mm, and plus 5 %, 32.13 mm, to 0.1 mm.
    using Lengths = std::array<double, 2>;
    EXPECT_EQ(sim::trimProbeLengths(kFrequency, kProbe, {2342.0, -15.0}), (Lengths{29.1, 32.1}));
    EXPECT_EQ(sim::trimProbeLengths(kFrequency, kProbe, {2480.0, -15.0}), (Lengths{32.1, 29.1}));
}

} // namespace
