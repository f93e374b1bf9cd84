// Prints what simulations of the feed cost and what they answer: the mesh's cells, the engine's
// time steps, threads and speed, the wall time, S11 at the frequency, the best match, the
// directivity and the -3 dB beamwidths. Figures, not checks.
//
//   bench_sim                      the textbook can for 2450 MHz in 90 mm at draft, as CI runs it
//   bench_sim all                  that can at draft, normal and fine, and each against fine
//   bench_sim grid [QUALITY...]    eight cans (default: draft and normal), each against the
//                                  README's can's time and against its reference run
//   bench_sim tune                 the tuner at draft against one simulation of the same can
//   bench_sim reference [QUALITY...]  the reference runs (tens of minutes): each grid can run
//                                  until its energy is 60 dB down or its limit, its answer
//                                  never taken as settled; written to sim_references.txt
#include "analysis.h"
#include "cans.h"
#include "dish.h"
#include "feed_pattern.h"
#include "figures.h"
#include "model.h"
#include "run.h"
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
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using figures::fixed;

struct Can
{
    double diameter;  // mm
    double frequency; // MHz
    std::string_view why;
};

// The first is the README's; the window starts with the second; 73.5 mm lies below the window's
// range and 2.5 % above TE11's cut-off.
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
    double bestEfficiency = 0.0;
    double phaseCentre = 0.0;
};

struct Run
{
    Can can;
    std::string_view quality;
    sim::Result result;
    double seconds = 0.0;
    Answer answer;
    sim::Estimate estimate; // made before the run
};

