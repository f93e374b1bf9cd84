// What takes more than the calculation: the feed simulated, tuned or trimmed on openEMS, which
// orlenza-cli hands over to orlenza-simulate, with the plot and the files beside; and a pattern's
// file on a dish, which both answer themselves; each in every format.
#pragma once

#include "request.h"

#include <cstdio>

namespace cli {

// orlenza-simulate's answer: writes it to out and its notices and progress to err; the exit code.
int answerInFull(const Request &request, std::FILE *out, std::FILE *err);

// Its parts: a simulation, a tuning or a trim; and a pattern's file on a dish, where nothing is
// simulated, which needs neither the engine nor the plot.
int simulateFeed(const Request &request, std::FILE *out, std::FILE *err);
int analysePattern(const Request &request, std::FILE *out, std::FILE *err);

// Becomes orlenza-simulate with the same command line; returns only by a Failure, where it cannot.
int handOverToSimulator(const Request &request, std::FILE *out, std::FILE *err);

// orlenza-cli's answer: a pattern's file itself, the rest handed over, so that neither a
// calculation nor a pattern loads the solver's libraries.
int answerOrHandOver(const Request &request, std::FILE *out, std::FILE *err);

} // namespace cli
