// The feed on the dish: where it aims, where its phase centre goes, and the aperture's figures.
#include "dish.h"

#include "analysis.h"
#include "aperture.h"
#include "feed_table.h"

#include <algorithm>
#include <array>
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
    // Signed angles: an edge below the axis is negative, so a prime-focus dish has lower = -upper.
    double lower;
    double upper;

    // The middle direction between the edges, and next to it half the angle between them. Aiming
    // at cone() makes reach() as small as it can be, namely half().
    double cone() const { return 0.5 * (lower + upper); }
    double half() const { return 0.5 * (upper - lower); }
    // The largest angle from an axis at the aim to the rim.
    double reach(double aim) const { return std::max(aim - lower, upper - aim); }
};

// A point at height y on a paraboloid of focal length f is seen from the focus at 2 atan(y / 2f).
// Width 1000, focal length 250 and no offset give 2 atan(500 / 500) = 90 degrees, so the edges lie
// at -90 and 90. The focal length must not be zero.
Edges edges(const Dish &dish)
{
    return {2.0 * std::atan((dish.offset - dish.width / 2.0) / (2.0 * dish.focal)),
            2.0 * std::atan((dish.offset + dish.width / 2.0) / (2.0 * dish.focal))};
}

// The feed's illumination of the paraboloid's point over (x, y), in dB with the spreading loss,
// on an arbitrary common reference.
double illumination(const FeedTable &table, const FeedFrame &frame, double x, double y)
{
    // Only differences between two results mean anything. The clamp guards acos against a cosine
    // that rounding has pushed past 1, and the floor of 1e-300 keeps the logarithm finite where
    // the field is zero. Dividing the amplitude by the distance is the spreading loss.
    const FeedFrame::Direction d = frame.direction(x, y);
    const detail::ModelField field = table.at(std::acos(std::clamp(d.axial, -1.0, 1.0)));
    return 20.0 * std::log10(std::max(std::abs(detail::coPolar(field, d)), 1e-300) / d.distance);
}

// The aims (radians) at which the pattern reaches the whole rim; none where it reaches no aim's.
struct AimRange
{
    // Low above high encodes an empty range; a range of one aim, low equal to high, still counts.
    double low;
    double high;
    bool any() const { return high >= low; }
};

// An aim works if neither edge lies further from it than the pattern's last angle, and it stays
// between the edges. Edges at 0 and 80 degrees with a pattern to 60 give 20 to 60; a pattern to 30
// would give 50 to 30, which is empty.
AimRange aimRange(const FeedTable &table, const Edges &e)
{
    // The slack keeps rounding from refusing a pattern that ends exactly at the rim.
    const double last = table.lastAngle() + 1e-9;
    return {std::max(e.lower, e.upper - last), std::min(e.upper, e.lower + last)};
}

// Gathers what integrate() needs besides the feed's direction, halving the diameters of dish and
// feed to radii. The shift is the phase centre's position, zero where the pattern has no phase.
detail::Placement placement(const Dish &dish,
                            const Options &options,
                            double shift,
                            double wavenumber)
{
    detail::Placement placement;
    placement.radius = dish.width / 2.0;
    placement.centre = dish.offset;
    placement.shift = shift;
    placement.shadow = {options.feedDiameter / 2.0, options.feedLength};
    placement.wavenumber = wavenumber;
    return placement;
}

// The aim of highest efficiency within the range, the phase centre held where it sits for the
// cone's axis. The efficiency is smooth in the aim and flat about its best, where a tenth of a
// degree costs nothing a builder could measure: successive parabolas through three aims that
// bracket the best, from a guess or from the best of a scan where there is none.
class AimSearch
{
public:
    // The table, dish and options are kept by reference and must outlive the search; the pattern
    // and the edges are used just here.
    AimSearch(const FeedTable &table,
              const FeedPattern &pattern,
              const Dish &dish,
              const Options &options,
              const Edges &e,
              const AimRange &range)
        : m_table(table)
        , m_dish(dish)
        , m_options(options)
        , m_range(range)
    {
        const double k = detail::wavenumber(pattern.frequency);
        double shift = 0.0;
        // Taken for the cone's half-angle and not for each aim tried, so that the placement, and
        // with it the grid, is the same for the whole search.
        if (pattern.hasPhase)
            shift = table.phaseCentre(e.half(), e.half(), k).both;
        m_placement = placement(dish, options, shift, k);
        // Built last because it depends on the placement, which is why the member is an optional.
        m_grid.emplace(dish.focal, m_placement, detail::Precision::Search);
    }

