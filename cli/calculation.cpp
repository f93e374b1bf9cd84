/*
 * Turns a request into one filled Point per index: it settles frequency and diameter as texts with
 * their values, then takes the dimensions from the texts, and the modes, feed figures, guide
 * wavelength and band edges from the values. A swept value is taken in the decimals its text has,
 * so that what is printed and what is computed agree. The diameter is carried over from the index
 * before unless it is the swept one, so a single Point has to go through the indices in order,
 * from 0.
 */
#include "calculation.h"

#include "cans.h"
#include "number_text.h"

#include <variant>

namespace cli {
namespace {

// The sweep's point as the calculation reads it, and its value.
double writeSweepValue(std::string &text,
                       const Sweep &sweep,
                       std::size_t index,
                       std::string_view separator)
{
    // The functions below append, and the Point's string still holds the number of the index
    // before.
    text.clear();
    if (sweep.scaled) {
        // A whole count of steps gives text and value alike: 240025 with 2 decimals is "2400.25"
        // and 2400.25.
        const std::int64_t count = sweep.scaledValue(index);
        appendScaled(text, count, sweep.decimals, separator);
        return scaledValue(count, sweep.decimals);
    }
    calc::text::appendTrimmed(text, sweep.value(index), sweep.decimals, separator);
    return calc::text::trimmedValue(sweep.value(index), sweep.decimals);
}

} // namespace

// Holds the request by reference, so the request must outlive the calculator.
Calculator::Calculator(const Request &request)
    : m_request(request)
    , m_regional{request.separator}
{ }

void Calculator::compute(std::size_t index, Point &point) const
{
    const std::string_view separator = m_regional.decimalSeparator;
    const Sweep &sweep = m_request.sweep;
    if (sweep.axis == SweepAxis::Frequency) {
        point.frequency = writeSweepValue(point.frequencyText, sweep, index, separator);
        // A swept frequency has no band around it: both edges are the point's own frequency.
        point.lower = point.upper = point.frequency;
    } else {
        point.frequencyText = m_request.frequencyText;
        point.frequency = m_request.frequency;
        point.lower = m_request.lower;
        point.upper = m_request.upper;
    }
    // The diameter, clamped, unless the point before had the same.
    const bool sameDiameter = sweep.axis != SweepAxis::Diameter && index > 0;
    if (sweep.axis == SweepAxis::Diameter) {
        point.typedDiameter = writeSweepValue(point.typedDiameterText, sweep, index, separator);
    } else if (!sameDiameter) {
        point.typedDiameterText = m_request.diameterText;
        point.typedDiameter = m_request.diameter;
    }
    // Unless the diameter is swept, its four fields stay from index 1 on as index 0 left them; a
    // fresh Point would have them empty.
    if (!sameDiameter) {
        point.diameterText = point.typedDiameterText;
        point.diameter = point.typedDiameter;
        if (!m_request.anyDiameter) {
            auto clamped = calc::ClampDiameterText(point.typedDiameterText, m_regional);
            // std::get throws where the clamp could not read the text, so the typed text must be
            // one that readNumber accepts.
            point.diameterText = std::move(std::get<std::string>(clamped));
            point.diameter = calc::clampedDiameter(point.typedDiameter);
        }
    }

    const calc::ConstantSet &constants = *m_request.constants;
    auto outcome = calc::dimensionsWithConstants(point.frequencyText,
                                                 point.diameterText,
                                                 m_regional,
                                                 constants);
    point.modes = calc::analyseModes(point.frequency,
                                     point.lower,
                                     point.upper,
                                     point.diameter,
                                     constants);
    // Where the arithmetic would give dimensions below the cut-off (a negative frequency does),
    // the can carries nothing all the same.
    point.propagating = calc::propagates(calc::Mode::TE11,
                                         point.frequency,
                                         point.diameter,
                                         constants);
    const auto feed = calc::feedDimensions(point.frequency, point.diameter, constants);
    point.computed = point.propagating && std::holds_alternative<calc::DimensionTexts>(outcome)
                     && std::holds_alternative<calc::FeedDimensions>(feed);
    point.stackedCans = 0;
    // Where computed is false, dimensions and feed still hold what an earlier index wrote, so
    // computed has to be tested before they are read.
    if (point.computed) {
        point.dimensions = std::move(std::get<calc::DimensionTexts>(outcome));
        point.feed = std::get<calc::FeedDimensions>(feed);
        if (m_request.canHeight > 0.0)
            point.stackedCans = calc::stackedCans(point.feed.minimumCanLength, m_request.canHeight);
    }
    point.guideWavelength = calc::guideWavelength(point.frequency, point.diameter, constants);
    if (m_request.band != nullptr) {
        point.lowerEdge = calc::edgeFigures(point.lower, point.frequency, point.diameter, constants);
        point.upperEdge = calc::edgeFigures(point.upper, point.frequency, point.diameter, constants);
    }
}

} // namespace cli
