// Prints what simulations of the feed cost and what they answer: the mesh's cells, the engine's
// time steps, threads and speed, the wall time, S11 at the frequency, the best match, the
// directivity and the -3 dB beamwidths. Figures, not checks; times as ratios within one run,
// for the machine is shared: each run of figures says how loaded it was.
//
//   bench_sim                      the textbook can for 2450 MHz in 90 mm at draft, as CI runs it
//   bench_sim all                  that can at draft, normal and fine, and each against fine
//   bench_sim goals                the goals side by side: the textbook can at normal against
//                                  the yardstick, the grid at normal, the tuner, and two runs
//                                  of one model against each other
//   bench_sim yardstick            the textbook can at normal against the yardstick, alternated
//   bench_sim grid [QUALITY...]    eight cans (default: draft and normal), each against the
//                                  README's can's time and against its reference run
//   bench_sim tune                 the tuner at draft against single simulations of the same can
//   bench_sim same                 two runs of the textbook can at draft side by side, compared
//   bench_sim marks D F [QUALITY]  a can of D mm at F MHz (default normal), its settling rule
//                                  replayed at each mark: what still changes, and where
//   bench_sim reference [QUALITY...]  the reference runs (tens of minutes): each grid can run
//                                  until its energy is 60 dB down or its limit, its answer
//                                  never taken as settled; written to sim_references.txt
//
// Beside each time ratio, the same ratio of the work, cells times time steps: the engine's share
// of the time, which is the same from run to run where the times are as noisy as the machine.
//
// The yardstick is fixed: openEMS running the textbook can's normal model as this program's
// model was before its runs ended on their own step, for 3000 steps on one thread.
#include "analysis.h"
#include "cans.h"
#include "dish.h"
#include "engine_output.h"
#include "feed_answer.h"
#include "feed_pattern.h"
#include "figures.h"
#include "model.h"
#include "port.h"
#include "process.h"
#include "run.h"
#include "run_folder.h"
#include "settling.h"
#include "sim.h"
#include "tune.h"
#include "waveguide.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <future>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

using figures::fixed;

// The goals, as ratios of times within one run and distances from the reference runs.
constexpr double kYardstickGoal = 0.7;    // the textbook can at normal over the yardstick
constexpr double kWorstCanGoal = 1.5;     // any grid can but the longest over the textbook can
constexpr double kTuneGoal = 2.0;         // the tuner over a single run
constexpr double kS11Goal = 0.03;         // dB at the frequency
constexpr double kBestMatchGoal = 0.4;    // MHz
constexpr double kDirectivityGoal = 0.01; // dB

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The machine's load over the last minute, and its processors.
void printLoad(std::string_view when)
{
    std::ifstream file("/proc/loadavg");
    std::string load;
    file >> load;
    figures::line(std::string("machine ") + std::string(when),
                  "load " + (load.empty() ? std::string("unknown") : load) + " on "
                          + fixed(sim::usableProcessors(), 0) + " processors");
}

// The diameter and frequency also identify a can in the reference file, which stores them with one
// and no decimals. A grid entry with finer digits would come back as a different number and never
// find its reference.
struct Can
{
    double diameter;  // mm
    double frequency; // MHz
    std::string_view why;
};

// The first is the README's; the window starts with the second; 73.5 mm lies below the window's
// range and 2.5 % above TE11's cut-off, and at 426.5 mm long is the one whose length its time
// goal leaves aside.
constexpr Can kGrid[] = {
        {90.0, 2450.0, "the README's"},
        {100.0, 2450.0, "the window's start, multimode"},
        {110.0, 2450.0, "the window's upper bound"},
        {95.0, 2450.0, "between"},
        {85.7, 2450.0, "a classic can"},
        {100.0, 2304.0, "on TM01's cut-off"},
        {67.0, 3456.0, "on TM01's cut-off"},
        {73.5, 2450.0, "2.5 % above TE11's cut-off"},
};
constexpr std::size_t kLongestCan = 7;

// The first five members stand in the order of the figures on a reference line, and readReferences
// fills them by position. Reordering them would mix up the figures without a compile error.
struct Answer
{
    double s11Db = 0.0; // at the frequency
    double bestFrequency = 0.0;
    double directivity = 0.0;
    double ePlane = 0.0; // -3 dB widths, degrees
    double hPlane = 0.0;
    // On a dish: the feed's best f/D and its aperture efficiency there, without the mismatch
    // and the can's shadow, and the phase centre over the -10 dB beam (mm from the mouth).
    double bestFOverD = 0.0;
    // Stays 0 when a result holds no pattern or the curve has no best point, and in answers read
    // from the reference file; printDistance takes that 0 as "no dish figures here".
    double bestEfficiency = 0.0;
    double phaseCentre = 0.0;
};

