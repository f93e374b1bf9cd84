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
// rim's cone holds, (1 - cos half-angle) / 2, however it is aimed. A balanced feed's field stays
// co-polar on a prime-focus dish, and an offset dish turns some of it (Chu and Turrin, IEEE Trans.
// AP-21, 1973, pp. 339-345): aimed along the cone, more than a thousandth.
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
        dish::Options alongTheCone;
        alongTheCone.aim = result.figures.coneAxisAngle;
        const dish::DishResult aimed = dish::analyseDish(pattern, dish, alongTheCone);
        EXPECT_NEAR(aimed.efficiency.spillover, (1.0 - std::cos(half)) / 2.0, 1e-5);
        EXPECT_LT(aimed.efficiency.crossPolar, 0.999);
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
    // axis. The can at the focus still shadows it, nearly as it does the prime-focus dish.
    const dish::Dish nearly = dish::offsetDish(600.0, 600.5, dish::Measure::Depth, 50.0).dish;
    EXPECT_NEAR(nearly.offset, 36.7, 0.1);
    const dish::DishResult c = dish::analyseDish(pattern, nearly, options);
    EXPECT_TRUE(c.shadowed);
    EXPECT_NEAR(c.efficiency.blockage, a.efficiency.blockage, 2e-3);
    EXPECT_NEAR(c.efficiency.total(), a.efficiency.total(), 2e-3);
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

// On the 80 cm offset dish, a can's wide beam: aimed where it gives the most, not where it lights
// both edges alike, which for such a beam lies far towards the upper edge (the levels below are
// the section's own points against the feed's cos^1.2 and cos^2.4 powers). The levels at the
// edges are those at the aim, against the point it meets.
TEST(OffsetDish, AimedForTheMostEfficiency)
{
    const Section section = kSections[0];
    const Measured m = measure(section);
    const dish::Dish offset
            = dish::offsetDish(m.width, m.height, dish::Measure::Focal, section.focal).dish;
    const dish::FeedPattern pattern = patterns::canLike();
    const dish::DishResult result = dish::analyseDish(pattern, offset, {});
    const Point focus = section.focus();
    // The co-polar power in the plane of symmetry, the E-plane, over the distance squared.
    const auto level = [&](const Point &p, double aimDegrees) {
        const double aim = aimDegrees * kDegree;
        const Point axis = {0.0, std::sin(aim), -std::cos(aim)};
        const double length = distance(p, focus);
        const double cosine = ((p[0] - focus[0]) * axis[0] + (p[1] - focus[1]) * axis[1]
                               + (p[2] - focus[2]) * axis[2])
                              / length;
        const double e = std::pow(cosine, 0.6) + 0.05;
        return 20.0 * std::log10(e / length);
    };
    double below = result.figures.lowerEdgeAngle;
    double above = result.figures.upperEdgeAngle;
    for (int i = 0; i < 60; ++i) {
        const double middle = 0.5 * (below + above);
        (level(m.lower, middle) > level(m.upper, middle) ? below : above) = middle;
    }
    const double balanced = 0.5 * (below + above);
    EXPECT_GT(balanced, result.aimAngle + 5.0);
    const auto at = [&](double aim) {
        dish::Options options;
        options.aim = aim;
        return dish::analyseDish(pattern, offset, options).efficiency.total();
    };
    const double best = result.efficiency.total();
    EXPECT_GT(best, at(balanced) + 0.01);
    for (const double off : {-2.0, -0.5, 0.5, 2.0})
        EXPECT_GT(best, at(result.aimAngle + off)) << off;
    EXPECT_GT(result.aimAngle, result.figures.lowerEdgeAngle);
    EXPECT_LT(result.aimAngle, result.figures.upperEdgeAngle);

    // The point the axis meets, found along the ray; the levels against it.
    const double aim = result.aimAngle * kDegree;
    const Point axis = {0.0, std::sin(aim), -std::cos(aim)};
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
    EXPECT_NEAR(result.edge.lower,
                level(m.lower, result.aimAngle) - level(aimed, result.aimAngle),
                0.01);
    EXPECT_NEAR(result.edge.upper,
                level(m.upper, result.aimAngle) - level(aimed, result.aimAngle),
                0.01);
    EXPECT_NEAR(result.feedHalfAngle, result.aimAngle - result.figures.lowerEdgeAngle, 1e-9);
}

// Across a family of offset dishes the best efficiency moves smoothly, by less than a point from
// one f/D to the next, and the best f/D is a maximum of it.
TEST(OffsetDish, CurveIsSmoothWithATrueMaximum)
{
    const dish::FeedPattern pattern = patterns::canLike();
    for (const Section &section : kSections) {
        const Measured m = measure(section);
        const dish::Dish family
                = dish::offsetDish(m.width, m.height, dish::Measure::Focal, section.focal).dish;
        const auto curve = dish::efficiencyCurve(pattern, family, {});
        ASSERT_EQ(curve.size(), 76U);
        for (std::size_t i = 1; i < curve.size(); ++i)
            EXPECT_LT(std::abs(curve[i].efficiency.total() - curve[i - 1].efficiency.total()), 0.01)
                    << "f/D " << curve[i].fOverD;
        const auto best = dish::bestPoint(pattern, family, {}, curve);
        ASSERT_TRUE(best);
        EXPECT_GT(best->fOverD, curve.front().fOverD);
        EXPECT_LT(best->fOverD, curve.back().fOverD);
        for (const dish::CurvePoint &point : curve)
            EXPECT_GE(best->efficiency.total(), point.efficiency.total() - 1e-4);
    }
}

