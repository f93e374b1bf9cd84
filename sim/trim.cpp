#include "trim.h"

#include "tuner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace sim {
namespace {

using Curve = std::vector<std::complex<double>>;

// The family's model between its runs: at each frequency, S11 as a quadratic in the probe's
// length fitted by weighted least squares to the runs nearby (tricube weights out to this many
// steps), so that the mesh's noise from run to run is smoothed, not followed; likewise in the
// distance, whose change is taken as the same at every length near the one built (the two sizes
// move S11 independently enough over a step: the cross term is what the proposed probe's own run
// checks).
constexpr double kLengthWindow = 1.25; // steps
constexpr double kDistanceWindow = 1.5;
// The grid on which the fit and the best probe are looked for, finer than a builder cuts.
constexpr double kFitLengthStep = 0.02; // mm
constexpr double kFitDistanceStep = 0.1;
// The cut ends where the match first comes within this of the best, on the way from the fitted
// probe: the least cut that gives it.
constexpr double kNearBestDb = 0.1;
// The distances the fit allows: those whose best fit differs from the measurement by no more
// than this share over the least, the model's noise added. Wide enough for the draft model's own
// drift against a normal run of the same feed (0.6 to 1.0 mm), narrow enough to exclude 3 mm.
constexpr double kAllowedMisfit = 1.1;
// The fit blames the distance beyond these (mm): the draft model fits a normal one's feed up to
// 1.0 mm away in complex S11, 1.6 mm in |S11| alone (measured on 90 to 100 mm cans).
constexpr double kBlamedDistance = 1.5;
constexpr double kBlamedDistanceInMagnitude = 2.5;
// A line is named where it is longer than the draft model's own turn against the normal one (up
// to 2 mm), and turning the measurement back halves its difference from the fit and leaves no more
// than a phase the model can be trusted with.
constexpr double kLeastLine = 5.0; // mm
constexpr double kLineExplains = 0.5;
// From a reference plane a metre short of the connector to three metres of cable beyond it.
constexpr double kShortestLine = -1000.0; // mm
constexpr double kLongestLine = 3000.0;
// The phase is not trusted where fitting it doubles the difference and that is large.
constexpr double kUntrustedRatio = 2.0;
constexpr double kUntrustedMisfit = 0.05;
// No feed of the family explains a measurement this far from every one (|S11| rms); the model
// and a measurement of its own feed differ by 0.01 to 0.035.
constexpr double kMostMisfit = 0.1;
// |S11| below which a match counts as total, for its decibels: -300 dB, where no run reaches.
constexpr double kLeastS11 = 1e-15;

double decibels(double magnitude)
{
    return rf::s11Db(std::max(magnitude, kLeastS11));
}

// Lengths in whole steps of kTrimResolution.
constexpr double kSteps = 10.0; // a millimetre's
static_assert(kSteps * kTrimResolution == 1.0);

double roundedToStep(double millimetres)
{
    return std::round(millimetres * kSteps) / kSteps;
}

double roundedDownToStep(double millimetres)
{
    // A hair below a whole step, from the fit's grid, is that step.
    constexpr double kHair = 1e-6;
    return std::floor(millimetres * kSteps + kHair) / kSteps;
}

// A run of the family: where it is, and S11 on the grid.
struct Sample
{
    double at = 0.0;
    Curve s11;
};

// The weighted least-squares polynomial of degree up to 2 in (x - at) through the samples,
// weighted by a tricube of their distance from at out to the window: its value and slope at at,
// for every frequency. With fewer samples inside the window than its coefficients, the nearest
// ones count alike.
std::pair<Curve, Curve> localFit(const std::vector<Sample> &samples, double at, double window)
{
    std::vector<double> weights(samples.size(), 0.0);
    std::size_t inside = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double u = std::abs(samples[i].at - at) / window;
        if (u < 1.0) {
            weights[i] = std::pow(1.0 - u * u * u, 3);
            ++inside;
        }
    }
    const std::size_t terms = std::min<std::size_t>(3, samples.size());
    if (inside < terms) {
        std::vector<std::size_t> order(samples.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return std::abs(samples[a].at - at) < std::abs(samples[b].at - at);
        });
        std::fill(weights.begin(), weights.end(), 0.0);
        for (std::size_t k = 0; k < terms; ++k)
            weights[order[k]] = 1.0;
    }
    // The normal equations, the same for every frequency: (X' W X) c = X' W s.
    std::array<std::array<double, 3>, 3> a{};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double x = samples[i].at - at;
        const std::array<double, 3> powers{1.0, x, x * x};
        for (std::size_t r = 0; r < terms; ++r)
            for (std::size_t c = 0; c < terms; ++c)
                a[r][c] += weights[i] * powers[r] * powers[c];
    }
    // Its inverse's first two rows by Gauss-Jordan elimination on [a | I].
    std::array<std::array<double, 6>, 3> m{};
    for (std::size_t r = 0; r < terms; ++r) {
        for (std::size_t c = 0; c < terms; ++c)
            m[r][c] = a[r][c];
        m[r][3 + r] = 1.0;
    }
    for (std::size_t p = 0; p < terms; ++p) {
        std::size_t pivot = p;
        for (std::size_t r = p + 1; r < terms; ++r)
            if (std::abs(m[r][p]) > std::abs(m[pivot][p]))
                pivot = r;
        std::swap(m[p], m[pivot]);
        const double diagonal = m[p][p];
        if (diagonal == 0.0)
            throw std::invalid_argument("trim: the family's runs are not apart");
        for (double &value : m[p])
            value /= diagonal;
        for (std::size_t r = 0; r < terms; ++r) {
            if (r == p)
                continue;
            const double factor = m[r][p];
            for (std::size_t c = 0; c < 6; ++c)
                m[r][c] -= factor * m[p][c];
        }
    }
    const std::size_t points = samples.front().s11.size();
    Curve value(points, 0.0);
    Curve slope(points, 0.0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (weights[i] == 0.0)
            continue;
        const double x = samples[i].at - at;
        const std::array<double, 3> powers{1.0, x, x * x};
        double forValue = 0.0;
        double forSlope = 0.0;
        for (std::size_t c = 0; c < terms; ++c) {
            forValue += m[0][3 + c] * powers[c];
            if (terms > 1)
                forSlope += m[1][3 + c] * powers[c];
        }
        for (std::size_t f = 0; f < points; ++f) {
            value[f] += weights[i] * forValue * samples[i].s11[f];
            slope[f] += weights[i] * forSlope * samples[i].s11[f];
        }
    }
    return {value, slope};
}

