/*
 * Turns the sampled results of a simulation into the figures of an antenna: match, bandwidths,
 * beamwidths, front-to-back ratio and the dish it suits. figuresOf drives the rest, taking the S11
 * sweep first and then, if there is a far field, the two pattern cuts. Values between samples are
 * interpolated linearly, except that the best match is refined with a parabola. The functions keep
 * no state, but the searches need frequencies and angles in ascending order.
 */
#include "analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace sim {
namespace {

constexpr double kDecibels = 20.0;

double degreesToRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The point of the lowest |S11|; the results are not empty.
std::vector<S11Point>::const_iterator lowestPoint(const std::vector<S11Point> &s11)
{
    return std::min_element(s11.begin(), s11.end(), [](const S11Point &a, const S11Point &b) {
        return std::abs(a.s11) < std::abs(b.s11);
    });
}

} // namespace

// Outside the sampled angles the nearest end value holds; an empty cut gives NaN, which carries
// through later arithmetic.
double directivityAt(const Cut &cut, double angle)
{
    const auto &angles = cut.angle;
    if (angles.empty())
        return std::numeric_limits<double>::quiet_NaN();
    if (angle <= angles.front())
        return cut.directivity.front();
    if (angle >= angles.back())
        return cut.directivity.back();
    // The first sample strictly above the angle. The one below it is therefore at or under the
    // angle, so the divisor is positive even where an angle is repeated.
    const auto upper = static_cast<std::size_t>(
            std::upper_bound(angles.begin(), angles.end(), angle) - angles.begin());
    const std::size_t lower = upper - 1;
    const double t = (angle - angles[lower]) / (angles[upper] - angles[lower]);
    return cut.directivity[lower] + t * (cut.directivity[upper] - cut.directivity[lower]);
}

namespace {

// Where, going from 0 degrees in the direction (+1 or -1), the cut first falls below the level.
std::optional<double> crossing(const Cut &cut, double level, int direction)
{
    const auto &angles = cut.angle;
    double previousAngle = 0.0;
    double previousValue = directivityAt(cut, 0.0);
    const auto count = static_cast<std::ptrdiff_t>(angles.size());
    // The first sample above 0 degrees; going left starts one before it, which may be the sample
    // at 0 itself. That one is skipped below, as the walk already begins with its value.
    const auto start = static_cast<std::ptrdiff_t>(
            std::upper_bound(angles.begin(), angles.end(), 0.0) - angles.begin());
    for (std::ptrdiff_t i = direction > 0 ? start : start - 1; i >= 0 && i < count; i += direction) {
        const auto index = static_cast<std::size_t>(i);
        if (angles[index] == 0.0)
            continue;
        const double value = cut.directivity[index];
        if (value < level) {
            // With a level of 7, a step from 8 at 30 degrees to 6 at 40 gives t = 0.5 and a
            // crossing at 35.
            const double t = (previousValue - level) / (previousValue - value);
            return previousAngle + t * (angles[index] - previousAngle);
        }
        previousAngle = angles[index];
        previousValue = value;
    }
    return std::nullopt;
}

} // namespace

double s11Db(std::complex<double> s11)
{
    // A reflection of exactly zero gives minus infinity, which bestMatch has to allow for.
    return kDecibels * std::log10(std::abs(s11));
}

double vswr(std::complex<double> s11)
{
    const double magnitude = std::abs(s11);
    // Written as a negation so that NaN also ends here, along with total reflection, where the
    // quotient would divide by zero. A magnitude of 0.5 gives 3.
    if (!(magnitude < 1.0))
        return std::numeric_limits<double>::infinity();
    return (1.0 + magnitude) / (1.0 - magnitude);
}

// Outside the sweep the end point comes back with its own frequency, not the one asked for; an
// empty sweep gives a default point.
S11Point s11At(const std::vector<S11Point> &s11, double frequency)
{
    if (s11.empty())
        return {};
    if (frequency <= s11.front().frequency)
        return s11.front();
    if (frequency >= s11.back().frequency)
        return s11.back();
    const auto upper = std::upper_bound(s11.begin(),
                                        s11.end(),
                                        frequency,
                                        [](double f, const S11Point &point) {
                                            return f < point.frequency;
                                        });
    const S11Point &b = *upper;
    const S11Point &a = *(upper - 1);
    const double t = (frequency - a.frequency) / (b.frequency - a.frequency);
    // The complex values are interpolated, not their magnitudes, so phase is kept. S11 and
    // impedance are interpolated separately.
    return {frequency, a.s11 + t * (b.s11 - a.s11), a.impedance + t * (b.impedance - a.impedance)};
}

