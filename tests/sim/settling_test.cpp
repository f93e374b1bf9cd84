// When a run has its answer, on the port's signals recorded from a real one: the window's own
// can, 100 mm at 2450 MHz at draft, whose TM01 mode (cut off at 2294.9 MHz) rings near 2387 MHz
// with a Q of about 160 and held the energy criterion for 107 ns. The recording ends at 20 ns.
#include "model.h"
#include "port.h"
#include "settling.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// The textbook's can: the window's four dimensions for 2450 MHz and 100 mm.
sim::Setup windowCan()
{
    sim::Setup setup;
    setup.geometry = {100.0, 0.2, 131.9, 30.6, 44.0, 2.0};
    setup.s11Range = {2082.5, 2817.5};
    setup.patternFrequency = 2450.0;
    setup.quality = sim::Quality::Draft;
    return setup;
}

sim::Signal recorded(const std::string &name)
{
    return sim::readSignal(std::string(ORLENZA_SIM_TEST_DATA) + "/can100_" + name);
}

sim::Signal until(const sim::Signal &signal, double end)
{
    sim::Signal cut;
    for (std::size_t i = 0; i < signal.time.size() && signal.time[i] <= end; ++i) {
        cut.time.push_back(signal.time[i]);
        cut.value.push_back(signal.value[i]);
    }
    return cut;
}

// S11 of the same model run on until its energy was 60 dB down, at 86.7 ns: its port's spectra
// over the whole run.
struct Reference
{
    double frequency; // MHz
    std::complex<double> s11;
};
const Reference kReference[] = {
        {2082.5, {0.0931, -0.0196}},
        {2200.0, {-0.0093, -0.0047}},
        {2300.0, {-0.0200, 0.1357}},
        {2387.5, {0.1246, 0.1938}}, // on the ring
        {2450.0, {0.1143, 0.2986}},
        {2600.0, {0.3530, 0.3630}},
        {2817.5, {0.4184, 0.2379}},
};

class Settling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sim::Setup setup = windowCan();
        setup.farField = false; // the recording has the port alone
        const sim::Model model = sim::buildModel(setup, sim::parametersFor(setup.quality), 1);
        m_rule = model.settling;
        m_rule.frequencies.clear();
        for (const Reference &reference : kReference)
            m_rule.frequencies.push_back(reference.frequency * 1e6);
        m_voltage = recorded("port_ut1");
        m_current = recorded("port_it1");
        for (double &value : m_current.value)
            value *= model.currentFactor;
    }

    sim::RunSignals upTo(double end) const
    {
        return {until(m_voltage, end), until(m_current, end), {}};
    }

    // The largest distance from the reference.
    static double error(const std::vector<sim::S11Point> &s11)
    {
        double largest = 0.0;
        for (std::size_t i = 0; i < s11.size(); ++i)
            largest = std::max(largest, std::abs(s11[i].s11 - kReference[i].s11));
        return largest;
    }

    sim::SettlingRule m_rule;
    sim::Signal m_voltage;
    sim::Signal m_current;
};

TEST_F(Settling, NotBeforeTheExcitationAndTwoLookBacksAreOver)
{
    const double early = m_rule.pulseEnd + 1.5 * m_rule.lookBack;
    const sim::Settling settling = sim::settling(upTo(early), m_rule);
    EXPECT_FALSE(settling.settled);
    EXPECT_EQ(settling.s11Change, std::numeric_limits<double>::infinity());
}

// Looked at every quarter nanosecond, as a run's signals grow: the answer is taken once two
// looks in a row find it settled, and it is the long run's within twice the tolerance then,
// while S11 from the signals as they stand is still far from it.
TEST_F(Settling, StopsOnlyOnceS11HasSettled)
{
    double stop = 0.0;
    bool before = false;
    constexpr double kLook = 0.25e-9;
    for (int look = 0; m_rule.pulseEnd + look * kLook <= 20e-9; ++look) {
        const double end = m_rule.pulseEnd + look * kLook;
        const sim::Settling settling = sim::settling(upTo(end), m_rule);
        if (settling.settled && before) {
            stop = end;
            EXPECT_LE(error(settling.s11), 2.0 * m_rule.s11Tolerance) << end;
            const auto plain = sim::portResponse(until(m_voltage, end),
                                                 until(m_current, end),
                                                 m_rule.frequencies,
                                                 m_rule.reference);
            EXPECT_GT(error(plain), 0.03) << end;
            break;
        }
        before = settling.settled;
        // Not settled while far from the answer.
        if (error(settling.s11) > 3.0 * m_rule.s11Tolerance) {
            EXPECT_FALSE(settling.settled) << end;
        }
    }
    ASSERT_GT(stop, 0.0) << "never settled in 20 ns";
    std::printf("settled at %.2f ns, against 86.7 ns for the energy 60 dB down\n", stop * 1e9);
    EXPECT_LT(stop, 18e-9); // a fifth of the time
}