// simulate fills this by position, with result and answer still empty, and completes those once
// the engine has run.
struct Run
{
    Can can;
    // A view only, so the quality it is taken from must outlive the run.
    std::string_view quality;
    sim::Result result;
    double seconds = 0.0;
    Answer answer;
    sim::Estimate estimate; // made before the run
};

// The textbook's dimensions, as the window computes them.
std::optional<sim::Geometry> textbook(const Can &can)
{
    // ComputeDimensions takes texts, so both numbers are formatted with one decimal first: 85.7
    // goes in as "85.7". A diameter with more digits would be rounded here, while the geometry
    // below keeps the exact one.
    const auto outcome = calc::ComputeDimensions(fixed(can.frequency, 1),
                                                 fixed(can.diameter, 1),
                                                 {});
    const auto *texts = std::get_if<calc::DimensionTexts>(&outcome);
    if (texts == nullptr)
        return std::nullopt;
    // Turns a result text back into a number by cutting it at its first space, so "12.3 mm" gives
    // 12.3. Without a space, find returns npos and the whole text is parsed; a text that is no
    // number gives 0. The simulated can therefore has the rounded dimensions that are shown to a
    // user.
    const auto millimetres = [](const std::string &text) {
        const auto value = calc::ParseNumber(text.substr(0, text.find(' ')), {});
        return std::holds_alternative<double>(value) ? std::get<double>(value) : 0.0;
    };
    // Filled by position: diameter, wall, can length, probe length, probe distance, wire. Two
    // lengths swapped here would still compile.
    return sim::Geometry{can.diameter,
                         calc::kDefaultWall,
                         millimetres(texts->MinimumCanLength),
                         millimetres(texts->ProbeLength),
                         millimetres(texts->ProbeDistance),
                         sim::kDefaultWire};
}

// Requires a can for which textbook finds dimensions, as the optional is dereferenced without a
// test. A new entry in kGrid has to meet this, because each mode builds its setup here.
sim::Setup setupFor(const Can &can, sim::Quality quality)
{
    sim::Setup setup;
    setup.geometry = *textbook(can);
    setup.s11Range = sim::defaultRange(can.diameter, can.frequency, can.frequency);
    setup.patternFrequency = can.frequency;
    setup.quality = quality;
    return setup;
}

Answer answerOf(const sim::Result &result, double frequency)
{
    const sim::Figures figures = sim::figuresOf(result);
    Answer answer;
    answer.s11Db = rf::s11Db(rf::s11At(result.s11, frequency).s11);
    answer.bestFrequency = figures.best.frequency;
    answer.directivity = result.directivityDbi;
    answer.ePlane = figures.ePlaneWidths[0].value_or(0.0);
    answer.hPlane = figures.hPlaneWidths[0].value_or(0.0);
    const dish::FeedPattern pattern = answer::simulatedPattern(result);
    if (!pattern.theta.empty()) {
        // Any size: the efficiency depends on f/D alone without the can's shadow.
        constexpr double kDish = 1000.0;
        const dish::Dish family = dish::primeFocusDish(kDish, dish::Measure::FOverD, 0.4).dish;
        if (const auto best = dish::report(pattern, family, {}).best) {
            answer.bestFOverD = best->fOverD;
            answer.bestEfficiency = best->efficiency.total();
        }
        if (const auto centre = dish::phaseCentreAtTenDb(pattern))
            answer.phaseCentre = centre->both;
    }
    return answer;
}

Run simulate(const Can &can,
             const sim::QualityName &quality,
             bool reference = false,
             int threads = 0)
{
    sim::Setup setup = setupFor(can, quality.quality);
    setup.maxThreads = threads;
    sim::ModelParameters parameters = sim::parametersFor(quality.quality);
    if (reference) {
        parameters.endDb = -60.0;
        parameters.maxNanoseconds = 400.0;
        parameters.s11Tolerance = -1.0; // never settled
    }
    if (reference)
        parameters.paced = false;
    Run run{can, quality.name, {}, 0.0, {}, sim::estimate(setup)};
    const auto start = std::chrono::steady_clock::now();
    run.result = sim::simulateWith(setup, parameters);
    run.seconds = secondsSince(start);
    run.answer = answerOf(run.result, can.frequency);
    return run;
}

