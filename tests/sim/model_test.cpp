// The engine's input for the textbook can at draft, read back as XML without the engine: the
// can's wall, the probe's bar, the port between them, the absorbers' distance, the mesh's
// grading, the near-to-far-field box and the probes that hold the engine at its marks, each
// against the sizes worked out by hand from the model's rules (model.cpp).
#include "mesh.h"
#include "model.h"
#include "textbook.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Draft's cells per wavelength at the excitation's top, 2817.5 MHz, whose wavelength is
// 299792.458 / 2817.5 = 106.4037 mm: in the can 35 (a step of 3.04010 mm), in the air 15
// (7.09358 mm).
constexpr double kShortest = 299792.458 / 2817.5;
constexpr double kCanStep = kShortest / 35.0;
constexpr double kAirStep = kShortest / 15.0;
// The round wall acts 0.58 of a step wider than its staircase: the modelled circle lies that
// much inside 45 mm, at 43.23674 mm. The wall is 1.45 steps thick, 4.40815 mm, where a cell's
// diagonal keeps it closed: more than 0.041 of the shortest wavelength (4.36255 mm) and than the
// can's 0.2 mm with the same 0.58 of a step (1.96326 mm).
constexpr double kRadius = 45.0 - 0.58 * kCanStep;
constexpr double kWall = 1.45 * kCanStep;
// The 2 mm wire is a square bar of the same equivalent radius, 0.5902 times its side (Balanis,
// Antenna Theory, 3rd ed., section 9.3.2): a side of 1 / 0.5902 = 1.69434 mm, one cell across it,
// and the port's gap as long.
constexpr double kBar = 1.0 / 0.5902;
// A metal surface on a mesh line reaches a thousandth of the bar's step past it.
constexpr double kOverlap = 1e-3 * kBar;
// A quarter of the longest wavelength of the range, at 2082.5 MHz, lies between the can and the
// 8 cells of each absorbing layer.
constexpr double kAir = 0.25 * 299792.458 / 2082.5;
constexpr int kAbsorbingCells = 8;

constexpr double kTolerance = 1e-9; // mm: the same arithmetic in another order

class Model : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const sim::Setup setup = textbook::setup();
        const sim::Model model = sim::buildModel(setup, sim::parametersFor(setup.quality), 1);
        s_xml = model.engineXml;
        s_document.reset(xmlReadMemory(s_xml.data(),
                                       static_cast<int>(s_xml.size()),
                                       "can.xml",
                                       nullptr,
                                       XML_PARSE_NONET));
    }

    // The attribute of the only element the path names.
    static std::string text(const std::string &path)
    {
        const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)>
                context(xmlXPathNewContext(s_document.get()), xmlXPathFreeContext);
        const std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)>
                found(xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(path.c_str()),
                                             context.get()),
                      xmlXPathFreeObject);
        if (!found || found->nodesetval == nullptr || found->nodesetval->nodeNr != 1) {
            ADD_FAILURE() << "not one " << path;
            return {};
        }
        const std::unique_ptr<xmlChar, decltype(xmlFree)>
                content(xmlNodeGetContent(found->nodesetval->nodeTab[0]), xmlFree);
        return reinterpret_cast<const char *>(content.get());
    }

    // The contents of every node the path names, in the document's order.
    static std::vector<std::string> texts(const std::string &path)
    {
        const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)>
                context(xmlXPathNewContext(s_document.get()), xmlXPathFreeContext);
        const std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)>
                found(xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(path.c_str()),
                                             context.get()),
                      xmlXPathFreeObject);
        std::vector<std::string> all;
        if (!found || found->nodesetval == nullptr)
            return all;
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            const std::unique_ptr<xmlChar, decltype(xmlFree)>
                    content(xmlNodeGetContent(found->nodesetval->nodeTab[i]), xmlFree);
            all.emplace_back(reinterpret_cast<const char *>(content.get()));
        }
        return all;
    }

    static std::vector<double> numbers(const std::string &path)
    {
        const std::string list = text(path);
        std::vector<double> values;
        const char *at = list.data();
        const char *end = list.data() + list.size();
        while (at < end) {
            double value = 0.0;
            const auto read = std::from_chars(at, end, value);
            if (read.ec != std::errc()) {
                ADD_FAILURE() << "not a number in " << path << ": " << at;
                break;
            }
            values.push_back(value);
            at = read.ptr + (read.ptr < end && *read.ptr == ',' ? 1 : 0);
        }
        return values;
    }

    static double number(const std::string &path)
    {
        const std::vector<double> values = numbers(path);
        return values.size() == 1 ? values.front() : -1e300;
    }

    static std::string s_xml;
    static std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> s_document;
};

