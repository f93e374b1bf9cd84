#include "tune.h"

#include "tuner.h"

#include "model.h"
#include "s11.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace sim {
namespace {

// Closer than this two candidates are one: finer than a builder cuts, and below the steps by
// which a moved probe's mesh changes its answer (measured: 0.05 mm apart, 2 to 3 dB apart near
// -30 dB).
constexpr double kTolerance = 0.2; // mm
// The first round's lengths, as shares of the textbook's quarter wave: a thick wire's end
// makes a quarter-wave probe match low, by 3 % for the textbook's 2 mm wire in a 90 mm can.
constexpr std::array<double, 3> kFirstLengths = {1.0, 0.94, 0.88};
// The first round's distances, as shares of the textbook's: the match's resistance follows the
// distance quickly.
constexpr std::array<double, 3> kFirstDistances = {1.0, 0.96, 1.04};
// The second round tries the length predicted and this share either side of it: the length
// moves the best match by about as much (1 % is some 25 MHz at 2450 MHz).
constexpr double kRefineShare = 0.01;
// The vertex of the distance's parabola is taken no further than this many of its steps beyond
// the samples, where the parabola is no longer a fit but a guess.
constexpr double kStepsBeyond = 1.0;
// A probe is a wire, and longer than thick; and it keeps clear of the can's far side.
constexpr double kLeastLengthInWires = 1.5;
constexpr double kMostLengthInRadii = 0.95;
// The wire keeps its own thickness from either end of the can, where half of it would touch.
constexpr double kLeastEndInWires = 1.0;
// The search keeps to these shares of the textbook's length and distance: beyond them the
// quarter-wave rules are no longer what is being trimmed.
constexpr double kLeastShare = 0.6;
constexpr double kMostShare = 1.4;
// |S11| squared below which a match counts as total: -300 dB, where no simulation reaches.
constexpr double kLeastPower = 1e-30;

// The worst |S11| squared over the band, the band's edges included.
double worstPower(const std::vector<S11Point> &points, const Range &band)
{
    if (points.empty())
        return std::numeric_limits<double>::infinity();
    double worst = std::max(std::norm(rf::s11At(points, band.lower).s11),
                            std::norm(rf::s11At(points, band.upper).s11));
    for (const S11Point &point : points)
        if (point.frequency > band.lower && point.frequency < band.upper)
            worst = std::max(worst, std::norm(point.s11));
    return worst;
}

double decibels(double power)
{
    return 10.0 * std::log10(std::max(power, kLeastPower));
}

struct Candidate
{
    Geometry geometry;
    Result result;
    double power = 0.0;   // the worst |S11| squared over the band
    double matched = 0.0; // MHz: where it matches best
    double dip = 0.0;     // |S11| squared there
};

struct Sample
{
    double x = 0.0;
    double y = 0.0;
};

// The vertex of the parabola through three samples, where it is a minimum.
std::optional<double> parabolaMinimum(const Sample &a, const Sample &b, const Sample &c)
{
    const double p = (b.x - a.x) * (b.y - c.y);
    const double q = (b.x - c.x) * (b.y - a.y);
    const double denominator = 2.0 * (p - q);
    if (!(denominator > 0.0 || denominator < 0.0))
        return std::nullopt;
    const double vertex = b.x - ((b.x - a.x) * p - (b.x - c.x) * q) / denominator;
    const double curvature = ((c.y - b.y) / (c.x - b.x) - (b.y - a.y) / (b.x - a.x)) / (c.x - a.x);
    if (!(curvature > 0.0) || !std::isfinite(vertex))
        return std::nullopt;
    return vertex;
}

// The sums of a straight line's least squares through the samples, y against the x that xOf
// makes of each sample.
struct LineSums
{
    double n = 0.0;
    double sx = 0.0;
    double sy = 0.0;
    double sxx = 0.0;
    double sxy = 0.0;