// The engine's work in a run, cells times time steps.
double work(const sim::Result &result)
{
    return static_cast<double>(result.cells) * static_cast<double>(result.timesteps);
}

std::string canName(const Can &can)
{
    return fixed(can.diameter, 1) + " mm at " + fixed(can.frequency, 0) + " MHz";
}

void print(const Run &run)
{
    const sim::Result &r = run.result;
    const Answer &a = run.answer;
    std::printf("%s, %.*s\n",
                canName(run.can).c_str(),
                static_cast<int>(run.quality.size()),
                run.quality.data());
    figures::line("cells, time steps, threads",
                  fixed(static_cast<double>(r.cells), 0) + ", "
                          + fixed(static_cast<double>(r.timesteps), 0) + ", " + fixed(r.threads, 0));
    figures::line("ended by",
                  std::string(sim::endName(r.end))
                          + (std::isfinite(r.energyDb) ? ", energy " + fixed(r.energyDb, 1) + " dB"
                                                       : ""));
    figures::line("time, engine speed",
                  fixed(run.seconds, 1) + " s, " + fixed(r.engineSpeed, 1) + " MC/s");
    figures::line("estimated before the run: time steps, time",
                  fixed(static_cast<double>(run.estimate.timesteps), 0) + ", "
                          + fixed(run.estimate.seconds, 1) + " s");
    figures::line("S11 at the frequency, best match",
                  fixed(a.s11Db, 2) + " dB, " + fixed(a.bestFrequency, 1) + " MHz");
    figures::line("directivity, -3 dB E and H",
                  fixed(a.directivity, 2) + " dBi, " + fixed(a.ePlane, 1) + " and "
                          + fixed(a.hPlane, 1) + " degrees");
    figures::line("on a dish: best f/D, its efficiency, phase centre",
                  fixed(a.bestFOverD, 3) + ", " + fixed(100.0 * a.bestEfficiency, 1) + " %, "
                          + fixed(a.phaseCentre, 1) + " mm");
    figures::line("far-field transform: time, share of the engine's",
                  fixed(r.farFieldSeconds, 2) + " s, "
                          + fixed(100.0 * r.farFieldSeconds / r.engineSeconds, 1) + " %");
}

// Distances are run minus from, so a positive figure means the run lies higher: S11 of -18 dB
// against -20 dB prints 2.00 dB. The best match is relative instead: 2455 MHz against 2450 MHz
// prints 0.20 %, which needs a reference frequency other than zero.
void printDistance(std::string_view label, const Answer &run, const Answer &from)
{
    figures::line(std::string(label) + ": S11, best match, directivity",
                  fixed(run.s11Db - from.s11Db, 2) + " dB, "
                          + fixed(100.0 * (run.bestFrequency / from.bestFrequency - 1.0), 2)
                          + " %, " + fixed(run.directivity - from.directivity, 2) + " dB");
    figures::line(std::string(label) + ": -3 dB E and H",
                  fixed(run.ePlane - from.ePlane, 1) + " and " + fixed(run.hPlane - from.hPlane, 1)
                          + " degrees");
    // The reference runs' file keeps the five figures above, not the dish's.
    if (from.bestEfficiency == 0.0)
        return;
    // Efficiencies are fractions, and their difference is given in percentage points: 0.71 against
    // 0.70 prints 1.0 points.
    figures::line(std::string(label) + ": best efficiency on a dish, phase centre",
                  fixed(100.0 * (run.bestEfficiency - from.bestEfficiency), 1) + " points, "
                          + fixed(run.phaseCentre - from.phaseCentre, 1) + " mm");
}

// The reference runs' answers, a line a run: diameter, frequency, quality and the five figures.
constexpr const char *kReferences = ORLENZA_SIM_REFERENCES;

struct Reference
{
    double diameter = 0.0;
    double frequency = 0.0;
    // Owns its text, since the words it comes from are gone after each line of the file.
    std::string quality;
    Answer answer;
};

