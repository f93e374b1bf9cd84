// What orlenza-cli does, with its two streams as arguments, so that the fuzz target runs it too.
#pragma once

#include "failure.h"
#include "request.h"

#include <cstdio>

namespace cli {

// How a program answers a simulation or a tuning: orlenza-cli hands it over, orlenza-simulate runs
// it (simulation.h).
using Simulate = int (*)(const Request &request, std::FILE *out, std::FILE *err);

// The command line read, checked and carried out; the exit code.
int run(int argc, const char *const *argv, std::FILE *out, std::FILE *err, Simulate simulate);

// The parts of run: the answer to a request that was read, with its exit code, and the report of
// a failure.
int execute(const Request &request, std::FILE *out, std::FILE *err, Simulate simulate);
int reportFailure(const Failure &failure, std::FILE *err);

// A standard stream that was closed keeps its number, held by a descriptor that refuses to be
// written: writing the data fails as it should, and no file opened later takes its place.
void holdClosedStandardStreams();

} // namespace cli
