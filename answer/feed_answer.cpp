/*
 * Works out what a feed does on a dish and puts the trim's result and the measurement's range into
 * words for the output formats. A run's cuts become a pattern, which goes either onto a given dish
 * for a full report or, without one, to a search for its best prime-focus f/D. The trim's
 * sentences are all built from one TrimAnswer, the verdict choosing the wording and the caller's
 * separator going into the numbers. Nothing is kept between calls. A pattern that does not serve
 * ends in an exception from feedOnDish, but in an empty result from feedBest.
 */
#include "feed_answer.h"

#include "text_layout.h"

#include "fit.h"
#include "number_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace answer {

FeedOnDish feedOnDish(const std::optional<DishChoice> &dish,
                      const CanShadow &can,
                      const dish::FeedPattern &pattern,
                      std::optional<std::complex<double>> s11)
{
    // Throws whenever it is called, so the code after each check runs only with an empty list of
    // problems.
    const auto notServing = [](const std::vector<std::string> &problems) {
        throw DishNotServed("the pattern does not serve this dish: " + problemsJoined(problems));
    };
    // The pattern is checked as it came, before it is converted to dBi; the second check, further
    // down, takes the converted one together with the dish.
    if (const std::vector<std::string> problems = dish::patternProblems(pattern); !problems.empty())
        notServing(problems);
    FeedOnDish feed;
    feed.pattern = dish::inDirectivity(pattern);
    // Without a dish the can's size and S11 go unused, the report stays empty and
    // phaseCentreOverDish stays false, which tells the outputs that the phase centre is over the
    // -10 dB beam.
    if (!dish) {
        feed.phaseCentre = dish::phaseCentreAtTenDb(feed.pattern);
        feed.best = dish::bestPrimeFocus(feed.pattern);
        return feed;
    }
    dish::Options options;
    options.s11 = s11;
    options.feedDiameter = can.outside;
    options.feedLength = can.length;
    // Checked with the same pattern, dish and options that the report is then made from, so a
    // change to one call belongs in the other too.
    const std::vector<std::string> problems = dish::analysisProblems(feed.pattern,
                                                                     dish->built,
                                                                     options);
    if (!problems.empty())
        notServing(problems);
    feed.report = DishReport{dish::report(feed.pattern, dish->built, options), dish->offset};
    // Taken from the report, not computed anew, so that the feed's phase centre and the dish's
    // figures agree; the flag below must change with it.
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
    // Added last and only with a shadow, so the list has four or five entries and callers must not
    // count on a fixed size.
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
    // The empty pattern of a run without far-field cuts is caught first. Other problems give no
    // value here instead of an exception, since the best f/D is an extra to the answer.
    if (pattern.theta.empty() || !dish::patternProblems(pattern).empty())
        return std::nullopt;
    return dish::bestPrimeFocus(pattern);
}

std::string matchedWhere(const sim::TrimInput &input, std::string_view separator)
{
    // An exact comparison is meant: a single frequency is given as a band with two equal edges.
    if (input.band.lower == input.band.upper)
        return "at " + megahertz(input.band.lower, separator);
    return "over " + decimals(input.band.lower, 0, separator) + " to "
           + megahertz(input.band.upper, separator);
}

// The two verdicts that come with a new probe length; trimOutcome relies on this to choose between
// the proposed probe's figure and the present match.
bool proposesProbe(const sim::Trim &trim)
{
    return trim.verdict == sim::TrimVerdict::Cut || trim.verdict == sim::TrimVerdict::Lengthen;
}

