#include "answer.h"

#include "failure.h"
#include "writing.h"

namespace cli {

FeedOnDish feedOnDish(const std::optional<Request::Dish> &dish,
                      const CanShadow &can,
                      const dish::FeedPattern &pattern,
                      std::optional<std::complex<double>> s11,
                      std::string_view where)
{
    const auto notServing = [&](const std::vector<std::string> &problems) {
        dataError(std::string(where)
                  + "the pattern does not serve this dish: " + problemsJoined(problems));
    };
    if (const std::vector<std::string> problems = dish::patternProblems(pattern); !problems.empty())
        notServing(problems);
    FeedOnDish feed;
    feed.pattern = dish::inDirectivity(pattern);
    if (!dish) {
        feed.phaseCentre = dish::phaseCentreAtTenDb(feed.pattern);
        feed.best = dish::bestPrimeFocus(feed.pattern);
        return feed;
    }
    dish::Options options;
    options.s11 = s11;
    options.feedDiameter = can.outside;
    options.feedLength = can.length;
    const std::vector<std::string> problems = dish::analysisProblems(feed.pattern,
                                                                     dish->built,
                                                                     options);
    if (!problems.empty())
        notServing(problems);
    feed.report = DishReport{dish::report(feed.pattern, dish->built, options), dish->offset};
    feed.phaseCentre = feed.report->report.result.phaseCentre;
    feed.phaseCentreOverDish = true;
    return feed;
}

std::vector<EfficiencyFactor> factorsOf(const DishReport &report)
{
    const dish::Efficiency &e = report.report.result.efficiency;
    std::vector<EfficiencyFactor> factors = {{"spillover", "spillover", e.spillover},
                                             {"illumination", "illumination", e.taper},
                                             {"phase", "phase", e.phase},
                                             {"cross-polar", "cross_polar", e.crossPolar}};
    if (report.report.result.shadowed)
        factors.push_back({"blockage", "blockage", e.blockage});
    return factors;
}

dish::FeedPattern simulatedPattern(const sim::Result &result)
{
    std::vector<dish::SphericalCut> cuts;
    for (const sim::FieldCut &cut : result.fields)
        cuts.push_back({cut.phi, cut.theta, cut.eTheta, cut.ePhi});
    return dish::patternFromCuts(result.patternFrequency, cuts, sim::kEPlanePhi);
}

std::optional<dish::CurvePoint> feedBest(const sim::Result &result)
{
    const dish::FeedPattern pattern = simulatedPattern(result);
    if (pattern.theta.empty() || !dish::patternProblems(pattern).empty())
        return std::nullopt;
    return dish::bestPrimeFocus(pattern);
}

std::string trimAdvice(const sim::TrimAnswer &answer, std::string_view separator)
{
    const sim::Trim &trim = answer.trim;
    const sim::TrimInput &input = answer.input;
    const auto mm = [&](double value) { return decimals(value, 1, separator) + " mm"; };
    const auto mhz = [&](double value) { return decimals(value, 0, separator) + " MHz"; };
    switch (trim.verdict) {
    case sim::TrimVerdict::Cut:
        return "cut " + mm(trim.cut) + " off the probe, " + mm(input.probeLength) + " to "
               + mm(trim.newProbeLength)
               + (trim.limited ? "; the change asks for " + mm(-trim.change)
                                         + ", but no cut takes more than a quarter of the probe "
                                           "at once"
                               : "")
               + (trim.measureAgain ? "; measure again after this cut, and cut the rest in steps"
                                    : "");
    case sim::TrimVerdict::OnFrequency:
        return "no cut: the measured best match at " + mhz(input.measured.frequency)
               + " lies on the frequency to within 0.1 mm of probe";
    case sim::TrimVerdict::Lengthen:
        return "no cut: the measured best match at " + mhz(input.measured.frequency)
               + " lies above the frequency " + mhz(input.frequency)
               + ", and a wire cannot grow; it would take " + mm(trim.lengthening)
               + " more, so replace the probe with a longer one";
    case sim::TrimVerdict::Shallow:
        return "no cut: the measured best match is only "
               + decimals(input.measured.s11Db, 1, separator)
               + " dB, shallower than -10 dB; the probe's distance from the closed end or the "
                 "connector is the problem, not its length";
    case sim::TrimVerdict::MeasuredAtEnd:
        return "no cut: the measured best match at " + mhz(input.measured.frequency)
               + " lies at the end of the measurement, and may lie beyond it; measure over a "
                 "wider range";
    case sim::TrimVerdict::SimulatedAtEnd:
        return "no cut: a simulated best match lies at the end of its range, so how it moves "
               "with the probe is unknown; give a wider --range";
    case sim::TrimVerdict::NoTrend:
        break;
    }
    return "no cut: the simulations do not show the best match falling as the probe grows, so "
           "the model gives no rate to cut by";
}

bool simulatedTrim(const sim::Trim &trim)
{
    return trim.verdict != sim::TrimVerdict::Shallow
           && trim.verdict != sim::TrimVerdict::MeasuredAtEnd;
}

} // namespace cli
