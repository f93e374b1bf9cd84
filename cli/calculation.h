// One calculation: the window's four dimensions for a frequency and a can, and the mode check
// over the band, at one point of the request or of its sweep.
#pragma once

#include "request.h"

#include "modes.h"
#include "waveguide.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

struct Point
{
    // As the calculation read them, in the output's separator.
    std::string frequencyText;
    std::string diameterText;      // after the clamp
    std::string typedDiameterText; // before it; differs where the clamp changed it
    // Their values, as the calculation reads them.
    double frequency = 0.0; // MHz, the design frequency
    double lower = 0.0;     // band edges, MHz
    double upper = 0.0;
    double diameter = 0.0;      // mm, inside, as used
    double typedDiameter = 0.0; // before the clamp

    bool propagating = false; // TE11 propagates at the design frequency
    bool computed = false; // and the four dimensions exist (only the range of doubles stops them)
    calc::DimensionTexts dimensions;
    calc::FeedDimensions feed;    // their values
    double guideWavelength = 0.0; // mm, at the design frequency
    calc::ModeAnalysis modes;
    calc::EdgeFigures lowerEdge; // for a band
    calc::EdgeFigures upperEdge;
    int stackedCans = 0; // cans of the request's height to reach the minimum can length; 0: none

    bool clamped() const { return diameterText != typedDiameterText; }
};

class Calculator
{
public:
    explicit Calculator(const Request &request);

    std::size_t count() const { return m_request.sweep.count; }
    // Computes the point with the given index of the sweep (0 where there is none), reusing the
    // point's storage: the points of one request go through one Point, in order.
    void compute(std::size_t index, Point &point) const;

private:
    const Request &m_request;
    calc::RegionalSettings m_regional;
};

} // namespace cli