    double spread() const { return n * sxx - sx * sx; }
    double slope() const { return (n * sxy - sx * sy) / spread(); }
    double intercept(double slope) const { return (sy - slope * sx) / n; }
};

template<class XOf>
LineSums lineSums(const std::vector<Sample> &samples, XOf xOf)
{
    LineSums sums;
    for (const Sample &sample : samples) {
        const double x = xOf(sample);
        sums.n += 1.0;
        sums.sx += x;
        sums.sy += sample.y;
        sums.sxx += x * x;
        sums.sxy += x * sample.y;
    }
    return sums;
}

// The length whose best match lies at the frequency: a probe's resonance falls about in
// inverse proportion to its length, so the best match is fitted as a + b / length through the
// samples (length, best match) by least squares.
std::optional<double> lengthMatchingAt(const std::vector<Sample> &samples, double frequency)
{
    if (samples.size() < 2)
        return std::nullopt;
    const LineSums sums = lineSums(samples, [](const Sample &sample) { return 1.0 / sample.x; });
    if (!(sums.spread() > 0.0))
        return std::nullopt;
    const double b = sums.slope();
    const double a = sums.intercept(b);
    if (!(b > 0.0) || !(frequency > a))
        return std::nullopt;
    return b / (frequency - a);
}

// The straight line through the samples by least squares, at x; the mean where they all lie at
// one x; none without samples.
std::optional<double> lineAt(const std::vector<Sample> &samples, double x)
{
    if (samples.empty())
        return std::nullopt;
    const LineSums sums = lineSums(samples, [](const Sample &sample) { return sample.x; });
    if (!(sums.spread() > 1e-12 * sums.sxx))
        return sums.sy / sums.n;
    const double slope = sums.slope();
    return sums.intercept(slope) + slope * x;
}

// The search along one of the probe's two sizes, its length or its distance from the closed end:
// the bounds it keeps to, the tolerance within which two of its values are one, its samples
// among the candidates, and its next candidate, a model's prediction from them within the
// bounds.
class LineSearch
{
public:
    LineSearch(double Geometry::*size, double low, double high)
        : m_size(size)
        , m_low(low)
        , m_high(high)
    { }

    double of(const Geometry &geometry) const { return geometry.*m_size; }
    bool same(double a, double b) const { return std::abs(a - b) < kTolerance; }

    // The geometry with this size set, within the bounds.
    Geometry at(Geometry geometry, double value) const
    {
        geometry.*m_size = std::clamp(value, m_low, m_high);
        return geometry;
    }

    // The samples of the candidates whose size along the other search is that value: this size
    // against what the answer takes from each.
    template<class Answer>
    std::vector<Sample> samples(const std::vector<Candidate> &candidates,
                                const LineSearch &across,
                                double value,
                                Answer answer) const
    {
        std::vector<Sample> found;
        for (const Candidate &candidate : candidates)
            if (across.same(across.of(candidate.geometry), value))
                found.push_back({of(candidate.geometry), answer(candidate)});
        return found;
    }

    // The next candidate: the prediction within the bounds, or none.
    std::optional<double> next(const std::optional<double> &predicted) const
    {
        if (!predicted)
            return std::nullopt;
        return std::clamp(*predicted, m_low, m_high);
    }

private:
    double Geometry::*m_size;
    double m_low;
    double m_high;
};

class Tuner
{
public:
    Tuner(const TuneSetup &setup, const Simulator &simulate)
        : m_setup(setup)
        , m_simulate(simulate)
        , m_textbook(setup.setup.geometry)
        , m_budget(std::max(1, setup.maxSimulations))
        , m_length(&Geometry::probeLength,
                   std::max(kLeastLengthInWires * m_textbook.wire,
                            kLeastShare * m_textbook.probeLength),
                   std::min(kMostLengthInRadii * (0.5 * m_textbook.diameter),
                            kMostShare * m_textbook.probeLength))
        , m_distance(&Geometry::probeDistance,
                     std::max(kLeastEndInWires * m_textbook.wire,
                              kLeastShare * m_textbook.probeDistance),
                     std::min(m_textbook.length - kLeastEndInWires * m_textbook.wire,
                              kMostShare * m_textbook.probeDistance))
    { }