std::string Model::s_xml;
std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> Model::s_document{nullptr, xmlFreeDoc};

TEST_F(Model, TheCansWallRunsFromTheClosedEndToTheOpenOneAndIsClosedThere)
{
    ASSERT_TRUE(s_document) << s_xml;
    const std::string shell = "//Metal[@Name='can']/Primitives/CylindricalShell/";
    // The shell's radius is the middle of its width: from just inside the modelled circle out
    // through the wall.
    const double middle = number(shell + "@Radius");
    const double width = number(shell + "@ShellWidth");
    EXPECT_NEAR(middle - 0.5 * width, kRadius - kOverlap, kTolerance);
    EXPECT_NEAR(middle + 0.5 * width, kRadius + kWall, kTolerance);
    EXPECT_EQ(number(shell + "P1/@Z"), -0.2); // the outside of the closed end
    EXPECT_EQ(number(shell + "P2/@Z"), 152.3);
    const std::string end = "//Metal[@Name='can']/Primitives/Cylinder/";
    EXPECT_NEAR(number(end + "@Radius"), kRadius + kWall, kTolerance);
    EXPECT_EQ(number(end + "P1/@Z"), -0.2);
    EXPECT_NEAR(number(end + "P2/@Z"), kOverlap, kTolerance);
    EXPECT_EQ(text(shell + "@Priority"), "10");
}

TEST_F(Model, TheProbeIsABarFromThePortToItsLength)
{
    const std::string box = "//Metal[@Name='probe']/Primitives/Box/";
    // Across x and z the bar's side, centred on the axis's plane and 50.8 mm from the closed
    // end; along y from the port's gap, one side above the wall, to 30.6 mm from the wall.
    EXPECT_NEAR(number(box + "P1/@X"), -0.5 * kBar - kOverlap, kTolerance);
    EXPECT_NEAR(number(box + "P2/@X"), 0.5 * kBar + kOverlap, kTolerance);
    EXPECT_NEAR(number(box + "P1/@Z"), 50.8 - 0.5 * kBar - kOverlap, kTolerance);
    EXPECT_NEAR(number(box + "P2/@Z"), 50.8 + 0.5 * kBar + kOverlap, kTolerance);
    EXPECT_NEAR(number(box + "P1/@Y"), -kRadius + kBar, kTolerance);
    EXPECT_NEAR(number(box + "P2/@Y"), -kRadius + 30.6, kTolerance);
}

TEST_F(Model, ThePortFillsTheGapBetweenTheWallAndTheWire)
{
    const std::string element = "//LumpedElement[@Name='port_resist_1']/";
    // The half model's half of it, below the mirror, at twice the 50 ohm.
    EXPECT_EQ(number(element + "@R"), 100.0);
    EXPECT_EQ(text(element + "@Direction"), "1"); // along y, the probe
    const std::string box = element + "Primitives/Box/";
    // In x, from the bar's side to within the last cell, which straddles the mirror.
    EXPECT_NEAR(number(box + "P1/@X"), -0.5 * kBar, kTolerance);
    EXPECT_NEAR(number(box + "P1/@Y"), -kRadius, kTolerance);
    EXPECT_NEAR(number(box + "P2/@Y"), -kRadius + kBar, kTolerance);
    EXPECT_NEAR(number(box + "P2/@X"), -0.25 * kBar, kTolerance);
    EXPECT_NEAR(number(box + "P1/@Z"), 50.8 - 0.5 * kBar, kTolerance);
    EXPECT_NEAR(number(box + "P2/@Z"), 50.8 + 0.5 * kBar, kTolerance);
    // Its source drives the same box against its direction, and its voltage probe counts along
    // the gap from the wall up to the wire.
    const std::string source = "//Excitation[@Name='port_excite_1']/";
    EXPECT_EQ(text(source + "@Excite"), "0,-1,0");
    EXPECT_NEAR(number(source + "Primitives/Box/P1/@Y"), -kRadius, kTolerance);
    const std::string voltage = "//ProbeBox[@Name='port_ut1']/";
    EXPECT_EQ(text(voltage + "@Weight"), "-1");
    EXPECT_NEAR(number(voltage + "Primitives/Box/P1/@Y"), -kRadius, kTolerance);
    EXPECT_NEAR(number(voltage + "Primitives/Box/P2/@Y"), -kRadius + kBar, kTolerance);
}