// The textbook's dimensions, as the window computes them.
std::optional<sim::Geometry> textbook(const Can &can)
{
    const auto outcome = calc::ComputeDimensions(fixed(can.frequency, 1),
                                                 fixed(can.diameter, 1),
                                                 {});
    const auto *texts = std::get_if<calc::DimensionTexts>(&outcome);
    if (texts == nullptr)
        return std::nullopt;
    const auto millimetres = [](const std::string &text) {
        const auto value = calc::ParseNumber(text.substr(0, text.find(' ')), {});
        return std::holds_alternative<double>(value) ? std::get<double>(value) : 0.0;
    };
    return sim::Geometry{can.diameter,
                         calc::kDefaultWall,
                         millimetres(texts->MinimumCanLength),
                         millimetres(texts->ProbeLength),
                         millimetres(texts->ProbeDistance),
                         sim::kDefaultWire};
}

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
    std::vector<dish::SphericalCut> cuts;
    for (const sim::FieldCut &cut : result.fields)
        cuts.push_back({cut.phi, cut.theta, cut.eTheta, cut.ePhi});
    const dish::FeedPattern pattern = dish::patternFromCuts(result.patternFrequency,
                                                            cuts,
                                                            sim::kEPlanePhi);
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
    Run run{can, quality.name, {}, 0.0, {}, sim::estimate(setup)};
    const auto start = std::chrono::steady_clock::now();
    run.result = sim::simulateWith(setup, parameters);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.answer = answerOf(run.result, can.frequency);
    return run;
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
                  std::string(sim::endName(r.end)) + ", energy " + fixed(r.energyDb, 1) + " dB");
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
    std::string quality;
    Answer answer;
};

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
        if (words.size() != 8)
            continue;
        double numbers[7] = {};
        bool read = true;
        for (std::size_t i = 0, n = 0; i < words.size(); ++i) {
            if (i == 2)
                continue;
            const auto [end, error] = std::from_chars(words[i].data(),
                                                      words[i].data() + words[i].size(),
                                                      numbers[n++]);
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

const Reference *referenceFor(const std::vector<Reference> &references, const Run &run)
{
    for (const Reference &reference : references)
        if (reference.diameter == run.can.diameter && reference.frequency == run.can.frequency
            && reference.quality == run.quality)
            return &reference;
    return nullptr;
}

std::vector<sim::QualityName> qualitiesIn(int argc, char **argv, int from, bool defaultNormal)
{
    std::vector<sim::QualityName> chosen;
    for (int i = from; i < argc; ++i)
        for (const sim::QualityName &quality : sim::kQualities)
            if (std::string_view(argv[i]) == quality.name)
                chosen.push_back(quality);
    if (chosen.empty()) {
        chosen.push_back(sim::kQualities[0]);
        if (defaultNormal)
            chosen.push_back(sim::kQualities[1]);
    }
    return chosen;
}

int grid(const std::vector<sim::QualityName> &qualities)
{
    const std::vector<Reference> references = readReferences();
    for (const sim::QualityName &quality : qualities) {
        std::printf("== the grid at %.*s\n",
                    static_cast<int>(quality.name.size()),
                    quality.name.data());
        double first = 0.0;
        for (const Can &can : kGrid) {
            const Run run = simulate(can, quality);
            print(run);
            if (first == 0.0)
                first = run.seconds;
            figures::line("time over the README's can's (goal: at most 2)",
                          fixed(run.seconds / first, 2));
            if (const Reference *reference = referenceFor(references, run))
                printDistance("from the reference", run.answer, reference->answer);
        }
    }
    return 0;
}

int reference(const std::vector<sim::QualityName> &qualities)
{
    std::ofstream file(kReferences);
    file << "# Reference runs of bench_sim's grid: each until its energy was 60 dB down or its "
            "limit,\n# its answer never taken as settled. diameter_mm frequency_mhz quality "
            "s11_db best_mhz\n# directivity_dbi e_3db_deg h_3db_deg\n";
    // Four at a time, on three processors each: they take tens of minutes.
    constexpr std::size_t kAtOnce = 4;
    constexpr int kThreads = 3;
    constexpr std::size_t kCans = std::size(kGrid);
    for (const sim::QualityName &quality : qualities) {
        for (std::size_t first = 0; first < kCans; first += kAtOnce) {
            std::vector<std::future<Run>> batch;
            for (std::size_t i = first; i < std::min(first + kAtOnce, kCans); ++i)
                batch.push_back(std::async(std::launch::async, [i, &quality] {
                    return simulate(kGrid[i], quality, true, kThreads);
                }));
            for (std::future<Run> &future : batch) {
                const Run run = future.get();
                print(run);
                const Answer &a = run.answer;
                file << fixed(run.can.diameter, 1) << ' ' << fixed(run.can.frequency, 0) << ' '
                     << quality.name << ' ' << fixed(a.s11Db, 3) << ' ' << fixed(a.bestFrequency, 2)
                     << ' ' << fixed(a.directivity, 3) << ' ' << fixed(a.ePlane, 2) << ' '
                     << fixed(a.hPlane, 2) << '\n';
                file.flush();
            }
        }
    }
    return file ? 0 : 1;
}

int tune()
{
    const Can &can = kGrid[0];
    const Run single = simulate(can, sim::kQualities[0]);
    print(single);
    sim::TuneSetup tuning;
    tuning.setup = setupFor(can, sim::Quality::Draft);
    tuning.band = {can.frequency, can.frequency};
    const auto start = std::chrono::steady_clock::now();
    const sim::TuneResult outcome = sim::tune(tuning);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                                   .count();
    std::printf("the tuner at draft\n");
    figures::line("simulations", fixed(outcome.simulations, 0));
    figures::line("probe length and distance",
                  fixed(outcome.best.probeLength, 1) + " and "
                          + fixed(outcome.best.probeDistance, 1) + " mm");
    figures::line("S11 at the frequency, textbook and tuned",
                  fixed(outcome.textbookS11Db, 1) + " and " + fixed(outcome.bestS11Db, 1) + " dB");
    figures::line("time", fixed(seconds, 1) + " s");
    figures::line("over one simulation (goal: at most 4)", fixed(seconds / single.seconds, 2));
    return 0;
}

int qualities(const std::vector<sim::QualityName> &chosen)
{
    std::vector<Run> runs;
    for (const sim::QualityName &quality : chosen) {
        runs.push_back(simulate(kGrid[0], quality));
        print(runs.back());
    }
    const auto fine = std::find_if(runs.begin(), runs.end(), [](const Run &run) {
        return run.quality == sim::qualityName(sim::Quality::Fine);
    });
    if (fine == runs.end())
        return 0;
    std::printf("from fine\n");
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
        if (mode == "all")
            return qualities({sim::kQualities.begin(), sim::kQualities.end()});
        if (mode.empty())
            return qualities({sim::kQualities.front()});
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_sim: %s\n", error.what());
        return 1;
    }
    std::fputs("usage: bench_sim [all | grid [QUALITY...] | tune | reference [QUALITY...]]\n",
               stderr);
    return 2;
}
