// Prints what one simulation of the textbook can for 2450 MHz in a 90 mm can costs at each
// quality, and what it answers: the mesh's cells, the engine's time steps, threads and speed,
// the wall time of simulate() against the engine's own (openEMS and nf2ff: the setup, meshing
// and reading around them should cost at most 10 % more), the best match and S11 at 2450 MHz;
// with fine among them, how far each lies from fine's answers; and what the estimate before the
// run expected of its time steps and time, against which its constants are measured. Figures,
// not checks.
//
//   bench_sim                    draft only, as CI runs it (some 15 s)
//   bench_sim all                draft, normal and fine (some 4 minutes)
//   bench_sim normal fine ...    the qualities named
#include "analysis.h"
#include "cans.h"
#include "figures.h"
#include "sim.h"
#include "waveguide.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using figures::fixed;

constexpr double kFrequency = 2450.0;
constexpr double kDiameter = 90.0;

struct Run
{
    std::string_view name;
    sim::Estimate estimate; // made before the run
    sim::Result result;
    double seconds = 0.0;
    double bestFrequency = 0.0;
    double bestDb = 0.0;
    double atFrequencyDb = 0.0;
    std::complex<double> impedance;
    double ePlaneDeg = 0.0; // the -3 dB beamwidths
    double hPlaneDeg = 0.0;
};

// The textbook's dimensions, as the window computes them.
std::optional<sim::Geometry> textbook()
{
    const auto outcome = calc::ComputeDimensions(fixed(kFrequency, 0), fixed(kDiameter, 0), {});
    const auto *texts = std::get_if<calc::DimensionTexts>(&outcome);
    if (texts == nullptr)
        return std::nullopt;
    const auto millimetres = [](const std::string &text) {
        const auto value = calc::ParseNumber(text.substr(0, text.find(' ')), {});
        return std::holds_alternative<double>(value) ? std::get<double>(value) : 0.0;
    };
    return sim::Geometry{kDiameter,
                         calc::kDefaultWall,
                         millimetres(texts->MinimumCanLength),
                         millimetres(texts->ProbeLength),
                         millimetres(texts->ProbeDistance),
                         sim::kDefaultWire};
}

Run simulate(const sim::QualityName &quality, const sim::Geometry &geometry)
{
    sim::Setup setup;
    setup.geometry = geometry;
    setup.lower = kFrequency * (1.0 - sim::kRangeMargin);
    setup.upper = kFrequency * (1.0 + sim::kRangeMargin);
    setup.patternFrequency = kFrequency;
    setup.quality = quality.quality;
    Run run;
    run.name = quality.name;
    run.estimate = sim::estimate(setup);
    const auto start = std::chrono::steady_clock::now();
    run.result = sim::simulate(setup);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const sim::Match best = sim::bestMatch(run.result.s11);
    run.bestFrequency = best.frequency;
    run.bestDb = best.s11Db;
    const sim::S11Point at = sim::s11At(run.result.s11, kFrequency);
    run.atFrequencyDb = sim::returnLossDb(at.s11);
    run.impedance = at.impedance;
    run.ePlaneDeg = sim::beamwidth(run.result.ePlane, 3.0).value_or(0.0);
    run.hPlaneDeg = sim::beamwidth(run.result.hPlane, 3.0).value_or(0.0);
    return run;
}

void print(const Run &run)
{
    const sim::Result &r = run.result;
    std::printf("%.*s\n", static_cast<int>(run.name.size()), run.name.data());
    figures::line("cells", fixed(static_cast<double>(r.cells), 0));
    figures::line("time steps", fixed(static_cast<double>(r.timesteps), 0));
    figures::line("estimated before the run: time steps, engine",
                  fixed(static_cast<double>(run.estimate.timesteps), 0) + ", "
                          + fixed(run.estimate.seconds, 1) + " s");
    figures::line("energy at the end, converged",
                  fixed(r.energyDb, 1) + " dB, " + (r.converged ? "yes" : "no"));
    figures::line("threads", fixed(r.threads, 0));
    figures::line("engine speed (openEMS's own)", fixed(r.engineSpeed, 1) + " MC/s");
    figures::line("simulate()", fixed(run.seconds, 1) + " s");
    figures::line("engine (openEMS and nf2ff)", fixed(r.engineSeconds, 1) + " s");
    figures::line("simulate() over the engine (goal: at most 1.10)",
                  fixed(run.seconds / r.engineSeconds, 3));
    figures::line("best match",
                  fixed(run.bestFrequency, 1) + " MHz, " + fixed(run.bestDb, 1) + " dB");
    figures::line("S11 at 2450 MHz",
                  fixed(run.atFrequencyDb, 2) + " dB, Z " + fixed(run.impedance.real(), 1)
                          + (run.impedance.imag() < 0 ? " - j" : " + j")
                          + fixed(std::abs(run.impedance.imag()), 1) + " ohm");
    figures::line("directivity", fixed(r.directivityDbi, 2) + " dBi");
    figures::line("beamwidth -3 dB, E and H",
                  fixed(run.ePlaneDeg, 1) + " and " + fixed(run.hPlaneDeg, 1) + " degrees");
    for (const std::string &warning : r.warnings)
        figures::line("warning", warning);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<sim::QualityName> chosen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        for (const sim::QualityName &quality : sim::kQualities)
            if (argument == "all" || argument == quality.name)
                chosen.push_back(quality);
    }
    if (argc == 1)
        chosen.push_back(sim::kQualities.front());
    if (chosen.empty()) {
        std::fputs("usage: bench_sim [all | draft | normal | fine ...]\n", stderr);
        return 2;
    }
    const auto geometry = textbook();
    if (!geometry) {
        std::fputs("bench_sim: no textbook dimensions for 2450 MHz in a 90 mm can\n", stderr);
        return 1;
    }
    std::printf("One simulation of the textbook can for 2450 MHz, 90 mm: probe %s mm at %s mm, "
                "can %s mm, range 2082.5 to 2817.5 MHz\n",
                fixed(geometry->probeLength, 1).c_str(),
                fixed(geometry->probeDistance, 1).c_str(),
                fixed(geometry->length, 1).c_str());
    std::vector<Run> runs;
    try {
        for (const sim::QualityName &quality : chosen) {
            runs.push_back(simulate(quality, *geometry));
            print(runs.back());
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_sim: %s\n", error.what());
        return 1;
    }
    const auto fine = std::find_if(runs.begin(), runs.end(), [](const Run &run) {
        return run.name == sim::qualityName(sim::Quality::Fine);
    });
    if (fine == runs.end())
        return 0;
    std::printf("from fine\n");
    for (const Run &run : runs) {
        if (&run == &*fine)
            continue;
        figures::line(std::string(run.name) + ": best match",
                      fixed(run.bestFrequency - fine->bestFrequency, 1) + " MHz ("
                              + fixed(100.0 * (run.bestFrequency / fine->bestFrequency - 1.0), 2)
                              + " %)");
        figures::line(std::string(run.name) + ": S11 at 2450 MHz",
                      fixed(run.atFrequencyDb - fine->atFrequencyDb, 2) + " dB");
        figures::line(std::string(run.name) + ": directivity",
                      fixed(run.result.directivityDbi - fine->result.directivityDbi, 2) + " dB");
        figures::line(std::string(run.name) + ": beamwidth -3 dB, E and H",
                      fixed(run.ePlaneDeg - fine->ePlaneDeg, 1) + " and "
                              + fixed(run.hPlaneDeg - fine->hPlaneDeg, 1) + " degrees");
    }
    return 0;
}