Match bestMatch(const std::vector<S11Point> &s11)
{
    if (s11.empty())
        return {};
    const auto lowest = lowestPoint(s11);
    Match match{lowest->frequency, s11Db(lowest->s11)};
    // At an end of the sweep a neighbour is missing for the parabola, and the true minimum may lie
    // outside, hence the flag.
    if (lowest == s11.begin() || lowest + 1 == s11.end()) {
        match.atRangeEnd = true;
        return match;
    }
    // The vertex of the parabola through the lowest point and its neighbours, in dB.
    const double x0 = (lowest - 1)->frequency;
    const double x1 = lowest->frequency;
    const double x2 = (lowest + 1)->frequency;
    const double y0 = s11Db((lowest - 1)->s11);
    const double y1 = match.s11Db;
    const double y2 = s11Db((lowest + 1)->s11);
    const double d0 = (y1 - y0) / (x1 - x0);
    const double d1 = (y2 - y1) / (x2 - x1);
    const double curvature = (d1 - d0) / (x2 - x0);
    // Equal values in a row have no vertex, and a reflection of zero makes the dB values infinite;
    // the sampled point then stands.
    if (!(curvature > 0.0) || !std::isfinite(y0 + y1 + y2))
        return match;
    // Newton's form: y = y0 + d0 (x - x0) + curvature (x - x0) (x - x1).
    const double x = std::clamp((x0 + x1) / 2.0 - d0 / (2.0 * curvature), x0, x2);
    // For -10, -20 and -14 dB at 1, 2 and 3, the slopes are -10 and 6 and the curvature 8, so the
    // vertex lies at 1.5 + 10 / 16 = 2.125, with -20.125 dB.
    match.frequency = x;
    match.s11Db = std::min(y1, y0 + d0 * (x - x0) + curvature * (x - x0) * (x - x1));
    return match;
}

namespace {

bool matched(const S11Point &point)
{
    return s11Db(point.s11) <= kMatchedDb;
}

// The stretch of points at or below -10 dB that holds the point, which is.
Bandwidth stretchAround(const std::vector<S11Point> &s11, std::size_t point)
{
    // From the last point inside to the first outside, linearly in dB.
    const auto edge = [&](std::size_t inside, std::size_t outside) {
        const double a = s11Db(s11[inside].s11);
        const double b = s11Db(s11[outside].s11);
        // The inside value is at or below the limit and the outside one above it, so the divisor
        // is positive. From -12 dB at 2.0 to -8 dB at 2.1 the edge is 2.05.
        const double t = (kMatchedDb - a) / (b - a);
        return s11[inside].frequency + t * (s11[outside].frequency - s11[inside].frequency);
    };
    Bandwidth band;
    std::size_t i = point;
    while (i > 0 && matched(s11[i - 1]))
        --i;
    // An open side means the sweep ended while still matched: the band's limit is then the sweep's
    // end, not a crossing.
    band.lowerOpen = i == 0;
    band.lower = band.lowerOpen ? s11.front().frequency : edge(i, i - 1);
    std::size_t j = point;
    while (j + 1 < s11.size() && matched(s11[j + 1]))
        ++j;
    band.upperOpen = j + 1 == s11.size();
    band.upper = band.upperOpen ? s11.back().frequency : edge(j, j + 1);
    return band;
}

} // namespace

std::optional<Bandwidth> bandwidth10Db(const std::vector<S11Point> &s11)
{
    if (s11.empty())
        return std::nullopt;
    const auto lowest = static_cast<std::size_t>(lowestPoint(s11) - s11.begin());
    // If the lowest point is not matched, no other point is.
    if (!matched(s11[lowest]))
        return std::nullopt;
    return stretchAround(s11, lowest);
}

