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
    double frequency = 0.0;        // MHz, the design frequency
    double lower = 0.0;            // band edges, MHz
    double upper = 0.0;
    double diameter = 0.0; // mm, inside, as used

    bool propagating = false; // TE11 propagates at the design frequency
    bool computed = false;    // and the four texts exist (only the range of doubles stops them)
    calc::DimensionTexts dimensions;
    double guideWavelength = 0.0; // mm, at the design frequency
    calc::ModeAnalysis modes;
    calc::EdgeFigures lowerEdge; // for a band
    calc::EdgeFigures upperEdge;
    int stackedCans = 0; // cans of the request's height to reach the minimum can length; 0: none

    bool clamped() const { return diameterText != typedDiameterText; }
};

// The value of one of the calculation's dimension texts ("30.6 mm"), which it wrote in the
// output's separator.
double dimensionValue(std::string_view dimension, std::string_view separator);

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
