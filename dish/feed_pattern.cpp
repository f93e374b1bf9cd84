/*
 * Checks feed patterns, builds them from fields or levels, and reads figures and phrases off them.
 * A pattern is three cuts of complex co-polar and cross-polar fields over one shared list of
 * angles in degrees. The builders store what they are given unchecked; the functions that compute
 * a figure from a pattern first run it through patternProblems and throw on the first problem
 * found. Integration and the phase centre's fit are left to FeedTable, which works in radians, so
 * angles are converted on the way in.
 */
#include "feed_pattern.h"

#include "feed_table.h"

#include "number_text.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace dish {

using detail::kDegree;
using detail::numberText;

namespace {

// How far the axis may lie below the pattern's strongest co-polar level: within the main beam's
// half power, as where a measured beam ripples or a feed's E-plane has a shoulder.
constexpr double kMostBelowStrongest = 3.0; // dB

// Points into the pattern it was made from, so it must not outlive that pattern.
struct NamedSeries
{
    const std::vector<std::complex<double>> *values;
    const char *name;
};

std::vector<NamedSeries> namedSeries(const FeedPattern &pattern)
{
    return {{&pattern.ePlane.co, "the E-plane's co-polar field"},
            {&pattern.ePlane.cross, "the E-plane's cross-polar field"},
            {&pattern.hPlane.co, "the H-plane's co-polar field"},
            {&pattern.hPlane.cross, "the H-plane's cross-polar field"},
            {&pattern.diagonal.co, "the 45-degree plane's co-polar field"},
            {&pattern.diagonal.cross, "the 45-degree plane's cross-polar field"}};
}

// A complex value is usable only when both parts are: one NaN or infinity would spread through
// every sum it enters.
bool finite(std::complex<double> value)
{
    return std::isfinite(value.real()) && std::isfinite(value.imag());
}

// Every series times a factor of the angle.
template<class Factor>
void scale(FeedPattern &pattern, Factor factor)
{
    // Works in place through pointers. The angle is looked up by the series' own index, so no
    // series may be longer than theta; the caller's check ensures it.
    for (CutField *cut : {&pattern.ePlane, &pattern.hPlane, &pattern.diagonal}) {
        for (std::vector<std::complex<double>> *series : {&cut->co, &cut->cross}) {
            for (std::size_t i = 0; i < series->size(); ++i)
                (*series)[i] *= factor(pattern.theta[i]);
        }
    }
}

// The exception carries only the first problem, so the order of the checks in patternProblems
// decides which one a caller sees.
void requireNoProblems(const FeedPattern &pattern)
{
    const std::vector<std::string> problems = patternProblems(pattern);
    if (!problems.empty())
        throw std::invalid_argument(problems.front());
}

// Limits are in degrees. FeedTable reads the last angle and divides by the steps between angles
// without checking them, so the pattern must already have passed requireNoProblems.
PhaseCentre fitPhaseCentre(const FeedPattern &pattern, double eUpTo, double hUpTo)
{
    return detail::FeedTable(pattern).phaseCentre(eUpTo * kDegree,
                                                  hUpTo * kDegree,
                                                  detail::wavenumber(pattern.frequency));
}

// Gives the magnitude only; the caller words the sign. Zero is judged on the finished text, so a
// distance that rounds away, such as -0.04 at one decimal, counts as zero and gets no side.
std::string rounded(double value, int decimals, std::string_view separator, bool &zero)
{
    std::string text;
    calc::text::appendRounded(text, std::abs(value), decimals, separator);
    zero = std::all_of(text.begin(), text.end(), [](char c) { return c < '1' || c > '9'; });
    return text;
}

} // namespace

