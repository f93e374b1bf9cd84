// The phase centre against point sources displaced by known distances, and the feed placed by it.
#include "dish.h"
#include "patterns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using patterns::cosine;
using patterns::displaced;

// A point source delta mm in front of the mouth has the phase k delta cos theta about the mouth,
// in any plane and over any angles: the fit gives delta back, within 0.5 mm at 2450 MHz.
TEST(PhaseCentre, DisplacedPointSource)
{
    for (const double delta : {0.0, 25.0, -40.0, -3.0}) {
        const auto field = displaced(cosine(2), delta);
        const dish::FeedPattern pattern = patterns::bor1(field, field);
        for (const double upTo : {30.0, 66.0, 90.0}) {
            const auto centre = dish::phaseCentre(pattern, upTo);
            ASSERT_TRUE(centre);
            SCOPED_TRACE(testing::Message() << "delta " << delta << " mm, up to " << upTo);
            EXPECT_NEAR(centre->ePlane, delta, 0.5);
            EXPECT_NEAR(centre->hPlane, delta, 0.5);
            EXPECT_NEAR(centre->both, delta, 0.5);
        }
        // Flat phase is the mouth itself, to rounding.
        if (delta == 0.0) {
            EXPECT_NEAR(dish::phaseCentre(pattern, 60.0)->both, 0.0, 1e-9);
        }
    }
}

// Each plane its own: E from 10 mm in front, H from 30 mm. Both together, with equal amplitudes,
// lie halfway.
TEST(PhaseCentre, EachPlaneAndBoth)
{
    const dish::FeedPattern pattern = patterns::bor1(displaced(cosine(2), 10.0),
                                                     displaced(cosine(2), 30.0));
    const auto centre = dish::phaseCentre(pattern, 60.0);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->ePlane, 10.0, 0.5);
    EXPECT_NEAR(centre->hPlane, 30.0, 0.5);
    EXPECT_NEAR(centre->both, 20.0, 0.5);

    // Without a dish, each plane over its own beam to -10 dB: the power cos^2 theta falls 10 dB
    // at acos(0.1^(1/2)) = 71.57 degrees, cos^4 theta at acos(0.1^(1/4)) = 55.78 degrees.
    const dish::FeedPattern unequal = patterns::bor1(displaced(cosine(2), -15.0),
                                                     displaced(cosine(4), -5.0));
    EXPECT_NEAR(dish::tenDbAngle(unequal, true), 71.57, 0.02);
    EXPECT_NEAR(dish::tenDbAngle(unequal, false), 55.78, 0.02);
    const auto beam = dish::phaseCentreAtTenDb(unequal);
    ASSERT_TRUE(beam);
    EXPECT_NEAR(beam->ePlane, -15.0, 0.5);
    EXPECT_NEAR(beam->hPlane, -5.0, 0.5);
}

// Moving the reference 12 mm out moves the phase centre 12 mm nearer it; levels alone have none.
TEST(PhaseCentre, ReferenceAndLevels)
{
    const auto field = displaced(cosine(2), -18.0);
    const dish::FeedPattern pattern = patterns::bor1(field, field);
    const auto moved = dish::phaseCentre(patterns::withReferenceMoved(pattern, 12.0), 60.0);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->both, -30.0, 0.5);

    dish::FeedPattern levels = pattern;
    levels.hasPhase = false;
    EXPECT_FALSE(dish::phaseCentre(levels, 60.0));
    EXPECT_FALSE(dish::phaseCentreAtTenDb(levels));
}

// The dish takes the feed with its phase centre at the focus: a point source 30 mm inside the
// mouth gives the efficiency of one at the mouth, and reports where it is.
TEST(PhaseCentre, FeedPlacedByIt)
{
    const dish::Dish dish = dish::primeFocusDish(900.0, dish::Measure::FOverD, 0.4).dish;
    const dish::FeedPattern atMouth = patterns::bor1(cosine(2), cosine(2));
    const auto inside = displaced(cosine(2), -30.0);
    const dish::FeedPattern behind = patterns::bor1(inside, inside);
    const dish::DishResult reference = dish::analyseDish(atMouth, dish, {});
    const dish::DishResult result = dish::analyseDish(behind, dish, {});
    EXPECT_NEAR(result.efficiency.total(), reference.efficiency.total(), 1e-5);
    EXPECT_NEAR(result.efficiency.phase, 1.0, 1e-5);
    ASSERT_TRUE(result.phaseCentre);
    EXPECT_NEAR(result.phaseCentre->both, -30.0, 0.5);
    // The curve places the feed alike at every f/D.
    const auto curve = dish::efficiencyCurve(behind, dish, {});
    const auto flat = dish::efficiencyCurve(atMouth, dish, {});
    ASSERT_EQ(curve.size(), flat.size());
    for (std::size_t i = 0; i < curve.size(); i += 15) {
        EXPECT_NEAR(curve[i].efficiency.total(), flat[i].efficiency.total(), 1e-5);
        EXPECT_NEAR(curve[i].phaseCentre, -30.0, 0.5);
    }
}

TEST(PhaseCentre, InWords)
{
    struct Case
    {
        double distance;
        int decimals;
        const char *separator;
        const char *position;
        const char *placement;
    };
    for (const Case c : {
                 Case{-18.2,
                      0,
                      ".",
                      "18 mm inside the mouth",
                      "the mouth 18 mm nearer the dish than the focus"},
                 Case{4.46,
                      1,
                      ",",
                      "4,5 mm in front of the mouth",
                      "the mouth 4,5 mm farther from the dish than the focus"},
                 Case{-0.4, 0, ".", "at the mouth", "the mouth at the focus"},
                 Case{0.04, 1, ".", "at the mouth", "the mouth at the focus"},
         }) {
        EXPECT_EQ(dish::positionWords(c.distance, c.decimals, c.separator), c.position);
        EXPECT_EQ(dish::mouthPlacementWords(c.distance, c.decimals, c.separator), c.placement);
    }
}

} // namespace
