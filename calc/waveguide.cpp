#include "waveguide.h"

#include "modes.h"
#include "number_detail.h"
#include "number_text.h"

#include <algorithm>
#include <cmath>

namespace calc {
namespace {

using text::readNumber;
using text::writeOneDecimal;

constexpr double kQuarterDivisor = 4.0;
constexpr double kThreeQuarterFactor = 3.0;

// A bound as the clamp writes it into the diameter box: "110", "90".
std::string boundText(double bound)
{
    std::string text;
    text::appendShortest(text, bound, ".");
    return text;
}

// Division by zero, overflow and invalid operations all leave an infinity or a NaN behind;
// underflow and inexact results leave a finite value.
bool failed(double value)
{
    return !std::isfinite(value);
}

// The three lengths of the window's arithmetic, each as it goes on to be displayed: the probe's
// length unrounded, the probe's distance and the minimum can length from the guide wavelength as
// displayed.
struct Lengths
{
    double probeLength = 0.0;
    double probeDistance = 0.0;
    double minimumCanLength = 0.0;
};

// The steps of the computation, stopping at the first failure; lengths is complete on true.
// wavelengthConstant and cutOffFactor are the window's own, or those of another set.
bool computeLengths(double frequency,
                    double diameter,
                    std::string_view separator,
                    double wavelengthConstant,
                    double cutOffFactor,
                    Lengths &lengths)
{
    // Probe: a quarter of the free-space wavelength, dividing by the frequency first.
    const double freeSpaceWavelength = wavelengthConstant / frequency;
    if (failed(freeSpaceWavelength))
        return false;
    lengths.probeLength = freeSpaceWavelength / kQuarterDivisor;
    if (failed(lengths.probeLength))
        return false;

    const double cutOffWavelength = diameter * cutOffFactor;
    if (failed(cutOffWavelength))
        return false;

    // Each reciprocal on its own, each square a product of two reciprocals.
    const double freeSpaceReciprocal = 1.0 / freeSpaceWavelength;
    if (failed(freeSpaceReciprocal))
        return false;
    const double freeSpaceSquare = freeSpaceReciprocal * freeSpaceReciprocal;
    if (failed(freeSpaceSquare))
        return false;
    const double cutOffReciprocal = 1.0 / cutOffWavelength;
    if (failed(cutOffReciprocal))
        return false;
    const double cutOffSquare = cutOffReciprocal * cutOffReciprocal;
    if (failed(cutOffSquare))
        return false;
    const double difference = freeSpaceSquare - cutOffSquare;
    if (failed(difference))
        return false;
    // At or below the cut-off: the root of a negative number, or of zero and then 1 / 0.
    if (difference < 0.0)
        return false;
    const double guideWavelength = 1.0 / std::sqrt(difference);
    if (failed(guideWavelength))
        return false;

    // The guide wavelength goes on as it would be displayed.
    double roundedGuide = 0.0;
    if (!text::displayedValue(guideWavelength, separator, roundedGuide))
        return false;
    lengths.probeDistance = roundedGuide / kQuarterDivisor;
    if (failed(lengths.probeDistance))
        return false;
    lengths.minimumCanLength = lengths.probeDistance * kThreeQuarterFactor;
    return !failed(lengths.minimumCanLength);
}

// The computation from the two texts; texts is complete on true.
bool computeSteps(std::string_view frequencyText,
                  std::string_view diameterText,
                  std::string_view separator,
                  double wavelengthConstant,
                  double cutOffFactor,
                  DimensionTexts &texts)
{
    double frequency = 0.0;
    double diameter = 0.0;
    Lengths lengths;
    if (!readNumber(frequencyText, separator, frequency)
        || !readNumber(diameterText, separator, diameter)
        || !computeLengths(frequency, diameter, separator, wavelengthConstant, cutOffFactor, lengths))
        return false;

    // Copied into place: two appends cost more, each checking the room left.
    texts.Diameter.resize(diameterText.size() + text::kMillimetres.size());
    std::copy(text::kMillimetres.begin(),
              text::kMillimetres.end(),
              std::copy(diameterText.begin(), diameterText.end(), texts.Diameter.begin()));
    writeOneDecimal(texts.ProbeLength, lengths.probeLength, separator, text::Unit::Millimetres);
    writeOneDecimal(texts.MinimumCanLength,
                    lengths.minimumCanLength,
                    separator,
                    text::Unit::Millimetres);
    writeOneDecimal(texts.ProbeDistance, lengths.probeDistance, separator, text::Unit::Millimetres);
    return true;
}

} // namespace

Outcome<double> ParseNumber(std::string_view text, const RegionalSettings &regional)
{
    double value = 0.0;
    if (!readNumber(text, regional.decimalSeparator, value))
        return CalculationFailure{};
    return value;
}

std::string FormatOneDecimal(double value, const RegionalSettings &regional)
{
    if (failed(value))
        return text::nonFiniteText(value);
    std::string text;
    writeOneDecimal(text, value, regional.decimalSeparator);
    return text;
}

Outcome<std::string> ClampDiameterText(std::string_view diameterText,
                                       const RegionalSettings &regional)
{
    double diameter = 0.0;
    if (!readNumber(diameterText, regional.decimalSeparator, diameter))
        return CalculationFailure{};
    // Within the bounds, the text as typed: "110.0" stays "110.0".
    const double clamped = clampedDiameter(diameter);
    if (clamped != diameter)
        return boundText(clamped);
    return std::string(diameterText);
}

double clampedDiameter(double diameter)
{
    if (diameter > kUpperDiameter)
        return kUpperDiameter;
    if (diameter < kLowerDiameter)
        return kLowerDiameter;
    return diameter;
}

Outcome<DimensionTexts> ComputeDimensions(std::string_view frequencyText,
                                          std::string_view diameterText,
                                          const RegionalSettings &regional)
{
    // The first set is the window's own.
    return dimensionsWithConstants(frequencyText, diameterText, regional, kConstantSets.front());
}

Outcome<DimensionTexts> dimensionsWithConstants(std::string_view frequencyText,
                                                std::string_view diameterText,
                                                const RegionalSettings &regional,
                                                const ConstantSet &constants)
{
    // One object for both outcomes, so that it is returned without a copy.
    Outcome<DimensionTexts> outcome(std::in_place_index<0>);
    if (!computeSteps(frequencyText,
                      diameterText,
                      regional.decimalSeparator,
                      constants.speedOfLight,
                      constants.te11CutOffFactor,
                      *std::get_if<0>(&outcome)))
        outcome.emplace<CalculationFailure>();
    return outcome;
}

Outcome<FeedDimensions> feedDimensions(double frequency,
                                       double diameter,
                                       const ConstantSet &constants)
{
    constexpr std::string_view kSeparator = ".";
    Lengths lengths;
    FeedDimensions dimensions;
    dimensions.diameter = diameter;
    if (!computeLengths(frequency,
                        diameter,
                        kSeparator,
                        constants.speedOfLight,
                        constants.te11CutOffFactor,
                        lengths)
        || !text::displayedValue(lengths.probeLength, kSeparator, dimensions.probeLength)
        || !text::displayedValue(lengths.minimumCanLength, kSeparator, dimensions.minimumCanLength)
        || !text::displayedValue(lengths.probeDistance, kSeparator, dimensions.probeDistance))
        return CalculationFailure{};
    return dimensions;
}

} // namespace calc