    // From the best of a scan over the range.
    double scanned() const
    {
        // Eight intervals, nine aims, both ends included: a range from 20 to 60 degrees is sampled
        // every 5.
        constexpr int kScan = 8;
        const double spacing = (m_range.high - m_range.low) / kScan;
        std::array<Aim, kScan + 1> scan{};
        std::size_t best = 0;
        for (std::size_t i = 0; i < scan.size(); ++i) {
            scan[i] = at(m_range.low + static_cast<double>(i) * spacing);
            if (scan[i].value > scan[best].value)
                best = i;
        }
        // At an end of the range the best has a neighbour on one side only, so there is no bracket
        // to refine. The climb starts there instead, with a quarter of the scan's spacing.
        if (best == 0 || best == kScan)
            return from(scan[best].aim, 0.25 * spacing);
        return refine(scan[best - 1], scan[best], scan[best + 1]);
    }

    // From a guess, a step either side of it, going uphill until the best is bracketed.
    double from(double guess, double step) const
    {
        // Clamped, so a guess outside the range starts at its nearer end. There one side coincides
        // with the middle, which the tests on the aims below take into account.
        Aim middle = at(clamp(guess));
        Aim left = at(clamp(middle.aim - step));
        Aim right = at(clamp(middle.aim + step));
        for (int round = 0; round < 40; ++round) {
            // Moves towards the higher side, the left one on a tie. The three points shift along
            // by one, so a move costs a single new integration, and the step doubles to reach a
            // distant best in few rounds.
            if (left.value > middle.value && left.value >= right.value && left.aim < middle.aim) {
                right = middle;
                middle = left;
                step *= 2.0;
                left = at(clamp(middle.aim - step));
            } else if (right.value > middle.value && right.aim > middle.aim) {
                left = middle;
                middle = right;
                step *= 2.0;
                right = at(clamp(middle.aim + step));
            } else {
                break;
            }
        }
        if (!(left.aim < middle.aim && middle.aim < right.aim))
            return middle.aim; // the best at an end of the range
        return refine(left, middle, right);
    }

private:
    // An aim in radians with the total efficiency found there, kept together so that no aim is
    // integrated twice.
    struct Aim
    {
        double aim = 0.0;
        double value = 0.0;
    };

    // Keeps the aims tried where the pattern covers the whole rim; outside, the table would be
    // asked for angles it does not have.
    double clamp(double aim) const { return std::clamp(aim, m_range.low, m_range.high); }

    // The costly step of the search: one integration over the shared grid. The callers therefore
    // pass results along instead of asking again.
    Aim at(double aim) const
    {
        const FeedFrame frame(m_dish.focal, aim, m_options.ePlane);
        return {aim,
                detail::integrate(m_table, frame, *m_grid, m_placement, nullptr).efficiency.total()};
    }

