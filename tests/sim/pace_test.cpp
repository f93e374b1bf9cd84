// The engine held at its marks, against a stand-in for openEMS that writes its probes as openEMS
// does (Common/processintegral.cpp): each probe's file opened and its four header lines written
// before the first step, in the model's order; then at every sample, each probe whose window
// holds the sample's time writes a line, the probes in the same order, each line flushed.
#include "pace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Samples every 0.1 of a unit of time; four marks whose windows start just before a sample.
constexpr double kSample = 0.1;
constexpr int kSamples = 100;
const std::vector<sim::Mark> kMarks = {{1.05, 1.35}, {2.05, 2.35}, {3.05, 3.35}, {4.05, 4.35}};
// The first sample in each window.
const std::vector<double> kFirst = {1.1, 2.1, 3.1, 4.1};

class StandIn
{
public:
    explicit StandIn(const sim::RunFolder &folder)
    {
        const auto open = [&](std::string_view name, const sim::Mark &mark) {
            m_probes.push_back({std::make_unique<std::ofstream>(folder.file(name)), mark});
        };
        for (const sim::Mark &mark : kMarks)
            open(sim::kPaceSeen, mark);
        for (const std::size_t parity : {1U, 0U})
            for (std::size_t i = parity; i < kMarks.size(); i += 2)
                open(sim::kPaceHold[parity], kMarks[i]);
        m_thread = std::thread([this] { run(); });
    }
    ~StandIn() { m_thread.join(); }

    // The sample it last came to: -1 before its first.
    int at() const { return m_at; }

private:
    struct Probe
    {
        std::unique_ptr<std::ofstream> file;
        sim::Mark mark;
    };

    void run()
    {
        for (Probe &probe : m_probes)
            *probe.file << "% time-domain voltage integration\n% start-coordinates\n"
                        << "% stop-coordinates" << std::endl
                        << "% t/s\tvoltage" << std::endl;
        for (int sample = 0; sample < kSamples; ++sample) {
            m_at = sample;
            const double time = sample * kSample;
            for (Probe &probe : m_probes)
                if (time >= probe.mark.start && time <= probe.mark.end)
                    *probe.file << time << "\t0" << std::endl;
        }
    }

    std::vector<Probe> m_probes;
    std::atomic<int> m_at{-1};
    std::thread m_thread;
};

// Waits until the condition holds, servicing the pipes; false after a few seconds.
template<class Condition>
bool serviceUntil(sim::Pace &pace, Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        pace.wait(5);
        pace.service();
    }
    return true;
}

// Lets the stand-in run to its end however a test ends, so that its thread can be joined.
struct Disarm
{
    sim::Pace &pace;
    ~Disarm() { pace.disarm(); }
};

int sampleOf(double time)
{
    return static_cast<int>(std::lround(time / kSample));
}

// The stand-in waits before its first sample until the second pipe is full; it passes the first
// mark, and waits at each later one, at its first sample, until that mark is released.
TEST(Pace, HoldsTheEngineAtEachMarkUntilItIsReleased)
{
    sim::FolderReport report;
    const sim::RunFolder folder(1e6, report);
    sim::Pace pace(folder, kMarks);
    {
        const StandIn engine(folder);
        const Disarm disarm{pace};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(engine.at(), -1) << "before its first step, at the full pipe";
        ASSERT_TRUE(serviceUntil(pace, [&] { return pace.reached(0).has_value(); }));
        EXPECT_DOUBLE_EQ(*pace.reached(0), kFirst[0]);
        for (std::size_t mark = 1; mark < kMarks.size(); ++mark) {
            SCOPED_TRACE(mark);
            EXPECT_EQ(pace.held(), mark);
            ASSERT_TRUE(serviceUntil(pace, [&] { return pace.reached(mark).has_value(); }));
            EXPECT_DOUBLE_EQ(*pace.reached(mark), kFirst[mark]);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pace.service();
            EXPECT_EQ(engine.at(), sampleOf(kFirst[mark])) << "held at the mark";
            pace.release();
        }
        ASSERT_TRUE(serviceUntil(pace, [&] { return engine.at() == kSamples - 1; }));
    }
    EXPECT_FALSE(pace.reached(kMarks.size()).has_value());
}

// Disarmed, the stand-in runs to its end past marks nobody releases.
TEST(Pace, DisarmedLetsTheEngineRunOn)
{
    sim::FolderReport report;
    const sim::RunFolder folder(1e6, report);
    sim::Pace pace(folder, kMarks);
    const StandIn engine(folder);
    const Disarm disarm{pace};
    ASSERT_TRUE(serviceUntil(pace, [&] { return pace.reached(1).has_value(); }));
    pace.disarm();
    EXPECT_FALSE(pace.armed());
    ASSERT_TRUE(serviceUntil(pace, [&] { return engine.at() == kSamples - 1; }));
    pace.service();
    ASSERT_TRUE(pace.reached(3));
    EXPECT_DOUBLE_EQ(*pace.reached(3), kFirst[3]);
}

} // namespace
