#include "s11.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rf {
namespace {

constexpr double kDecibels = 20.0;

// The point of the lowest |S11|; the curve is not empty.
std::vector<S11Point>::const_iterator lowestPoint(const std::vector<S11Point> &s11)
{
    return std::min_element(s11.begin(), s11.end(), [](const S11Point &a, const S11Point &b) {
        return std::abs(a.s11) < std::abs(b.s11);
    });
}

bool matched(const S11Point &point)
{
    return s11Db(point.s11) <= kMatchedDb;
}

// |S11| in dB, at the floor where it lies below: a point of S11 = 0 has no finite figure to
// interpolate from.
double flooredDb(const S11Point &point)
{
    return std::max(s11Db(point.s11), kFloorDb);
}

// The stretch of points at or below -10 dB that holds the point, which is.
Bandwidth stretchAround(const std::vector<S11Point> &s11, std::size_t point)
{
    // From the last point inside to the first outside, linearly in dB.
    const auto edge = [&](std::size_t inside, std::size_t outside) {
        const double a = flooredDb(s11[inside]);
        const double b = flooredDb(s11[outside]);
        const double t = (kMatchedDb - a) / (b - a);
        return s11[inside].frequency + t * (s11[outside].frequency - s11[inside].frequency);
    };
    Bandwidth band;
    std::size_t i = point;
    while (i > 0 && matched(s11[i - 1]))
        --i;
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

double s11Db(std::complex<double> s11)
{
    return kDecibels * std::log10(std::abs(s11));
}

std::complex<double> impedanceOf(std::complex<double> s11)
{
    return kReference * (1.0 + s11) / (1.0 - s11);
}

double vswr(std::complex<double> s11)
{
    const double magnitude = std::abs(s11);
    if (!(magnitude < 1.0))
        return std::numeric_limits<double>::infinity();
    return (1.0 + magnitude) / (1.0 - magnitude);
}

bool withinRange(const std::vector<S11Point> &s11, double frequency)
{
    return !s11.empty() && frequency >= s11.front().frequency && frequency <= s11.back().frequency;
}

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
    const std::complex<double> s11Between = a.s11 + t * (b.s11 - a.s11);
    return {frequency, s11Between, impedanceOf(s11Between)};
}

Match bestMatch(const std::vector<S11Point> &s11)
{
    if (s11.empty())
        return {};
    const auto lowest = lowestPoint(s11);
    Match match{lowest->frequency, s11Db(lowest->s11)};
    if (lowest == s11.begin() || lowest + 1 == s11.end()) {
        match.atRangeEnd = true;
        return match;
    }
    // The vertex of the parabola in dB through the lowest point and two beside it as far away as
    // the nearer neighbour, the curve taken linearly in dB towards the farther one. Through
    // unevenly spaced points a parabola's vertex may lie far from them, and far below them; over
    // even ones it lies within half a step of the lowest point, at most an eighth of the rise to
    // its neighbours below it.
    const double y1 = match.s11Db;
    const double below = lowest->frequency - (lowest - 1)->frequency;
    const double above = (lowest + 1)->frequency - lowest->frequency;
    const double step = std::min(below, above);
    const double y0 = y1 + step / below * (s11Db((lowest - 1)->s11) - y1);
    const double y2 = y1 + step / above * (s11Db((lowest + 1)->s11) - y1);
    const double curvature = y0 + y2 - 2.0 * y1;
    if (!(curvature > 0.0) || !std::isfinite(y0 + y1 + y2))
        return match;
    match.frequency = lowest->frequency + step * (y0 - y2) / (2.0 * curvature);
    match.s11Db = y1 - (y0 - y2) * (y0 - y2) / (8.0 * curvature);
    return match;
}

std::optional<Bandwidth> bandwidth10Db(const std::vector<S11Point> &s11)
{
    if (s11.empty())
        return std::nullopt;
    const auto lowest = static_cast<std::size_t>(lowestPoint(s11) - s11.begin());
    if (!matched(s11[lowest]))
        return std::nullopt;
    return stretchAround(s11, lowest);
}

std::optional<Bandwidth> bandwidth10DbAt(const std::vector<S11Point> &s11, double frequency)
{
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
        if (band.lower <= frequency && frequency <= band.upper)
            return band;
    }
    return std::nullopt;
}

MeasuredFigures measuredFigures(const std::vector<S11Point> &measured,
                                double frequency,
                                const std::vector<S11Point> &simulated)
{
    MeasuredFigures figures;
    figures.best = bestMatch(measured);
    figures.bandwidth = bandwidth10DbAt(measured, frequency);
    figures.bestBandwidth = bandwidth10Db(measured);
    if (withinRange(measured, frequency))
        figures.atFrequency = s11At(measured, frequency);
    const double simulatedBest = bestMatch(simulated).frequency;
    figures.shift = figures.best.frequency - simulatedBest;
    figures.shiftPercent = 100.0 * figures.shift / simulatedBest;
    return figures;
}

} // namespace rf