    // a < b < c with b the highest: the vertex of the parabola through them replaces the one it
    // can, until it moves by less than the tolerance.
    double refine(Aim a, Aim b, Aim c) const
    {
        // A hundredth of a degree, in radians like the aims.
        constexpr double kTolerance = 0.01 * kDegree;
        // Stops once the bracket is narrower than two tolerances, and after 20 rounds at the
        // latest.
        for (int round = 0; round < 20 && c.aim - a.aim > 2.0 * kTolerance; ++round) {
            // Parabola through three points. Aims 0, 1, 2 with values 1, 3, 2 give p = 1 and q =
            // -2, so the vertex lies at 1 + 1/6 = 1.17, on the side of the higher neighbour.
            const double p = (b.aim - a.aim) * (b.value - c.value);
            const double q = (b.aim - c.aim) * (b.value - a.value);
            // If p equals q the three values have no vertex; u then stays at b and the division by
            // zero is avoided.
            double u = b.aim;
            if (p != q)
                u = b.aim - 0.5 * ((b.aim - a.aim) * p - (b.aim - c.aim) * q) / (p - q);
            // A vertex outside the bracket or at its ends halves the wider side instead.
            if (!(u > a.aim + kTolerance && u < c.aim - kTolerance))
                u = b.aim - a.aim > c.aim - b.aim ? 0.5 * (a.aim + b.aim) : 0.5 * (b.aim + c.aim);
            // The vertex has settled, so it is returned without another integration.
            if (std::abs(u - b.aim) < kTolerance)
                return u;
            const Aim next = at(u);
            // Keeps b the highest of the three. A better aim becomes the middle and the old middle
            // closes the bracket behind it; a worse one becomes the end on its own side. With b at
            // 1 and a better u at 1.17, the bracket from 0 to 2 shrinks to 1 to 2.
            if (next.value > b.value) {
                (u < b.aim ? c : a) = b;
                b = next;
            } else {
                (u < b.aim ? a : c) = next;
            }
        }
        // The best aim actually evaluated.
        return b.aim;
    }

    const FeedTable &m_table;
    const Dish &m_dish;
    const Options &m_options;
    AimRange m_range;
    detail::Placement m_placement;
    // The same points of the dish for every aim tried.
    std::optional<detail::ApertureGrid> m_grid;
};

struct Evaluation
{
    // Like the phase centre, this holds a result only where covered is true; evaluateAt returns
    // before filling it otherwise.
    detail::Integral integral;
    double aim = 0.0;           // radians
    double feedHalfAngle = 0.0; // radians
    std::optional<PhaseCentre> phaseCentre;
    bool covered = false;
};

// The dish's figures at an aim of the range.
Evaluation evaluateAt(const FeedTable &table,
                      const FeedPattern &pattern,
                      const Dish &dish,
                      const Options &options,
                      double aim,
                      detail::Precision precision,
                      std::vector<detail::ApertureSample> *samples)
{
    // Checks coverage, places the feed by its phase centre for this aim, then integrates. Unlike
    // the search, it takes the phase centre over the half-angle this aim really needs. If samples
    // is not null, the integration is handed it to fill.
    Evaluation evaluation;
    evaluation.aim = aim;
    evaluation.feedHalfAngle = edges(dish).reach(aim);
    // The same slack as in aimRange, so that an aim at the very end of that range still counts as
    // covered.
    evaluation.covered = evaluation.feedHalfAngle <= table.lastAngle() + 1e-9;
    // Returns before the table is asked for angles past its end; the caller has to look at
    // covered.
    if (!evaluation.covered)
        return evaluation;
    const double k = detail::wavenumber(pattern.frequency);
    if (pattern.hasPhase)
        evaluation.phaseCentre = table.phaseCentre(evaluation.feedHalfAngle,
                                                   evaluation.feedHalfAngle,
                                                   k);
    const FeedFrame frame(dish.focal, aim, options.ePlane);
    evaluation.integral = detail::integrate(table,
                                            frame,
                                            placement(dish,
                                                      options,
                                                      evaluation.phaseCentre
                                                              ? evaluation.phaseCentre->both
                                                              : 0.0,
                                                      k),
                                            precision,
                                            samples);
    return evaluation;
}

// Where a prime-focus dish's feed aims, by symmetry, or the aim given: the searched one where it
// is none of these. A guess (as a share of the cone's half-angle off its axis) starts the search
// there.
double chosenAim(const FeedTable &table,
                 const FeedPattern &pattern,
                 const Dish &dish,
                 const Options &options,
                 std::optional<double> guess = std::nullopt)
{
    // A given aim wins over everything and is the one angle here in degrees; all returned aims are
    // in radians.
    if (options.aim)
        return *options.aim * kDegree;
    // A dish symmetric about its axis needs no search: the feed looks straight at the vertex.
    if (dish.offset == 0.0)
        return 0.0;
    const Edges e = edges(dish);
    const AimRange range = aimRange(table, e);
    // No aim covers the rim. The cone's axis comes closest, and evaluateAt then reports it as not
    // covered.
    if (!range.any())
        return e.cone();
    const AimSearch search(table, pattern, dish, options, e, range);
    // A range of one aim leaves nothing to search.
    if (!(range.high > range.low))
        return range.low;
    // Turns the share back into an angle: with the cone's axis at 40 degrees and a half-angle of
    // 30, a guess of 0.1 starts at 43 with steps of 1.5. This saves the nine integrations of the
    // scan.
    if (guess)
        return search.from(e.cone() + *guess * e.half(), 0.05 * e.half());
    return search.scanned();
}