// The model's feeds near the one built: runs at lengths a step apart at the distance as built,
// and at distances at the length as built.
class Family
{
public:
    Family(const Geometry &built, std::vector<double> grid)
        : m_built(built)
        , m_grid(std::move(grid))
    { }

    const std::vector<double> &grid() const { return m_grid; }

    void add(const Geometry &geometry, const Result &result)
    {
        Curve s11;
        s11.reserve(m_grid.size());
        for (const double frequency : m_grid)
            s11.push_back(rf::s11At(result.s11, frequency).s11);
        if (geometry.probeDistance == m_built.probeDistance)
            insert(m_lengths, {geometry.probeLength, s11});
        if (geometry.probeLength == m_built.probeLength)
            insert(m_distances, {geometry.probeDistance, s11});
    }

    const std::vector<Sample> &lengths() const { return m_lengths; }
    const std::vector<Sample> &distances() const { return m_distances; }

    // S11 over the grid at that length and distance, and its slope with the length (per mm).
    std::pair<Curve, Curve> at(double length,
                               double distance,
                               double lengthStep,
                               double distanceStep) const
    {
        auto [value, slope] = localFit(m_lengths, length, kLengthWindow * lengthStep);
        if (m_distances.size() >= 2 && distance != m_built.probeDistance) {
            const Curve there = localFit(m_distances, distance, kDistanceWindow * distanceStep).first;
            const Curve built = localFit(m_distances,
                                         m_built.probeDistance,
                                         kDistanceWindow * distanceStep)
                                        .first;
            for (std::size_t f = 0; f < value.size(); ++f)
                value[f] += there[f] - built[f];
        }
        return {value, slope};
    }

