// What orlenza-cli does, with its two streams as arguments, so that the fuzz target runs it too.
#pragma once

#include "failure.h"
#include "request.h"

#include <cstdio>

namespace cli {

// How a program answers what takes more than the calculation: a simulation, a tuning, a trim, or
// a pattern's file on a dish. orlenza-cli answers a pattern's file and hands the rest over;
// orlenza-simulate answers all, with the field solver and the plot linked in (simulation.h).
using FullAnswer = int (*)(const Request &request, std::FILE *out, std::FILE *err);

// The command line read, checked and carried out; the exit code.
int run(int argc, const char *const *argv, std::FILE *out, std::FILE *err, FullAnswer fullAnswer);

// The parts of run: the answer to a request that was read, with its exit code, and the report of
// a failure.
int execute(const Request &request, std::FILE *out, std::FILE *err, FullAnswer fullAnswer);
int reportFailure(const Failure &failure, std::FILE *err);

// The standard streams made ready, each platform's way (standard_streams_posix.cpp,
// standard_streams_windows.cpp). A standard stream that was closed keeps its number, held by a
// descriptor that refuses to be written: writing the data fails as it should, and no file opened
// later takes its place. The data's bytes go out as they are written, on Windows too.
void prepareStandardStreams();

} // namespace cli
