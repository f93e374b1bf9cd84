#include "tuner.h"

#include "model.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>

namespace sim {

// Each run on its share of the processors: the engine's time steps meet at a barrier, and a few
// runs side by side get more from the machine than one run on all of it.
std::vector<Result> simulateSideBySide(const std::vector<Setup> &setups, const Simulator &simulate)
{
    std::vector<Result> results(setups.size());
    if (setups.empty())
        return results;
    const int share = std::max(1, runProcessors(setups.front()) / static_cast<int>(setups.size()));
    std::vector<std::exception_ptr> failures(setups.size());
    std::mutex progress;
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < setups.size(); ++i) {
        runs.emplace_back([&, i] {
            try {
                Setup setup = setups[i];
                setup.maxThreads = share;
                if (setups[i].progress)
                    setup.progress = [&, i](Progress report) {
                        report.run = static_cast<int>(i);
                        const std::lock_guard<std::mutex> lock(progress);
                        setups[i].progress(report);
                    };
                results[i] = simulate(setup);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
    }
    for (std::thread &run : runs)
        run.join();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return results;
}

std::vector<Result> simulateSideBySide(const std::vector<Setup> &setups)
{
    return simulateSideBySide(setups, simulate);
}

} // namespace sim
