// The feed simulated, or tuned, on openEMS, and its answer in the three formats and the plot.
#pragma once

#include "request.h"

#include <cstdio>

namespace cli {

inline constexpr int kEngineMissing = 69; // EX_UNAVAILABLE: openEMS is not installed
inline constexpr int kNotConverged = 75;  // EX_TEMPFAIL: the engine stopped on its step limit

// Runs the request's simulation or tuning, writes its answer to out and its notices and progress
// to err; the exit code.
int simulateFeed(const Request &request, std::FILE *out, std::FILE *err);

} // namespace cli