// A file that cannot be opened gives an empty list, because the first getline fails; the grid then
// prints its figures without distances. Blank lines, comments and malformed lines are skipped one
// by one, and the rest still count.
std::vector<Reference> readReferences()
{
    std::vector<Reference> references;
    std::ifstream file(kReferences);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> words;
        std::string word;
        for (std::istringstream stream(line); stream >> word;)
            words.push_back(word);
        // Three words name the run and five are its figures.
        if (words.size() != 8)
            continue;
        double numbers[7] = {};
        bool read = true;
        // i counts words and n counts numbers, which part at the quality, word 2: words 0 and 1
        // fill numbers 0 and 1, words 3 to 7 fill numbers 2 to 6.
        for (std::size_t i = 0, n = 0; i < words.size(); ++i) {
            if (i == 2)
                continue;
            const auto [end, error] = std::from_chars(words[i].data(),
                                                      words[i].data() + words[i].size(),
                                                      numbers[n++]);
            // The number must use up the whole word, so "2450x" rejects the line although
            // from_chars would accept its first four digits.
            read = read && error == std::errc() && end == words[i].data() + words[i].size();
        }
        if (read)
            references.push_back({numbers[0],
                                  numbers[1],
                                  words[2],
                                  {numbers[2], numbers[3], numbers[4], numbers[5], numbers[6]}});
    }
    return references;
}

// Compares the doubles exactly. This works because the file's decimals parse to the same double as
// the literal in kGrid: 85.7 is written as "85.7" and read back unchanged. The first match wins.
// The pointer leads into the given vector, which must outlive it and not grow meanwhile.
const Reference *referenceFor(const std::vector<Reference> &references, const Run &run)
{
    for (const Reference &reference : references)
        if (reference.diameter == run.can.diameter && reference.frequency == run.can.frequency
            && reference.quality == run.quality)
            return &reference;
    return nullptr;
}

// Keeps the order of the command line and any repeats: "fine draft" runs fine first. Words that
// name no quality are passed over, and if none is left the defaults apply, as they do without
// arguments.
std::vector<sim::QualityName> qualitiesIn(int argc, char **argv, int from, bool defaultNormal)
{
    std::vector<sim::QualityName> chosen;
    for (int i = from; i < argc; ++i)
        for (const sim::QualityName &quality : sim::kQualities)
            if (std::string_view(argv[i]) == quality.name)
                chosen.push_back(quality);
    if (chosen.empty()) {
        // Relies on the order of kQualities, with draft first and normal second.
        chosen.push_back(sim::kQualities[0]);
        if (defaultNormal)
            chosen.push_back(sim::kQualities[1]);
    }
    return chosen;
}

// Each answer's distance from its reference, against the goals.
struct Distances
{
    double s11 = 0.0;
    double bestMatch = 0.0;
    double directivity = 0.0;
    bool within() const
    {
        return s11 <= kS11Goal && bestMatch <= kBestMatchGoal && directivity <= kDirectivityGoal;
    }
};

Distances distances(const Answer &run, const Answer &from)
{
    return {std::abs(run.s11Db - from.s11Db),
            std::abs(run.bestFrequency - from.bestFrequency),
            std::abs(run.directivity - from.directivity)};
}

// A time ratio and the same ratio of the engine's work.
struct Ratio
{
    double time = 0.0;
    double work = 0.0;
};

std::string ratioText(const Ratio &ratio)
{
    return fixed(ratio.time, 2) + " (work " + fixed(ratio.work, 2) + ")";
}

