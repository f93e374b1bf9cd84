// The dish from a builder's measurements, against paraboloids built point by point here; where
// the feed aims on an offset dish; and the measurements that do not fit.
#include "dish.h"
#include "patterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using patterns::kDegree;
using patterns::kPi;
using Point = std::array<double, 3>;

double distance(const Point &a, const Point &b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// A section of z = (x^2 + y^2) / 4f cut by the cylinder of radius a about (0, y0), measured as a
// builder would measure it, from its points alone: the rim's extent across, its longest chord
// (the height) and the depth square to a straightedge along that chord.
struct Section
{
    double focal;
    double offset;
    double radius;

    Point at(double x, double y) const { return {x, y, (x * x + y * y) / (4.0 * focal)}; }
    Point focus() const { return {0.0, 0.0, focal}; }
    std::vector<Point> rim(int count = 1440) const
    {
        std::vector<Point> points;
        for (int i = 0; i < count; ++i) {
            const double t = 2.0 * kPi * i / count;
            points.push_back(at(radius * std::cos(t), offset + radius * std::sin(t)));
        }
        return points;
    }
};

struct Measured
{
    double width = 0.0;
    double height = 0.0;
    double depth = 0.0;
    Point lower{};
    Point upper{};
};

// To 0.1 mm, as a tape and a rule are read.
double read(double value)
{
    return std::round(value * 10.0) / 10.0;
}

Measured measure(const Section &section)
{
    const std::vector<Point> rim = section.rim();
    Measured m;
    const auto [least, most] = std::minmax_element(rim.begin(), rim.end(), [](auto &a, auto &b) {
        return a[0] < b[0];
    });
    m.width = (*most)[0] - (*least)[0];
    for (std::size_t i = 0; i < rim.size(); ++i) {
        for (std::size_t j = i + 1; j < rim.size(); ++j) {
            const double d = distance(rim[i], rim[j]);
            if (d > m.height) {
                m.height = d;
                m.lower = rim[i][1] < rim[j][1] ? rim[i] : rim[j];
                m.upper = rim[i][1] < rim[j][1] ? rim[j] : rim[i];
            }
        }
    }
    // The surface under the straightedge, in the plane of symmetry, against the chord.
    const double dy = m.upper[1] - m.lower[1];
    const double dz = m.upper[2] - m.lower[2];
    const double length = std::hypot(dy, dz);
    for (int i = 0; i <= 20000; ++i) {
        const Point p = section.at(0.0, m.lower[1] + dy * i / 20000.0);
        const double gap = std::abs((p[1] - m.lower[1]) * dz - (p[2] - m.lower[2]) * dy) / length;
        m.depth = std::max(m.depth, gap);
    }
    m.width = read(m.width);
    m.height = read(m.height);
    m.depth = read(m.depth);
    return m;
}

// An 80 cm satellite dish (f = 480 mm, its aperture from 50 to 850 mm off the axis), a small
// deep one, and one of a large offset.
constexpr std::array<Section, 3> kSections = {
        {{480.0, 450.0, 400.0}, {220.0, 240.0, 225.0}, {700.0, 1100.0, 500.0}}};

TEST(OffsetDish, ParaboloidFromItsMeasurements)
{
    for (const Section &section : kSections) {
        const Measured m = measure(section);
        SCOPED_TRACE(testing::Message() << "f " << section.focal << ", offset " << section.offset);
        for (const bool byDepth : {true, false}) {
            const dish::DishBuild build = byDepth ? dish::offsetDish(m.width,
                                                                     m.height,
                                                                     dish::Measure::Depth,
                                                                     m.depth)
                                                  : dish::offsetDish(m.width,
                                                                     m.height,
                                                                     dish::Measure::Focal,
                                                                     section.focal);
            ASSERT_TRUE(build.problems.empty()) << build.problems.front();
            const dish::DishFigures figures = dish::dishFigures(build.dish);
            EXPECT_NEAR(figures.focal, section.focal, 0.005 * section.focal);
            EXPECT_NEAR(figures.lowerEdgeDistance, distance(m.lower, section.focus()), 1.0);
            EXPECT_NEAR(figures.upperEdgeDistance, distance(m.upper, section.focus()), 1.0);
            EXPECT_NEAR(build.dish.offset, section.offset, 0.005 * section.offset);
            EXPECT_NEAR(figures.height, m.height, 0.1);
            EXPECT_NEAR(figures.depth, m.depth, 0.1);
        }
    }
}

// Seen from the focus, the rim is a circular cone about the bisector of its lower and upper
// edges; the feed's pattern must reach its half-angle.
TEST(OffsetDish, RimIsACircularConeFromTheFocus)
{
    for (const Section &section : kSections) {
        const dish::DishBuild build
                = dish::offsetDish(2.0 * section.radius,
                                   2.0 * section.radius
                                           * std::hypot(1.0, section.offset / (2.0 * section.focal)),
                                   dish::Measure::Focal,
                                   section.focal);
        ASSERT_TRUE(build.problems.empty());
        const dish::DishFigures figures = dish::dishFigures(build.dish);
        const double axis = figures.coneAxisAngle * kDegree;
        const Point direction = {0.0, std::sin(axis), -std::cos(axis)};
        for (const Point &p : section.rim(360)) {
            const Point focus = section.focus();
            const double length = distance(p, focus);
            const double cosine = ((p[0] - focus[0]) * direction[0]
                                   + (p[1] - focus[1]) * direction[1]
                                   + (p[2] - focus[2]) * direction[2])
                                  / length;
            EXPECT_NEAR(std::acos(cosine) / kDegree, figures.subtendedHalfAngle, 1e-6);
        }
    }
}

// A feed that radiates alike in every direction puts on the dish the share of the sphere that the
// rim's cone holds, (1 - cos half-angle) / 2, however it is aimed; as it favours no edge, it aims
// at the cone's axis. A balanced feed's field stays co-polar on a prime-focus dish, and an offset
// dish turns some of it (Chu and Turrin, IEEE Trans. AP-21, 1973, pp. 339-345).
TEST(OffsetDish, IsotropicFeedFillsTheCone)
{
    const auto uniform = [](double) { return std::complex<double>(1.0); };
    const dish::FeedPattern pattern = patterns::bor1(uniform, uniform);
    for (const Section &section : kSections) {
        const Measured m = measure(section);
        const dish::Dish dish
                = dish::offsetDish(m.width, m.height, dish::Measure::Focal, section.focal).dish;
        const dish::DishResult result = dish::analyseDish(pattern, dish, {});
        const double half = result.figures.subtendedHalfAngle * kDegree;
        EXPECT_NEAR(result.efficiency.spillover, (1.0 - std::cos(half)) / 2.0, 1e-5);
        EXPECT_NEAR(result.aimAngle, result.figures.coneAxisAngle, 1e-9);
        EXPECT_LT(result.efficiency.crossPolar, 0.999);
    }
}

TEST(PrimeFocusDish, FromEachMeasure)
{
    // 600 mm across, 50 mm deep: f = D^2 / 16 d = 450 mm, f/D 0.75, the rim at
    // 2 atan(1 / (4 * 0.75)) = 36.87 degrees, 500 mm from the focus (f + depth).
    for (const auto &[measure, value] : {std::pair{dish::Measure::Depth, 50.0},
                                         std::pair{dish::Measure::Focal, 450.0},
                                         std::pair{dish::Measure::FOverD, 0.75}}) {
        const dish::DishBuild build = dish::primeFocusDish(600.0, measure, value);
        ASSERT_TRUE(build.problems.empty());
        const dish::DishFigures figures = dish::dishFigures(build.dish);
        EXPECT_DOUBLE_EQ(figures.focal, 450.0);
        EXPECT_DOUBLE_EQ(figures.fOverD, 0.75);
        EXPECT_DOUBLE_EQ(figures.depth, 50.0);
        EXPECT_NEAR(figures.subtendedHalfAngle, 36.8699, 1e-4);
        EXPECT_NEAR(figures.upperEdgeDistance, 500.0, 1e-9);
        EXPECT_DOUBLE_EQ(figures.lowerEdgeAngle, -figures.upperEdgeAngle);
    }
}

// A prime-focus dish is the offset dish with no offset: the same dish, the same figures; and an
// offset dish with a small offset gives nearly the prime-focus dish's efficiency.
TEST(PrimeFocusDish, IsTheOffsetDishWithNoOffset)
{
    const dish::FeedPattern pattern = patterns::bor1(patterns::cosine(3), patterns::cosine(2));
    dish::Options options;
    options.feedDiameter = 92.0;
    const dish::Dish prime = dish::primeFocusDish(600.0, dish::Measure::Depth, 50.0).dish;
    const dish::Dish offset = dish::offsetDish(600.0, 600.0, dish::Measure::Depth, 50.0).dish;
    EXPECT_EQ(offset.offset, 0.0);
    EXPECT_DOUBLE_EQ(offset.focal, prime.focal);
    const dish::DishResult a = dish::analyseDish(pattern, prime, options);
    const dish::DishResult b = dish::analyseDish(pattern, offset, options);
    EXPECT_DOUBLE_EQ(a.efficiency.total(), b.efficiency.total());
    EXPECT_LT(a.efficiency.blockage, 1.0);
    EXPECT_DOUBLE_EQ(a.gainDbi, b.gainDbi);

    // 0.5 mm higher than wide: the aperture 2f sqrt((600.5 / 600)^2 - 1) = 36.7 mm off the
    // axis, the feed turned past the rim's bisector.
    const dish::Dish nearly = dish::offsetDish(600.0, 600.5, dish::Measure::Depth, 50.0).dish;
    EXPECT_NEAR(nearly.offset, 36.7, 0.1);
    // Its feed lies clear of the aperture: no blockage, as for the prime-focus dish without one.
    const dish::DishResult c = dish::analyseDish(pattern, nearly, options);
    const dish::DishResult d = dish::analyseDish(pattern, prime, {});
    EXPECT_GT(c.aimAngle, c.figures.coneAxisAngle);
    EXPECT_NEAR(c.efficiency.total(), d.efficiency.total(), 2e-3);
    EXPECT_EQ(c.efficiency.blockage, 1.0);
}

// Turning the feed by 90 degrees on a prime-focus dish swaps its planes and nothing else.
TEST(PrimeFocusDish, FeedTurnedSwapsThePlanes)
{
    const dish::FeedPattern pattern = patterns::bor1(patterns::cosine(4), patterns::cosine(2));
    const dish::Dish prime = dish::primeFocusDish(600.0, dish::Measure::FOverD, 0.45).dish;
    dish::Options along;
    dish::Options across;
    across.ePlane = dish::EPlane::AcrossHeight;
    const dish::DishResult a = dish::analyseDish(pattern, prime, along);
    const dish::DishResult b = dish::analyseDish(pattern, prime, across);
    EXPECT_NEAR(a.efficiency.total(), b.efficiency.total(), 1e-12);
    EXPECT_NEAR(a.beamwidthAlongHeight, b.beamwidthAcrossHeight, 1e-9);
    EXPECT_NEAR(a.edge.upper, b.edge.side, 1e-9);
    // The narrower E-plane pattern lights its edges less and broadens the beam in its plane.
    EXPECT_LT(a.edge.upper, a.edge.side);
    EXPECT_GT(a.beamwidthAlongHeight, a.beamwidthAcrossHeight);
}

// The edge's illumination is the feed's level there and the spreading loss of the longer path
// (Balanis, section 15.4.1): for cos^2 on f/D 0.385, 10 log cos^2 t + 20 log((1 + cos t) / 2)
// with t = 66.0 degrees, -7.81 - 3.06 = -10.87 dB.
TEST(Illumination, PrimeFocusEdge)
{
    const dish::FeedPattern pattern = patterns::bor1(patterns::cosine(2), patterns::cosine(2));
    const dish::Dish prime = dish::primeFocusDish(1000.0, dish::Measure::FOverD, 0.385).dish;
    const dish::DishResult result = dish::analyseDish(pattern, prime, {});
    EXPECT_NEAR(result.edge.lower, -10.87, 0.01);
    EXPECT_NEAR(result.edge.upper, -10.87, 0.01);
    EXPECT_NEAR(result.edge.side, -10.87, 0.01);
    EXPECT_EQ(result.aimAngle, 0.0);
    EXPECT_NEAR(result.aimFromLowerEdge, result.aimFromUpperEdge, 1e-9);
}

// On the 80 cm offset dish, a cos^4 feed aimed to light both edges alike: the levels there, from
// the section's own points, are equal, and the aim lies past the rim's bisector towards the
// farther upper edge.
TEST(Illumination, OffsetEdgesBalanced)
{
    const Section section = kSections[0];
    const Measured m = measure(section);
    const dish::Dish offset
            = dish::offsetDish(m.width, m.height, dish::Measure::Focal, section.focal).dish;
    const dish::FeedPattern pattern = patterns::bor1(patterns::cosine(4), patterns::cosine(4));
    const dish::DishResult result = dish::analyseDish(pattern, offset, {});
    const double aim = result.aimAngle * kDegree;
    const Point focus = section.focus();
    const Point axis = {0.0, std::sin(aim), -std::cos(aim)};
    // The field of cos^4 theta in power is cos^2, over the distance from the focus.
    const auto level = [&](const Point &p) {
        const double length = distance(p, focus);
        const double cosine = ((p[0] - focus[0]) * axis[0] + (p[1] - focus[1]) * axis[1]
                               + (p[2] - focus[2]) * axis[2])
                              / length;
        return 20.0 * std::log10(cosine * cosine / length);
    };
    EXPECT_NEAR(level(m.lower), level(m.upper), 0.01);
    EXPECT_GT(result.aimAngle, result.figures.coneAxisAngle);
    EXPECT_LT(result.aimAngle, result.figures.upperEdgeAngle);

    // The point the axis meets, found along the ray; the levels against it.
    double inside = 0.0;
    double outside = 2000.0;
    for (int i = 0; i < 100; ++i) {
        const double t = 0.5 * (inside + outside);
        const Point p = {0.0, t * axis[1], focus[2] + t * axis[2]};
        (p[2] > p[1] * p[1] / (4.0 * section.focal) ? inside : outside) = t;
    }
    const Point aimed = {0.0, inside * axis[1], focus[2] + inside * axis[2]};
    EXPECT_NEAR(result.aimFromLowerEdge, distance(aimed, m.lower), 0.5);
    EXPECT_NEAR(result.aimFromUpperEdge, distance(aimed, m.upper), 0.5);
    EXPECT_NEAR(result.edge.lower, level(m.lower) - level(aimed), 0.01);
    EXPECT_NEAR(result.edge.upper, level(m.upper) - level(aimed), 0.01);
    const Point side = section.at(section.radius, section.offset);
    EXPECT_NEAR(result.edge.side, level(side) - level(aimed), 0.01);
    EXPECT_NEAR(result.feedHalfAngle, result.aimAngle - result.figures.lowerEdgeAngle, 1e-9);
}

TEST(Measurements, ThatDoNotFit)
{
    struct Case
    {
        const char *name;
        dish::DishBuild build;
        const char *says; // a part of the message: what would fit
    };
    const auto prime = [](double d, dish::Measure measure, double value, double feed = 0.0) {
        return dish::primeFocusDish(d, measure, value, feed);
    };
    const auto offset = [](double w, double h, dish::Measure measure, double value) {
        return dish::offsetDish(w, h, measure, value);
    };
    using dish::Measure;
    const Case cases[] = {
            {"f/D 0.1", prime(600, Measure::FOverD, 0.1), "above 0.1 and at most 3"},
            {"f/D 3.01", prime(600, Measure::FOverD, 3.01), "above 0.1 and at most 3"},
            {"focal 20 mm",
             prime(600, Measure::Focal, 20),
             "a focal length above 60 mm and at most 1800 mm"},
            {"depth 0", prime(600, Measure::Depth, 0), "at most half the diameter, 300 mm"},
            {"depth 300.5", prime(600, Measure::Depth, 300.5), "at most half the diameter, 300 mm"},
            {"depth 5 mm", prime(600, Measure::Depth, 5), "a depth of at least 12.5 mm"},
            {"no diameter", prime(0, Measure::FOverD, 0.4), "the rim's diameter in mm"},
            {"smaller than the can", prime(80, Measure::FOverD, 0.4, 90), "wider than 90 mm"},
            {"can as wide", prime(90, Measure::FOverD, 0.4, 90), "wider than 90 mm"},
            {"lower than wide", offset(800, 700, Measure::Depth, 60), "700x800 rather than 800x700"},
            {"offset depth 0",
             offset(800, 880, Measure::Depth, 0),
             "at most half the height, 440 mm"},
            {"offset f/D", offset(800, 880, Measure::FOverD, 0.6), "its depth or its focal length"},
            {"offset focal 3 km", offset(800, 880, Measure::Focal, 3000), "at most 2400 mm"},
    };
    for (const Case &c : cases) {
        ASSERT_FALSE(c.build.problems.empty()) << c.name;
        EXPECT_NE(c.build.problems.front().find(c.says), std::string::npos)
                << c.name << ": " << c.build.problems.front();
    }
    // The edges of what fits.
    EXPECT_TRUE(prime(600, Measure::FOverD, 3.0).problems.empty());
    EXPECT_TRUE(prime(600, Measure::Depth, 300).problems.empty()); // f/D 0.125
    EXPECT_TRUE(prime(91, Measure::FOverD, 0.4, 90).problems.empty());
    EXPECT_TRUE(offset(800, 800, Measure::Depth, 60).problems.empty());
}

} // namespace
