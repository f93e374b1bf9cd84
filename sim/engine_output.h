// What openEMS and nf2ff say and write: their lines as they run, an ending that is not success in
// words, and their output files read into the results.
#pragma once

#include "process.h"
#include "sim.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The figures of openEMS's lines so far.
struct EngineFigures
{
    std::int64_t cells = 0;
    std::int64_t timesteps = 0;
    std::optional<double> energyDb; // none before the engine's first report
    double speed = 0.0;             // MC/s
    bool limitReached = false;
    // Its time step, as it prints it (six digits), and the steps of its excitation's Nyquist
    // rate, which set how often its probes and dumps sample.
    double timestep = 0.0; // s
    std::int64_t nyquist = 0;
};

// Reads a line of openEMS's output into the figures; true where it is the engine's report of its
// progress, which brings the time step and the energy.
bool readEngineLine(std::string_view line, EngineFigures &figures);

// The last lines of a program's output, for a failure's message.
class Log
{
public:
    void add(std::string_view line);
    std::string tail() const;

private:
    static constexpr std::size_t kKept = 8;
    std::deque<std::string> m_lines;
};

// A program's ending that is not success: EngineCrashed for a signal, else EngineFailed, with its
// last lines.
[[noreturn]] void failed(std::string_view program, const Ending &ending, const Log &log);

// EngineMissing's message for one of openEMS's programs.
std::string engineMissing(std::string_view program);

// The far-field cuts from nf2ff's output, at kFarFieldPhi over the angles.
void readPattern(const std::string &path, const std::vector<double> &angles, Result &result);
// The axis's field from its dump.
void readAxisField(const std::string &path, Result &result);

} // namespace sim