// The grid at a quality, the textbook can first and again last: each can's time over the mean
// of the textbook can's, and its answer against its reference run. The worst ratio, the longest
// can aside, and the largest distances are printed at the end.
Ratio gridAt(const sim::QualityName &quality, const std::vector<Reference> &references)
{
    std::printf("== the grid at %.*s\n", static_cast<int>(quality.name.size()), quality.name.data());
    std::vector<Run> runs;
    for (const Can &can : kGrid) {
        runs.push_back(simulate(can, quality));
        print(runs.back());
    }
    const Run again = simulate(kGrid[0], quality);
    const double textbook = 0.5 * (runs.front().seconds + again.seconds);
    const double textbookWork = work(runs.front().result);
    figures::line("the textbook can again", fixed(again.seconds, 1) + " s");
    double worst = 0.0;
    double worstWork = 0.0;
    Distances largest;
    bool within = true;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const double ratio = runs[i].seconds / textbook;
        if (i != kLongestCan) {
            worst = std::max(worst, ratio);
            worstWork = std::max(worstWork, work(runs[i].result) / textbookWork);
        }
        if (const Reference *reference = referenceFor(references, runs[i])) {
            const Distances d = distances(runs[i].answer, reference->answer);
            largest = {std::max(largest.s11, d.s11),
                       std::max(largest.bestMatch, d.bestMatch),
                       std::max(largest.directivity, d.directivity)};
            within = within && d.within();
        }
    }
    std::printf("the grid at %.*s\n", static_cast<int>(quality.name.size()), quality.name.data());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        std::string figure = fixed(runs[i].seconds / textbook, 2) + " of the textbook can's time, "
                             + fixed(work(runs[i].result) / textbookWork, 2) + " of its work";
        if (const Reference *reference = referenceFor(references, runs[i])) {
            const Distances d = distances(runs[i].answer, reference->answer);
            figure += "; from its reference " + fixed(d.s11, 3) + " dB, " + fixed(d.bestMatch, 2)
                      + " MHz, " + fixed(d.directivity, 3) + " dB" + (d.within() ? "" : " (over)");
        }
        figures::line(canName(runs[i].can), figure);
    }
    figures::line("worst time, the longest can aside (goal: at most " + fixed(kWorstCanGoal, 1)
                          + ")",
                  ratioText({worst, worstWork}));
    figures::line("largest distances from the references (goals: " + fixed(kS11Goal, 2) + " dB, "
                          + fixed(kBestMatchGoal, 1) + " MHz, " + fixed(kDirectivityGoal, 2)
                          + " dB)",
                  fixed(largest.s11, 3) + " dB, " + fixed(largest.bestMatch, 2) + " MHz, "
                          + fixed(largest.directivity, 3) + " dB"
                          + (within ? ", every can within" : ", not every can within"));
    return {worst, worstWork};
}

int grid(const std::vector<sim::QualityName> &qualities)
{
    const std::vector<Reference> references = readReferences();
    printLoad("before");
    for (const sim::QualityName &quality : qualities) {
        gridAt(quality, references);
        printLoad("after " + std::string(quality.name));
    }
    return 0;
}

// The yardstick, fixed: openEMS on the textbook can's normal model as it was before runs ended
// on their own step, 3000 steps on one thread of its threaded engine.
constexpr const char *kYardstick = ORLENZA_SIM_YARDSTICK;

// Its time, and its work, cells times time steps, as the engine reports them.
struct Yardstick
{
    double seconds = 0.0;
    double work = 0.0;
};

Yardstick yardstickRun()
{
    const auto engine = sim::findOnPath("openEMS");
    if (!engine)
        throw std::runtime_error("openEMS is not on PATH");
    std::ifstream file(kYardstick);
    std::stringstream model;
    model << file.rdbuf();
    sim::FolderReport report;
    const sim::RunFolder folder(10e6, report);
    sim::writeFile(folder.file(sim::kEngineFile), model.str());
    sim::EngineFigures engineFigures;
    const auto start = std::chrono::steady_clock::now();
    const sim::Ending ended = sim::runProgram(
            *engine,
            {std::string(sim::kEngineFile), "--engine=multithreaded", "--numThreads=1"},
            folder.path(),
            [&engineFigures](std::string_view line) { sim::readEngineLine(line, engineFigures); },
            nullptr);
    if (ended.status != 0)
        throw std::runtime_error("the yardstick's openEMS failed");
    return {secondsSince(start),
            static_cast<double>(engineFigures.cells) * static_cast<double>(engineFigures.timesteps)};
}

// The textbook can at normal and the yardstick, in turn, twice; the ratio of their sums.
Ratio againstYardstick()
{
    std::printf("== the textbook can at normal against the yardstick, in turn\n");
    double yardstick = 0.0;
    double textbook = 0.0;
    Ratio ratio;
    for (int i = 0; i < 2; ++i) {
        const Yardstick measured = yardstickRun();
        figures::line("the yardstick", fixed(measured.seconds, 2) + " s");
        yardstick += measured.seconds;
        const Run run = simulate(kGrid[0], sim::kQualities[1]);
        if (i == 0)
            print(run);
        figures::line("the textbook can at normal", fixed(run.seconds, 2) + " s");
        textbook += run.seconds;
        ratio.work = work(run.result) / measured.work;
    }
    ratio.time = textbook / yardstick;
    figures::line("over the yardstick (goal: at most " + fixed(kYardstickGoal, 1) + ")",
                  ratioText(ratio));
    return ratio;
}

int yardstick()
{
    printLoad("before");
    againstYardstick();
    printLoad("after");
    return 0;
}