// The can's shadow wherever it falls inside the projected aperture. Aimed along the dish's axis, a
// feed of field 2 / (1 + cos theta) (to 62 degrees, nothing beyond) lights any section of the
// paraboloid that it reaches evenly and co-polar, so that a shadow of area A_s takes
// (1 - A_s / A)^2 (Kildal, Foundations of Antenna Engineering, 2015, on blockage efficiency): here
// a can of 46 mm radius at the focus of f = 600 mm, on a 600 mm aperture whose lower edge lies
// 100 mm beyond the axis (the whole disc inside), 20 mm beyond it (the rim cuts the disc: the lens
// of two circles) and 100 mm short of it (none).
TEST(OffsetDish, ShadowWhereverItFalls)
{
    const auto even = [](double theta) {
        return std::complex<double>(theta < 62.0 * kDegree ? 2.0 / (1.0 + std::cos(theta)) : 0.0);
    };
    const dish::FeedPattern pattern = patterns::bor1(even, even, 0.05);
    dish::Options options;
    options.aim = 0.0;
    options.feedDiameter = 92.0;
    options.feedLength = 150.0;
    const double a = 300.0;
    const double r = 46.0;
    const auto lens = [&](double d) {
        return r * r * std::acos((d * d + r * r - a * a) / (2.0 * d * r))
               + a * a * std::acos((d * d + a * a - r * r) / (2.0 * d * a))
               - 0.5 * std::sqrt((-d + r + a) * (d + r - a) * (d - r + a) * (d + r + a));
    };
    struct Case
    {
        double offset;
        double shaded; // mm^2
    };
    for (const Case c : {Case{200.0, kPi * r * r}, Case{280.0, lens(280.0)}, Case{400.0, 0.0}}) {
        const dish::DishResult result = dish::analyseDish(pattern,
                                                          {600.0, 600.0, c.offset},
                                                          options);
        SCOPED_TRACE(testing::Message() << "offset " << c.offset);
        EXPECT_NEAR(result.efficiency.taper, 1.0, 1e-4);
        EXPECT_NEAR(result.efficiency.blockage, std::pow(1.0 - c.shaded / (kPi * a * a), 2), 2e-4);
        EXPECT_EQ(result.shadowed, c.shaded > 0.0);
    }

    // Tilted towards the upper edge, the can's body reaches back over an aperture whose lower
    // edge lies beyond the axis: the longer the can, the more it shadows; on the 80 cm dish, whose
    // aperture begins 50 mm short of the axis, it shadows none.
    const dish::FeedPattern can = patterns::canLike();
    const dish::Dish deep = {240.0, 600.0, 220.0}; // the rim from 80 mm beyond the axis
    dish::Options mouth;
    mouth.feedDiameter = 92.0;
    dish::Options body = mouth;
    body.feedLength = 150.0;
    const dish::DishResult withMouth = dish::analyseDish(can, deep, mouth);
    const dish::DishResult withBody = dish::analyseDish(can, deep, body);
    EXPECT_TRUE(withMouth.shadowed);
    EXPECT_LT(withMouth.efficiency.blockage, 0.99);
    EXPECT_LT(withBody.efficiency.blockage, withMouth.efficiency.blockage - 0.01);
    const Section section = kSections[0];
    const dish::DishResult clear
            = dish::analyseDish(can, {section.focal, 2.0 * section.radius, section.offset}, body);
    EXPECT_FALSE(clear.shadowed);
    EXPECT_EQ(clear.efficiency.blockage, 1.0);
}

// What the dish sends back into the feed: from its vertex, G lambda / (4 pi f) with the feed's
// gain towards it (Silver, ch. 12), for a cos^2 feed G = 6 cos^2 of the vertex's angle off its
// axis; nothing where the vertex lies off the dish.
TEST(OffsetDish, ReflectionFromTheVertex)
{
    const dish::FeedPattern pattern = patterns::bor1(patterns::cosine(2), patterns::cosine(2));
    const double lambda = patterns::kSpeedOfLight / patterns::kFrequency;
    dish::Options options;
    options.s11 = 0.1;
    const dish::DishResult prime = dish::analyseDish(pattern, {400.0, 1000.0, 0.0}, options);
    const double back = 6.0 * lambda / (4.0 * kPi * 400.0); // 0.146
    EXPECT_NEAR(prime.match.reflection, back, 1e-3 * back);
    EXPECT_NEAR(prime.match.s11.least, back - 0.1, 1e-4);
    EXPECT_NEAR(prime.match.s11.most, back + 0.1, 1e-4);

    const dish::DishResult over = dish::analyseDish(pattern, {400.0, 600.0, 200.0}, options);
    const double tilt = over.aimAngle * kDegree;
    EXPECT_GT(over.aimAngle, 5.0);
    EXPECT_TRUE(over.match.vertexOnDish);
    EXPECT_NEAR(over.match.reflection, back * std::cos(tilt) * std::cos(tilt), 1e-3 * back);

    const Section section = kSections[0];
    const dish::DishResult off = dish::analyseDish(pattern,
                                                   {section.focal,
                                                    2.0 * section.radius,
                                                    section.offset},
                                                   options);
    EXPECT_FALSE(off.match.vertexOnDish);
    EXPECT_EQ(off.match.reflection, 0.0);
    EXPECT_NEAR(off.match.s11.least, 0.1, 1e-12);
    EXPECT_NEAR(off.match.mismatch.most, 0.99, 1e-12);

    dish::Options unknown;
    EXPECT_FALSE(dish::analyseDish(pattern, {400.0, 1000.0, 0.0}, unknown).match.canS11);
    EXPECT_FALSE(dish::analyseDish(pattern, {400.0, 1000.0, 0.0}, unknown).realizedGainDbi);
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
