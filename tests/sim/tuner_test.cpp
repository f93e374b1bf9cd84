// The tuner's search on a stand-in for the engine whose answers are known in closed form: the
// best match of a probe L mm long lies at a + b / L MHz, as the search models it, and at the
// length that matches, the power reflected is a parabola in the distance. Which candidates it
// tries, in which rounds, and what it returns, worked out by hand.
#include "stand_in.h"
#include "textbook.h"
#include "tuner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

struct Probe
{
    double length;
    double distance;
};

// Each round's candidates as the stand-in saw them, in length and distance order.
class Recorder
{
public:
    explicit Recorder(closedForm::StandIn standIn)
        : m_standIn(standIn)
    { }

    sim::TuneResult tune(int budget)
    {
        sim::TuneSetup setup;
        setup.setup = textbook::setup();
        setup.band = {textbook::kFrequency, textbook::kFrequency};
        setup.maxSimulations = budget;
        setup.onRound = [this](int first, int last, int) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_rounds.emplace_back();
            m_counted.push_back(last - first + 1);
        };
        return sim::tuneWith(setup, [this](const sim::Setup &run) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_rounds.back().push_back({run.geometry.probeLength, run.geometry.probeDistance});
            return m_standIn(run);
        });
    }

    std::vector<std::vector<Probe>> rounds() const
    {
        std::vector<std::vector<Probe>> sorted = m_rounds;
        for (std::vector<Probe> &round : sorted)
            std::sort(round.begin(), round.end(), [](const Probe &l, const Probe &r) {
                return l.length != r.length ? l.length < r.length : l.distance < r.distance;
            });
        return sorted;
    }
    const std::vector<int> &counted() const { return m_counted; }

private:
    closedForm::StandIn m_standIn;
    std::mutex m_mutex;
    std::vector<std::vector<Probe>> m_rounds;
    std::vector<int> m_counted;
};

void expectRounds(const std::vector<std::vector<Probe>> &rounds,
                  const std::vector<std::vector<Probe>> &expected)
{
    ASSERT_EQ(rounds.size(), expected.size());
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        ASSERT_EQ(rounds[r].size(), expected[r].size()) << "round " << r + 1;
        for (std::size_t i = 0; i < rounds[r].size(); ++i) {
            EXPECT_NEAR(rounds[r][i].length, expected[r][i].length, 1e-6) << "round " << r + 1;
            EXPECT_NEAR(rounds[r][i].distance, expected[r][i].distance, 1e-6) << "round " << r + 1;
        }
    }
}

// The length that matches at 2450 MHz is b / (2450 - a) = 60000 / 2050 = 29.268293 mm.
constexpr double kMatching = 60000.0 / 2050.0;

// Round 1: the textbook's 30.6 mm and 94 and 88 % of it, 28.764 and 26.928 mm, each at its
// 50.8 mm and 4 % either side, 48.768 and 52.832 mm. Round 2: at each distance the length fitted
// through its three matches at 2450 MHz, and the parabola through the three distances' depths
// has its vertex at the stand-in's 52 mm; that length there, and 1 % either side of it.
TEST(TunerSearch, BracketsLengthAndDistanceThenRefinesTheLength)
{
    Recorder recorder{closedForm::StandIn{}};
    const sim::TuneResult outcome = recorder.tune(sim::kTuneSimulations);
    expectRounds(recorder.rounds(),
                 {{{26.928, 48.768},
                   {26.928, 50.8},
                   {26.928, 52.832},
                   {28.764, 48.768},
                   {28.764, 50.8},
                   {28.764, 52.832},
                   {30.6, 48.768},
                   {30.6, 50.8},
                   {30.6, 52.832}},
                  {{0.99 * kMatching, 52.0}, {kMatching, 52.0}, {1.01 * kMatching, 52.0}}});
    EXPECT_EQ(recorder.counted(), (std::vector<int>{9, 3}));
    EXPECT_EQ(outcome.simulations, 12);
    EXPECT_NEAR(outcome.best.probeLength, kMatching, 1e-6);
    EXPECT_NEAR(outcome.best.probeDistance, 52.0, 1e-6);
    EXPECT_NEAR(outcome.bestS11Db, -30.0, 1e-6);
    EXPECT_EQ(outcome.textbook.probeLength, 30.6);
    // The textbook's best match, 400 + 60000 / 30.6 = 2360.784 MHz, lies 89.216 MHz below 2450,
    // at 50.8 mm: 10 log10(0.001 + 0.0005 * 1.2^2) + 1e-4 * 89.216^2 = -27.6447 + 0.7959 dB.
    EXPECT_NEAR(outcome.textbookS11Db, -26.8488, 1e-4);
}

// With four simulations, the first round keeps one back: the three lengths at the textbook's
// distance, then the length fitted through them, at that distance, which is all there is.
TEST(TunerSearch, KeepsToItsBudget)
{
    Recorder recorder{closedForm::StandIn{}};
    const sim::TuneResult outcome = recorder.tune(4);
    expectRounds(recorder.rounds(),
                 {{{26.928, 50.8}, {28.764, 50.8}, {30.6, 50.8}}, {{kMatching, 50.8}}});
    EXPECT_EQ(outcome.simulations, 4);
}

// A best match that only a probe longer than its bounds would bring to 2450 MHz: at a = 1993.3
// MHz and b = 20094.8 MHz mm, the textbook's lengths match at 2650, 2692 and 2740 MHz, and the
// fit asks for 20094.8 / 456.7 = 44 mm. A probe keeps below 0.95 of the 45 mm radius, 42.75 mm
// (below 1.4 times the textbook's, 42.84 mm). The parabola of the distance has its vertex at
// 60 mm, further than a step past the samples: it stops a step past them, at 52.832 + 2.032 =
// 54.864 mm. 1 % longer is the bound again, and one candidate; 1 % shorter is 42.3225 mm.
TEST(TunerSearch, KeepsTheProbeWithinItsBounds)
{
    closedForm::StandIn farOff;
    farOff.a = 1993.3;
    farOff.b = 20094.8;
    farOff.d0 = 60.0;
    Recorder recorder{farOff};
    recorder.tune(sim::kTuneSimulations);
    const std::vector<std::vector<Probe>> rounds = recorder.rounds();
    ASSERT_EQ(rounds.size(), 2u);
    expectRounds({rounds[1]}, {{{42.3225, 54.864}, {42.75, 54.864}}});
}

} // namespace