// The tuner at draft between two single runs of the textbook can; its time over theirs.
double tuneAgainstSingle()
{
    std::printf("== the tuner at draft against single runs, in turn\n");
    const Can &can = kGrid[0];
    const Run before = simulate(can, sim::kQualities[0]);
    print(before);
    sim::TuneSetup tuning;
    tuning.setup = setupFor(can, sim::Quality::Draft);
    tuning.band = {can.frequency, can.frequency};
    int rounds = 0;
    tuning.onRound = [&rounds](int, int, int) { ++rounds; };
    const auto start = std::chrono::steady_clock::now();
    const sim::TuneResult outcome = sim::tune(tuning);
    const double seconds = secondsSince(start);
    const Run after = simulate(can, sim::kQualities[0]);
    const double single = 0.5 * (before.seconds + after.seconds);
    std::printf("the tuner at draft\n");
    figures::line("simulations, rounds", fixed(outcome.simulations, 0) + ", " + fixed(rounds, 0));
    figures::line("probe length and distance",
                  fixed(outcome.best.probeLength, 1) + " and "
                          + fixed(outcome.best.probeDistance, 1) + " mm");
    figures::line("S11 at the frequency, textbook and tuned",
                  fixed(outcome.textbookS11Db, 1) + " and " + fixed(outcome.bestS11Db, 1) + " dB");
    figures::line("time, and a single run's before and after",
                  fixed(seconds, 1) + " s; " + fixed(before.seconds, 1) + " and "
                          + fixed(after.seconds, 1) + " s");
    const double ratio = seconds / single;
    figures::line("over a single run (goal: at most " + fixed(kTuneGoal, 1) + ")", fixed(ratio, 2));
    return ratio;
}

int tune()
{
    printLoad("before");
    tuneAgainstSingle();
    printLoad("after");
    return 0;
}

// How far two results lie apart: the largest difference of any figure they hold, S11's points,
// the cuts' directivities and the fields; nought for the same.
double apart(const sim::Result &a, const sim::Result &b)
{
    if (a.s11.size() != b.s11.size() || a.ePlane.directivity.size() != b.ePlane.directivity.size()
        || a.hPlane.directivity.size() != b.hPlane.directivity.size()
        || a.fields.size() != b.fields.size())
        return std::numeric_limits<double>::infinity();
    double largest = std::max({std::abs(a.directivityDbi - b.directivityDbi),
                               std::abs(static_cast<double>(a.timesteps - b.timesteps))});
    for (std::size_t i = 0; i < a.s11.size(); ++i)
        largest = std::max({largest,
                            std::abs(a.s11[i].s11 - b.s11[i].s11),
                            std::abs(a.s11[i].impedance - b.s11[i].impedance)});
    for (const auto &[x, y] : {std::pair{&a.ePlane, &b.ePlane}, std::pair{&a.hPlane, &b.hPlane}})
        for (std::size_t i = 0; i < x->directivity.size(); ++i)
            largest = std::max(largest, std::abs(x->directivity[i] - y->directivity[i]));
    for (std::size_t f = 0; f < a.fields.size(); ++f)
        for (std::size_t i = 0; i < std::min(a.fields[f].eTheta.size(), b.fields[f].eTheta.size());
             ++i)
            largest = std::max({largest,
                                std::abs(a.fields[f].eTheta[i] - b.fields[f].eTheta[i]),
                                std::abs(a.fields[f].ePhi[i] - b.fields[f].ePhi[i])});
    return largest;
}

// Two runs of one model side by side, on a machine as busy as it is: the same figures.
bool sameTwice()
{
    std::printf("== two runs of the textbook can at draft side by side\n");
    auto first = std::async(std::launch::async,
                            [] { return simulate(kGrid[0], sim::kQualities[0]); });
    const Run second = simulate(kGrid[0], sim::kQualities[0]);
    const Run one = first.get();
    const double difference = apart(one.result, second.result);
    figures::line("time steps",
                  fixed(static_cast<double>(one.result.timesteps), 0) + " and "
                          + fixed(static_cast<double>(second.result.timesteps), 0));
    figures::line("times", fixed(one.seconds, 1) + " and " + fixed(second.seconds, 1) + " s");
    figures::line("every figure",
                  difference == 0.0 ? std::string("the same")
                                    : "apart by up to " + fixed(difference, 9));
    return difference == 0.0;
}

int same()
{
    printLoad("before");
    sameTwice();
    printLoad("after");
    return 0;
}