TEST_F(Model, AQuarterWavelengthOfAirLiesBetweenTheCanAndEachAbsorbingLayer)
{
    const std::string boundaries = "//FDTD/BoundaryCond/";
    EXPECT_EQ(text(boundaries + "@xmax"), "1"); // the magnetic mirror
    for (const char *side : {"xmin", "ymin", "ymax", "zmin", "zmax"})
        EXPECT_EQ(text(boundaries + "@" + side), "PML_8") << side;
    const std::vector<double> x = numbers("//RectilinearGrid/XLines");
    const std::vector<double> y = numbers("//RectilinearGrid/YLines");
    const std::vector<double> z = numbers("//RectilinearGrid/ZLines");
    ASSERT_GT(std::min({x.size(), y.size(), z.size()}), 2u * kAbsorbingCells);
    // Each layer's inside is its 8th line from the mesh's end.
    const auto inside = [](const std::vector<double> &lines, bool high) {
        return high ? lines[lines.size() - 1 - kAbsorbingCells] : lines[kAbsorbingCells];
    };
    const double rim = kRadius + kWall;
    EXPECT_GE(-rim - inside(x, false), kAir);
    EXPECT_GE(inside(y, true) - rim, kAir);
    EXPECT_GE(-rim - inside(y, false), kAir);
    EXPECT_GE(inside(z, true) - 152.3, kAir);
    EXPECT_GE(-0.2 - inside(z, false), kAir);
    // The layers are of the air's step, so the air is as wanted and no more.
    EXPECT_NEAR(-rim - x.front(), kAir + kAbsorbingCells * kAirStep, kTolerance);
    EXPECT_NEAR(z.back() - 152.3, kAir + kAbsorbingCells * kAirStep, kTolerance);
}

TEST_F(Model, TheMeshGradesWithinDraftsRatioAndKeepsItsSteps)
{
    for (const char *axis : {"XLines", "YLines", "ZLines"}) {
        SCOPED_TRACE(axis);
        const std::vector<double> lines = numbers(std::string("//RectilinearGrid/") + axis);
        ASSERT_TRUE(std::is_sorted(lines.begin(), lines.end()));
        EXPECT_LE(sim::largestGrading(lines), 1.5 * 1.02);
        double largest = 0.0;
        for (std::size_t i = 1; i < lines.size(); ++i)
            largest = std::max(largest, lines[i] - lines[i - 1]);
        EXPECT_LE(largest, kAirStep * 1.0001);
    }
    // In x, beside the mirror, the last cell straddles x = 0 and is the bar's, one across it.
    const std::vector<double> x = numbers("//RectilinearGrid/XLines");
    ASSERT_GE(x.size(), 3u);
    EXPECT_NEAR(x[x.size() - 2], -0.5 * kBar, kTolerance);
    EXPECT_NEAR(x.back(), 0.5 * kBar, kTolerance);
}

// The box's faces lie on mesh lines 3 cells inside the layers, each face reaching the planes of
// the faces beside it and no further, so that the box is closed: openEMS takes a dump's corner
// off a line to the line beyond, and such faces once reached a cell past the box's edges, which
// moved the draft directivity by 0.12 dB. Without the face on the mirror.
TEST_F(Model, TheNearToFarFieldBoxIsClosedOnMeshLines)
{
    const std::array<std::vector<double>, 3> lines = {numbers("//RectilinearGrid/XLines"),
                                                      numbers("//RectilinearGrid/YLines"),
                                                      numbers("//RectilinearGrid/ZLines")};
    constexpr std::size_t kInside = kAbsorbingCells + 3;
    const std::array<const char *, 3> names = {"X", "Y", "Z"};
    for (const char *face : {"xn", "yn", "yp", "zn", "zp"}) {
        SCOPED_TRACE(face);
        const std::string box = std::string("//DumpBox[@Name='nf2ff_E_") + face
                                + "']/Primitives/Box/";
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const std::vector<double> &along = lines[axis];
            const double low = along[kInside];
            const double high = axis == 0 ? -0.25 * kBar : along[along.size() - 1 - kInside];
            const bool normal = face[0] == "xyz"[axis];
            const double p1 = number(box + "P1/@" + names[axis]);
            const double p2 = number(box + "P2/@" + names[axis]);
            if (normal) {
                EXPECT_EQ(p1, face[1] == 'n' ? low : high);
                EXPECT_EQ(p2, p1);
            } else {
                EXPECT_EQ(p1, low);
                EXPECT_EQ(p2, high);
            }
        }
    }
    EXPECT_EQ(s_xml.find("nf2ff_E_xp"), std::string::npos);
}

