// What the command line asks for, its texts read and checked: a calculation (at one point or
// over a sweep), the can finder, the list of bands, a simulation, a tuning, a trim, or a
// pattern's file on a dish.
#pragma once

#include "options.h"
#include "sweep.h"

#include "bands.h"
#include "dish.h"
#include "modes.h"
#include "simulation_settings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class Format { Table, Csv, Json, S1p }; // s1p: a simulation's S11 as Touchstone
inline constexpr std::size_t kFormats = 4;
enum class Units { Millimetres, Inches }; // of the table's lengths
struct Request
{
    Task task = Task::Calculate;
    Format format = Format::Table;
    Units units = Units::Millimetres;
    const calc::ConstantSet *constants = nullptr;
    std::string separator = "."; // of the output's numbers
    bool anyDiameter = false;

    // The design frequency as the calculation reads it, in the output's separator; empty for a
    // frequency sweep. The band's edges are both the frequency where no band was named.
    std::string frequencyText;
    double frequency = 0.0; // MHz
    double lower = 0.0;
    double upper = 0.0;
    const calc::Band *band = nullptr;
    std::optional<int> channel;

    // The inside diameter in mm before the clamp, in the output's separator, and its value;
    // empty for a diameter sweep.
    std::string diameterText;
    double diameter = 0.0;
    bool diameterTyped = false; // in mm, as the user wrote it, not from inches or a can
    std::optional<std::string> canCode;
    double canOutside = 0.0; // mm
    double canHeight = 0.0;  // mm; 0 where the code gives none
    double wall = 0.0;       // mm, of a can, or of the can finder's cans

    Sweep sweep;

    // The simulation: the lengths given in mm (the others are the calculation's), the range of
    // its S11 results (MHz; both 0 for the default), the quality, the plot's and the kept files'
    // paths.
    struct Simulation
    {
        std::optional<double> length, probeLength, probeDistance, wire;
        double lower = 0.0;
        double upper = 0.0;
        sim::Quality quality = sim::kDefaultQuality;
        std::optional<std::string> plot, keep;
        std::optional<std::int64_t> maxCells; // in place of the free memory's limit
        // A Touchstone file of the simulation's S11; the measurement's file, which a trim needs.
        std::optional<std::string> touchstone, measured;
    } simulation;

    // A dish as the command line gives it: --dish D or --offset-dish WxH, with one of
    // --f-over-d, --focal or --depth; checked against the can's outside where there is one.
    struct Dish
    {
        bool offset = false;
        double width = 0.0;  // mm: the rim's diameter, or an offset rim's width
        double height = 0.0; // mm, an offset rim's
        dish::Measure measure = dish::Measure::FOverD;
        double value = 0.0; // the f/D, or mm
        bool curve = false; // --dish-curve: the CSV is the curve
        dish::Dish built;   // from these, fitting the can
    };
    std::optional<Dish> dish;
    std::optional<std::string> pattern;    // --pattern: the feed's pattern file, no simulation
    std::optional<std::string> patternOut; // --pattern-out: the simulated pattern's file
    // The can's outside diameter, whose shadow falls on a prime-focus dish; 0 where unknown.
    double feedOutside() const { return diameter > 0.0 ? diameter + 2.0 * wall : 0.0; }

    // The options as typed, for the JSON output to echo, and the whole command line.
    Options given;
    std::vector<std::string> arguments;
};

// The Wi-Fi channels in use ("1 to 13, 14, 36 to 48 in steps of 4, ...") and the bands' names,
// from their tables.
std::string channelList();
std::string bandList();
// The window's range of diameters, to which the calculation clamps: "90 to 110 mm".
std::string diameterRange(std::string_view separator);

// Reads and checks the options. regionalSeparator is the locale's, which the table uses and
// numbers may be typed with. Fails with a usage error for a command line that is no form, and
// with a data error for a value that cannot be read or means nothing.
Request makeRequest(const Options &options, const std::string &regionalSeparator);

} // namespace cli
