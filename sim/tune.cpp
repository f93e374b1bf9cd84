#include "tune.h"

#include "analysis.h"
#include "process.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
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
// The distances either side of the textbook's, as a share of it: the match's resistance
// follows the distance quickly.
constexpr double kDistanceStep = 0.04;
// A probe is a wire, and longer than thick; and it keeps clear of the can's far side.
constexpr double kLeastLengthInWires = 1.5;
constexpr double kMostLengthInRadii = 0.95;
// The search keeps to these shares of the textbook's length and distance: beyond them the
// quarter-wave rules are no longer what is being trimmed.
constexpr double kLeastShare = 0.6;
constexpr double kMostShare = 1.4;

// The worst |S11| squared over the band, the band's edges included.
double worstPower(const std::vector<S11Point> &points, double lower, double upper)
{
    if (points.empty())
        return std::numeric_limits<double>::infinity();
    double worst = std::max(std::norm(s11At(points, lower).s11),
                            std::norm(s11At(points, upper).s11));
    for (const S11Point &point : points)
        if (point.frequency > lower && point.frequency < upper)
            worst = std::max(worst, std::norm(point.s11));
    return worst;
}

double decibels(double power)
{
    return 10.0 * std::log10(std::max(power, 1e-30));
}

struct Candidate
{
    Geometry geometry;
    Result result;
    double power = 0.0;   // the worst |S11| squared over the band
    double matched = 0.0; // MHz: where it matches best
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

// The length whose best match lies at the frequency: a probe's resonance falls about in
// inverse proportion to its length, so the best match is fitted as a + b / length through the
// samples (length, best match) by least squares.
std::optional<double> lengthMatchingAt(const std::vector<Sample> &samples, double frequency)
{
    if (samples.size() < 2)
        return std::nullopt;
    double n = 0.0;
    double sx = 0.0;
    double sy = 0.0;
    double sxx = 0.0;
    double sxy = 0.0;
    for (const Sample &sample : samples) {
        const double x = 1.0 / sample.x;
        n += 1.0;
        sx += x;
        sy += sample.y;
        sxx += x * x;
        sxy += x * sample.y;
    }
    const double spread = n * sxx - sx * sx;
    if (!(spread > 0.0))
        return std::nullopt;
    const double b = (n * sxy - sx * sy) / spread;
    const double a = (sy - b * sx) / n;
    if (!(b > 0.0) || !(frequency > a))
        return std::nullopt;
    return b / (frequency - a);
}

class Tuner
{
public:
    explicit Tuner(const TuneSetup &setup)
        : m_setup(setup)
        , m_textbook(setup.setup.geometry)
        , m_budget(std::max(1, setup.maxSimulations))
    { }

    TuneResult run()
    {
        const double radius = 0.5 * m_textbook.diameter;
        m_lengthLow = std::max(kLeastLengthInWires * m_textbook.wire,
                               kLeastShare * m_textbook.probeLength);
        m_lengthHigh = std::min(kMostLengthInRadii * radius, kMostShare * m_textbook.probeLength);
        m_distanceLow = std::max(m_textbook.wire, kLeastShare * m_textbook.probeDistance);
        m_distanceHigh = std::min(m_textbook.length - m_textbook.wire,
                                  kMostShare * m_textbook.probeDistance);

        // The textbook and two shorter probes.
        std::vector<Geometry> round;
        round.reserve(kFirstLengths.size());
        for (const double share : kFirstLengths)
            round.push_back(withLength(m_textbook, share * m_textbook.probeLength));
        simulateRound(round);

        // The length predicted to match at the band's middle, at the textbook's distance and a
        // step either side of it.
        const double length = predictedLength().value_or(best().geometry.probeLength);
        round.clear();
        for (const double step : {0.0, -kDistanceStep, kDistanceStep})
            round.push_back(withDistance(withLength(m_textbook, length),
                                         m_textbook.probeDistance * (1.0 + step)));
        simulateRound(round);

        // The distance where the parabola through those three puts the best match, at the length
        // predicted again from every sample at the textbook's distance.
        round.clear();
        const double refined = predictedLength().value_or(length);
        const double distance = bestDistance(length).value_or(best().geometry.probeDistance);
        round.push_back(withDistance(withLength(m_textbook, refined), distance));
        simulateRound(round);

        const Candidate &chosen = best();
        TuneResult result;
        result.textbook = m_textbook;
        result.textbookResult = m_candidates.front().result;
        result.textbookS11Db = decibels(m_candidates.front().power);
        result.tuned = chosen.geometry;
        result.tunedResult = chosen.result;
        result.tunedS11Db = decibels(chosen.power);
        result.simulations = static_cast<int>(m_candidates.size());
        return result;
    }

private:
    Geometry withLength(Geometry geometry, double length) const
    {
        geometry.probeLength = std::clamp(length, m_lengthLow, m_lengthHigh);
        return geometry;
    }

    Geometry withDistance(Geometry geometry, double distance) const
    {
        geometry.probeDistance = std::clamp(distance, m_distanceLow, m_distanceHigh);
        return geometry;
    }