    // The model's noise: the root mean square, over the runs within a step of the length built
    // and the grid, of what a quadratic in the length leaves; 0 where too few runs tell it.
    double noise(double lengthStep) const
    {
        std::vector<Sample> near;
        for (const Sample &sample : m_lengths)
            if (std::abs(sample.at - m_built.probeLength) <= lengthStep * (1.0 + 1e-9))
                near.push_back(sample);
        if (near.size() < 4)
            return 0.0;
        // One quadratic through all of them alike: a window so wide that each weighs 1.
        constexpr double kEveryRun = 1e6;
        double sum = 0.0;
        for (const Sample &sample : near) {
            const Curve fitted = localFit(near, sample.at, kEveryRun * lengthStep).first;
            for (std::size_t f = 0; f < fitted.size(); ++f)
                sum += std::norm(sample.s11[f] - fitted[f]);
        }
        // Three coefficients are fitted from the runs at each frequency.
        const double freedom = static_cast<double>(near.size() - 3)
                               * static_cast<double>(m_grid.size());
        return std::sqrt(sum / freedom);
    }

private:
    static void insert(std::vector<Sample> &samples, Sample sample)
    {
        const auto place = std::lower_bound(samples.begin(),
                                            samples.end(),
                                            sample.at,
                                            [](const Sample &s, double at) { return s.at < at; });
        if (place != samples.end() && place->at == sample.at)
            return;
        samples.insert(place, std::move(sample));
    }

    Geometry m_built;
    std::vector<double> m_grid;
    std::vector<Sample> m_lengths;
    std::vector<Sample> m_distances;
};

std::vector<double> spanGrid(double from, double to, double step)
{
    std::vector<double> values;
    const auto count = static_cast<long>(std::floor((to - from) / step + 1e-9));
    for (long k = 0; k <= count; ++k)
        values.push_back(from + step * static_cast<double>(k));
    if (values.empty() || values.back() < to - 1e-9)
        values.push_back(to);
    return values;
}

std::vector<rf::S11Point> asPoints(const std::vector<double> &grid, const Curve &s11)
{
    std::vector<rf::S11Point> points(grid.size());
    for (std::size_t f = 0; f < grid.size(); ++f)
        points[f] = {grid[f], s11[f], {}};
    return points;
}

// The trim's runs and its reasoning over them.
class Trimmer
{
public:
    Trimmer(const TrimSetup &trimSetup, const Simulator &simulate)
        : m_setup(trimSetup)
        , m_simulate(simulate)
        , m_built(trimSetup.setup.geometry)
        , m_lengthStep(
                  std::max(kTrimResolution, roundedToStep(kTrimLengthStep * m_built.probeLength)))
        , m_distanceStep(std::max(kTrimResolution,
                                  roundedToStep(kTrimDistanceStep * m_built.probeDistance)))
    {
        m_band = trimSetup.band;
        if (!(m_band.lower > 0.0 && m_band.upper >= m_band.lower))
            m_band = {trimSetup.frequency, trimSetup.frequency};
        m_answer.input.frequency = trimSetup.frequency;
        m_answer.input.band = m_band;
        m_answer.input.probeLength = m_built.probeLength;
        m_answer.input.probeDistance = m_built.probeDistance;
    }