void checkDish(const Dish &dish, std::vector<std::string> &problems)
{
    // The comparisons are negated so that NaN, which fails every comparison, is reported too.
    if (!(dish.focal > 0.0) || !(dish.width > 0.0) || !std::isfinite(dish.focal)
        || !std::isfinite(dish.width) || !std::isfinite(dish.offset))
        problems.push_back("the dish has no shape: its focal length and width are lengths above "
                           "0 mm");
}

// The phase centre is given as 0 where the pattern has no phase.
CurvePoint curvePoint(double fOverD, const Evaluation &evaluation)
{
    return {fOverD,
            evaluation.integral.efficiency,
            evaluation.phaseCentre ? evaluation.phaseCentre->both : 0.0};
}

// Changes the depth and keeps width and offset: 0.6 at a width of 1000 gives a focal length of
// 600. The family's own focal length is not used.
Dish withFOverD(const Dish &family, double fOverD)
{
    return {fOverD * family.width, family.width, family.offset};
}

// What the pattern, the dish and the options have wrong on their own.
std::vector<std::string> inputProblems(const FeedPattern &pattern,
                                       const Dish &dish,
                                       const Options &options)
{
    // Gathers all the problems instead of stopping at the first. The order matters to
    // requireNoProblems, which reports just the front one: pattern, then dish, then options.
    std::vector<std::string> problems = patternProblems(pattern);
    checkDish(dish, problems);
    // Zero is allowed and stands for no can in the way; a can as wide as the dish is not. The
    // negated tests also catch NaN.
    if (!(options.feedDiameter >= 0.0) || !(options.feedDiameter < dish.width))
        problems.push_back("the can's outside diameter, " + numberText(options.feedDiameter)
                           + " mm, does not fit the dish: it lies from 0 to below the dish's "
                           + numberText(dish.width) + " mm");
    if (!(options.feedLength >= 0.0) || !std::isfinite(options.feedLength))
        problems.push_back("the can's length, " + numberText(options.feedLength)
                           + " mm, is not a length of 0 mm or more");
    // An S11 of exactly 1, full reflection, still passes.
    if (options.s11 && !(std::abs(*options.s11) <= 1.0))
        problems.push_back("|S11|, " + numberText(std::abs(*options.s11))
                           + ", is above 1: a passive feed reflects at most what it is given");
    if (options.aim && !(std::abs(*options.aim) < 90.0))
        problems.push_back("the aim, " + numberText(*options.aim)
                           + " degrees, does not face the dish: it lies within 90 degrees of "
                             "the dish's axis");
    return problems;
}

// An exception carries one message, so the first problem is thrown and the rest are dropped.
void requireNoProblems(const std::vector<std::string> &problems)
{
    if (!problems.empty())
        throw std::invalid_argument(problems.front());
}