    // Whether a candidate this close has been simulated, or cannot be.
    bool redundant(const Geometry &geometry) const
    {
        if (!geometryProblems(geometry).empty())
            return true;
        return std::any_of(m_candidates.begin(), m_candidates.end(), [&](const Candidate &done) {
            return std::abs(done.geometry.probeLength - geometry.probeLength) < kTolerance
                   && std::abs(done.geometry.probeDistance - geometry.probeDistance) < kTolerance;
        });
    }

    // The round's candidates at once, each on its share of the processors: the engine's time
    // steps meet at a barrier, and a few runs side by side get more from the machine than one
    // run on all of it.
    void simulateRound(const std::vector<Geometry> &round)
    {
        std::vector<Geometry> fresh;
        for (const Geometry &geometry : round) {
            const auto left = static_cast<std::size_t>(m_budget) - m_candidates.size();
            if (fresh.size() < left && !redundant(geometry)
                && std::none_of(fresh.begin(), fresh.end(), [&](const Geometry &other) {
                       return std::abs(other.probeLength - geometry.probeLength) < kTolerance
                              && std::abs(other.probeDistance - geometry.probeDistance)
                                         < kTolerance;
                   }))
                fresh.push_back(geometry);
        }
        if (fresh.empty())
            return;
        const int first = static_cast<int>(m_candidates.size()) + 1;
        if (m_setup.onRound)
            m_setup.onRound(first, first + static_cast<int>(fresh.size()) - 1, m_budget);

        const int processors = m_setup.setup.maxThreads > 0 ? m_setup.setup.maxThreads
                                                            : usableProcessors();
        const int share = std::max(1, processors / static_cast<int>(fresh.size()));
        std::vector<Candidate> done(fresh.size());
        std::vector<std::exception_ptr> failures(fresh.size());
        std::mutex progress;
        std::vector<std::thread> runs;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            runs.emplace_back([&, i] {
                try {
                    Setup setup = m_setup.setup;
                    setup.geometry = fresh[i];
                    setup.maxThreads = share;
                    if (m_setup.setup.progress)
                        setup.progress = [&, i](Progress report) {
                            report.run = static_cast<int>(i);
                            const std::lock_guard<std::mutex> lock(progress);
                            m_setup.setup.progress(report);
                        };
                    done[i].geometry = fresh[i];
                    done[i].result = simulate(setup);
                    done[i].power = worstPower(done[i].result.s11, m_setup.lower, m_setup.upper);
                    done[i].matched = bestMatch(done[i].result.s11).frequency;
                } catch (...) {
                    failures[i] = std::current_exception();
                }
            });
        }
        for (std::thread &run : runs)
            run.join();
        for (const std::exception_ptr &failure : failures)
            if (failure)
                std::rethrow_exception(failure);
        for (Candidate &candidate : done)
            m_candidates.push_back(std::move(candidate));
    }

    const Candidate &best() const
    {
        return *std::min_element(m_candidates.begin(),
                                 m_candidates.end(),
                                 [](const Candidate &l, const Candidate &r) {
                                     return l.power < r.power;
                                 });
    }

    std::optional<double> predictedLength() const
    {
        std::vector<Sample> samples;
        for (const Candidate &candidate : m_candidates)
            if (std::abs(candidate.geometry.probeDistance - m_textbook.probeDistance) < kTolerance
                && candidate.matched > 0.0)
                samples.push_back({candidate.geometry.probeLength, candidate.matched});
        const auto length = lengthMatchingAt(samples, 0.5 * (m_setup.lower + m_setup.upper));
        if (!length)
            return std::nullopt;
        return std::clamp(*length, m_lengthLow, m_lengthHigh);
    }

    // The distance of the lowest worst |S11| at the length, from a parabola through the three
    // distances tried there.
    std::optional<double> bestDistance(double length) const
    {
        std::vector<Sample> samples;
        for (const Candidate &candidate : m_candidates)
            if (std::abs(candidate.geometry.probeLength - length) < kTolerance)
                samples.push_back({candidate.geometry.probeDistance, candidate.power});
        if (samples.size() != 3)
            return std::nullopt;
        std::sort(samples.begin(), samples.end(), [](const Sample &l, const Sample &r) {
            return l.x < r.x;
        });
        const auto vertex = parabolaMinimum(samples[0], samples[1], samples[2]);
        if (!vertex)
            return std::nullopt;
        // No further out than one more step beyond the samples.
        const double step = samples[2].x - samples[1].x;
        return std::clamp(*vertex, samples[0].x - step, samples[2].x + step);
    }

    const TuneSetup &m_setup;
    Geometry m_textbook;
    int m_budget;
    double m_lengthLow = 0.0;
    double m_lengthHigh = 0.0;
    double m_distanceLow = 0.0;
    double m_distanceHigh = 0.0;
    std::vector<Candidate> m_candidates;
};

} // namespace

TuneResult tune(const TuneSetup &tuneSetup)
{
    return Tuner(tuneSetup).run();
}

} // namespace sim
