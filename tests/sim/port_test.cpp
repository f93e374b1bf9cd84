// The port's arithmetic as openEMS's calcLumpedPort does it, on signals whose spectra and
// impedances are known in closed form, and the probe files as openEMS writes them.
#include "number_io.h"
#include "port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// exp(-(t - t0)^2 / tau^2), sampled finely: its Fourier transform is
// tau sqrt(pi) exp(-(pi f tau)^2) exp(-j 2 pi f t0), and the single-sided spectrum twice that.
sim::Signal gaussian(double tau, double t0, double dt, double offset = 0.0)
{
    sim::Signal signal;
    for (int i = 0; offset + i * dt < 2.0 * t0; ++i) {
        const double t = offset + i * dt;
        signal.time.push_back(t);
        signal.value.push_back(std::exp(-(t - t0) * (t - t0) / (tau * tau)));
    }
    return signal;
}

TEST(PortSpectrum, GaussianPulseMatchesItsFourierTransform)
{
    const double tau = 0.2e-9;
    const double t0 = 1e-9;
    const sim::Signal signal = gaussian(tau, t0, 1e-12);
    const std::vector<double> frequencies = {0.0, 1e9, 2e9};
    const auto spectrum = sim::spectrum(signal, frequencies);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double f = frequencies[i];
        const std::complex<double> expected = 2.0 * tau * std::sqrt(kPi)
                                              * std::exp(-(kPi * f * tau) * (kPi * f * tau))
                                              * std::polar(1.0, -2.0 * kPi * f * t0);
        EXPECT_NEAR(std::abs(spectrum[i] - expected), 0.0, 1e-6 * std::abs(expected) + 1e-16) << f;
    }
}

// A resistor R at the port: u = R i, so Z = R and S11 = (R - Z0) / (R + Z0) against Z0.
TEST(PortResponse, AResistorReflectsAsTheTransmissionLineFormulaSays)
{
    const sim::Signal current = gaussian(0.2e-9, 1e-9, 1e-12);
    for (const double r : {50.0, 100.0, 25.0}) {
        sim::Signal voltage = current;
        for (double &v : voltage.value)
            v *= r;
        const auto points = sim::portResponse(voltage, current, {1e9, 1.5e9}, 50.0);
        for (const sim::S11Point &point : points) {
            EXPECT_NEAR(std::abs(point.impedance - std::complex<double>(r, 0.0)), 0.0, 1e-9 * r);
            EXPECT_NEAR(std::abs(point.s11 - std::complex<double>((r - 50.0) / (r + 50.0), 0.0)),
                        0.0,
                        1e-9);
        }
    }
}

TEST(ReadSignal, ReadsOpenEmsProbeFiles)
{
    const std::string path = std::filesystem::temp_directory_path() / "orlenza-sim-probe-test";
    {
        std::ofstream file(path);
        file << "% time-domain voltage integration by openEMS v0.0.35\n"
                "% t/s\tvoltage\n"
                "0\t-0\n"
                "3.85166644374e-11\t1.5e-05\n"
                "7.70333288748e-11\t-2.25E+01\n";
    }
    const sim::Signal signal = sim::readSignal(path);
    std::filesystem::remove(path);
    ASSERT_EQ(signal.time.size(), 3u);
    EXPECT_DOUBLE_EQ(signal.time[1], 3.85166644374e-11);
    EXPECT_DOUBLE_EQ(signal.value[1], 1.5e-05);
    EXPECT_DOUBLE_EQ(signal.value[2], -22.5);
}

TEST(ReadSignal, WhatIsNotASignalIsTheEnginesFailure)
{
    const std::string path = std::filesystem::temp_directory_path() / "orlenza-sim-probe-bad";
    {
        std::ofstream file(path);
        file << "0\t1\n1e-12\tone\n";
    }
    EXPECT_THROW(sim::readSignal(path), sim::EngineFailed);
    std::filesystem::remove(path);
    EXPECT_THROW(sim::readSignal(path), sim::EngineFailed);
}

TEST(NumberText, ReadsWhatOpenEmsWritesWhateverTheLocale)
{
    EXPECT_EQ(sim::readEngineNumber(" 61.44 "), 61.44);
    EXPECT_EQ(sim::readEngineNumber("1e+05"), 1e5);
    EXPECT_EQ(sim::readEngineNumber("-0"), 0.0);
    EXPECT_FALSE(sim::readEngineNumber("61,44"));
    EXPECT_FALSE(sim::readEngineNumber(""));
    EXPECT_EQ(sim::decimalText(-0.04, 1), "0");
    EXPECT_EQ(sim::decimalText(151.29999999999998, 2), "151.3");
    EXPECT_EQ(sim::decimalText(2817.5, 1), "2817.5");
    EXPECT_EQ(sim::decimalText(2499.4, 0), "2499");
    // The shortest text that reads back as the same number, in openEMS's files as in ours.
    EXPECT_EQ(sim::numberText(0.1), "0.1");
    for (const double value : {2450000000.0, -44.999999999999993, 3.85166644374e-11})
        EXPECT_EQ(sim::readEngineNumber(sim::numberText(value)), value) << sim::numberText(value);
}

} // namespace
