// How far a run has come and how long it still takes, from the engine's reports, and a run's
// size and time in words: for the command line's progress bar and the feed window's.
#pragma once

#include "sim.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace answer {

// "279000", "1.4 × 10⁷": a count of cells.
std::string cellCount(std::int64_t cells, std::string_view separator);
// "45 s", "25 min", "2 h 10 min".
std::string duration(double seconds, std::string_view separator);

// The runs of one round, side by side; the one with the most time left is the one shown.
class RunProgress
{
public:
    // The engine's time that the model's estimate expects, for the time left until the energy's
    // fall tells it.
    void expect(double seconds) { m_expected = seconds; }
    // A new round: its runs start again.
    void restart() { m_runs.clear(); }
    void update(const sim::Progress &progress);

    bool started() const { return !m_runs.empty(); }
    // The slowest run's latest report, the share of its way done (0 to 1) and its seconds left.
    const sim::Progress &shown() const;
    double done() const;
    double left() const;

private:
    // A run's first report of how far S11 still moves, and its latest.
    struct Run
    {
        std::optional<sim::Progress> first;
        sim::Progress latest;
    };
    static double energyShare(const sim::Progress &progress);
    static double settlingShare(const Run &run);
    static double doneShare(const Run &run);
    double timeLeft(const Run &run) const;
    const Run &slowest() const;

    double m_expected = 0.0;
    std::map<int, Run> m_runs;
    sim::Progress m_none;
};

} // namespace answer
