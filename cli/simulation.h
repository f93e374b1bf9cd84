// The feed simulated, or tuned, on openEMS, and its answer in the three formats and the plot.
#pragma once

#include "request.h"

#include <cstdio>

namespace cli {

inline constexpr int kEngineMissing = 69; // EX_UNAVAILABLE: openEMS is not installed
inline constexpr int kNotConverged = 75;  // EX_TEMPFAIL: the engine stopped on its step limit

// Runs the request's simulation or tuning, writes its answer to out and its notices and progress
// to err; the exit code. orlenza-simulate's answer to a simulation.
int simulateFeed(const Request &request, std::FILE *out, std::FILE *err);

// Becomes orlenza-simulate with the same command line; returns only by a Failure, where it cannot.
// orlenza-cli's answer to a simulation, so that a calculation never loads the solver's libraries.
int handOverToSimulator(const Request &request, std::FILE *out, std::FILE *err);

} // namespace cli
