#include "feed_table.h"

#include "modes.h"
#include "number_text.h"

#include <algorithm>
#include <cmath>

namespace dish::detail {

namespace {

// One series as amplitude and continuous phase over the pattern's angles, read at any angle.
class Series
{
public:
    Series(const std::vector<double> &theta, const std::vector<std::complex<double>> &values)
        : m_theta(theta)
    {
        m_amplitude.reserve(values.size());
        m_phase.reserve(values.size());
        for (const std::complex<double> &value : values) {
            m_amplitude.push_back(std::abs(value));
            m_phase.push_back(std::arg(value));
        }
        unwrap(m_phase);
    }

    // At degrees within the angles; `from` is where the search begins, for angles read in order.
    std::complex<double> at(double degrees, std::size_t &from) const
    {
        while (from + 2 < m_theta.size() && m_theta[from + 1] < degrees)
            ++from;
        const double span = m_theta[from + 1] - m_theta[from];
        const double t = std::clamp((degrees - m_theta[from]) / span, 0.0, 1.0);
        const double amplitude = m_amplitude[from]
                                 + t * (m_amplitude[from + 1] - m_amplitude[from]);
        const double phase = m_phase[from] + t * (m_phase[from + 1] - m_phase[from]);
        return std::polar(amplitude, phase);
    }

private:
    const std::vector<double> &m_theta;
    std::vector<double> m_amplitude;
    std::vector<double> m_phase;
};

} // namespace

double wavelength(double frequency)
{
    return calc::physics().speedOfLight / frequency;
}

double wavenumber(double frequency)
{
    return 2.0 * kPi / wavelength(frequency);
}

std::string numberText(double value)
{
    std::string text;
    calc::text::appendTrimmed(text, value, 3, ".");
    return text;
}

void unwrap(std::vector<double> &phase)
{
    for (std::size_t i = 1; i < phase.size(); ++i) {
        const double step = std::remainder(phase[i] - phase[i - 1], 2.0 * kPi);
        phase[i] = phase[i - 1] + step;
    }
}

FeedTable::FeedTable(const FeedPattern &pattern)
    : FeedTable(pattern, true)
{ }

double FeedTable::totalPowerOf(const FeedPattern &pattern)
{
    return FeedTable(pattern, false).totalPower();
}

FeedTable::FeedTable(const FeedPattern &pattern, bool fit)
    : m_last(pattern.theta.back() * kDegree)
{
    const Series e(pattern.theta, pattern.ePlane.co);
    const Series h(pattern.theta, pattern.hPlane.co);
    const Series x(pattern.theta, pattern.diagonal.cross);
    const auto rows = static_cast<std::size_t>(std::ceil(m_last / kStep - 1e-9)) + 1;
    m_rows.reserve(rows);
    std::size_t fromE = 0;
    std::size_t fromH = 0;
    std::size_t fromX = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        const double degrees = angle(i) / kDegree;
        m_rows.push_back({e.at(degrees, fromE), h.at(degrees, fromH), x.at(degrees, fromX)});
    }
    // Over phi, |co|^2 + |cross|^2 with co = A + B cos 2phi (A, B the half sum and difference of
    // E and H) and cross = X sin 2phi gives 2 pi |A|^2 + pi |B|^2 + pi |X|^2; over theta, the
    // trapezoid rule.
    const auto overPhi = [this](std::size_t i) {
        const ModelField &f = m_rows[i];
        const double sum = std::norm(0.5 * (f.e + f.h));
        const double difference = std::norm(0.5 * (f.e - f.h));
        return kPi * (2.0 * sum + difference + std::norm(f.x));
    };
    const auto density = [&](std::size_t i) { return overPhi(i) * std::sin(angle(i)); };
    for (std::size_t i = 1; i < m_rows.size(); ++i)
        m_power += 0.5 * (density(i - 1) + density(i)) * (angle(i) - angle(i - 1));
    // The integral of sin theta from the end to the back is 1 + cos(end).
    m_beyond = overPhi(m_rows.size() - 1) * (1.0 + std::cos(m_last));
    if (!fit)
        return;

    std::vector<double> ePhase;
    std::vector<double> hPhase;
    for (const ModelField &field : m_rows) {
        ePhase.push_back(std::arg(field.e));
        hPhase.push_back(std::arg(field.h));
    }
    unwrap(ePhase);
    unwrap(hPhase);
    for (const bool ePlane : {true, false}) {
        const std::vector<double> &phases = ePlane ? ePhase : hPhase;
        std::vector<FitSum> &sums = m_fitSums[ePlane ? 0 : 1];
        sums.reserve(m_rows.size() + 1);
        sums.emplace_back();
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const double weight = std::abs(ePlane ? m_rows[i].e : m_rows[i].h) * std::sin(angle(i));
            const double phase = phases[i] - phases.front();
            const double cosine = std::cos(angle(i)) - 1.0;
            FitSum sum = sums.back();
            sum.weight += weight;
            sum.phase += weight * phase;
            sum.cosine += weight * cosine;
            sum.phaseCosine += weight * phase * cosine;
            sum.cosineSquare += weight * cosine * cosine;
            sums.push_back(sum);
        }
    }
}

// Least squares of phase = c + b cos theta, weighted by |co| sin theta: b is the ratio of these
// sums about the weighted means. The rows are even, so their spacing is a common factor.
FeedTable::FitSums FeedTable::fitSums(bool ePlane, double upTo) const
{
    // The rows up to the angle.
    const double last = upTo + 1e-12;
    auto end = static_cast<std::size_t>(
            std::clamp(last / kStep + 1.0, 0.0, static_cast<double>(m_rows.size())));
    while (end > 0 && angle(end - 1) > last)
        --end;
    while (end < m_rows.size() && angle(end) <= last)
        ++end;
    const FitSum &sum = m_fitSums[ePlane ? 0 : 1][end];
    FitSums sums;
    if (!(sum.weight > 0.0))
        return sums;
    sums.numerator = sum.phaseCosine - sum.phase * sum.cosine / sum.weight;
    sums.denominator = sum.cosineSquare - sum.cosine * sum.cosine / sum.weight;
    return sums;
}

PhaseCentre FeedTable::phaseCentre(double eUpTo, double hUpTo, double k) const
{
    const auto ratio = [k](double numerator, double denominator) {
        return denominator > 0.0 ? numerator / denominator / k : 0.0;
    };
    const FitSums e = fitSums(true, eUpTo);
    const FitSums h = fitSums(false, hUpTo);
    // Both planes share b, each keeps its own c: the sums add.
    return {ratio(e.numerator, e.denominator),
            ratio(h.numerator, h.denominator),
            ratio(e.numerator + h.numerator, e.denominator + h.denominator)};
}

double FeedTable::angle(std::size_t row) const
{
    return std::min(static_cast<double>(row) * kStep, m_last);
}

} // namespace dish::detail
