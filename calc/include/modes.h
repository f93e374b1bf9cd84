// The modes of a can as a circular waveguide: cut-offs, the single-mode verdict for a frequency
// or a band, and what the feed's dimensions do across a band.
#pragma once

#include "waveguide.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace calc {

// The four lowest modes of a circular guide, in the order of their cut-off frequencies.
enum class Mode { TE11, TM01, TE21, TE01 };

struct ModeRow
{
    Mode mode;
    std::string_view name;
    // x of the cut-off wavelength pi * D / x: the first zero of J'n for TE(n,1), of Jn for TM(n,1)
    double besselZero;
};

// The zeros to six decimals, as in Abramowitz and Stegun, Handbook of Mathematical Functions,
// section 9.5 (zeros of Bessel functions and of their derivatives). TE11 is the wanted mode.
inline constexpr std::array<ModeRow, 4> kModes = {{
        {Mode::TE11, "TE11", 1.841184}, // j'(1,1), first zero of J1'
        {Mode::TM01, "TM01", 2.404826}, // j(0,1), first zero of J0
        {Mode::TE21, "TE21", 3.054237}, // j'(2,1), first zero of J2'
        {Mode::TE01, "TE01", 3.831706}, // j'(0,1), first zero of J0' (= J1's first zero)
}};

const ModeRow &modeRow(Mode mode);

// A set of the physical constants. In both, the other modes keep their ratio to TE11:
// cut-off wavelength = te11CutOffFactor * D * x(TE11) / x.
struct ConstantSet
{
    std::string_view name;
    double speedOfLight;     // mm * MHz
    double te11CutOffFactor; // cut-off wavelength of TE11 over the diameter
};

// "classic" is the window's (its formula's own two constants); "exact" has c as defined in SI
// (299 792 458 m/s, exact since 1983) and pi / x(TE11). The first is the default.
extern const std::array<ConstantSet, 2> kConstantSets;
const ConstantSet *findConstantSet(std::string_view name);
// The field's own constants, the exact set: SI's speed of light and the Bessel zeros themselves.
// The simulation's and the dish's figures are physics, not the window's classic constants.
const ConstantSet &physics();

// The window's four dimensions, step for step as ComputeDimensions computes them, with the speed
// of light and the TE11 cut-off factor of the set. With the classic set it is ComputeDimensions.
Outcome<DimensionTexts> dimensionsWithConstants(std::string_view frequencyText,
                                                std::string_view diameterText,
                                                const RegionalSettings &regional,
                                                const ConstantSet &constants);

// The same four dimensions as numbers, for a frequency in MHz and an inside diameter in mm: each
// the value of the text that dimensionsWithConstants writes for them, rounded as the window
// rounds (the diameter as it is given). Fails where it fails.
struct FeedDimensions
{
    double diameter = 0.0; // mm
    double probeLength = 0.0;
    double minimumCanLength = 0.0;
    double probeDistance = 0.0;
};
Outcome<FeedDimensions> feedDimensions(double frequency,
                                       double diameter,
                                       const ConstantSet &constants);

// The diameter rule on a number: ClampDiameterText's, kept within kLowerDiameter and
// kUpperDiameter.
double clampedDiameter(double diameter);

// Cut-off wavelength (mm) and frequency (MHz) of a mode for an inside diameter in mm.
double cutOffWavelength(Mode mode, double diameter, const ConstantSet &constants);
double cutOffFrequency(Mode mode, double diameter, const ConstantSet &constants);

// Whether the mode propagates at the frequency: by the window's own test, the squared reciprocal
// of the free-space wavelength exceeds that of the cut-off wavelength, so that at the cut-off
// itself it does not. A frequency or diameter that is not positive propagates nothing.
bool propagates(Mode mode, double frequency, double diameter, const ConstantSet &constants);

// The inside diameter (mm) whose cut-off of the mode is the frequency.
double diameterForCutOff(Mode mode, double frequency, const ConstantSet &constants);

enum class Verdict { BelowCutOff, SingleMode, Multimode };
std::string_view verdictName(Verdict verdict); // "below-cutoff", "single-mode", "multimode"

struct ModeCheck
{
    Verdict verdict = Verdict::BelowCutOff;
    std::optional<Mode> unwanted; // for Multimode: the first mode above TE11 that propagates
    // For Multimode: every mode above TE11 that propagates, in the order of their cut-offs.
    std::array<Mode, kModes.size() - 1> unwantedModes{};
    std::size_t unwantedCount = 0;

    std::span<const Mode> allUnwanted() const { return {unwantedModes.data(), unwantedCount}; }
};

// Below cut-off where TE11 does not propagate at the lower edge; multimode where another mode
// propagates at the upper edge; single-mode otherwise. For one frequency, both edges are it.
ModeCheck checkModes(double lower, double upper, double diameter, const ConstantSet &constants);

// Rules of thumb for when a feed's figures deserve a warning. Within a tenth above the TE11
// cut-off the guide wavelength grows steeply (at 1.1, 2.4 times the free-space one), so the can
// grows long and its dimensions follow every tenth of a millimetre of the diameter. Within 2 %
// of TM01's cut-off, a can a little wider or narrower than measured changes the verdict.
inline constexpr double kNearCutOffRatio = 1.1;
inline constexpr double kThinMarginPercent = 2.0;

// How the mode question stands for a design frequency within a band (lower <= upper).
struct ModeAnalysis
{
    std::array<double, kModes.size()> cutOffs{}; // MHz, in the order of kModes
    ModeCheck check;
    double cutOffRatio = 0.0;       // design frequency over the TE11 cut-off
    double tm01MarginMhz = 0.0;     // TM01 cut-off minus the upper edge: negative when TM01 runs
    double tm01MarginPercent = 0.0; // the same, in per cent of the upper edge
};
ModeAnalysis analyseModes(double designFrequency,
                          double lower,
                          double upper,
                          double diameter,
                          const ConstantSet &constants);

// TE11's guide wavelength in mm at the frequency; NaN where TE11 does not propagate.
double guideWavelength(double frequency, double diameter, const ConstantSet &constants);

// What a feed built for the design frequency does at another one: its guide wavelength, the
// probe's electrical distance from the closed end, 360 * d / guide wavelength with d a quarter
// of the design's guide wavelength (so 90 degrees at the design frequency), and the dispersion
// factor 1 / (1 - (fc / f)^2) of TE11. NaN where TE11 does not propagate at either frequency.
struct EdgeFigures
{
    double guideWavelength = 0.0; // mm
    double probeDegrees = 0.0;
    double dispersionFactor = 0.0;
};
EdgeFigures edgeFigures(double frequency,
                        double designFrequency,
                        double diameter,
                        const ConstantSet &constants);

// The inside diameters in mm for which a band is single-mode at both edges: from the one whose
// TE11 cut-off is the lower edge to the one whose TM01 cut-off is the upper edge. Empty (minimum
// not below maximum) for a band wider than the ratio of the two cut-offs.
struct DiameterWindow
{
    double minimum = 0.0;
    double maximum = 0.0;
    bool empty() const { return !(minimum < maximum); }
};
DiameterWindow singleModeWindow(double lower, double upper, const ConstantSet &constants);

// The same window with its ends in tenths of a millimetre, rounded inwards, so that every
// diameter of one decimal from the minimum to the maximum, both included, passes checkModes as
// single-mode; none where no such diameter does.
std::optional<DiameterWindow> tenthsWindow(double lower, double upper, const ConstantSet &constants);

} // namespace calc
