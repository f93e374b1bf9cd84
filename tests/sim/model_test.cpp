// The engine's input for the textbook can at draft, read back as XML without the engine: the
// can's wall, the probe's bar, the port between them, the absorbers' distance and the mesh's
// grading, each against the sizes worked out by hand from the model's rules (model.cpp).
#include "mesh.h"
#include "model.h"
#include "textbook.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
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
    // The half model's half of it, above the mirror, at twice the 50 ohm.
    EXPECT_EQ(number(element + "@R"), 100.0);
    EXPECT_EQ(text(element + "@Direction"), "1"); // along y, the probe
    const std::string box = element + "Primitives/Box/";
    // In x, from within the first cell, which straddles the mirror, to the bar's side.
    EXPECT_NEAR(number(box + "P1/@X"), 0.25 * kBar, kTolerance);
    EXPECT_NEAR(number(box + "P1/@Y"), -kRadius, kTolerance);
    EXPECT_NEAR(number(box + "P2/@Y"), -kRadius + kBar, kTolerance);
    EXPECT_NEAR(number(box + "P2/@X"), 0.5 * kBar, kTolerance);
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
    EXPECT_EQ(text(boundaries + "@xmin"), "1"); // the magnetic mirror
    for (const char *side : {"xmax", "ymin", "ymax", "zmin", "zmax"})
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
    EXPECT_GE(inside(x, true) - rim, kAir);
    EXPECT_GE(inside(y, true) - rim, kAir);
    EXPECT_GE(-rim - inside(y, false), kAir);
    EXPECT_GE(inside(z, true) - 152.3, kAir);
    EXPECT_GE(-0.2 - inside(z, false), kAir);
    // The layers are of the air's step, so the air is as wanted and no more.
    EXPECT_NEAR(x.back() - rim, kAir + kAbsorbingCells * kAirStep, kTolerance);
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
    // In x, beside the mirror, the first cell straddles x = 0 and is the bar's, one across it.
    const std::vector<double> x = numbers("//RectilinearGrid/XLines");
    ASSERT_GE(x.size(), 3u);
    EXPECT_NEAR(x[0], -0.5 * kBar, kTolerance);
    EXPECT_NEAR(x[1], 0.5 * kBar, kTolerance);
}

} // namespace