std::vector<std::string> patternProblems(const FeedPattern &pattern)
{
    std::vector<std::string> problems;
    // Written as a negated comparison so that NaN, which fails every comparison, is reported too;
    // infinity needs the second test.
    if (!(pattern.frequency > 0.0) || !std::isfinite(pattern.frequency))
        problems.push_back("the pattern's frequency, " + numberText(pattern.frequency)
                           + " MHz, is not a positive frequency");
    const std::vector<double> &theta = pattern.theta;
    // Returns at once, since front() and back() below need a non-empty list and interpolation
    // needs an interval.
    if (theta.size() < 2) {
        problems.push_back("the pattern has " + std::to_string(theta.size())
                           + " angles: it needs at least two, from 0 (the axis) on");
        return problems;
    }
    if (theta.front() != 0.0)
        problems.push_back("the angles begin at " + numberText(theta.front())
                           + " degrees: they begin at 0, the axis");
    for (std::size_t i = 1; i < theta.size(); ++i) {
        // Equal angles are refused as well as falling ones: FeedTable's interpolation divides by
        // their difference.
        if (!(theta[i] > theta[i - 1])) {
            problems.push_back("the angles must ascend: " + numberText(theta[i]) + " follows "
                               + numberText(theta[i - 1]));
            // One bad step is enough; a shuffled list would otherwise give a message for nearly
            // each row.
            break;
        }
    }
    if (!(theta.back() <= 180.0))
        problems.push_back("the angles end at " + numberText(theta.back())
                           + " degrees: they end at 180 at most");
    for (const NamedSeries &series : namedSeries(pattern)) {
        if (series.values->size() != theta.size()) {
            problems.push_back(std::string(series.name) + " has "
                               + std::to_string(series.values->size()) + " values for "
                               + std::to_string(theta.size()) + " angles");
            // The search below turns a value's index into an angle, which would read past theta's
            // end if the series were longer.
            continue;
        }
        const auto bad = std::find_if(series.values->begin(), series.values->end(), [](auto v) {
            return !finite(v);
        });
        if (bad != series.values->end())
            problems.push_back(
                    std::string(series.name) + " is not a number at "
                    + numberText(theta[static_cast<std::size_t>(bad - series.values->begin())])
                    + " degrees");
    }
    // What follows reads the first value of the series and compares their strengths, which needs
    // them filled and finite.
    if (!problems.empty())
        return problems;
    // The axis level is the divisor of the ratio below and the reference of tenDbAngle, so it
    // cannot be zero.
    if (!(std::abs(pattern.ePlane.co.front()) > 0.0)
        || !(std::abs(pattern.hPlane.co.front()) > 0.0)) {
        problems.push_back("the co-polar field on the axis is zero: a feed's pattern has its main "
                           "beam there");
        return problems;
    }
    // The dish's figures are against the axis: a feed whose beam lies off it, or a file whose
    // first row is a null, gives none that mean anything.
    for (const auto &[cut, name] :
         {std::pair{&pattern.ePlane, "E-plane"}, std::pair{&pattern.hPlane, "H-plane"}}) {
        const auto strongest = std::max_element(cut->co.begin(), cut->co.end(), [](auto a, auto b) {
            return std::norm(a) < std::norm(b);
        });
        // std::norm is the squared magnitude, hence 10 and not 20. The axis is among the values
        // searched, so this is never negative. With 1 on the axis, a peak amplitude of 1.4 is 2.9
        // dB above and passes; 1.5 is 3.5 dB above and is refused.
        const double above = 10.0 * std::log10(std::norm(*strongest) / std::norm(cut->co.front()));
        if (above > kMostBelowStrongest) {
            problems.push_back(
                    std::string("the pattern's axis is not its main beam: the ") + name
                    + " is strongest at "
                    + numberText(theta[static_cast<std::size_t>(strongest - cut->co.begin())])
                    + " degrees, " + numberText(std::round(above * 10.0) / 10.0)
                    + " dB above its level on the axis; a feed's beam is strongest on its axis, or "
                      "within "
                    + numberText(kMostBelowStrongest) + " dB of its strongest there");
            break;
        }
    }
    return problems;
}

// Turns the theta and phi components by the cut's angle from the E-plane, both angles in degrees.
// In the E-plane itself co is eTheta and cross is ePhi; 90 degrees on, co is -ePhi and cross is
// eTheta. Being a rotation, it keeps the sum of the two powers.
CutField ludwig3(std::span<const std::complex<double>> eTheta,
                 std::span<const std::complex<double>> ePhi,
                 double phi,
                 double ePlanePhi)
{
    const double relative = (phi - ePlanePhi) * kDegree;
    const double c = std::cos(relative);
    const double s = std::sin(relative);
    CutField cut;
    // Unequal inputs are cut to the shorter; patternProblems reports the result if it then falls
    // short of the angles.
    const std::size_t count = std::min(eTheta.size(), ePhi.size());
    cut.co.reserve(count);
    cut.cross.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        cut.co.push_back(eTheta[i] * c - ePhi[i] * s);
        cut.cross.push_back(eTheta[i] * s + ePhi[i] * c);
    }
    return cut;
}

// Takes the vectors over without checking them, and leaves hasPhase and hasCrossPolar as
// FeedPattern sets them.
FeedPattern patternFromFields(double frequency,
                              std::vector<double> theta,
                              CutField ePlane,
                              CutField hPlane,
                              CutField diagonal)
{
    FeedPattern pattern;
    pattern.frequency = frequency;
    pattern.theta = std::move(theta);
    pattern.ePlane = std::move(ePlane);
    pattern.hPlane = std::move(hPlane);
    pattern.diagonal = std::move(diagonal);
    return pattern;
}

