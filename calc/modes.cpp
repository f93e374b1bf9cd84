/*
 * Decides which modes run in a round can, and derives the feed's wavelengths and the usable
 * diameters from that. The chain starts at cutOffWavelength: propagates compares it with the
 * free-space wavelength, checkModes turns those answers into a verdict, and guideWavelength and
 * edgeFigures give numbers only where TE11 passes the same test. diameterForCutOff runs the
 * relation backwards for singleModeWindow, whose ends tenthsWindow then confirms through
 * checkModes. The functions keep no state beyond constant tables, so results are comparable only
 * when the caller passes the same constant set throughout.
 */
#include "modes.h"

#include "classic_constants.h"
#include "detail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace calc {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr double kPercent = 100.0;
constexpr double kFullTurn = 360.0;
constexpr double kQuarter = 4.0;

// The ratio of a mode's cut-off wavelength to TE11's: x(TE11) / x.
double ratioToTe11(Mode mode)
{
    // Relies on TE11 being the first row of kModes. For TM01 this is 1.841184 / 2.404826, about
    // 0.7656.
    return kModes.front().besselZero / modeRow(mode).besselZero;
}

// 1 / lambda0^2 - 1 / lambdac^2 as the window computes it: each reciprocal on its own, each
// square a product of two reciprocals.
double squaredReciprocalDifference(double frequency, double cutOff, const ConstantSet &constants)
{
    const double a = 1.0 / (constants.speedOfLight / frequency);
    const double b = 1.0 / cutOff;
    return a * a - b * b;
}

bool positive(double value)
{
    // NaN fails the comparison; infinity needs the second test.
    return value > 0.0 && std::isfinite(value);
}

} // namespace

const ModeRow &modeRow(Mode mode)
{
    // The result is dereferenced without a test for the end, so every Mode needs its row in
    // kModes.
    return *std::find_if(kModes.begin(), kModes.end(), [mode](const ModeRow &row) {
        return row.mode == mode;
    });
}

const std::array<ConstantSet, 2> kConstantSets = {{
        {"classic", classic::kSpeedOfLight, classic::kCutOffFactor},
        {"exact", 299792.458, std::numbers::pi / kModes.front().besselZero},
}};

const ConstantSet *findConstantSet(std::string_view name)
{
    return detail::findByName(kConstantSets, name);
}

const ConstantSet &physics()
{
    // Looked up once, on the first call; the row must keep the name "exact", since the pointer is
    // dereferenced untested.
    static const ConstantSet &exact = *findConstantSet("exact");
    return exact;
}

double cutOffWavelength(Mode mode, double diameter, const ConstantSet &constants)
{
    // The diameter times the factor first, as the window does; TE11's ratio is exactly 1.
    return diameter * constants.te11CutOffFactor * ratioToTe11(mode);
}

double cutOffFrequency(Mode mode, double diameter, const ConstantSet &constants)
{
    return constants.speedOfLight / cutOffWavelength(mode, diameter, constants);
}

bool propagates(Mode mode, double frequency, double diameter, const ConstantSet &constants)
{
    if (!positive(frequency) || !positive(diameter))
        return false;
    const double difference = squaredReciprocalDifference(frequency,
                                                          cutOffWavelength(mode,
                                                                           diameter,
                                                                           constants),
                                                          constants);
    // guideWavelength takes the same root and reciprocal with no tests of its own, so these
    // conditions must cover whatever it computes.
    return difference > 0.0 && std::isfinite(difference)
           && std::isfinite(1.0 / std::sqrt(difference));
}

double diameterForCutOff(Mode mode, double frequency, const ConstantSet &constants)
{
    return constants.speedOfLight / frequency / (constants.te11CutOffFactor * ratioToTe11(mode));
}

std::string_view verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::BelowCutOff:
        return "below-cutoff";
    case Verdict::SingleMode:
        return "single-mode";
    case Verdict::Multimode:
        return "multimode";
    }
    return {};
}

ModeCheck checkModes(double lower, double upper, double diameter, const ConstantSet &constants)
{
    ModeCheck check;
    // A mode that runs at one frequency runs at all higher ones, so TE11 is tested at the lower
    // edge and the unwanted modes at the upper.
    if (!propagates(Mode::TE11, lower, diameter, constants))
        return check;
    check.verdict = Verdict::SingleMode;
    // The order of kModes puts the unwanted modes in order of cut-off, which makes the front entry
    // the lowest. Skipping TE11 keeps the count within the array.
    for (const ModeRow &row : kModes) {
        if (row.mode != Mode::TE11 && propagates(row.mode, upper, diameter, constants))
            check.unwantedModes[check.unwantedCount++] = row.mode;
    }
    if (check.unwantedCount > 0) {
        check.verdict = Verdict::Multimode;
        check.unwanted = check.unwantedModes.front();
    }
    return check;
}