// The signals a kept run's folder holds, as the run's watch reads them.
sim::RunSignals keptSignals(const sim::RunFolder &folder, const sim::Model &model)
{
    sim::RunSignals signals{sim::readSignal(folder.file(sim::kVoltageProbe)),
                            sim::readSignal(folder.file(sim::kCurrentProbe)),
                            {}};
    for (double &value : signals.current.value)
        value *= model.currentFactor;
    for (std::size_t i = 0; i < model.fieldProbeNormals.size(); ++i) {
        sim::ProbeFile probe(folder.file(std::string(sim::kFieldProbe) + std::to_string(i + 1)));
        probe.update();
        for (std::size_t axis = 0; axis < probe.signals().size(); ++axis)
            if (static_cast<int>(axis) != model.fieldProbeNormals[i])
                signals.fields.push_back(probe.signals()[axis]);
    }
    return signals;
}

// The can run as any run, then its rule replayed at each mark up to its end: S11's largest
// change over the range with where the signals are cut, the frequency where it is largest, and
// the far field's share still lacking, against their bounds. Which of the two ends a run late.
int marks(double diameter, double frequency, const sim::QualityName &quality)
{
    const Can can{diameter, frequency, "asked for"};
    if (!textbook(can))
        throw std::runtime_error("no such can");
    sim::Setup setup = setupFor(can, quality.quality);
    sim::FolderReport report;
    const sim::RunFolder kept(10e6, report);
    setup.keepFolder = kept.path();
    const sim::ModelParameters parameters = sim::parametersFor(quality.quality);
    const sim::Result result = sim::simulateWith(setup, parameters);
    const sim::Model model = sim::buildModel(setup, parameters, 1);
    const sim::RunSignals signals = keptSignals(kept, model);
    const sim::SettlingRule &rule = model.settling;
    std::printf("%s, %.*s: %lld time steps, ended by %s\n",
                canName(can).c_str(),
                static_cast<int>(quality.name.size()),
                quality.name.data(),
                static_cast<long long>(result.timesteps),
                std::string(sim::endName(result.end)).c_str());
    std::printf("  mark (ns)  settled  S11's change (at most %s)  at MHz  far field lacking (at "
                "most %s)\n",
                fixed(rule.s11Tolerance, 4).c_str(),
                fixed(rule.fieldTolerance, 4).c_str());
    for (const sim::Mark &mark : model.marks) {
        const double end = mark.start;
        if (end > signals.voltage.time.back())
            break;
        const sim::RunSignals cut = sim::signalsBefore(signals, end);
        const sim::Settling settled = sim::settling(cut, rule);
        double largest = 0.0;
        double where = 0.0;
        if (std::isfinite(settled.s11Change)) {
            for (const double back : {rule.lookBack, 2.0 * rule.lookBack}) {
                const sim::RunSignals earlier = sim::signalsBefore(signals, end - back);
                const std::vector<sim::S11Point> s11 = sim::continuedResponse(earlier.voltage,
                                                                              earlier.current,
                                                                              rule);
                for (std::size_t i = 0; i < s11.size(); ++i) {
                    const double change = std::abs(settled.s11[i].s11 - s11[i].s11);
                    if (change > largest) {
                        largest = change;
                        where = rule.frequencies[i] * 1e-6;
                    }
                }
            }
        }
        std::printf("  %9s  %7s  %28s  %6s  %s\n",
                    fixed(end * 1e9, 3).c_str(),
                    settled.settled ? "yes" : "no",
                    fixed(settled.s11Change, 5).c_str(),
                    fixed(where, 0).c_str(),
                    fixed(settled.fieldShare, 5).c_str());
    }
    return 0;
}

// The goals side by side in one run.
int goals()
{
    printLoad("before");
    const Ratio yardstickRatio = againstYardstick();
    const Ratio worst = gridAt(sim::kQualities[1], readReferences());
    const double tuner = tuneAgainstSingle();
    const bool identical = sameTwice();
    printLoad("after");
    std::printf("the goals\n");
    figures::line("textbook can at normal over the yardstick (at most 0.7)",
                  ratioText(yardstickRatio));
    figures::line("worst can at normal, the longest aside (at most 1.5)", ratioText(worst));
    figures::line("the tuner at draft over a single run (at most 2.0)", fixed(tuner, 2));
    figures::line("two runs of one model", identical ? "the same" : "not the same");
    return 0;
}

