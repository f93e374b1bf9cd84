/*
 * Turns the solver's cuts, which run through the axis to both sides, into a pattern from the axis
 * outwards by averaging each cut's two halves. Without the three planes needed, or without an
 * angle of exactly 0, the result has its frequency but no angles, which a caller can test for.
 */
#include "feed_pattern.h"

#include <algorithm>
#include <complex>
#include <cstddef>
#include <vector>

namespace dish {
namespace {

// One cut's halves from the axis outwards: at (theta, phi) for theta >= 0 the solver's own
// points; at (theta, phi + 180) those at -theta, which carry the same Ludwig components for
// the same phi, as both unit vectors change sign with the direction's mirror image.
CutField meanOfHalves(const SphericalCut &cut, double ePlanePhi, std::size_t axis, std::size_t count)
{
    std::vector<std::complex<double>> theta[2];
    std::vector<std::complex<double>> phi[2];
    // Pairs the points at equal steps either side of the axis: in -2, -1, 0, 1, 2 the axis is
    // index 2, and i = 1 pairs 1 with -1. So the angles must lie symmetrically, and count may not
    // exceed axis + 1, or axis - i would wrap.
    for (std::size_t i = 0; i < count; ++i) {
        theta[0].push_back(cut.eTheta[axis + i]);
        phi[0].push_back(cut.ePhi[axis + i]);
        theta[1].push_back(cut.eTheta[axis - i]);
        phi[1].push_back(cut.ePhi[axis - i]);
    }
    const CutField front = ludwig3(theta[0], phi[0], cut.phi, ePlanePhi);
    const CutField back = ludwig3(theta[1], phi[1], cut.phi, ePlanePhi);
    CutField mean;
    for (std::size_t i = 0; i < count; ++i) {
        mean.co.push_back(0.5 * (front.co[i] + back.co[i]));
        mean.cross.push_back(0.5 * (front.cross[i] + back.cross[i]));
    }
    return mean;
}

} // namespace

FeedPattern patternFromCuts(double frequency, std::span<const SphericalCut> cuts, double ePlanePhi)
{
    FeedPattern none;
    none.frequency = frequency;
    const auto cutAt = [&](double away) -> const SphericalCut * {
        const auto found = std::find_if(cuts.begin(), cuts.end(), [&](const SphericalCut &cut) {
            // Either side will do: with the E-plane at 90, the H-plane may be the cut at 0 or at
            // 180. The match is exact.
            return cut.phi == ePlanePhi - away || cut.phi == ePlanePhi + away;
        });
        return found == cuts.end() ? nullptr : &*found;
    };
    const SphericalCut *ePlane = cutAt(0.0);
    const SphericalCut *hPlane = cutAt(90.0);
    const SphericalCut *diagonal = cutAt(45.0);
    if (ePlane == nullptr || hPlane == nullptr || diagonal == nullptr)
        return none;
    // These angles serve all three cuts, which must share them.
    const std::span<const double> angles = ePlane->theta;
    std::size_t axis = 0;
    while (axis < angles.size() && angles[axis] < 0.0)
        ++axis;
    if (axis == angles.size() || angles[axis] != 0.0)
        return none;
    std::vector<double> theta(angles.begin() + static_cast<std::ptrdiff_t>(axis), angles.end());
    // Keeps only angles that both halves have: -90, 0, 90, 180 leaves 0 and 90.
    const std::size_t count = std::min(axis + 1, theta.size());
    theta.resize(count);
    return patternFromFields(frequency,
                             std::move(theta),
                             meanOfHalves(*ePlane, ePlanePhi, axis, count),
                             meanOfHalves(*hPlane, ePlanePhi, axis, count),
                             meanOfHalves(*diagonal, ePlanePhi, axis, count));
}

} // namespace dish
