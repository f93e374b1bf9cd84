// What geometryProblems says of a can that does not fit: each case names the size that is
// wrong and the size that would fit, worked out by hand beside it.
#include "sim.h"
#include "textbook.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The textbook can: lengths 152.3, probe 30.6 at 50.8 mm, radius 45 mm, a 2 mm wire.
sim::Geometry textbook()
{
    return textbook::kCan;
}

struct Case
{
    std::string_view name;
    sim::Geometry geometry;
    std::vector<std::string_view> saying; // all in one problem
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    const auto with = [](auto change) {
        sim::Geometry g = textbook();
        change(g);
        return g;
    };
    // The radius is 90 / 2 = 45 mm: a probe of 45 mm reaches the axis.
    all.push_back({"ProbeAsLongAsTheRadius",
                   with([](sim::Geometry &g) { g.probeLength = 45.0; }),
                   {"probe, 45 mm", "shorter than the radius, 45 mm"}});
    all.push_back({"ProbeLongerThanTheRadius",
                   with([](sim::Geometry &g) { g.probeLength = 50.0; }),
                   {"probe, 50 mm", "radius, 45 mm"}});
    all.push_back({"ProbeBeyondTheOpenEnd",
                   with([](sim::Geometry &g) { g.probeDistance = 160.0; }),
                   {"160 mm", "less than the can's length, 152.3 mm"}});
    // Half the 2 mm wire is 1 mm: at 0.5 mm from the closed end the wire cuts into it.
    all.push_back({"ProbeTooNearTheClosedEnd",
                   with([](sim::Geometry &g) { g.probeDistance = 0.5; }),
                   {"0.5 mm", "more than half the wire, 1 mm"}});
    // 152.3 - 1 = 151.3 mm is the last distance where the wire stays inside.
    all.push_back({"ProbeTooNearTheOpenEnd",
                   with([](sim::Geometry &g) { g.probeDistance = 151.8; }),
                   {"151.8 mm", "less than 151.3 mm"}});
    all.push_back({"WireThickerThanTheProbeIsLong",
                   with([](sim::Geometry &g) { g.wire = 31.0; }),
                   {"wire, 31 mm", "thinner than the probe is long, 30.6 mm"}});
    // A tenth of 90 mm is 9 mm.
    all.push_back({"WallThickerThanMakesSense",
                   with([](sim::Geometry &g) { g.wall = 12.0; }),
                   {"wall, 12 mm", "thinner than a tenth of the inside diameter, 9 mm"}});
    for (const auto &[name, change] :
         std::vector<std::pair<std::string_view, double sim::Geometry::*>>{
                 {"Diameter", &sim::Geometry::diameter},
                 {"Wall", &sim::Geometry::wall},
                 {"Length", &sim::Geometry::length},
                 {"ProbeLength", &sim::Geometry::probeLength},
                 {"ProbeDistance", &sim::Geometry::probeDistance},
                 {"Wire", &sim::Geometry::wire}}) {
        sim::Geometry g = textbook();
        g.*change = name == "Wall" ? -0.2 : 0.0;
        all.push_back({name, g, {"must be more than 0 mm"}});
    }
    return all;
}

TEST(GeometryProblems, TheTextbookCanFits)
{
    EXPECT_TRUE(sim::geometryProblems(textbook()).empty());
}

TEST(GeometryProblems, EachMisfitSaysWhatDoesNotFitAndWhatWould)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(std::string(c.name));
        const auto problems = sim::geometryProblems(c.geometry);
        ASSERT_EQ(problems.size(), 1u);
        for (const std::string_view words : c.saying)
            EXPECT_NE(problems.front().find(words), std::string::npos) << problems.front();
    }
}

TEST(GeometryProblems, SeveralMisfitsAreAllNamed)
{
    sim::Geometry g = textbook();
    g.probeLength = 50.0;
    g.wall = 12.0;
    EXPECT_EQ(sim::geometryProblems(g).size(), 2u);
}

TEST(GeometryProblems, SimulateRefusesWhatDoesNotFit)
{
    sim::Setup setup = textbook::setup();
    setup.geometry.probeLength = 50.0;
    EXPECT_THROW(sim::simulate(setup), std::invalid_argument);
}

} // namespace