    TuneResult run()
    {
        bracketRound();
        refineRound();
        const Candidate &chosen = best();
        TuneResult outcome;
        outcome.textbook = m_textbook;
        outcome.textbookResult = m_candidates.front().result;
        outcome.textbookS11Db = decibels(m_candidates.front().power);
        outcome.best = chosen.geometry;
        outcome.bestResult = chosen.result;
        outcome.bestS11Db = decibels(chosen.power);
        outcome.simulations = static_cast<int>(m_candidates.size());
        return outcome;
    }

private:
    // The textbook's length and two shorter ones, each at the textbook's distance and a step
    // either side of it, in one round: the textbook first, and the lengths at its distance
    // next, so that a small budget keeps what the length's fit needs. One simulation of the
    // budget is kept for the second round.
    void bracketRound()
    {
        std::vector<Geometry> round;
        for (const double distance : kFirstDistances)
            for (const double length : kFirstLengths)
                round.push_back(
                        m_distance.at(m_length.at(m_textbook, length * m_textbook.probeLength),
                                      distance * m_textbook.probeDistance));
        simulateRound(round, std::max(1, m_budget - 1));
    }

    // The distance where the parabola through the distances tried puts the deepest match, and
    // the length predicted to match at the band's middle there; that length and a share either
    // side of it, in one round.
    void refineRound()
    {
        const double distance = bestDistance().value_or(best().geometry.probeDistance);
        const double length = lengthAt(distance).value_or(best().geometry.probeLength);
        const Geometry at = m_distance.at(m_length.at(m_textbook, length), distance);
        simulateRound({at,
                       m_length.at(at, length * (1.0 - kRefineShare)),
                       m_length.at(at, length * (1.0 + kRefineShare))},
                      m_budget);
    }

    // The distances tried, each once: the first candidate's of each.
    std::vector<double> distancesTried() const
    {
        std::vector<double> distances;
        for (const Candidate &candidate : m_candidates) {
            const double distance = m_distance.of(candidate.geometry);
            if (std::none_of(distances.begin(), distances.end(), [&](double tried) {
                    return m_distance.same(tried, distance);
                }))
                distances.push_back(distance);
        }
        return distances;
    }

    // The length predicted to match at the band's middle from the candidates at the distance: a
    // probe's resonance falls about in inverse proportion to its length.
    std::optional<double> matchingLength(double distance) const
    {
        std::vector<Sample> samples = m_length.samples(m_candidates,
                                                       m_distance,
                                                       distance,
                                                       [](const Candidate &candidate) {
                                                           return candidate.matched;
                                                       });
        std::erase_if(samples, [](const Sample &sample) { return !(sample.y > 0.0); });
        const double middle = 0.5 * (m_setup.band.lower + m_setup.band.upper);
        return m_length.next(lengthMatchingAt(samples, middle));
    }

    // The length predicted to match at the distance: each distance tried's, along a line.
    std::optional<double> lengthAt(double distance) const
    {
        std::vector<Sample> lengths;
        for (const double tried : distancesTried())
            if (const auto length = matchingLength(tried))
                lengths.push_back({tried, *length});
        return m_length.next(lineAt(lengths, distance));
    }

