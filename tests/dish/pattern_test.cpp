// The pattern's two roads in, its checks, and its levels as directivity.
#include "feed_pattern.h"
#include "patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using patterns::kDegree;

// Levels in dB become complex amplitudes of magnitude 10^(dB/20), turned by a phase given in
// degrees. The same two co-polar columns are read first with phases and a 45-degree cross-polar
// level, then bare, to show what is filled in when those columns are absent.
TEST(Pattern, FromLevels)
{
    const std::vector<double> eDb = {0.0, -3.0, -10.0};
    const std::vector<double> hDb = {0.0, -6.0, -20.0};
    const std::vector<double> ePhase = {0.0, 90.0, -170.0};
    const std::vector<double> hPhase = {0.0, 0.0, 180.0};
    const std::vector<double> crossDb = {-100.0, -30.0, -20.0};
    const dish::FeedPattern full
            = dish::patternFromLevels(2450.0, {0.0, 30.0, 60.0}, eDb, hDb, ePhase, hPhase, crossDb);
    EXPECT_TRUE(full.hasPhase);
    EXPECT_TRUE(full.hasCrossPolar);
    EXPECT_TRUE(dish::patternProblems(full).empty());
    // The modulus of a complex difference checks level and phase together: index 1 is 30 degrees,
    // where -3 dB at 90 degrees is about 0.708j.
    EXPECT_NEAR(std::abs(full.ePlane.co[1]
                         - std::polar(std::pow(10.0, -3.0 / 20.0), 90.0 * kDegree)),
                0.0,
                1e-12);
    // -20 dB is an amplitude of 0.1, and the phase of 180 degrees turns it to -0.1.
    EXPECT_NEAR(std::abs(full.hPlane.co[2] - std::complex<double>(-0.1, 0.0)), 0.0, 1e-12);
    // The cross-polar column brings a level and no phase, so just the magnitude is compared: -20
    // dB gives 0.1.
    EXPECT_NEAR(std::abs(full.diagonal.cross[2]), 0.1, 1e-12);

    // Without phases, flat; without the 45-degree cut, the model's (E - H) / 2.
    const dish::FeedPattern levels = dish::patternFromLevels(2450.0,
                                                             {0.0, 30.0, 60.0},
                                                             eDb,
                                                             hDb,
                                                             std::nullopt,
                                                             std::nullopt,
                                                             std::nullopt);
    EXPECT_FALSE(levels.hasPhase);
    EXPECT_FALSE(levels.hasCrossPolar);
    EXPECT_NEAR(levels.ePlane.co[1].imag(), 0.0, 1e-15);
    // At 60 degrees E is -10 dB, or 0.316, and H is -20 dB, or 0.1, so the cross-polar field is
    // 0.108 and the co-polar one 0.208.
    const double e = std::pow(10.0, -0.5);
    const double h = 0.1;
    EXPECT_NEAR(std::abs(levels.diagonal.cross[2] - 0.5 * (e - h)), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(levels.diagonal.co[2] - 0.5 * (e + h)), 0.0, 1e-12);
    // One phase column alone is no phase.
    EXPECT_FALSE(dish::patternFromLevels(
                         2450.0, {0.0, 30.0, 60.0}, eDb, hDb, ePhase, std::nullopt, std::nullopt)
                         .hasPhase);
}

TEST(Pattern, Problems)
{
    const auto base = [] { return patterns::bor1(patterns::cosine(2), patterns::cosine(2), 10.0); };
    struct Case
    {
        const char *says;
        void (*spoil)(dish::FeedPattern &);
    };
    const Case cases[] = {
            {"is not a positive frequency", [](dish::FeedPattern &p) { p.frequency = 0.0; }},
            {"they begin at 0", [](dish::FeedPattern &p) { p.theta.front() = 1.0; }},
            {"must ascend: 10 follows 10", [](dish::FeedPattern &p) { p.theta[2] = 10.0; }},
            {"at 180 at most", [](dish::FeedPattern &p) { p.theta.back() = 190.0; }},
            {"the H-plane's co-polar field has 18 values for 19 angles",
             [](dish::FeedPattern &p) { p.hPlane.co.pop_back(); }},
            {"the 45-degree plane's cross-polar field is not a number at 30 degrees",
             [](dish::FeedPattern &p) {
                 p.diagonal.cross[3] = {std::nan(""), 0.0};
             }},
            {"on the axis is zero", [](dish::FeedPattern &p) { p.ePlane.co[0] = 0.0; }},
            // A file whose first row is a null, -200 dB.
            {"the pattern's axis is not its main beam: the H-plane is strongest at 10 degrees, "
             "199.9 dB above its level on the axis",
             [](dish::FeedPattern &p) { p.hPlane.co[0] = 1e-10; }},
            {"at least two", [](dish::FeedPattern &p) { p.theta.resize(1); }},
    };
    EXPECT_TRUE(dish::patternProblems(base()).empty());
    // A shoulder 2 dB above the axis is still the main beam's.
    dish::FeedPattern shoulder = base();
    shoulder.ePlane.co[2] = std::polar(std::pow(10.0, 2.0 / 20.0), 0.3);
    EXPECT_TRUE(dish::patternProblems(shoulder).empty());
    for (const Case &c : cases) {
        dish::FeedPattern pattern = base();
        c.spoil(pattern);
        const auto problems = dish::patternProblems(pattern);
        ASSERT_FALSE(problems.empty()) << c.says;
        EXPECT_NE(problems.front().find(c.says), std::string::npos) << problems.front();
    }
}

// Scaled to directivity: cos^n theta ahead and nothing behind has 2(n + 1) on its axis; with the
// powers cos^2 theta in E and cos^4 theta in H the BOR1 feed radiates pi (1/3 + 1/5) for 1 on its
// axis, so its directivity there is 4 pi / (8 pi / 15) = 7.5.
TEST(Pattern, InDirectivity)
{
    for (const int n : {2, 6}) {
        const dish::FeedPattern pattern = dish::inDirectivity(
                patterns::bor1(patterns::cosine(n), patterns::cosine(n)));
        EXPECT_NEAR(std::norm(pattern.ePlane.co.front()), 2.0 * (n + 1), 1e-3) << n;
        // At the default step of 0.5 degrees index 60 is 30 degrees. For n = 2 the expected
        // directivity there is 6 * 0.75 = 4.5.
        EXPECT_NEAR(std::norm(pattern.hPlane.co[60]),
                    2.0 * (n + 1) * std::pow(std::cos(30 * kDegree), n),
                    1e-3);
    }
    const dish::FeedPattern unequal = dish::inDirectivity(
            patterns::bor1(patterns::cosine(2), patterns::cosine(4)));
    EXPECT_NEAR(std::norm(unequal.hPlane.co.front()), 7.5, 1e-3);
}

} // namespace
