// The feed on the dish: where it aims, where its phase centre goes, and the aperture's figures.
#include "dish.h"

#include "aperture.h"
#include "feed_table.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace dish {

using detail::FeedFrame;
using detail::FeedTable;
using detail::kDegree;
using detail::numberText;

namespace {

// The edges in the plane of symmetry, as angles (radians) from the axis seen from the focus.
struct Edges
{
    // Signed: for a prime-focus dish, lower is the negative of upper. Both are measured from the
    // paraboloid's axis, not from the feed's.
    double lower;
    double upper;
};

Edges edges(const Dish &dish)
{
    // On the paraboloid z = y²/4f, a point at height y is seen from the focus at an angle t with
    // tan(t/2) = y/2f. A prime-focus dish 600 mm wide with f = 240 mm has edges at
    // ±2·atan(300/480), about ±64 degrees.
    return {2.0 * std::atan((dish.offset - dish.width / 2.0) / (2.0 * dish.focal)),
            2.0 * std::atan((dish.offset + dish.width / 2.0) / (2.0 * dish.focal))};
}

// The feed's illumination of the paraboloid's point over (x, y), in dB with the spreading loss,
// on an arbitrary common reference.
double illumination(const FeedTable &table, const FeedFrame &frame, double x, double y)
{
    const FeedFrame::Direction d = frame.direction(x, y);
    // Rounding can put the cosine just outside ±1, where acos gives NaN, hence the clamp.
    const detail::ModelField field = table.at(std::acos(std::clamp(d.axial, -1.0, 1.0)));
    // Dividing the amplitude by the distance is the spreading loss: twice the distance costs 6 dB.
    // The floor keeps the logarithm finite where the pattern has a null. Only differences between
    // two results mean anything.
    return 20.0 * std::log10(std::max(std::abs(detail::coPolar(field, d)), 1e-300) / d.distance);
}

// The aim (radians) at which the feed lights the lower and upper edges alike; a prime-focus dish
// is lit alike on its axis. Where the pattern gives no such aim between the edges, the cone's
// axis.
double balancedAim(const FeedTable &table, const Dish &dish, EPlane ePlane)
{
    if (dish.offset == 0.0)
        return 0.0;
    const Edges e = edges(dish);
    const double lowerY = dish.offset - dish.width / 2.0;
    const double upperY = dish.offset + dish.width / 2.0;
    // Positive while the lower edge is the brighter one. Turning the aim from the lower edge
    // towards the upper should take it from positive to negative.
    const auto imbalance = [&](double aim) {
        const FeedFrame frame(dish.focal, aim, ePlane);
        return illumination(table, frame, 0.0, lowerY) - illumination(table, frame, 0.0, upperY);
    };
    double low = e.lower;
    double high = e.upper;
    // Bisection needs the sign change between the ends. The negated comparisons also send NaN to
    // the fallback.
    if (!(imbalance(low) > 0.0) || !(imbalance(high) < 0.0))
        return 0.5 * (e.lower + e.upper);
    // The root stays between low, where the imbalance is positive, and high, where it is not.
    // Sixty halvings shrink the interval by 2^60, past what a double can resolve at ordinary
    // angles.
    for (int iteration = 0; iteration < 60; ++iteration) {
        const double middle = 0.5 * (low + high);
        (imbalance(middle) > 0.0 ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

// One dish's result in radians, for the callers to convert. While covered is false, the efficiency
// and the phase centre are still defaults and must not be read.
struct Evaluation
{
    Efficiency efficiency;
    double aim = 0.0;           // radians
    double feedHalfAngle = 0.0; // radians
    std::optional<PhaseCentre> phaseCentre;
    bool covered = false;
};

// The common path of the single analysis, the curve and its refinement. It expects input that has
// passed inputProblems; samples may be null when the caller needs no beamwidths.
Evaluation evaluate(const FeedTable &table,
                    const FeedPattern &pattern,
                    const Dish &dish,
                    const Options &options,
                    std::vector<detail::ApertureSample> *samples)
{
    Evaluation evaluation;
    const Edges e = edges(dish);
    evaluation.aim = balancedAim(table, dish, options.ePlane);
    // The farther edge decides. With edges at 0 and 80 degrees and the aim at 42, the half angle
    // is 42, not 38.
    evaluation.feedHalfAngle = std::max(evaluation.aim - e.lower, e.upper - evaluation.aim);
    // The slack in radians lets a pattern that ends exactly at the rim pass despite rounding.
    // analysisProblems uses the same slack, and the two must agree.
    evaluation.covered = evaluation.feedHalfAngle <= table.lastAngle() + 1e-9;
    if (!evaluation.covered)
        return evaluation;
    const double k = detail::wavenumber(pattern.frequency);
    if (pattern.hasPhase)
        evaluation.phaseCentre = table.phaseCentre(evaluation.feedHalfAngle,
                                                   evaluation.feedHalfAngle,
                                                   k);
    const FeedFrame frame(dish.focal, evaluation.aim, options.ePlane);
    detail::Placement placement;
    placement.radius = dish.width / 2.0;
    placement.centre = dish.offset;
    // A pattern without phase gives no phase centre, so the feed is then left unshifted.
    placement.shift = evaluation.phaseCentre ? evaluation.phaseCentre->both : 0.0;
    // The feed's blockage is counted only for a dish with no offset.
    placement.blockRadius = dish.offset == 0.0 ? options.feedDiameter / 2.0 : 0.0;
    placement.wavenumber = k;
    evaluation.efficiency = detail::integrate(table, frame, placement, samples);
    // The share of power not reflected, 1 - |S11|²: |S11| = 0.1 gives 0.99. It is set after
    // integrate, whose result replaces the whole structure.
    evaluation.efficiency.mismatch = std::max(0.0, 1.0 - std::norm(options.s11));
    return evaluation;
}

void checkDish(const Dish &dish, std::vector<std::string> &problems)
{
    // Written as !(x > 0) so that NaN is refused too. The offset may have either sign but must be
    // finite.
    if (!(dish.focal > 0.0) || !(dish.width > 0.0) || !std::isfinite(dish.focal)
        || !std::isfinite(dish.width) || !std::isfinite(dish.offset))
        problems.push_back("the dish has no shape: its focal length and width are lengths above "
                           "0 mm");
}

CurvePoint curvePoint(double fOverD, const Evaluation &evaluation)
{
    return {fOverD,
            evaluation.efficiency,
            evaluation.phaseCentre ? evaluation.phaseCentre->both : 0.0};
}

// Only the focal length changes along the curve; width and offset stay. The family's own focal
// length is ignored here, though inputProblems still requires it to be valid.
Dish withFOverD(const Dish &family, double fOverD)
{
    return {fOverD * family.width, family.width, family.offset};
}

// What the pattern, the dish and the options have wrong on their own.
std::vector<std::string> inputProblems(const FeedPattern &pattern,
                                       const Dish &dish,
                                       const Options &options)
{
    std::vector<std::string> problems = patternProblems(pattern);
    checkDish(dish, problems);
    // The diameter is checked for offset dishes too, although evaluate ignores it there.
    if (!(options.feedDiameter >= 0.0) || !(options.feedDiameter < dish.width))
        problems.push_back("the can's outside diameter, " + numberText(options.feedDiameter)
                           + " mm, does not fit the dish: it lies from 0 to below the dish's "
                           + numberText(dish.width) + " mm");
    if (!(std::abs(options.s11) <= 1.0))
        problems.push_back("|S11|, " + numberText(std::abs(options.s11))
                           + ", is above 1: a passive feed reflects at most what it is given");
    return problems;
}

// Only the first problem reaches the exception, so the order in which the checks append decides
// the message.
void requireNoProblems(const std::vector<std::string> &problems)
{
    if (!problems.empty())
        throw std::invalid_argument(problems.front());
}

} // namespace

std::vector<std::string> analysisProblems(const FeedPattern &pattern,
                                          const Dish &dish,
                                          const Options &options)
{
    std::vector<std::string> problems = inputProblems(pattern, dish, options);
    // The table and the aim are worked out only from input that passed the checks above.
    if (!problems.empty())
        return problems;
    const FeedTable table(pattern);
    const Edges e = edges(dish);
    const double aim = balancedAim(table, dish, options.ePlane);
    const double needed = std::max(aim - e.lower, e.upper - aim);
    if (needed > table.lastAngle() + 1e-9)
        problems.push_back("the pattern's angles end at " + numberText(pattern.theta.back())
                           + " degrees, and the dish's rim lies up to "
                           + numberText(needed / kDegree)
                           + " degrees from the feed's axis: the pattern must reach that far");
    return problems;
}

DishResult analyseDish(const FeedPattern &pattern, const Dish &dish, const Options &options)
{
    // This includes the rim check, so the evaluation below is covered and its figures are filled
    // in.
    requireNoProblems(analysisProblems(pattern, dish, options));
    const FeedTable table(pattern);
    std::vector<detail::ApertureSample> samples;
    const Evaluation evaluation = evaluate(table, pattern, dish, options, &samples);

    DishResult result;
    result.figures = dishFigures(dish);
    result.efficiency = evaluation.efficiency;
    const double lambda = detail::wavelength(pattern.frequency);
    const double k = detail::wavenumber(pattern.frequency);
    // The gain of a uniformly lit circular aperture, (πD/λ)². With D = 24λ it is about 5685, or
    // 37.5 dBi; a total efficiency of 0.6 brings it to 35.3 dBi.
    const double areaGain = (detail::kPi * dish.width / lambda)
                            * (detail::kPi * dish.width / lambda);
    result.gainDbi = 10.0 * std::log10(evaluation.efficiency.total() * areaGain);
    // Both cuts reuse the samples of the one integration. The angle π/2 is the cut along y, the
    // direction of the offset, and 0 the cut along x.
    result.beamwidthAlongHeight = detail::halfPowerWidth(samples, k, detail::kPi / 2.0, dish.width);
    result.beamwidthAcrossHeight = detail::halfPowerWidth(samples, k, 0.0, dish.width);
    result.aimAngle = evaluation.aim / kDegree;
    result.feedHalfAngle = evaluation.feedHalfAngle / kDegree;
    result.phaseCentre = evaluation.phaseCentre;

    // The point the feed's axis meets on the dish, and the edges, in the plane of symmetry.
    const double f = dish.focal;
    // The parabola's polar form about its focus. For f = 300 mm and an aim of 60 degrees, reach is
    // 400, aimY 346.4 and aimZ 100, which agrees with y²/4f.
    const double reach = 2.0 * f / (1.0 + std::cos(evaluation.aim));
    const double aimY = reach * std::sin(evaluation.aim);
    const double aimZ = f - reach * std::cos(evaluation.aim);
    const double lowerY = dish.offset - dish.width / 2.0;
    const double upperY = dish.offset + dish.width / 2.0;
    // A straight-line distance between two points of the surface, not a length along the curve.
    const auto fromAim = [&](double y) { return std::hypot(y - aimY, y * y / (4.0 * f) - aimZ); };
    result.aimFromLowerEdge = fromAim(lowerY);
    result.aimFromUpperEdge = fromAim(upperY);

    const FeedFrame frame(f, evaluation.aim, options.ePlane);
    // Subtracting the level at the aimed point cancels illumination's arbitrary reference, so the
    // edge figures are in dB relative to that point.
    const double aimed = illumination(table, frame, 0.0, aimY);
    result.edge.lower = illumination(table, frame, 0.0, lowerY) - aimed;
    result.edge.upper = illumination(table, frame, 0.0, upperY) - aimed;
    result.edge.side = illumination(table, frame, dish.width / 2.0, dish.offset) - aimed;
    return result;
}

std::vector<CurvePoint> efficiencyCurve(const FeedPattern &pattern,
                                        const Dish &family,
                                        const Options &options)
{
    // Coverage is not demanded here, since it varies with f/D: a prime-focus dish needs 90 degrees
    // at 0.25 but about 53 at 0.5.
    requireNoProblems(inputProblems(pattern, family, options));
    const FeedTable table(pattern);
    std::vector<CurvePoint> curve;
    curve.reserve(kCurveToHundredths - kCurveFromHundredths + 1);
    for (int hundredths = kCurveFromHundredths; hundredths <= kCurveToHundredths; ++hundredths) {
        // Counting in whole hundredths keeps a step's rounding error from building up along the
        // curve.
        const double fOverD = hundredths / 100.0;
        const Evaluation evaluation = evaluate(table,
                                               pattern,
                                               withFOverD(family, fOverD),
                                               options,
                                               nullptr);
        // Dishes the pattern does not reach are left out, so the curve can start late or be empty.
        if (evaluation.covered)
            curve.push_back(curvePoint(fOverD, evaluation));
    }
    return curve;
}

// The curve must come from efficiencyCurve with the same pattern, family and options, since the
// refined point is compared with its values.
std::optional<CurvePoint> bestPoint(const FeedPattern &pattern,
                                    const Dish &family,
                                    const Options &options,
                                    const std::vector<CurvePoint> &curve)
{
    requireNoProblems(inputProblems(pattern, family, options));
    if (curve.empty())
        return std::nullopt;
    const auto best = std::max_element(curve.begin(), curve.end(), [](auto &a, auto &b) {
        return a.efficiency.total() < b.efficiency.total();
    });
    // A maximum at either end has a neighbour on one side only, so no parabola can be fitted.
    if (best == curve.begin() || best + 1 == curve.end())
        return *best;
    const double left = (best - 1)->efficiency.total();
    const double middle = best->efficiency.total();
    const double right = (best + 1)->efficiency.total();
    const double curvature = left - 2.0 * middle + right;
    // Three equal values give zero curvature, which would divide by zero below.
    if (!(curvature < 0.0))
        return *best;
    const double spacing = best->fOverD - (best - 1)->fOverD;
    // The vertex of the parabola through the three points, taken as equally spaced. Efficiencies
    // 0.70, 0.74 and 0.72 give a curvature of -0.06 and move the best f/D up by a sixth of the
    // spacing. As the middle is the highest, the move is at most half a spacing.
    const double fOverD = best->fOverD + 0.5 * spacing * (left - right) / curvature;
    const FeedTable table(pattern);
    const Evaluation evaluation = evaluate(table,
                                           pattern,
                                           withFOverD(family, fOverD),
                                           options,
                                           nullptr);
    // The vertex is only an estimate, so it is evaluated in full and dropped if it falls below the
    // sampled best.
    if (!evaluation.covered || evaluation.efficiency.total() < middle)
        return *best;
    return curvePoint(fOverD, evaluation);
}

} // namespace dish
