// What orlenza-cli hands over to orlenza-simulate, and how orlenza-simulate answers it: the feed
// simulated, tuned or trimmed on openEMS, or a pattern's file on a dish, in each format, with the
// plot and the files beside.
#pragma once

#include "request.h"

#include <cstdio>

namespace cli {

// orlenza-simulate's answer: writes it to out and its notices and progress to err; the exit code.
int answerInFull(const Request &request, std::FILE *out, std::FILE *err);

// Its parts: a simulation, a tuning or a trim; and a pattern's file on a dish, where nothing is
// simulated.
int simulateFeed(const Request &request, std::FILE *out, std::FILE *err);
int analysePattern(const Request &request, std::FILE *out, std::FILE *err);

// Becomes orlenza-simulate with the same command line; returns only by a Failure, where it cannot.
// orlenza-cli's answer, so that a calculation never loads the solver's libraries.
int handOverToSimulator(const Request &request, std::FILE *out, std::FILE *err);

} // namespace cli