std::string trimAdvice(const sim::TrimAnswer &answer, std::string_view separator)
{
    const sim::Trim &trim = answer.trim;
    const sim::TrimInput &input = answer.input;
    const auto mm = [&](double value) { return decimals(value, 1, separator) + " mm"; };
    const auto db = [&](double value) { return decimals(value, 1, separator) + " dB"; };
    const std::string where = matchedWhere(input, separator);
    // Every case but NoFit returns its own sentence; NoFit breaks out to the sentence after the
    // switch. A new verdict without a case would also end there and be told as a failed fit.
    switch (trim.verdict) {
    case sim::TrimVerdict::Cut:
        // A limited cut gives one of two reasons: the best lies past the runs, or the
        // quarter-of-the-probe limit held it back. A plain one reads "cut 2.0 mm off the probe,
        // 30.0 mm to 28.0 mm".
        return "cut " + mm(trim.cut) + " off the probe, " + mm(input.probeLength) + " to "
               + mm(trim.newProbeLength)
               + (trim.limited ? trim.beyondRuns ? "; the best lies further than the runs reach"
                                                 : "; the change asks for " + mm(trim.change)
                                                           + ", but no cut takes more than a "
                                                             "quarter of the probe at once"
                               : "")
               + (trim.measureAgain ? "; measure again after this cut, and cut the rest in steps"
                                    : "");
    case sim::TrimVerdict::Lengthen:
        // The proposed probe's own figure is preferred; bestDb stands in where there is none.
        return "no cut: a probe " + mm(trim.lengthening) + (trim.limited ? " or more" : "")
               + " longer, " + mm(trim.newProbeLength) + ", matches better " + where + " ("
               + db(trim.proposedDb.value_or(trim.bestDb)) + " against " + db(trim.measuredDb)
               + " now), and a wire cannot grow: replace the probe with a longer one";
    case sim::TrimVerdict::AtBest:
        if (trim.bestAtGivenDistanceDb)
            return "no cut: within 0.3 dB of the best at the distance the fit finds; at the "
                   "distance given, "
                   + mm(input.probeDistance) + " from the closed end, the can gives "
                   + db(*trim.bestAtGivenDistanceDb) + " " + where;
        return "no cut: within 0.3 dB of the best this can gives";
    case sim::TrimVerdict::WithinResolution:
        return "no cut: the best probe lies within 0.1 mm of this one";
    case sim::TrimVerdict::BelowNoise:
        return "no cut: a change of " + mm(std::abs(trim.change))
               + " moves S11 less than the model's own noise";
    case sim::TrimVerdict::NotWorthNewProbe:
        // Lower dB is the better match, so the gain is measured minus proposed: -12.0 against
        // -12.4 gives 0.4 dB better.
        return "no cut: a probe " + mm(trim.lengthening) + " longer would match only "
               + db(trim.measuredDb - trim.proposedDb.value_or(trim.bestDb)) + " better " + where
               + ", not worth a new probe";
    case sim::TrimVerdict::NoBetter:
        return "no cut: the probe the fit proposes simulates no better " + where + ", "
               + db(trim.proposedDb.value_or(trim.measuredDb)) + " against " + db(trim.measuredDb)
               + " now";
    case sim::TrimVerdict::NoFit:
        break;
    }
    return "no cut: no feed near the one given fits the measurement ("
           + decimals(trim.fit.misfit, 3, separator)
           + " rms in S11): check the can's sizes, the probe as built and the calibration";
}

std::string trimBlame(const sim::TrimAnswer &answer, std::string_view separator)
{
    const sim::TrimFit &fit = answer.trim.fit;
    const sim::TrimInput &input = answer.input;
    const auto mm = [&](double value) { return decimals(value, 1, separator) + " mm"; };
    // Fitted minus built: negative means that the feed behaves as if its probe were shorter than
    // the one built.
    const double length = fit.probeLength - input.probeLength;
    // Below 0.05 mm the difference would print as "0.0 mm", so it is said in words: 29.96 against
    // 30.00 is "as long as built", 29.90 is "0.1 mm shorter".
    const std::string lengthSaid = std::abs(length) < 0.05
                                           ? std::string("as long as built")
                                           : mm(std::abs(length))
                                                     + (length < 0.0 ? " shorter" : " longer")
                                                     + " than built";
    if (fit.distanceBlamed) {
        // Signed like the length: fitted 24.0 against given 26.0 is -2.0, told as "2.0 mm nearer
        // the closed end".
        const double distance = fit.probeDistance - input.probeDistance;
        return "the fit blames the distance: the feed measures as the model's with the probe "
               + mm(std::abs(distance))
               + (distance < 0.0 ? " nearer the closed end" : " further from the closed end")
               + " than given, " + mm(fit.probeDistance) + " ("
               + decimals(fit.distanceLower, 1, separator) + " to " + mm(fit.distanceUpper)
               + " fit as well), and " + lengthSaid;
    }
    // The closing words keep apart a distance that the fit could tell and one that it had to take
    // as given.
    return "the fit blames the length: the feed measures as the model's with the probe "
           + lengthSaid + ", " + mm(fit.probeLength) + ", "
           + (fit.distanceTold ? "at the distance given" : "its distance taken as given");
}

std::string trimFitBasis(const sim::TrimAnswer &answer, std::string_view separator)
{
    const sim::TrimFit &fit = answer.trim.fit;
    std::string text = std::string(fit.magnitudeOnly ? "|S11|" : "complex S11") + " over "
                       + decimals(fit.overlap.lower, 0, separator) + " to "
                       + decimals(fit.overlap.upper, 0, separator) + " MHz, "
                       + decimals(fit.misfit, 3, separator) + " rms from the measurement; the "
                       + "model's noise " + decimals(fit.noise, 3, separator);
    if (fit.line) {
        // Solid polyethylene's velocity factor, the commonest cable's.
        constexpr double kCableVelocity = 0.66;
        // The same line told twice, by its electrical length and as real cable, which is shorter:
        // 100 mm becomes 66 mm. The factor is also spelled out in the sentence, so the constant
        // and the words must change together.
        text += "; the measured impedance is the simulated one turned as by a line of "
                + decimals(*fit.line, 0, separator) + " mm ("
                + decimals(*fit.line * kCableVelocity, 0, separator)
                + " mm of cable of velocity factor 0.66) between the calibration and the "
                  "connector";
    }
    if (fit.smallOverlap)
        text += "; the measurement overlaps little of the simulated range, too little to tell "
                "the distance";
    return text;
}

