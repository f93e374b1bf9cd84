#include "analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace sim {
namespace {

double degreesToRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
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
    figures.best = rf::bestMatch(result.s11);
    figures.bandwidth = rf::bandwidth10DbAt(result.s11, result.patternFrequency);
    figures.bestBandwidth = rf::bandwidth10Db(result.s11);
    figures.farField = !result.ePlane.angle.empty();
    if (!figures.farField)
        return figures;
    for (std::size_t i = 0; i < kBeamLevels.size(); ++i) {
        figures.ePlaneWidths[i] = beamwidth(result.ePlane, kBeamLevels[i]);
        figures.hPlaneWidths[i] = beamwidth(result.hPlane, kBeamLevels[i]);
    }
    figures.frontToBack = frontToBackDb(result.ePlane);
    const auto &rimE = figures.ePlaneWidths[1];
    const auto &rimH = figures.hPlaneWidths[1];
    if (rimE && rimH)
        figures.dishFOverD = dishFOverD((*rimE + *rimH) / 4.0);
    return figures;
}

} // namespace sim
