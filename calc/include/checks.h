// The checks of what a builder types for a feed, each in the words that the command line gives
// after the option's name and the feed window beside the field: one home for both.
#pragma once

#include "number_reader.h"

#include <optional>
#include <string>
#include <string_view>

namespace calc::checks {

// Above 1 THz a can's dimensions fall below a millimetre, and from 1.5 THz the probe's length
// rounds to 0.0 mm: no can is built for such a frequency, and one that high is a typing error.
inline constexpr double kMaxFrequency = 1e6; // MHz

// What is wrong with a frequency in MHz; none where it lies above 0 and at most kMaxFrequency.
std::optional<std::string> frequencyProblem(double frequency);

// The text is no number, or no length, that the reader reads: what to write instead.
std::string notANumber(std::string_view text, const text::NumberReader &reader);
std::string notALength(std::string_view text, const text::NumberReader &reader);

// A can's inside diameter, and a length of the feed (the can's, the probe's, its distance, the
// wire), must be above 0 mm.
std::optional<std::string> diameterProblem(double diameter);
std::optional<std::string> lengthProblem(double length);
// A wall of 0 mm or more; for a can known by its outside diameter, less than half of that.
std::optional<std::string> wallProblem(double wall);
std::optional<std::string> canWallProblem(double wall, double outside);

// A frequency at or below the can's TE11 cut-off gives no feed to simulate.
inline constexpr std::string_view kNoWave
        = "no wave to simulate: give a frequency above the TE11 cut-off, or a wider can";

} // namespace calc::checks