// The dish's reflection into the feed, and with the can's S11 the range it puts the match in.
Match matchOnDish(const FeedTable &table,
                  const FeedPattern &pattern,
                  const Dish &dish,
                  const FeedFrame &frame,
                  const Options &options)
{
    // The part of the dish that sends power straight back to the focus is the one facing it
    // squarely, the vertex. Its reflection is then combined with the can's own S11, if that is
    // given.
    Match match;
    // An offset dish may not contain the vertex: with a width of 1000 and an offset of 550 it
    // starts at 50. Such a dish leaves the reflection at its default.
    match.vertexOnDish = std::abs(dish.offset) < dish.width / 2.0;
    if (match.vertexOnDish) {
        const FeedFrame::Direction d = frame.direction(0.0, 0.0);
        const detail::ModelField field = table.at(std::acos(std::clamp(d.axial, -1.0, 1.0)));
        // With a and b the parts along and across the E plane, 2ab / (a² + b²) is the sine of
        // twice the angle around the axis. Straight on the axis that angle has no meaning and the
        // division would be by zero, so the sine is taken as 0.
        const double across = d.alongE * d.alongE + d.acrossE * d.acrossE;
        const double sin2phi = across > 0.0 ? 2.0 * d.alongE * d.acrossE / across : 0.0;
        const double power = std::norm(detail::coPolar(field, d)) + std::norm(field.x * sin2phi);
        // G = 4 pi power / P, and r = G lambda / (4 pi f).
        match.reflection = power / table.totalPower() * detail::wavelength(pattern.frequency)
                           / dish.focal;
    }
    if (options.s11) {
        const double can = std::abs(*options.s11);
        match.canS11 = can;
        // The phase between the two reflections is not known, so they may cancel or add. With 0.2
        // from the can and 0.05 from the dish, S11 lies from 0.15 to 0.25; the sum is capped at 1.
        match.s11 = {std::abs(can - match.reflection), std::min(can + match.reflection, 1.0)};
        match.canMismatch = 1.0 - can * can;
        // The order turns round: the largest S11 gives the least power accepted. For 0.15 to 0.25
        // the mismatch runs from 0.9375 to 0.9775.
        match.mismatch = {1.0 - match.s11.most * match.s11.most,
                          1.0 - match.s11.least * match.s11.least};
    }
    return match;
}

// Says how far the figures hang on a pattern that stops before 180 degrees: its level at the end
// relative to the axis, and efficiency and gain with the power beyond the end counted as lost.
std::optional<PatternEnd> patternEnd(const FeedTable &table,
                                     const FeedPattern &pattern,
                                     double efficiency,
                                     double gainDbi)
{
    // A pattern that reaches 180 degrees leaves nothing beyond it, so there is nothing to tell.
    if (!(pattern.theta.back() < 180.0))
        return std::nullopt;
    // Compares squared magnitudes, which is why the level below takes 10 and not 20 times the
    // logarithm.
    const auto strongest = [](std::complex<double> a, std::complex<double> b) {
        return std::max(std::norm(a), std::norm(b));
    };
    const double atEnd = strongest(pattern.ePlane.co.back(), pattern.hPlane.co.back());
    const double onAxis = strongest(pattern.ePlane.co.front(), pattern.hPlane.co.front());
    // If a further 5 parts of power lie beyond the end for 95 within, the share is 0.95: an
    // efficiency of 0.70 becomes 0.665 and the gain falls by 0.22 dB.
    const double share = table.totalPower() / (table.totalPower() + table.powerBeyond());
    return PatternEnd{pattern.theta.back(),
                      10.0 * std::log10(std::max(atEnd, 1e-300) / onAxis),
                      efficiency * share,
                      gainDbi + 10.0 * std::log10(share)};
}

// What analysisProblems adds to the inputs' own: the dish's size and the pattern's reach.
std::vector<std::string> reachProblems(const FeedPattern &pattern,
                                       const Dish &dish,
                                       const Options &options)
{
    // Needs inputs that inputProblems has passed: it divides by the focal length and reads the
    // pattern's last angle.
    std::vector<std::string> problems = sizeProblems(dish, pattern.frequency);
    const Edges e = edges(dish);
    // The rim's cone needs the pattern to reach its half-angle at the least, on its axis.
    const double needed = options.aim ? e.reach(*options.aim * kDegree)
                                      : (dish.offset == 0.0 ? e.upper : e.half());
    // Compared in radians with the slack used for coverage elsewhere. A prime-focus dish of width
    // 1000 and focal length 250 needs 90 degrees, so a pattern that ends at 80 is refused.
    if (needed > pattern.theta.back() * kDegree + 1e-9)
        problems.push_back("the pattern's angles end at " + numberText(pattern.theta.back())
                           + " degrees, and the dish's rim lies up to "
                           + numberText(needed / kDegree) + " degrees from the feed's axis"
                           + (options.aim ? " as it is aimed" : "")
                           + ": the pattern must reach that far");
    return problems;
}

} // namespace