int reference(const std::vector<sim::QualityName> &qualities)
{
    // Opening empties the file at once, so afterwards it holds only the qualities of this call:
    // "reference draft" drops the lines of normal.
    std::ofstream file(kReferences);
    // Each of these lines starts with '#', by which readReferences knows to skip them.
    file << "# Reference runs of bench_sim's grid: each until its energy was 60 dB down or its "
            "limit,\n# its answer never taken as settled. diameter_mm frequency_mhz quality "
            "s11_db best_mhz\n# directivity_dbi e_3db_deg h_3db_deg\n";
    // Four at a time, on three processors each: they take tens of minutes.
    constexpr std::size_t kAtOnce = 4;
    constexpr int kThreads = 3;
    constexpr std::size_t kCans = std::size(kGrid);
    for (const sim::QualityName &quality : qualities) {
        // The eight cans make two batches, 0 to 3 and 4 to 7, and the second starts only when each
        // run of the first has been collected. The min below keeps a shorter last batch within the
        // grid.
        for (std::size_t first = 0; first < kCans; first += kAtOnce) {
            std::vector<std::future<Run>> batch;
            for (std::size_t i = first; i < std::min(first + kAtOnce, kCans); ++i)
                batch.push_back(std::async(std::launch::async, [i, &quality] {
                    return simulate(kGrid[i], quality, true, kThreads);
                }));
            for (std::future<Run> &future : batch) {
                // Results are taken in launch order, whichever run ends first, so the lines follow
                // kGrid and only this thread prints and writes. An exception from a simulation is
                // rethrown here and ends the mode through main.
                const Run run = future.get();
                print(run);
                const Answer &a = run.answer;
                // The order of the fields must match what readReferences expects, and the decimals
                // of diameter and frequency must be enough to give back the grid's exact values.
                file << fixed(run.can.diameter, 1) << ' ' << fixed(run.can.frequency, 0) << ' '
                     << quality.name << ' ' << fixed(a.s11Db, 3) << ' ' << fixed(a.bestFrequency, 2)
                     << ' ' << fixed(a.directivity, 3) << ' ' << fixed(a.ePlane, 2) << ' '
                     << fixed(a.hPlane, 2) << '\n';
                // Runs take long, so each line goes out at once and stays if a later run fails or
                // is interrupted.
                file.flush();
            }
        }
    }
    // A failed open or write leaves the stream in its failed state, so one test at the end covers
    // them all.
    return file ? 0 : 1;
}

int qualities(const std::vector<sim::QualityName> &chosen)
{
    std::vector<Run> runs;
    for (const sim::QualityName &quality : chosen) {
        runs.push_back(simulate(kGrid[0], quality));
        print(runs.back());
    }
    // The iterator points into runs, so no run may be added from here on.
    const auto fine = std::find_if(runs.begin(), runs.end(), [](const Run &run) {
        return run.quality == sim::qualityName(sim::Quality::Fine);
    });
    // The call without arguments ends here, as it runs one quality and has nothing to compare.
    if (fine == runs.end())
        return 0;
    std::printf("from fine\n");
    // Compares addresses to leave out the fine run itself, whose distances would all be zero.
    for (const Run &run : runs)
        if (&run != &*fine)
            printDistance(run.quality, run.answer, fine->answer);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "grid")
            return grid(qualitiesIn(argc, argv, 2, true));
        if (mode == "reference")
            return reference(qualitiesIn(argc, argv, 2, true));
        if (mode == "tune")
            return tune();
        if (mode == "goals")
            return goals();
        if (mode == "yardstick")
            return yardstick();
        if (mode == "same")
            return same();
        if (mode == "marks" && argc >= 4) {
            double numbers[2] = {};
            for (int i = 0; i < 2; ++i) {
                const std::string_view text = argv[2 + i];
                const auto [end, error] = std::from_chars(text.data(),
                                                          text.data() + text.size(),
                                                          numbers[i]);
                if (error != std::errc() || end != text.data() + text.size())
                    throw std::runtime_error("not a number: " + std::string(text));
            }
            return marks(numbers[0], numbers[1], qualitiesIn(argc, argv, 4, true).back());
        }
        if (mode == "all")
            return qualities({sim::kQualities.begin(), sim::kQualities.end()});
        if (mode.empty())
            return qualities({sim::kQualities.front()});
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_sim: %s\n", error.what());
        return 1;
    }
    std::fputs("usage: bench_sim [all | goals | yardstick | grid [QUALITY...] | tune | same |\n"
               "                 marks D F [QUALITY] | reference [QUALITY...]]\n",
               stderr);
    return 2;
}
