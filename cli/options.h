// The command line as typed: which options were given and their texts, before any is read.
#pragma once

#include <array>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace cli {

// An option's long name: its one home, for the parser's table, the messages and the JSON's echo
// of what was typed. It joins texts with + as a std::string would.
class OptionName
{
public:
    constexpr explicit OptionName(std::string_view name)
        : m_name(name)
    { }
    constexpr operator std::string_view() const { return m_name; }
    // "frequency" for "--frequency".
    constexpr std::string_view key() const { return m_name.substr(2); }

    friend std::string operator+(std::string text, OptionName name)
    {
        return text.append(name.m_name);
    }
    friend std::string operator+(OptionName name, std::string_view text)
    {
        return std::string(name.m_name).append(text);
    }

private:
    std::string_view m_name;
};

namespace option {
inline constexpr OptionName kFrequency{"--frequency"};
inline constexpr OptionName kChannel{"--channel"};
inline constexpr OptionName kBand{"--band"};
inline constexpr OptionName kDiameter{"--diameter"};
inline constexpr OptionName kCan{"--can"};
inline constexpr OptionName kWall{"--wall"};
inline constexpr OptionName kSweep{"--sweep"};
inline constexpr OptionName kConstants{"--constants"};
inline constexpr OptionName kFormat{"--format"};
inline constexpr OptionName kUnits{"--units"};
inline constexpr OptionName kLength{"--length"};
inline constexpr OptionName kProbeLength{"--probe-length"};
inline constexpr OptionName kProbeDistance{"--probe-distance"};
inline constexpr OptionName kWire{"--wire"};
inline constexpr OptionName kRange{"--range"};
inline constexpr OptionName kQuality{"--quality"};
inline constexpr OptionName kPlot{"--plot"};
inline constexpr OptionName kKeep{"--keep"};
inline constexpr OptionName kMaxCells{"--max-cells"};
inline constexpr OptionName kPatternOut{"--pattern-out"};
inline constexpr OptionName kTouchstone{"--touchstone"};
inline constexpr OptionName kMeasured{"--measured"};
inline constexpr OptionName kTrim{"--trim"};
inline constexpr OptionName kDish{"--dish"};
inline constexpr OptionName kOffsetDish{"--offset-dish"};
inline constexpr OptionName kFOverD{"--f-over-d"};
inline constexpr OptionName kFocal{"--focal"};
inline constexpr OptionName kDepth{"--depth"};
inline constexpr OptionName kPattern{"--pattern"};
inline constexpr OptionName kDishCurve{"--dish-curve"};
inline constexpr OptionName kAnyDiameter{"--any-diameter"};
inline constexpr OptionName kFind{"--find"};
inline constexpr OptionName kBands{"--bands"};
inline constexpr OptionName kSimulate{"--simulate"};
inline constexpr OptionName kTune{"--tune"};
} // namespace option

struct Options
{
    std::optional<std::string> frequency, channel, band, diameter, can, wall, sweep;
    std::optional<std::string> constants, format, units;
    // The simulation's.
    std::optional<std::string> length, probeLength, probeDistance, wire, range, quality, plot, keep;
    std::optional<std::string> maxCells;
    // The dish's, and the pattern's in place of a simulation.
    std::optional<std::string> dish, offsetDish, fOverD, focal, depth, pattern, patternOut;
    bool dishCurve = false;
    // The measurement's and the Touchstone file's.
    std::optional<std::string> touchstone, measured;
    bool trim = false;
    bool anyDiameter = false;
    bool find = false;
    bool bands = false;
    bool simulate = false;
    bool tune = false;
};

// What the command line asks for; the options that name a task choose it.
enum class Task { Calculate, Find, ListBands, Simulate, Tune, Trim, Pattern };
inline constexpr std::array<Task, 7> kTasks = {Task::Calculate,
                                               Task::Find,
                                               Task::ListBands,
                                               Task::Simulate,
                                               Task::Tune,
                                               Task::Trim,
                                               Task::Pattern};

// A set of tasks.
class Tasks
{
public:
    constexpr Tasks(std::initializer_list<Task> tasks)
    {
        for (const Task task : tasks)
            m_bits |= bit(task);
    }
    static constexpr Tasks every()
    {
        Tasks all{};
        for (const Task task : kTasks)
            all.m_bits |= bit(task);
        return all;
    }
    constexpr bool has(Task task) const { return (m_bits & bit(task)) != 0; }

private:
    static constexpr unsigned bit(Task task) { return 1U << static_cast<unsigned>(task); }
    unsigned m_bits = 0;
};

inline constexpr Tasks kSimulations = {Task::Simulate, Task::Tune, Task::Trim};

// Which tasks each option goes with: the one home of that rule, checked for every option and every
// task, in the order of the help. An option that names a task has it as its `names`; --simulate
// goes with --trim too, whose run it names again.
struct OptionTasks
{
    OptionName name;
    std::variant<std::optional<std::string> Options::*, bool Options::*> member;
    Tasks tasks;
    std::optional<Task> names = std::nullopt;

    bool given(const Options &options) const;
};
extern const std::array<OptionTasks, 35> kOptionTasks;

// The task the options name, Calculate where they name none; the parser refused options that
// name two tasks no one task takes.
Task taskOf(const Options &options);

// A task in a message: "a calculation", "--find", "--simulate".
std::string taskName(Task task);

// Reads the command line into options; what no form allows fails with a usage error. For
// --help and --version it writes the text to out and gives none.
std::optional<Options> parseOptions(int argc, const char *const *argv, std::FILE *out);

} // namespace cli