    TrimAnswer run()
    {
        const Range &range = m_setup.setup.s11Range;
        const auto inRange = std::count_if(m_setup.measured.begin(),
                                           m_setup.measured.end(),
                                           [&](const rf::S11Point &point) {
                                               return point.frequency >= range.lower
                                                      && point.frequency <= range.upper;
                                           });
        if (inRange == 0)
            throw std::invalid_argument("trim: no measured point lies within the simulated range");

        const double h = 0.5 * m_lengthStep;
        std::vector<Geometry> first{m_built};
        for (const double k : {-2.0, -1.0, 1.0, 2.0})
            first.push_back(withLength(m_built.probeLength + k * h));
        for (const double k : {-1.0, 1.0})
            first.push_back(withDistance(m_built.probeDistance + k * m_distanceStep));
        simulateRound(first);

        for (int walk = 0;; ++walk) {
            reason();
            std::vector<Geometry> further = walkFurther();
            if (further.empty() || walk == kTrimWalks)
                break;
            simulateRound(further);
        }
        decide();
        return std::move(m_answer);
    }

private:
    Geometry withLength(double length) const
    {
        Geometry geometry = m_built;
        geometry.probeLength = length;
        return geometry;
    }
    Geometry withDistance(double distance) const
    {
        Geometry geometry = m_built;
        geometry.probeDistance = distance;
        return geometry;
    }

