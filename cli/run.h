// What orlenza-cli does, with its two streams as arguments, so that the fuzz target runs it too.
#pragma once

#include "failure.h"
#include "request.h"

#include <cstdio>

namespace cli {

// The command line read, checked and carried out; the exit code.
int run(int argc, const char *const *argv, std::FILE *out, std::FILE *err);

// The parts of run: the answer to a request that was read, with its exit code, and the report of
// a failure.
int execute(const Request &request, std::FILE *out, std::FILE *err);
int reportFailure(const Failure &failure, std::FILE *err);

} // namespace cli