ModeAnalysis analyseModes(double designFrequency,
                          double lower,
                          double upper,
                          double diameter,
                          const ConstantSet &constants)
{
    ModeAnalysis analysis;
    for (std::size_t i = 0; i < kModes.size(); ++i)
        analysis.cutOffs[i] = cutOffFrequency(kModes[i].mode, diameter, constants);
    analysis.check = checkModes(lower, upper, diameter, constants);
    analysis.cutOffRatio = designFrequency / analysis.cutOffs[0];
    const double tm01 = cutOffFrequency(Mode::TM01, diameter, constants);
    // For a 100 mm can with the classic set and an upper edge of 2483.5 MHz: 2296.8 - 2483.5 =
    // -186.7 MHz, or -7.5 per cent.
    analysis.tm01MarginMhz = tm01 - upper;
    analysis.tm01MarginPercent = analysis.tm01MarginMhz / upper * kPercent;
    return analysis;
}

double guideWavelength(double frequency, double diameter, const ConstantSet &constants)
{
    if (!propagates(Mode::TE11, frequency, diameter, constants))
        return kNoValue;
    return 1.0
           / std::sqrt(squaredReciprocalDifference(frequency,
                                                   cutOffWavelength(Mode::TE11, diameter, constants),
                                                   constants));
}

EdgeFigures edgeFigures(double frequency,
                        double designFrequency,
                        double diameter,
                        const ConstantSet &constants)
{
    const double design = guideWavelength(designFrequency, diameter, constants);
    const double here = guideWavelength(frequency, diameter, constants);
    if (std::isnan(design) || std::isnan(here))
        return {kNoValue, kNoValue, kNoValue};
    const double cutOffRatio = cutOffFrequency(Mode::TE11, diameter, constants) / frequency;
    // The probe stays where the design put it: with guide wavelengths of 200 mm at the design
    // frequency and 160 mm here, it sits at 50 mm, which is 112.5 degrees. A cut-off ratio of 0.8
    // gives a dispersion factor of 1 / 0.36, about 2.78.
    return {here, kFullTurn * (design / kQuarter) / here, 1.0 / (1.0 - cutOffRatio * cutOffRatio)};
}

DiameterWindow singleModeWindow(double lower, double upper, const ConstantSet &constants)
{
    // The classic set and 2400 to 2483.5 MHz give about 73.27 to 92.48 mm.
    return {diameterForCutOff(Mode::TE11, lower, constants),
            diameterForCutOff(Mode::TM01, upper, constants)};
}

std::optional<DiameterWindow> tenthsWindow(double lower, double upper, const ConstantSet &constants)
{
    constexpr double kTenths = 10.0;
    // The check and the cut-off formula may differ in the last bit at an end: a step or two
    // further in settles it.
    constexpr int kSteps = 3;
    const DiameterWindow exact = singleModeWindow(lower, upper, constants);
    // A NaN end also counts as empty, because empty() negates the comparison.
    if (exact.empty() || !std::isfinite(exact.maximum))
        return std::nullopt;
    const auto fits = [&](double tenths) {
        return checkModes(lower, upper, tenths / kTenths, constants).verdict == Verdict::SingleMode;
    };
    // Counting in whole tenths keeps the steps below exact; 73.27 to 92.48 mm becomes 733 to 924.
    double first = std::ceil(exact.minimum * kTenths);
    double last = std::floor(exact.maximum * kTenths);
    for (int i = 0; i < kSteps && first <= last && !fits(first); ++i)
        ++first;
    for (int i = 0; i < kSteps && first <= last && !fits(last); ++i)
        --last;
    // Testing the ends is enough: a wider can lowers every cut-off, so the diameters between them
    // pass too.
    if (first > last || !fits(first) || !fits(last))
        return std::nullopt;
    // Where a single tenth fits, both ends are equal and empty() is true, so the optional itself
    // tells whether a diameter exists.
    return DiameterWindow{first / kTenths, last / kTenths};
}

} // namespace calc
