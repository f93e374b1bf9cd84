// When a run has its answer, on the port's signals recorded from a real one: the window's own
// can, 100 mm at 2450 MHz at draft, whose TM01 mode (cut off at 2294.9 MHz) rings near 2387 MHz
// with a Q of about 160 and held the energy criterion for 107 ns. The recording ends at 20 ns.
#include "model.h"
#include "port.h"
#include "settling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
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

} // namespace