FeedPattern patternFromLevels(double frequency,
                              std::vector<double> theta,
                              std::span<const double> eDb,
                              std::span<const double> hDb,
                              std::optional<std::span<const double>> ePhaseDeg,
                              std::optional<std::span<const double>> hPhaseDeg,
                              std::optional<std::span<const double>> crossDb)
{
    FeedPattern pattern;
    pattern.frequency = frequency;
    pattern.theta = std::move(theta);
    // Phase counts only when both planes have it, because the diagonal cut below adds and
    // subtracts the two fields; one plane's phase alone is ignored.
    pattern.hasPhase = ePhaseDeg && hPhaseDeg;
    pattern.hasCrossPolar = crossDb.has_value();
    const auto field = [&](std::span<const double> db,
                           std::optional<std::span<const double>> phase,
                           std::size_t i) {
        // Levels are of power and the field is its root, hence 20: -20 dB gives an amplitude of
        // 0.1.
        const double amplitude = std::pow(10.0, db[i] / 20.0);
        return pattern.hasPhase && i < phase->size() ? std::polar(amplitude, (*phase)[i] * kDegree)
                                                     : std::complex<double>(amplitude);
    };
    const std::size_t count = std::min(eDb.size(), hDb.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::complex<double> e = field(eDb, ePhaseDeg, i);
        const std::complex<double> h = field(hDb, hPhaseDeg, i);
        pattern.ePlane.co.push_back(e);
        pattern.hPlane.co.push_back(h);
        // The cross-polar field goes as sin 2phi in FeedTable's model, so it vanishes in both
        // principal planes.
        pattern.ePlane.cross.emplace_back();
        pattern.hPlane.cross.emplace_back();
        // At 45 degrees the model's cos 2phi term is gone, leaving the half sum as co and the half
        // difference as cross: E of 1 and H of 0.8 give 0.9 and 0.1.
        pattern.diagonal.co.push_back(0.5 * (e + h));
        // A level alone takes the model's phase, the nearest guess at how it adds to the rest.
        const std::complex<double> model = 0.5 * (e - h);
        if (crossDb && i < crossDb->size())
            pattern.diagonal.cross.push_back(
                    std::polar(std::pow(10.0, (*crossDb)[i] / 20.0), std::arg(model)));
        else
            pattern.diagonal.cross.push_back(model);
    }
    return pattern;
}

FeedPattern inDirectivity(const FeedPattern &pattern)
{
    requireNoProblems(pattern);
    const double power = detail::FeedTable::totalPowerOf(pattern);
    // Power goes as the field squared, so this root brings the total to 4 pi, and a squared
    // magnitude then reads as directivity. A total of pi gives a factor of 2. One factor for all
    // series keeps their ratios and phases.
    const double factor = std::sqrt(4.0 * detail::kPi / power);
    FeedPattern scaled = pattern;
    scale(scaled, [factor](double) { return factor; });
    return scaled;
}

std::optional<PhaseCentre> phaseCentre(const FeedPattern &pattern, double upTo)
{
    requireNoProblems(pattern);
    // Tested after the check, so a faulty pattern throws even when it has no phase.
    if (!pattern.hasPhase)
        return std::nullopt;
    return fitPhaseCentre(pattern, upTo, upTo);
}

std::optional<PhaseCentre> phaseCentreAtTenDb(const FeedPattern &pattern)
{
    requireNoProblems(pattern);
    if (!pattern.hasPhase)
        return std::nullopt;
    // Each plane is fitted out to its own 10 dB angle, so a beam of unequal widths is weighed over
    // its main part in both.
    return fitPhaseCentre(pattern, tenDbAngle(pattern, true), tenDbAngle(pattern, false));
}

// Finds, in degrees, the first fall below a tenth of the axis power, going outwards; later lobes
// that rise again do not matter.
double tenDbAngle(const FeedPattern &pattern, bool ePlane)
{
    requireNoProblems(pattern);
    const std::vector<std::complex<double>> &co = ePlane ? pattern.ePlane.co : pattern.hPlane.co;
    const double level = 0.1 * std::norm(co.front());
    for (std::size_t i = 1; i < co.size(); ++i) {
        if (std::norm(co[i]) < level) {
            // Between the two angles, linearly in dB.
            const double before = 10.0 * std::log10(std::norm(co[i - 1]) / level);
            // The floor keeps the logarithm finite at an exact null. The previous row was not
            // below the level, so before is at least 0 and after is negative, and the division is
            // sound: 2 dB above at 40 degrees and 3 dB below at 45 give t = 0.4, or 42 degrees.
            const double after = 10.0 * std::log10(std::max(std::norm(co[i]), 1e-300) / level);
            const double t = before / (before - after);
            return pattern.theta[i - 1] + t * (pattern.theta[i] - pattern.theta[i - 1]);
        }
    }
    // The pattern never falls that far, so its last angle stands in.
    return pattern.theta.back();
}

std::string positionWords(double distance, int decimals, std::string_view separator)
{
    bool zero = false;
    const std::string number = rounded(distance, decimals, separator, zero);
    if (zero)
        return "at the mouth";
    // The sign comes from the distance itself, as the text has lost it.
    return number + (distance < 0.0 ? " mm inside the mouth" : " mm in front of the mouth");
}

// The phase centre sits at the focus, so the mouth moves the opposite way: a phase centre 5 mm in
// front of the mouth puts the mouth 5 mm farther from the dish.
std::string mouthPlacementWords(double phaseCentre, int decimals, std::string_view separator)
{
    bool zero = false;
    const std::string number = rounded(phaseCentre, decimals, separator, zero);
    if (zero)
        return "the mouth at the focus";
    return "the mouth " + number
           + (phaseCentre < 0.0 ? " mm nearer the dish than the focus"
                                : " mm farther from the dish than the focus");
}

} // namespace dish