    // The round's feeds that fit and are new, side by side; the feed as built with its far
    // field and its kept folder, the others with neither.
    void simulateRound(const std::vector<Geometry> &round)
    {
        std::vector<Geometry> fresh;
        for (const Geometry &geometry : round) {
            const bool done = std::any_of(m_ran.begin(), m_ran.end(), [&](const Geometry &g) {
                return g.probeLength == geometry.probeLength
                       && g.probeDistance == geometry.probeDistance;
            });
            const bool twice = std::any_of(fresh.begin(), fresh.end(), [&](const Geometry &g) {
                return g.probeLength == geometry.probeLength
                       && g.probeDistance == geometry.probeDistance;
            });
            if (!done && !twice && geometryProblems(geometry).empty())
                fresh.push_back(geometry);
        }
        if (fresh.empty())
            return;
        const int firstRun = static_cast<int>(m_ran.size()) + 1;
        if (m_setup.onRound)
            m_setup.onRound(firstRun, firstRun + static_cast<int>(fresh.size()) - 1, kMostTrimRuns);
        std::vector<Setup> setups;
        for (const Geometry &geometry : fresh) {
            Setup setup = m_setup.setup;
            setup.geometry = geometry;
            if (!isBuilt(geometry)) {
                setup.farField = false;
                setup.axisField = false;
                setup.keepFolder.reset();
                setup.keepHandle = -1;
            }
            setups.push_back(std::move(setup));
        }
        std::vector<Result> results = simulateSideBySide(setups, m_simulate);
        ++m_answer.input.rounds;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            if (!m_family) {
                std::vector<double> grid;
                for (const rf::S11Point &point : results[i].s11)
                    grid.push_back(point.frequency);
                m_family.emplace(m_built, std::move(grid));
                m_comparison.emplace(m_setup.measured, m_family->grid());
            }
            m_family->add(fresh[i], results[i]);
            m_ran.push_back(fresh[i]);
            if (isBuilt(fresh[i])) {
                m_answer.result = std::move(results[i]);
            } else {
                m_answer.input.others.push_back(fresh[i]);
                m_answer.others.push_back(std::move(results[i]));
            }
        }
    }

    bool isBuilt(const Geometry &geometry) const
    {
        return geometry.probeLength == m_built.probeLength
               && geometry.probeDistance == m_built.probeDistance;
    }

    const std::vector<double> &grid() const { return m_family->grid(); }

    Curve modelAt(double length, double distance) const
    {
        return m_family->at(length, distance, m_lengthStep, m_distanceStep).first;
    }

    // The worst |S11| over the band of a curve on the grid, with the measurement's difference.
    double aimOf(const Curve &curve) const
    {
        Curve carried = curve;
        for (std::size_t f = 0; f < carried.size(); ++f)
            carried[f] += m_difference[f];
        return rf::worstS11(asPoints(grid(), carried), m_band.lower, m_band.upper);
    }

    // The fit, the distances it allows, the measurement's difference and the best probe at the
    // fitted distance, from the runs so far.
    void reason()
    {
        const std::vector<Sample> &lengths = m_family->lengths();
        const std::vector<Sample> &distances = m_family->distances();
        m_lengthGrid = spanGrid(lengths.front().at, lengths.back().at, kFitLengthStep);
        const bool distanceFree = distances.size() >= 3;
        m_distanceGrid = distanceFree ? spanGrid(distances.front().at,
                                                 distances.back().at,
                                                 kFitDistanceStep)
                                      : std::vector<double>{m_built.probeDistance};
        std::vector<Curve> byLength;
        std::vector<Curve> slopes;
        for (const double length : m_lengthGrid) {
            auto [value, slope] = m_family->at(length,
                                               m_built.probeDistance,
                                               m_lengthStep,
                                               m_distanceStep);
            byLength.push_back(std::move(value));
            slopes.push_back(std::move(slope));
        }
        // The distance's change, the same at every length.
        std::vector<Curve> byDistance;
        const Curve atBuilt = modelAt(m_built.probeLength, m_built.probeDistance);
        for (const double distance : m_distanceGrid) {
            Curve change = modelAt(m_built.probeLength, distance);
            for (std::size_t f = 0; f < change.size(); ++f)
                change[f] -= atBuilt[f];
            byDistance.push_back(std::move(change));
        }
        const auto curveAt = [&](std::size_t l, std::size_t d) {
            Curve curve = byLength[l];
            for (std::size_t f = 0; f < curve.size(); ++f)
                curve[f] += byDistance[d][f];
            return curve;
        };

        // Both fits over the grid.
        const std::size_t nl = m_lengthGrid.size();
        const std::size_t nd = m_distanceGrid.size();
        std::vector<double> complexCost(nl * nd);
        std::vector<double> magnitudeCost(nl * nd);
        for (std::size_t l = 0; l < nl; ++l)
            for (std::size_t d = 0; d < nd; ++d) {
                const Curve curve = curveAt(l, d);
                complexCost[l * nd + d] = m_comparison->complexMisfit(curve);
                magnitudeCost[l * nd + d] = m_comparison->magnitudeMisfit(curve);
            }
        const auto least = [](const std::vector<double> &costs) {
            return static_cast<std::size_t>(std::min_element(costs.begin(), costs.end())
                                            - costs.begin());
        };
        const std::size_t byMagnitude = least(magnitudeCost);
        const std::size_t byComplex = least(complexCost);

        TrimFit &fit = m_answer.trim.fit;
        // A line that turns the measurement onto the |S11| fit.
        const Curve magnitudeFit = curveAt(byMagnitude / nd, byMagnitude % nd);
        const double line = m_comparison->nearestLine(magnitudeFit, kShortestLine, kLongestLine);
        const double turnedBack = m_comparison->complexMisfit(magnitudeFit, line);
        const bool lineFound = std::abs(line) >= kLeastLine
                               && turnedBack < kLineExplains
                                                       * m_comparison->complexMisfit(magnitudeFit)
                               && turnedBack < kUntrustedMisfit;
        fit.line = lineFound ? std::optional<double>(line) : std::nullopt;
        fit.magnitudeOnly = lineFound
                            || (complexCost[byComplex] > kUntrustedRatio * magnitudeCost[byMagnitude]
                                && complexCost[byComplex] > kUntrustedMisfit);
        const std::vector<double> &cost = fit.magnitudeOnly ? magnitudeCost : complexCost;
        const std::size_t best = fit.magnitudeOnly ? byMagnitude : byComplex;
        m_fitLength = best / nd;
        m_fitDistance = best % nd;
        fit.probeLength = m_lengthGrid[m_fitLength];
        fit.probeDistance = m_distanceGrid[m_fitDistance];
        fit.misfit = cost[best];
        fit.noise = m_family->noise(m_lengthStep);

        // The distances the fit allows: each one's best over the lengths.
        const double allowed = std::hypot(kAllowedMisfit * fit.misfit, fit.noise);
        fit.distanceLower = std::numeric_limits<double>::infinity();
        fit.distanceUpper = -std::numeric_limits<double>::infinity();
        for (std::size_t d = 0; d < nd; ++d) {
            double profile = std::numeric_limits<double>::infinity();
            for (std::size_t l = 0; l < nl; ++l)
                profile = std::min(profile, cost[l * nd + d]);
            if (profile <= allowed) {
                fit.distanceLower = std::min(fit.distanceLower, m_distanceGrid[d]);
                fit.distanceUpper = std::max(fit.distanceUpper, m_distanceGrid[d]);
            }
        }
        const rf::Overlap overlap = overlapOfGrid();
        fit.overlap = overlap;
        const double simulated = grid().back() - grid().front();
        fit.smallOverlap = overlap.upper - overlap.lower < rf::kSmallOverlap * simulated;
        fit.distanceTold = distanceFree && !fit.smallOverlap
                           && (fit.distanceLower > m_distanceGrid.front()
                               || fit.distanceUpper < m_distanceGrid.back());
        if (!fit.distanceTold) {
            // Kept as built: the length's fit at that distance.
            const auto built = static_cast<std::size_t>(
                    std::min_element(m_distanceGrid.begin(),
                                     m_distanceGrid.end(),
                                     [&](double a, double b) {
                                         return std::abs(a - m_built.probeDistance)
                                                < std::abs(b - m_built.probeDistance);
                                     })
                    - m_distanceGrid.begin());
            m_fitDistance = built;
            std::size_t bestLength = 0;
            for (std::size_t l = 0; l < nl; ++l)
                if (cost[l * nd + built] < cost[bestLength * nd + built])
                    bestLength = l;
            m_fitLength = bestLength;
            fit.probeLength = m_lengthGrid[m_fitLength];
            fit.probeDistance = m_built.probeDistance;
            fit.misfit = cost[m_fitLength * nd + built];
        }
        const double blamedBeyond = fit.magnitudeOnly ? kBlamedDistanceInMagnitude
                                                      : kBlamedDistance;
        fit.distanceBlamed = fit.distanceTold
                             && std::abs(fit.probeDistance - m_built.probeDistance) >= blamedBeyond
                             && (m_built.probeDistance < fit.distanceLower
                                 || m_built.probeDistance > fit.distanceUpper);

        // How far S11 moves per mm of probe there, over the overlap.
        double sum = 0.0;
        std::size_t counted = 0;
        for (std::size_t f = 0; f < grid().size(); ++f)
            if (grid()[f] >= overlap.lower && grid()[f] <= overlap.upper) {
                sum += std::norm(slopes[m_fitLength][f]);
                ++counted;
            }
        fit.rate = counted > 0 ? std::sqrt(sum / static_cast<double>(counted)) : 0.0;

        // What the measurement differs from its fitted feed by, carried where it is known over
        // the band: turned back by the line, where there is one; not where its phase is not to
        // be trusted for another reason.
        const Curve fitted = curveAt(m_fitLength, m_fitDistance);
        m_fitted = fitted;
        const std::vector<rf::S11Point> &measured = m_setup.measured;
        fit.differenceCarried = measured.front().frequency <= m_band.lower
                                && measured.back().frequency >= m_band.upper
                                && (!fit.magnitudeOnly || fit.line);
        m_difference.assign(fitted.size(), 0.0);
        if (fit.differenceCarried)
            for (std::size_t f = 0; f < fitted.size(); ++f) {
                std::complex<double> at = rf::s11At(measured, grid()[f]).s11;
                if (fit.line)
                    at /= rf::lineTurn(grid()[f], *fit.line);
                m_difference[f] = at - fitted[f];
            }

        // The best length at the fitted distance.
        m_aims.assign(nl, 0.0);
        for (std::size_t l = 0; l < nl; ++l) {
            Curve curve = byLength[l];
            for (std::size_t f = 0; f < curve.size(); ++f)
                curve[f] += byDistance[m_fitDistance][f];
            m_aims[l] = aimOf(curve);
        }
        m_bestLength = static_cast<std::size_t>(std::min_element(m_aims.begin(), m_aims.end())
                                                - m_aims.begin());
        // And at the distance given, where the fit blames the distance.
        m_bestAtGiven = std::numeric_limits<double>::infinity();
        for (const Curve &curve : byLength)
            m_bestAtGiven = std::min(m_bestAtGiven, aimOf(curve));
        m_optimumAtEdge = m_bestLength == 0 || m_bestLength + 1 == nl;
    }

    rf::Overlap overlapOfGrid() const
    {
        const std::vector<rf::S11Point> &measured = m_setup.measured;
        return {std::max(grid().front(), measured.front().frequency),
                std::min(grid().back(), measured.back().frequency)};
    }

    // The runs a step further where the fit or the best probe lies at the edge of the runs.
    std::vector<Geometry> walkFurther()
    {
        const std::vector<Sample> &lengths = m_family->lengths();
        const std::vector<Sample> &distances = m_family->distances();
        const double h = 0.5 * m_lengthStep;
        std::vector<Geometry> further;
        const std::size_t last = m_lengthGrid.size() - 1;
        const auto fits = [](const Geometry &g) { return geometryProblems(g).empty(); };
        const auto extendLength = [&](double edge, double direction) {
            for (const double k : {1.0, 2.0}) {
                const Geometry next = withLength(roundedToHundredth(edge + direction * k * h));
                if (fits(next))
                    further.push_back(next);
            }
        };
        if (m_bestLength == 0 || m_fitLength == 0)
            extendLength(lengths.front().at, -1.0);
        if (m_bestLength == last || m_fitLength == last)
            extendLength(lengths.back().at, 1.0);
        if (m_answer.trim.fit.distanceTold && distances.size() >= 3) {
            if (m_fitDistance == 0)
                further.push_back(
                        withDistance(roundedToHundredth(distances.front().at - m_distanceStep)));
            if (m_fitDistance + 1 == m_distanceGrid.size())
                further.push_back(
                        withDistance(roundedToHundredth(distances.back().at + m_distanceStep)));
        }
        std::erase_if(further, [&](const Geometry &g) { return !fits(g); });
        m_exhausted = further.empty() || m_walks == kTrimWalks;
        ++m_walks;
        return further;
    }

    static double roundedToHundredth(double millimetres)
    {
        return std::round(millimetres * 100.0) / 100.0;
    }

    void decide()
    {
        Trim &trim = m_answer.trim;
        const TrimFit &fit = trim.fit;
        trim.measuredDb = decibels(aimOf(m_fitted));
        trim.bestDb = decibels(m_aims[m_bestLength]);
        if (fit.distanceBlamed && decibels(m_bestAtGiven) < trim.bestDb - kAtBestDb)
            trim.bestAtGivenDistanceDb = decibels(m_bestAtGiven);
        if (fit.misfit > kMostMisfit) {
            trim.verdict = TrimVerdict::NoFit;
            return;
        }
        // The least change that comes within kNearBestDb of the best.
        const double fitted = m_lengthGrid[m_fitLength];
        const double near = m_aims[m_bestLength] * std::pow(10.0, kNearBestDb / 20.0);
        std::size_t target = m_bestLength;
        const std::size_t from = std::min(m_fitLength, m_bestLength);
        const std::size_t to = std::max(m_fitLength, m_bestLength);
        for (std::size_t l = from; l <= to; ++l)
            if (m_aims[l] <= near
                && std::abs(m_lengthGrid[l] - fitted) < std::abs(m_lengthGrid[target] - fitted))
                target = l;
        trim.change = fitted - m_lengthGrid[target];
        if (trim.measuredDb - trim.bestDb <= kAtBestDb) {
            trim.verdict = TrimVerdict::AtBest;
            return;
        }
        // The runs reach no further, and the best lies at their edge: it may lie beyond.
        if (m_exhausted && m_optimumAtEdge)
            trim.limited = trim.beyondRuns = true;
        double change = 0.0;
        if (trim.change > 0.0) {
            trim.cut = roundedDownToStep(trim.change);
            const double most = roundedDownToStep(kMaxCutFraction * m_built.probeLength);
            if (trim.cut > most) {
                trim.cut = most;
                trim.limited = true;
            }
            change = -trim.cut;
        } else {
            trim.lengthening = roundedToStep(-trim.change);
            change = trim.lengthening;
        }
        if (change == 0.0 || std::abs(change) * fit.rate < fit.noise) {
            trim.verdict = change == 0.0 ? TrimVerdict::WithinResolution : TrimVerdict::BelowNoise;
            trim.limited = trim.beyondRuns = false;
            return;
        }

        // The proposed probe, run where the fit puts the feed: the fitted feed changed by it.
        Geometry proposed = withDistance(roundedToHundredth(fit.probeDistance));
        proposed.probeLength = roundedToHundredth(fitted + change);
        simulateRound({proposed});
        const auto ran = std::find_if(m_ran.begin(), m_ran.end(), [&](const Geometry &g) {
            return g.probeLength == proposed.probeLength
                   && g.probeDistance == proposed.probeDistance;
        });
        if (ran == m_ran.end()) {
            // It does not fit in the can: the model cannot show it.
            trim.verdict = TrimVerdict::NoBetter;
            trim.limited = trim.beyondRuns = false;
            return;
        }
        const Result &result = resultOf(proposed);
        Curve s11;
        for (const double frequency : grid())
            s11.push_back(rf::s11At(result.s11, frequency).s11);
        trim.proposedSimulatedDb = decibels(
                rf::worstS11(asPoints(grid(), s11), m_band.lower, m_band.upper));
        trim.proposedDb = decibels(aimOf(s11));
        const double gain = trim.measuredDb - *trim.proposedDb;
        trim.measureAgain = trim.limited;
        if (gain <= 0.0)
            trim.verdict = TrimVerdict::NoBetter;
        else if (gain < kAtBestDb)
            trim.verdict = TrimVerdict::AtBest;
        else if (change > 0.0 && gain < kNewProbeDb)
            trim.verdict = TrimVerdict::NotWorthNewProbe;
        else
            trim.verdict = change > 0.0 ? TrimVerdict::Lengthen : TrimVerdict::Cut;
        if (trim.verdict == TrimVerdict::Cut || trim.verdict == TrimVerdict::Lengthen)
            trim.newProbeLength = roundedToStep(m_built.probeLength + change);
        else
            trim.limited = trim.beyondRuns = trim.measureAgain = false;
    }

    const Result &resultOf(const Geometry &geometry) const
    {
        if (isBuilt(geometry))
            return m_answer.result;
        for (std::size_t i = 0; i < m_answer.input.others.size(); ++i) {
            const Geometry &g = m_answer.input.others[i];
            if (g.probeLength == geometry.probeLength && g.probeDistance == geometry.probeDistance)
                return m_answer.others[i];
        }
        throw std::logic_error("trim: a run that did not run");
    }

    const TrimSetup &m_setup;
    const Simulator &m_simulate;
    Geometry m_built;
    double m_lengthStep;
    double m_distanceStep;
    Range m_band;
    TrimAnswer m_answer;
    std::vector<Geometry> m_ran;
    std::optional<Family> m_family;
    std::optional<rf::Comparison> m_comparison;
    // From the last reasoning.
    std::vector<double> m_lengthGrid;
    std::vector<double> m_distanceGrid;
    std::size_t m_fitLength = 0;
    std::size_t m_fitDistance = 0;
    Curve m_fitted;
    Curve m_difference;
    std::vector<double> m_aims; // at the fitted distance, along the length grid
    std::size_t m_bestLength = 0;
    double m_bestAtGiven = 0.0;
    bool m_optimumAtEdge = false;
    bool m_exhausted = false;
    int m_walks = 0;
};

} // namespace

TrimAnswer trimBuiltFeedWith(const TrimSetup &trimSetup, const Simulator &simulate)
{
    return Trimmer(trimSetup, simulate).run();
}

TrimAnswer trimBuiltFeed(const TrimSetup &trimSetup)
{
    return trimBuiltFeedWith(trimSetup, simulate);
}

} // namespace sim