std::vector<std::string> sizeProblems(const Dish &dish, double frequency)
{
    std::vector<std::string> problems;
    // Without a usable frequency or width the size in wavelengths has no meaning, so nothing is
    // reported from here.
    if (!(frequency > 0.0) || !std::isfinite(frequency) || !(dish.width > 0.0))
        return problems;
    const double lambda = detail::wavelength(frequency);
    const double wavelengths = dish.width / lambda;
    // Both limits are themselves allowed.
    if (wavelengths >= kLeastWavelengths && wavelengths <= kMostWavelengths)
        return problems;
    const auto mm = [](double value) { return numberText(std::round(value)) + " mm"; };
    // Millimetres to metres with one decimal: 12345 mm is rounded to 123 tenths and reads 12.3 m.
    const auto metres = [](double value) {
        return numberText(std::round(value / 100.0) / 10.0) + " m";
    };
    problems.push_back("the dish, " + numberText(dish.width) + " mm across, is "
                       + (wavelengths < kLeastWavelengths
                                  ? "smaller than " + numberText(kLeastWavelengths) + " wavelengths"
                                  : "larger than " + numberText(kMostWavelengths) + " wavelengths")
                       + " at " + numberText(frequency) + " MHz: the method holds for a dish from "
                       + mm(kLeastWavelengths * lambda) + " to " + metres(kMostWavelengths * lambda)
                       + " across at this frequency, " + numberText(kLeastWavelengths) + " to "
                       + numberText(kMostWavelengths) + " wavelengths");
    return problems;
}