    // The distance of the deepest match: at each distance tried, the depth of its match
    // carried along a line in the length to the length that matches there, and the vertex of
    // the parabola through the three.
    std::optional<double> bestDistance() const
    {
        std::vector<Sample> depths;
        for (const double tried : distancesTried()) {
            const auto length = matchingLength(tried);
            const std::vector<Sample> samples = m_length.samples(m_candidates,
                                                                 m_distance,
                                                                 tried,
                                                                 [](const Candidate &candidate) {
                                                                     return candidate.dip;
                                                                 });
            if (!length || samples.empty())
                continue;
            if (const auto depth = lineAt(samples, *length))
                depths.push_back({tried, std::max(*depth, 0.0)});
        }
        if (depths.size() != 3)
            return std::nullopt;
        std::sort(depths.begin(), depths.end(), [](const Sample &l, const Sample &r) {
            return l.x < r.x;
        });
        const auto vertex = parabolaMinimum(depths[0], depths[1], depths[2]);
        if (!vertex)
            return std::nullopt;
        const double beyond = kStepsBeyond * (depths[2].x - depths[1].x);
        return m_distance.next(std::clamp(*vertex, depths[0].x - beyond, depths[2].x + beyond));
    }

    // Whether two candidates are one, in both sizes.
    bool same(const Geometry &a, const Geometry &b) const
    {
        return m_length.same(a.probeLength, b.probeLength)
               && m_distance.same(a.probeDistance, b.probeDistance);
    }

    // The round's candidates that are new, fit, and within so many simulations in all.
    std::vector<Geometry> freshOf(const std::vector<Geometry> &round, int budget) const
    {
        std::vector<Geometry> fresh;
        for (const Geometry &geometry : round) {
            const auto left = static_cast<std::size_t>(std::max(budget, 0))
                              - std::min(m_candidates.size(), static_cast<std::size_t>(budget));
            const auto sameAs = [&](const Geometry &other) { return same(other, geometry); };
            const bool done = std::any_of(m_candidates.begin(),
                                          m_candidates.end(),
                                          [&](const Candidate &candidate) {
                                              return sameAs(candidate.geometry);
                                          });
            if (fresh.size() < left && geometryProblems(geometry).empty() && !done
                && std::none_of(fresh.begin(), fresh.end(), sameAs))
                fresh.push_back(geometry);
        }
        return fresh;
    }

    // The round's candidates at once, side by side, within so many simulations in all.
    void simulateRound(const std::vector<Geometry> &round, int budget)
    {
        const std::vector<Geometry> fresh = freshOf(round, budget);
        if (fresh.empty())
            return;
        const int first = static_cast<int>(m_candidates.size()) + 1;
        if (m_setup.onRound)
            m_setup.onRound(first, first + static_cast<int>(fresh.size()) - 1, m_budget);
        std::vector<Setup> setups(fresh.size(), m_setup.setup);
        for (std::size_t i = 0; i < fresh.size(); ++i)
            setups[i].geometry = fresh[i];
        std::vector<Result> results = simulateSideBySide(setups, m_simulate);
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            Candidate candidate;
            candidate.geometry = fresh[i];
            candidate.result = std::move(results[i]);
            candidate.power = worstPower(candidate.result.s11, m_setup.band);
            const rf::Match dip = rf::bestMatch(candidate.result.s11);
            candidate.matched = dip.frequency;
            candidate.dip = std::pow(10.0, dip.s11Db / 10.0);
            m_candidates.push_back(std::move(candidate));
        }
    }

    const Candidate &best() const
    {
        return *std::min_element(m_candidates.begin(),
                                 m_candidates.end(),
                                 [](const Candidate &l, const Candidate &r) {
                                     return l.power < r.power;
                                 });
    }

    const TuneSetup &m_setup;
    const Simulator &m_simulate;
    Geometry m_textbook;
    int m_budget;
    LineSearch m_length;
    LineSearch m_distance;
    std::vector<Candidate> m_candidates;
};

} // namespace

TuneResult tuneWith(const TuneSetup &tuneSetup, const Simulator &simulate)
{
    return Tuner(tuneSetup, simulate).run();
}

TuneResult tune(const TuneSetup &tuneSetup)
{
    return tuneWith(tuneSetup, simulate);
}

} // namespace sim
