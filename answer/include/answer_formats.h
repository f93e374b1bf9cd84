// An answer in each format that the command line writes and the feed window shows and saves:
// the readable table, CSV, JSON, and a simulation's S11 as Touchstone.
#pragma once

#include "feed_answer.h"

#include "sim.h"
#include "tune.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace answer {

// The readable table, labels and values in two columns, in the separator: a simulation's, with
// its dish and its measurement; a pattern's on its dish; a tuning's, the textbook and tuned
// designs side by side, whose figure is the worst S11 in the band where a band was named.
void appendSimulationTable(std::string &text,
                           const Subject &subject,
                           const sim::Result &result,
                           sim::Quality quality,
                           std::string_view separator);
void appendPatternTable(std::string &text, const Subject &subject, std::string_view separator);
void appendTuningTable(std::string &text,
                       const Subject &subject,
                       const Subject &tuned,
                       const sim::TuneResult &result,
                       sim::Quality quality,
                       std::string_view separator,
                       bool band);

// The feed's part of the table: its best f/D without a dish, its phase centre and, with a dish,
// the dish, where the can goes, the budget, the gain, the best f/D and the dish's match.
void appendDishTable(std::string &text, const FeedOnDish &feed, std::string_view separator);
// The gain's value in the table: "22.9 dBi, beamwidth -3 dB 9.1 x 9.4 degrees", "at most"
// before it where the pattern ends short of 180 degrees.
std::string gainWords(const dish::DishResult &result, std::string_view separator);

// The measured figures beside the simulated ones (S11 over the simulated range), from the
// columns' heads to the shift; and a measurement's own, without a simulation.
void appendMeasuredComparison(std::string &text,
                              const std::vector<rf::S11Point> &measured,
                              double frequency,
                              const std::vector<rf::S11Point> &simulated,
                              std::string_view separator);
void appendMeasurementFigures(std::string &text,
                              const std::vector<rf::S11Point> &measured,
                              std::string_view separator);

// CSV with '.': S11 of the simulation a row a frequency, a first column telling the curves apart
// where a measurement is beside it (or the dish's efficiency against f/D, for dishCurve); the
// textbook's, the tuned and the measured curve of a tuning; a pattern's dish curve.
void appendSimulationCsv(std::string &text,
                         const Subject &subject,
                         const sim::Result &result,
                         bool dishCurve);
void appendTuningCsv(std::string &text, const Subject &tuned, const sim::TuneResult &result);
void appendPatternCsv(std::string &text, const Subject &subject);

// JSON, one object shown whole and its line end: every figure, the curves, the cuts, the dish,
// the measurement and the trim, with the units in the keys.
std::string simulationJson(const Subject &subject, const sim::Result &result, sim::Quality quality);
std::string tuningJson(const Subject &subject,
                       const Subject &tuned,
                       const sim::TuneResult &result,
                       sim::Quality quality);
std::string patternJson(const Subject &subject);

// The result's S11 as a Touchstone file, its comments naming the program that wrote it
// ("orlenza-cli 1.0.0") and the feed, or why there is none.
struct TouchstoneText
{
    std::string text;
    std::optional<std::string> failure;
};
TouchstoneText touchstoneOf(std::string_view program,
                            sim::Quality quality,
                            const Subject &subject,
                            const sim::Result &result);

} // namespace answer
