#include "simulated_pattern.h"

#include <algorithm>
#include <complex>
#include <cstddef>
#include <vector>

namespace cli {
namespace {

// The plane that holds the probe, and the half-way plane, by phi (sim::FieldCut).
constexpr double kEPlanePhi = 90.0;
constexpr double kHPlanePhi = 0.0;
constexpr double kDiagonalPhi = 45.0;

// One cut's halves from the axis outwards: at (theta, phi) for theta >= 0 the engine's own
// points; at (theta, phi + 180) those at -theta, which carry the same Ludwig components for
// the same phi, as both unit vectors change sign with the direction's mirror image.
dish::CutField meanOfHalves(const sim::FieldCut &cut, std::size_t axis, std::size_t count)
{
    std::vector<std::complex<double>> theta[2];
    std::vector<std::complex<double>> phi[2];
    for (std::size_t i = 0; i < count; ++i) {
        theta[0].push_back(cut.eTheta[axis + i]);
        phi[0].push_back(cut.ePhi[axis + i]);
        theta[1].push_back(cut.eTheta[axis - i]);
        phi[1].push_back(cut.ePhi[axis - i]);
    }
    const dish::CutField front = dish::ludwig3(theta[0], phi[0], cut.phi, kEPlanePhi);
    const dish::CutField back = dish::ludwig3(theta[1], phi[1], cut.phi, kEPlanePhi);
    dish::CutField mean;
    for (std::size_t i = 0; i < count; ++i) {
        mean.co.push_back(0.5 * (front.co[i] + back.co[i]));
        mean.cross.push_back(0.5 * (front.cross[i] + back.cross[i]));
    }
    return mean;
}

} // namespace

dish::FeedPattern simulatedPattern(const sim::Result &result)
{
    const sim::FieldCut *cuts[3] = {};
    for (const sim::FieldCut &cut : result.fields) {
        const int at = cut.phi == kEPlanePhi     ? 0
                       : cut.phi == kHPlanePhi   ? 1
                       : cut.phi == kDiagonalPhi ? 2
                                                 : -1;
        if (at >= 0)
            cuts[at] = &cut;
    }
    dish::FeedPattern none;
    none.frequency = result.patternFrequency;
    if (cuts[0] == nullptr || cuts[1] == nullptr || cuts[2] == nullptr)
        return none;
    // The angles run from -180 to 180 alike in every cut.
    const std::vector<double> &angles = cuts[0]->theta;
    std::size_t axis = 0;
    while (axis < angles.size() && angles[axis] < 0.0)
        ++axis;
    if (axis == angles.size() || angles[axis] != 0.0)
        return none;
    std::vector<double> theta(angles.begin() + static_cast<std::ptrdiff_t>(axis), angles.end());
    const std::size_t count = std::min(axis + 1, theta.size());
    theta.resize(count);
    return dish::patternFromFields(result.patternFrequency,
                                   std::move(theta),
                                   meanOfHalves(*cuts[0], axis, count),
                                   meanOfHalves(*cuts[1], axis, count),
                                   meanOfHalves(*cuts[2], axis, count));
}

} // namespace cli