namespace detail {

// Checks in two stages because the second relies on the first: the rim's angles cannot be worked
// out for a dish without a shape. Throws std::invalid_argument with the first problem found.
FeedTable checkedTable(const FeedPattern &pattern, const Dish &dish, const Options &options)
{
    requireNoProblems(inputProblems(pattern, dish, options));
    requireNoProblems(reachProblems(pattern, dish, options));
    return FeedTable(pattern);
}

// Fixes the aim, integrates on the full grid for the figures and on the curve's grid for the beam,
// then derives gain, edges and match from these. The table must have been built from this same
// pattern, and the inputs checked, as checkedTable does.
DishResult analyse(const FeedTable &table,
                   const FeedPattern &pattern,
                   const Dish &dish,
                   const Options &options)
{
    const double aim = chosenAim(table, pattern, dish, options);
    const Evaluation evaluation
            = evaluateAt(table, pattern, dish, options, aim, detail::Precision::Full, nullptr);
    // The beam's widths from the far field of the curve's grid: a seventh of the points, and
    // within 0.1 % of the full grid's.
    std::vector<detail::ApertureSample> samples;
    // Called for the samples alone, so the evaluation it returns is dropped. The aim is the one
    // used above, so both describe the same feed position.
    evaluateAt(table, pattern, dish, options, aim, detail::Precision::Curve, &samples);

    DishResult result;
    result.figures = dishFigures(dish);
    result.efficiency = evaluation.integral.efficiency;
    result.shadowed = evaluation.integral.shadowed;
    const double lambda = detail::wavelength(pattern.frequency);
    const double k = detail::wavenumber(pattern.frequency);
    // Gain of a uniformly lit circular aperture, (pi D / lambda)². A dish 10 wavelengths across
    // gives 987, or 29.9 dBi; at an efficiency of 0.6 that leaves 27.7 dBi.
    const double areaGain = (detail::kPi * dish.width / lambda)
                            * (detail::kPi * dish.width / lambda);
    result.gainDbi = 10.0 * std::log10(result.efficiency.total() * areaGain);
    // The angle is counted from the x axis in the aperture: pi / 2 is the direction of y, the
    // dish's height, and 0 lies across it.
    result.beamwidthAlongHeight = detail::halfPowerWidth(samples, k, detail::kPi / 2.0, dish.width);
    result.beamwidthAcrossHeight = detail::halfPowerWidth(samples, k, 0.0, dish.width);
    result.aimAngle = aim / kDegree;
    result.feedHalfAngle = evaluation.feedHalfAngle / kDegree;
    result.phaseCentre = evaluation.phaseCentre;

    // The point the feed's axis meets on the dish, and the edges, in the plane of symmetry.
    const double f = dish.focal;
    // Distance from the focus to the paraboloid in the direction of the aim. With f = 400 and an
    // aim of 90 degrees it is 800, so the point is y = 800, z = 400, and y² / 4f = 400 confirms
    // that it lies on the dish.
    const double reach = 2.0 * f / (1.0 + std::cos(aim));
    const double aimY = reach * std::sin(aim);
    const double aimZ = f - reach * std::cos(aim);
    const double lowerY = dish.offset - dish.width / 2.0;
    const double upperY = dish.offset + dish.width / 2.0;
    // A straight distance between two points of the dish, not one along its surface; z is measured
    // from the vertex.
    const auto fromAim = [&](double y) { return std::hypot(y - aimY, y * y / (4.0 * f) - aimZ); };
    result.aimFromLowerEdge = fromAim(lowerY);
    result.aimFromUpperEdge = fromAim(upperY);

    const FeedFrame frame(f, aim, options.ePlane);
    // The reference at the aimed point. Subtracting it cancels the arbitrary level of
    // illumination() and leaves the edges in dB relative to that point, usually negative.
    const double aimed = illumination(table, frame, 0.0, aimY);
    result.edge.lower = illumination(table, frame, 0.0, lowerY) - aimed;
    result.edge.upper = illumination(table, frame, 0.0, upperY) - aimed;
    result.edge.side = illumination(table, frame, dish.width / 2.0, dish.offset) - aimed;

    result.match = matchOnDish(table, pattern, dish, frame, options);
    // The mismatch is at most 1, so its logarithm lowers the gain or leaves it: 0.9375 costs 0.28
    // dB. Least goes with least here.
    if (options.s11)
        result.realizedGainDbi = Range{result.gainDbi
                                               + 10.0 * std::log10(result.match.mismatch.least),
                                       result.gainDbi
                                               + 10.0 * std::log10(result.match.mismatch.most)};
    // Comes after the gain and the efficiency because it scales both.
    result.patternEnd = patternEnd(table, pattern, result.efficiency.total(), result.gainDbi);
    return result;
}

// Evaluates the family at steps of 0.01 in f/D, ascending, and leaves out the dishes whose rim the
// pattern cannot cover. The result may therefore be shorter than the range, or empty.
std::vector<CurvePoint> curve(const FeedTable &table,
                              const FeedPattern &pattern,
                              const Dish &family,
                              const Options &options)
{
    // An aim given for one dish does not suit the others, so it is dropped and the best is sought
    // for each.
    Options searched = options;
    searched.aim.reset();
    std::vector<CurvePoint> curve;
    curve.reserve(kCurveToHundredths - kCurveFromHundredths + 1);
    // Each dish's best aim starts the next one's search, as a share of its cone's half-angle.
    std::optional<double> guess;
    // Counting in whole hundredths keeps rounding from building up and makes sure that the last
    // f/D is included.
    for (int hundredths = kCurveFromHundredths; hundredths <= kCurveToHundredths; ++hundredths) {
        const double fOverD = hundredths / 100.0;
        const Dish dish = withFOverD(family, fOverD);
        const Edges e = edges(dish);
        // Deep dishes have the wider cones: without an offset the half-angle is 90 degrees at f/D
        // 0.25 and 53 at 0.5. A skipped dish leaves the guess as it was.
        if (!aimRange(table, e).any())
            continue;
        const double aim = chosenAim(table, pattern, dish, searched, guess);
        // Stored as a share because the cone itself shrinks as f/D grows; the same angle would
        // drift away from the best aim, while the share changes slowly.
        guess = (aim - e.cone()) / e.half();
        const Evaluation evaluation
                = evaluateAt(table, pattern, dish, searched, aim, detail::Precision::Curve, nullptr);
        if (evaluation.covered)
            curve.push_back(curvePoint(fOverD, evaluation));
    }
    return curve;
}

// Refines the curve's highest point with a parabola through it and its neighbours, then evaluates
// the dish found there. Where that brings no gain, the curve's own point is returned; an empty
// curve gives none.
std::optional<CurvePoint> best(const FeedTable &table,
                               const FeedPattern &pattern,
                               const Dish &family,
                               const Options &options,
                               const std::vector<CurvePoint> &curve)
{
    if (curve.empty())
        return std::nullopt;
    const auto best = std::max_element(curve.begin(), curve.end(), [](auto &a, auto &b) {
        return a.efficiency.total() < b.efficiency.total();
    });
    // At either end one neighbour is missing, so there is no parabola to draw.
    if (best == curve.begin() || best + 1 == curve.end())
        return *best;
    const double left = (best - 1)->efficiency.total();
    const double middle = best->efficiency.total();
    const double right = (best + 1)->efficiency.total();
    // Negative for a peak. Zero means three equal or collinear values, which would divide by zero
    // below.
    const double curvature = left - 2.0 * middle + right;
    if (!(curvature < 0.0))
        return *best;
    const double spacing = best->fOverD - (best - 1)->fOverD;
    // Vertex of the parabola, taking the right neighbour to be as far away as the left. With 0.69,
    // 0.70, 0.695 around f/D 0.40, the curvature is -0.015 and the shift 0.5 × 0.01 × 0.333,
    // giving 0.4017.
    const double fOverD = best->fOverD + 0.5 * spacing * (left - right) / curvature;
    Options searched = options;
    searched.aim.reset();
    const Dish dish = withFOverD(family, fOverD);
    // Called without a guess, so an offset dish gets the full scan.
    const double aim = chosenAim(table, pattern, dish, searched);
    const Evaluation evaluation
            = evaluateAt(table, pattern, dish, searched, aim, detail::Precision::Curve, nullptr);
    // The vertex is a prediction, so it has to prove itself. It was evaluated at the curve's
    // precision, which makes the two efficiencies comparable.
    if (!evaluation.covered || evaluation.integral.efficiency.total() < middle)
        return *best;
    return curvePoint(fOverD, evaluation);
}

} // namespace detail

