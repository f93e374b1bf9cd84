// The command line as typed: which options were given and their texts, before any is read.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace cli {

struct Options
{
    std::optional<std::string> frequency, channel, band, diameter, can, wall, sweep;
    std::optional<std::string> constants, format, units;
    // The simulation's.
    std::optional<std::string> length, probeLength, probeDistance, wire, range, quality, plot, keep;
    std::optional<std::string> maxCells;
    // The measurement's and the Touchstone file's.
    std::optional<std::string> touchstone, measured;
    bool trim = false;
    bool anyDiameter = false;
    bool find = false;
    bool bands = false;
    bool simulate = false;
    bool tune = false;
};

// Reads the command line into options; what no form allows fails with a usage error. For
// --help and --version it writes the text to out and gives none.
std::optional<Options> parseOptions(int argc, const char *const *argv, std::FILE *out);

} // namespace cli
