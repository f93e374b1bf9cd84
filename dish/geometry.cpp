// The dish from a builder's measurements. An offset dish is a section of its parent paraboloid
// z = (x^2 + y^2) / 4f cut by a circular cylinder of the rim's width parallel to the axis, its
// axis at the offset y0 from the paraboloid's. In the plane of symmetry the rim's edges lie at
// y0 -+ W/2; their chord has the slope y0 / 2f, hence the height H = W sqrt(1 + (y0 / 2f)^2).
// The surface lies farthest from that chord where its slope is the chord's, at y = y0, by
// W^2 / 16f vertically and W^3 / (16 f H) square to the chord: the depth. A prime-focus dish is
// the case y0 = 0, with H = W and the depth D^2 / 16f at the centre.
#include "dish.h"

#include "feed_table.h"

#include <cmath>

namespace dish {

using detail::kDegree;
using detail::numberText;

namespace {

// f/D above this and at most the next: deeper dishes than f/D 0.1 are bowls no feed lights, and
// beyond 3 a dish is nearly flat, its focus beyond any arm.
constexpr double kLeastFOverD = 0.1;
constexpr double kMostFOverD = 3.0;

bool positive(double value)
{
    return value > 0.0 && std::isfinite(value);
}

std::string mm(double value)
{
    return numberText(value) + " mm";
}

const char *measureName(Measure measure)
{
    switch (measure) {
    case Measure::FOverD:
        return "an f/D of ";
    case Measure::Focal:
        return "a focal length of ";
    case Measure::Depth:
        return "a depth of ";
    }
    return "";
}

std::string measureText(Measure measure, double value)
{
    return measureName(measure) + (measure == Measure::FOverD ? numberText(value) : mm(value));
}

// The f/D the measurement gives, with what would fit said in the measurement's own terms.
void checkFOverD(double fOverD,
                 Measure measure,
                 double value,
                 double width,
                 double depthPerFOverD,
                 std::vector<std::string> &problems)
{
    if (fOverD > kLeastFOverD && fOverD <= kMostFOverD)
        return;
    std::string text = measureText(measure, value);
    if (measure != Measure::FOverD)
        text += " on a " + mm(width) + " rim is f/D " + numberText(fOverD);
    text += ": a dish's f/D lies above " + numberText(kLeastFOverD) + " and at most "
            + numberText(kMostFOverD);
    if (measure == Measure::Focal)
        text += ", a focal length above " + mm(kLeastFOverD * width) + " and at most "
                + mm(kMostFOverD * width);
    if (measure == Measure::Depth)
        text += ", a depth of at least " + mm(depthPerFOverD / kMostFOverD);
    problems.push_back(text);
}

void checkFeed(double width, double feedDiameter, std::vector<std::string> &problems)
{
    if (feedDiameter > 0.0 && !(width > feedDiameter))
        problems.push_back("the dish, " + mm(width) + " across, is no wider than the can, "
                           + mm(feedDiameter) + ": a dish for it is wider than " + mm(feedDiameter));
}

// Whether a focal length as given can be one; where not, why.
bool focalFits(double value, std::vector<std::string> &problems)
{
    if (positive(value))
        return true;
    problems.push_back(measureText(Measure::Focal, value)
                       + " does not fit: a focal length is above 0 mm");
    return false;
}

} // namespace

DishBuild primeFocusDish(double diameter, Measure measure, double value, double feedDiameter)
{
    DishBuild build;
    std::vector<std::string> &problems = build.problems;
    if (!positive(diameter)) {
        problems.push_back("the dish's diameter, " + mm(diameter)
                           + ", is not a length: give the rim's diameter in mm");
        return build;
    }
    double focal = 0.0;
    switch (measure) {
    case Measure::FOverD:
        focal = value * diameter;
        break;
    case Measure::Focal:
        if (!focalFits(value, problems))
            return build;
        focal = value;
        break;
    case Measure::Depth:
        if (!positive(value) || value > diameter / 2.0) {
            problems.push_back(measureText(measure, value) + " does not fit a " + mm(diameter)
                               + " dish: its depth at the centre lies above 0 and at most half "
                                 "the diameter, "
                               + mm(diameter / 2.0));
            return build;
        }
        focal = diameter * diameter / (16.0 * value);
        break;
    }
    checkFOverD(focal / diameter, measure, value, diameter, diameter / 16.0, problems);
    checkFeed(diameter, feedDiameter, problems);
    build.dish = {focal, diameter, 0.0};
    return build;
}

DishBuild offsetDish(double width, double height, Measure measure, double value, double feedDiameter)
{
    DishBuild build;
    std::vector<std::string> &problems = build.problems;
    if (!positive(width) || !positive(height)) {
        problems.push_back("the offset dish's rim, " + mm(width) + " wide and " + mm(height)
                           + " high, is not two lengths: give its width and height in mm");
        return build;
    }
    if (height < width) {
        problems.push_back("the offset dish's height, " + mm(height)
                           + ", is smaller than its width, " + mm(width)
                           + ": the rim is longest along its plane of symmetry, so give the "
                             "longer extent as the height ("
                           + numberText(height) + "x" + numberText(width) + " rather than "
                           + numberText(width) + "x" + numberText(height) + ")");
        return build;
    }
    const double slope = std::sqrt((height / width) * (height / width) - 1.0); // y0 / 2f
    double focal = 0.0;
    switch (measure) {
    case Measure::FOverD:
        problems.push_back("an offset dish is given by its depth or its focal length, not by f/D");
        return build;
    case Measure::Focal:
        if (!focalFits(value, problems))
            return build;
        focal = value;
        break;
    case Measure::Depth:
        if (!positive(value) || value > height / 2.0) {
            problems.push_back(measureText(measure, value) + " does not fit a rim " + mm(height)
                               + " high: its depth, square to a straightedge along the height, "
                                 "lies above 0 and at most half the height, "
                               + mm(height / 2.0));
            return build;
        }
        focal = width * width * width / (16.0 * value * height);
        break;
    }
    checkFOverD(focal / width, measure, value, width, width * width / (16.0 * height), problems);
    checkFeed(width, feedDiameter, problems);
    build.dish = {focal, width, 2.0 * focal * slope};
    return build;
}

DishFigures dishFigures(const Dish &dish)
{
    const double f = dish.focal;
    const double lower = dish.offset - dish.width / 2.0;
    const double upper = dish.offset + dish.width / 2.0;
    DishFigures figures;
    figures.focal = f;
    figures.fOverD = f / dish.width;
    const double slope = dish.offset / (2.0 * f);
    figures.height = dish.width * std::sqrt(1.0 + slope * slope);
    figures.depth = dish.width * dish.width * dish.width / (16.0 * f * figures.height);
    // A point of the paraboloid lies as far from the focus as from the directrix z = -f.
    figures.lowerEdgeDistance = f + lower * lower / (4.0 * f);
    figures.upperEdgeDistance = f + upper * upper / (4.0 * f);
    // In a plane through the axis, a point at distance y from it is seen from the focus at
    // 2 atan(y / 2f) from the axis.
    figures.lowerEdgeAngle = 2.0 * std::atan(lower / (2.0 * f)) / kDegree;
    figures.upperEdgeAngle = 2.0 * std::atan(upper / (2.0 * f)) / kDegree;
    figures.subtendedHalfAngle = (figures.upperEdgeAngle - figures.lowerEdgeAngle) / 2.0;
    figures.coneAxisAngle = (figures.upperEdgeAngle + figures.lowerEdgeAngle) / 2.0;
    return figures;
}

} // namespace dish