// Each mark has two probes of no length with the same window of time, one that says the engine
// is there and one that holds it; windows lie apart and in order, the first once the pulse and
// two look-backs are over. The engine processes probes in the file's order: every probe that
// says comes before those that hold, and the even marks' holding probes come last, so that
// they meet their full pipe after the odd marks' probes have opened theirs (pace.h).
TEST_F(Model, EachMarkHasAProbeThatSaysAndOneThatHoldsInTheOrderThatHolds)
{
    const std::vector<std::string> all = texts("//ProbeBox/@Name");
    const auto first = std::find_if(all.begin(), all.end(), [](const std::string &name) {
        return name.rfind("pace_", 0) == 0;
    });
    ASSERT_NE(first, all.end());
    // The port's and the field's probes come first.
    EXPECT_TRUE(std::all_of(first, all.end(), [](const std::string &name) {
        return name.rfind("pace_", 0) == 0;
    }));
    const std::vector<std::string> names = texts("//ProbeBox[@StartTime]/@Name");
    const std::vector<std::string> starts = texts("//ProbeBox[@StartTime]/@StartTime");
    const std::vector<std::string> stops = texts("//ProbeBox[@StartTime]/@StopTime");
    ASSERT_EQ(starts.size(), names.size());
    ASSERT_EQ(stops.size(), names.size());
    const auto read = [](const std::string &text) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    std::vector<std::pair<double, double>> windows;
    for (std::size_t i = 0; i < names.size(); ++i)
        windows.emplace_back(read(starts[i]), read(stops[i]));
    EXPECT_EQ(numbers("(//ProbeBox[@StartTime])[1]/Primitives/Box/P1/@X"),
              numbers("(//ProbeBox[@StartTime])[1]/Primitives/Box/P2/@X"));
    ASSERT_GE(names.size(), 4u);
    const std::size_t marks = names.size() / 2;
    ASSERT_EQ(names.size(), 2 * marks);
    // The textbook can's draft excitation: -20 dB at 1041 MHz and at the range's top, 2817.5
    // MHz, for a pulse of 9 / (pi fc) = 3.2256 ns; 2.5 periods of 2450 MHz look back 1.0204 ns.
    const double pulse = 9.0 / (3.14159265358979 * 0.5 * (2817.5e6 - 0.5 * 2082.5e6));
    const double lookBack = 2.5 / 2450e6;
    EXPECT_NEAR(windows[0].first, pulse + 2.0 * lookBack, 1e-15);
    for (std::size_t mark = 0; mark < marks; ++mark) {
        SCOPED_TRACE(mark);
        EXPECT_EQ(names[mark], "pace_seen");
        const std::size_t holding = mark % 2 == 1 ? marks + mark / 2 : marks + marks / 2 + mark / 2;
        EXPECT_EQ(names[holding], mark % 2 == 1 ? "pace_odd" : "pace_even");
        EXPECT_EQ(windows[holding], windows[mark]);
        EXPECT_LT(windows[mark].first, windows[mark].second);
        if (mark > 0) {
            EXPECT_GT(windows[mark].first, windows[mark - 1].second);
        }
    }
}

// The smallest cells set the engine's time step: at draft and normal the bar's, one cell across
// it and the port's gap as long, and no step anywhere finer, so that the time step is the
// Courant limit of a cube of that side, 1.69434 mm / (c sqrt 3) = 3.26302 ps. The textbook can,
// and the 67 mm can at 3456 MHz, whose can's step (1.81 mm at normal) comes close to the bar's.
TEST(ModelMesh, EachQualitysSmallestCellIsTheBars)
{
    struct Can
    {
        const char *name;
        sim::Geometry geometry;
        sim::Range range;
        double frequency;
    };
    const Can cans[] = {{"90 mm at 2450 MHz", textbook::kCan, {2082.5, 2817.5}, 2450.0},
                        {"67 mm at 3456 MHz",
                         {67.0, 0.2, 100.1, 21.7, 33.4, 2.0},
                         {2937.6, 3974.4},
                         3456.0}};
    const double courant = kBar * 1e-3 / (299792458.0 * std::sqrt(3.0));
    for (const Can &can : cans) {
        for (const sim::Quality quality : {sim::Quality::Draft, sim::Quality::Normal}) {
            SCOPED_TRACE(std::string(can.name) + ", " + std::string(sim::qualityName(quality)));
            sim::Setup setup;
            setup.geometry = can.geometry;
            setup.s11Range = can.range;
            setup.patternFrequency = can.frequency;
            setup.quality = quality;
            const sim::Model model = sim::buildModel(setup, sim::parametersFor(quality), 1);
            for (const std::vector<double> &lines : model.lines) {
                double smallest = lines.back() - lines.front();
                for (std::size_t i = 1; i < lines.size(); ++i)
                    smallest = std::min(smallest, lines[i] - lines[i - 1]);
                EXPECT_NEAR(smallest, kBar, 1e-9);
            }
            EXPECT_NEAR(model.timestep, courant, 1e-20);
        }
    }
}

} // namespace