std::optional<TrimOutcome> trimOutcome(const sim::TrimAnswer &answer, std::string_view separator)
{
    const sim::Trim &trim = answer.trim;
    if (trim.verdict == sim::TrimVerdict::NoFit)
        return std::nullopt;
    const auto db = [&](double value) { return decimals(value, 1, separator) + " dB"; };
    const std::string where = matchedWhere(answer.input, separator);
    // Both conditions count: a cut or a longer probe without a figure of its own falls through to
    // the present match and the best at the fitted distance.
    if (proposesProbe(trim) && trim.proposedDb)
        return TrimOutcome{trim.verdict == sim::TrimVerdict::Cut ? "after the cut" : "with it",
                           db(*trim.proposedDb) + " " + where + ", from " + db(trim.measuredDb)
                                   + " measured: the proposed probe's run, with what the "
                                     "measurement differs from the model"};
    return TrimOutcome{"match",
                       db(trim.measuredDb) + " " + where + "; the best at the fitted distance "
                               + db(trim.bestDb)};
}

std::string tooFewFrequencies(std::string_view file, std::size_t points, std::string_view why)
{
    // Only exactly 1 takes the singular; 0 reads "0 frequencies".
    return std::string(file) + ": " + std::to_string(points)
           + (points == 1 ? " frequency: " : " frequencies: ") + std::string(why)
           + "; measure over more frequencies";
}

RangeCheck checkMeasuredRange(std::string_view file,
                              const rf::Measurement &measurement,
                              const sim::Range &range,
                              std::string_view separator)
{
    const std::vector<rf::S11Point> &points = measurement.s11;
    // Nothing to judge, so neither refusal nor notice; the front() and back() below need at least
    // one point.
    if (points.empty())
        return {};
    // The file's numbers are shown unrounded, because a wrong unit shows in them: 2.44 would read
    // as "2" without decimals.
    const auto shortest = [&](double value) {
        std::string text;
        calc::text::appendShortest(text, value, separator);
        return text;
    };
    const std::string simulated = "the simulated range, " + decimals(range.lower, 0, separator)
                                  + " to " + decimals(range.upper, 0, separator) + " MHz";
    const std::string read = "its frequencies, " + shortest(points.front().frequency) + " to "
                             + shortest(points.back().frequency) + " MHz as read ("
                             + measurement.form + ")";
    const std::string named = std::string(file) + ": ";
    // Asked before the overlap, so that a wrong unit is named as the cause instead of a bare "do
    // not overlap".
    if (const auto shift = rf::misreadUnit(points, range.lower, range.upper)) {
        const std::array<std::string_view, 3> factors{"a thousand", "a million", "a billion"};
        // The shift is a power of ten in steps of three: 3, 6 and 9 give indices 0, 1 and 2, and
        // at() throws for anything beyond. Numbers of 2.44 against a range around 2440 are "a
        // thousand times below".
        return {named + read + ", lie "
                        + std::string(factors.at(static_cast<std::size_t>(std::abs(*shift) / 3 - 1)))
                        + " times " + (*shift > 0 ? "below " : "above ") + simulated
                        + ": the file's frequency unit is not the one its numbers are in",
                std::nullopt};
    }
    // The first and last points are taken as the lowest and highest frequency, so the points must
    // be in ascending order.
    const bool meet = points.back().frequency >= range.lower
                      && points.front().frequency <= range.upper;
    const bool inside = std::any_of(points.begin(), points.end(), [&](const rf::S11Point &point) {
        return point.frequency >= range.lower && point.frequency <= range.upper;
    });
    // Spans can cross without sharing a point: 2000 and 3000 MHz around a range of 2400 to 2484
    // "have no point within" it, while a file from 3000 up does "not overlap".
    if (!inside)
        return {named + read + (meet ? ", have no point within " : ", do not overlap ") + simulated,
                std::nullopt};
    // The shared stretch, measured against the simulated range's width and not the file's: 2900 to
    // 3500 MHz on a range of 2000 to 3000 shares 100 of 1000. A small share still passes, with a
    // notice only.
    const double lower = std::max(range.lower, points.front().frequency);
    const double upper = std::min(range.upper, points.back().frequency);
    if (upper - lower < rf::kSmallOverlap * (range.upper - range.lower))
        return {std::nullopt,
                named + "it overlaps " + simulated + ", only from " + decimals(lower, 0, separator)
                        + " to " + decimals(upper, 0, separator)
                        + " MHz: its comparison, and a trim, have little to go on"};
    return {};
}

} // namespace answer