std::optional<Bandwidth> bandwidth10DbAt(const std::vector<S11Point> &s11, double frequency)
{
    // The negated comparisons also turn away a NaN frequency.
    if (s11.empty() || !(frequency >= s11.front().frequency) || !(frequency <= s11.back().frequency))
        return std::nullopt;
    // The points either side of the frequency: a stretch that holds the frequency holds one.
    const auto above = static_cast<std::size_t>(
            std::lower_bound(s11.begin(),
                             s11.end(),
                             frequency,
                             [](const S11Point &point, double f) { return point.frequency < f; })
            - s11.begin());
    for (const std::size_t point : {above > 0 ? above - 1 : above, above}) {
        if (point >= s11.size() || !matched(s11[point]))
            continue;
        const Bandwidth band = stretchAround(s11, point);
        // A matched neighbour is not enough. With -8 dB at 2.0 and -12 dB at 2.1 the band begins
        // at 2.05, so 2.06 is inside it and 2.04 is not.
        if (band.lower <= frequency && frequency <= band.upper)
            return band;
    }
    return std::nullopt;
}

std::optional<double> beamwidth(const Cut &cut, double levelDb)
{
    // The level is counted down from the value at 0 degrees, not from the cut's peak, which may
    // lie elsewhere.
    const double level = directivityAt(cut, 0.0) - levelDb;
    const auto right = crossing(cut, level, 1);
    const auto left = crossing(cut, level, -1);
    if (!right || !left)
        return std::nullopt;
    // The left crossing is a negative angle: 35 and -33 degrees make a width of 68. A side that
    // does not fall below the level leaves no width.
    return *right - *left;
}

double frontToBackDb(const Cut &cut)
{
    // The back is the mean of both ends of the cut, since 180 and -180 degrees are the same
    // direction but may be separate samples.
    return directivityAt(cut, 0.0) - (directivityAt(cut, 180.0) + directivityAt(cut, -180.0)) / 2.0;
}

// A paraboloid of focal length f seen from its focus: a ray at the angle psi from the axis meets
// it at the distance 2f / (1 + cos psi), so its rim, of radius D / 2 = 2f sin psi0 /
// (1 + cos psi0), lies at tan(psi0 / 2) = D / (4f) (Balanis, Antenna Theory, 3rd ed., section
// 15.4.1, eq. 15-25): f / D = 1 / (4 tan(psi0 / 2)).
double dishFOverD(double rimHalfAngle)
{
    // A half-angle of 90 degrees gives 0.25, which puts the focus in the plane of the rim; smaller
    // angles give larger ratios.
    return 1.0 / (4.0 * std::tan(degreesToRadians(rimHalfAngle) / 2.0));
}

std::string_view endName(Result::End end)
{
    switch (end) {
    case Result::End::Settled:
        return "settled";
    case Result::End::Energy:
        return "energy";
    case Result::End::Limit:
        break;
    }
    return "time-step limit";
}

Figures figuresOf(const Result &result)
{
    Figures figures;
    figures.best = bestMatch(result.s11);
    // This band must hold the pattern's frequency, while the next one surrounds the lowest point;
    // they can differ, or only one may exist.
    figures.bandwidth = bandwidth10DbAt(result.s11, result.patternFrequency);
    figures.bestBandwidth = bandwidth10Db(result.s11);
    figures.farField = !result.ePlane.angle.empty();
    if (!figures.farField)
        return figures;
    for (std::size_t i = 0; i < kBeamLevels.size(); ++i) {
        figures.ePlaneWidths[i] = beamwidth(result.ePlane, kBeamLevels[i]);
        figures.hPlaneWidths[i] = beamwidth(result.hPlane, kBeamLevels[i]);
    }
    figures.frontToBack = frontToBackDb(result.ePlane);
    // The second entry of kBeamLevels sets the level at the dish's rim, so reordering that table
    // changes the dish figure.
    const auto &rimE = figures.ePlaneWidths[1];
    const auto &rimH = figures.hPlaneWidths[1];
    // The widths are full angles, so a quarter of their sum is the mean half-angle: 100 and 80
    // degrees give 45, and a ratio of about 0.60.
    if (rimE && rimH)
        figures.dishFOverD = dishFOverD((*rimE + *rimH) / 4.0);
    return figures;
}

} // namespace sim