// Reports without throwing, in the same two stages as checkedTable. The problems of the second
// stage appear only once the first has none.
std::vector<std::string> analysisProblems(const FeedPattern &pattern,
                                          const Dish &dish,
                                          const Options &options)
{
    std::vector<std::string> problems = inputProblems(pattern, dish, options);
    if (!problems.empty())
        return problems;
    return reachProblems(pattern, dish, options);
}

DishResult analyseDish(const FeedPattern &pattern, const Dish &dish, const Options &options)
{
    // The table is a temporary that lives until analyse() has returned.
    return detail::analyse(detail::checkedTable(pattern, dish, options), pattern, dish, options);
}

std::vector<CurvePoint> efficiencyCurve(const FeedPattern &pattern,
                                        const Dish &family,
                                        const Options &options)
{
    // Does not ask whether the pattern reaches the rim: the curve itself skips the dishes that it
    // does not cover. The family's focal length is still checked, though the curve replaces it.
    requireNoProblems(inputProblems(pattern, family, options));
    return detail::curve(FeedTable(pattern), pattern, family, options);
}

// The curve should come from efficiencyCurve with the same pattern, family and options, since its
// efficiencies are compared with a newly evaluated one.
std::optional<CurvePoint> bestPoint(const FeedPattern &pattern,
                                    const Dish &family,
                                    const Options &options,
                                    const std::vector<CurvePoint> &curve)
{
    requireNoProblems(inputProblems(pattern, family, options));
    // Returns before the table is built, which an empty curve would not need.
    if (curve.empty())
        return std::nullopt;
    return detail::best(FeedTable(pattern), pattern, family, options, curve);
}

std::optional<CurvePoint> bestPrimeFocus(const FeedPattern &pattern)
{
    requireNoProblems(patternProblems(pattern));
    // Any size: without a shadow the efficiency depends on f/D alone.
    const Dish family{1000.0, 1000.0, 0.0};
    // Built once and used for both the curve and its best point. If the pattern covers no dish of
    // the range, the curve is empty and the result is none.
    const FeedTable table(pattern);
    return detail::best(table, pattern, family, {}, detail::curve(table, pattern, family, {}));
}

} // namespace dish