// What the far field lacks where a run ends, on probes' signals made by hand: a burst at the
// pattern's frequency, over before the excitation ends, and a resonance off it that rings on, as
// TM01's does in the 110 mm can (2176 MHz, its field falling by 0.064 per ns). Sampled every 47
// ps, as openEMS samples its probes, up to 11 ns.
namespace ringing {

constexpr double kPattern = 2450e6;
constexpr double kRinging = 2176e6;
constexpr double kDecay = 0.064e9; // 1/s
constexpr double kStep = 47e-12;
constexpr double kEnd = 11e-9;
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

// The burst, the resonance, or both, with the resonance's amplitude and phase the probe's own.
double field(double t, double amplitude, double phase, bool burst, bool rings)
{
    const double envelope = std::exp(-std::pow((t - 1.5e-9) / 0.4e-9, 2.0));
    return (burst ? envelope * std::cos(kTwoPi * kPattern * t) : 0.0)
           + (rings && t > 2e-9
                      ? amplitude * std::exp(-kDecay * t) * std::cos(kTwoPi * kRinging * t + phase)
                      : 0.0);
}

sim::Signal sampled(double amplitude, double phase, double end, bool burst, bool rings)
{
    sim::Signal signal;
    for (int n = 0; n * kStep <= end + 1e-15; ++n) {
        signal.time.push_back(n * kStep);
        signal.value.push_back(field(n * kStep, amplitude, phase, burst, rings));
    }
    return signal;
}

// The transform at the pattern's frequency that the probe's signal lacks past the end, summed
// until the resonance has died away (200 ns).
std::complex<double> lacking(double amplitude, double phase)
{
    std::complex<double> sum;
    for (int n = static_cast<int>(kEnd / kStep) + 1; n * kStep < 200e-9; ++n)
        sum += field(n * kStep, amplitude, phase, false, true)
               * std::polar(1.0, -kTwoPi * kPattern * n * kStep);
    return 2.0 * kStep * sum;
}

} // namespace ringing

class FarFieldTail : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_rule.frequencies = {2450e6};
        m_rule.patternFrequency = ringing::kPattern;
        m_rule.reference = 50.0;
        m_rule.pulseEnd = 3e-9;
        m_rule.highest = 4.2e9;
        m_rule.lookBack = 1.5 / ringing::kPattern;
        m_rule.window = 12.0 / ringing::kPattern;
        m_rule.s11Tolerance = 0.002;
        m_rule.fieldTolerance = 0.005;
        // The port rings at the same resonance: S11 is not what is looked at here.
        m_signals.voltage = ringing::sampled(1.0, 0.0, ringing::kEnd, true, true);
        m_signals.current = ringing::sampled(0.02, 0.3, ringing::kEnd, true, true);
        for (const auto &[amplitude, phase] : kProbes)
            m_signals.fields.push_back(
                    ringing::sampled(amplitude, phase, ringing::kEnd, true, true));
        double seen = 0.0;
        for (std::size_t i = 0; i < kProbes.size(); ++i) {
            seen += std::norm(sim::spectrum(m_signals.fields[i], {ringing::kPattern}).front());
            m_lacking += std::norm(ringing::lacking(kProbes[i].first, kProbes[i].second));
        }
        m_lacking = std::sqrt(m_lacking / seen);
    }

    static constexpr std::array<std::pair<double, double>, 3> kProbes = {
            {{0.05, 0.0}, {0.02, 1.0}, {0.08, -2.0}}};
    sim::SettlingRule m_rule;
    sim::RunSignals m_signals;
    double m_lacking = 0.0; // the share the probes lack, summed to the end of the ringing
};

// Without tiles the share lacking is the ringing's continuation, as long sums give it; with a
// tile over the ringing before the end, its sum times the factor supplies it, and the resonance
// it names is the one that rings.
TEST_F(FarFieldTail, TheTileBeforeTheEndSuppliesWhatTheRingingStillAdds)
{
    ASSERT_GT(m_lacking, 0.01);
    const sim::Settling alone = sim::settling(m_signals, m_rule);
    EXPECT_FALSE(alone.fieldTail.has_value());
    EXPECT_NEAR(alone.fieldShare, m_lacking, 0.02 * m_lacking);

    m_rule.tiles = {{6e-9, 8e-9}, {8e-9, 10e-9}, {10e-9, 12e-9}};
    const sim::Settling continued = sim::settling(m_signals, m_rule);
    ASSERT_TRUE(continued.fieldTail.has_value());
    EXPECT_NEAR(continued.fieldTail->rate.real(), -ringing::kDecay, 0.01 * ringing::kDecay);
    EXPECT_NEAR(continued.fieldTail->rate.imag(),
                ringing::kTwoPi * ringing::kRinging,
                1e-4 * ringing::kTwoPi * ringing::kRinging);
    // The last tile is not over by the end; the one before is.
    EXPECT_EQ(continued.fieldTail->last, 1u);
    EXPECT_LT(continued.fieldShare, 1e-3 * m_lacking);
}

// The factors carry a real resonance's sum over the windows' samples to its sum from the tail
// on: sums of the samples of a exp(rate t) and its twin, times exp(-j omega t), one by one.
TEST(TailFactor, CarriesTheWindowsSumToTheTails)
{
    const std::complex<double> rate(-0.064e9, ringing::kTwoPi * ringing::kRinging);
    const std::complex<double> amplitude = std::polar(0.7, 1.1);
    const double omega = ringing::kTwoPi * ringing::kPattern;
    constexpr double kInterval = 29 * 3.38e-12;
    const std::vector<std::pair<long long, long long>> windows = {{50, 70}, {71, 90}, {90, 95}};
    const auto term = [&](long long n) {
        const double t = kInterval * static_cast<double>(n);
        return 2.0 * (amplitude * std::exp(rate * t)).real() * std::polar(1.0, -omega * t);
    };
    std::complex<double> held;
    for (const auto &[first, last] : windows)
        for (long long n = first; n <= last; ++n)
            held += term(n);
    std::complex<double> tail;
    for (long long n = 120; n < 200000; ++n)
        tail += term(n);
    const sim::TailFactor factor = sim::tailFactor(rate, omega, kInterval, windows, 120);
    EXPECT_LT(std::abs(factor(held) - tail), 1e-9 * std::abs(tail));
    // Without its twin, some per cent would be left.
    EXPECT_GT(std::abs(factor.direct * held - tail), 0.01 * std::abs(tail));
    EXPECT_EQ(sim::tailFactor(rate, omega, kInterval, {}, 120)(held), std::complex<double>());
}

} // namespace
