// The simulation's plot, written through PLplot's SVG device and read back as XML.
#include "plot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

// A can feed tuned to 2450 MHz in a 90 mm can: the match is best a little below the band and
// worsens towards the TE11 cut-off at 1954 MHz, below the range.
double sampleS11Db(double mhz)
{
    constexpr double dipMhz = 2330.0;
    constexpr double dipPower = 0.01; // -20 dB
    const double width = mhz < dipMhz ? 150.0 : 681.0;
    const double x = (mhz - dipMhz) / width;
    return 10.0 * std::log10(1.0 - (1.0 - dipPower) / (1.0 + x * x));
}

// A main lobe through -3 dB and -10 dB at the given angles, above a back lobe of backPower.
double sampleCutDb(double degrees, double at3Db, double at10Db, double backPower)
{
    const double u3 = at3Db * at3Db;
    const double u10 = at10Db * at10Db;
    const double b = (-10.0 + 3.0 * u10 / u3) / (u10 * u10 - u10 * u3);
    const double a = (-3.0 - b * u3 * u3) / u3;
    const double u = degrees * degrees;
    const double back = (1.0 - std::cos(degrees * std::numbers::pi / 180.0)) / 2.0;
    return 10.0 * std::log10(std::pow(10.0, (a * u + b * u * u) / 10.0) + backPower * back * back);
}

// 369 frequencies and 181 angles; 8 dBi at boresight, E-plane -3 dB at 33 degrees, -10 dB at 58,
// back lobe -20 dB; H-plane -3 dB at 36 degrees, -10 dB at 65, back lobe -22 dB.
plot::Data samplePlot()
{
    plot::Data data;
    data.title = "2450 MHz, 90 mm can, probe 30.6 mm at 50.8 mm";
    for (int i = 0; i <= 368; ++i) {
        const double mhz = 2082.0 + 2.0 * i;
        data.frequency.push_back(mhz);
        data.s11Db.push_back(sampleS11Db(mhz));
    }
    data.bandLower = 2401.0;
    data.bandUpper = 2495.0;
    data.patternFrequency = 2450.0;
    for (int degrees = -180; degrees <= 180; degrees += 2) {
        data.angle.push_back(degrees);
        data.ePlaneDbi.push_back(8.0 + sampleCutDb(degrees, 33.0, 58.0, 0.01));
        data.hPlaneDbi.push_back(8.0 + sampleCutDb(degrees, 36.0, 65.0, 0.0063));
    }
    return data;
}

// S11 of a resonance that turns through the chart: z = 1.1 + j (f - centre) / 60 MHz, over
// 50 ohm.
std::complex<double> resonanceS11(double mhz, double centre)
{
    const std::complex<double> z(1.1, (mhz - centre) / 60.0);
    return (z - 1.0) / (z + 1.0);
}

std::vector<rf::S11Point> resonance(double from, double step, int count, double centre)
{
    std::vector<rf::S11Point> points;
    for (int i = 0; i < count; ++i) {
        const double mhz = from + step * i;
        points.push_back({mhz, resonanceS11(mhz, centre), {}});
    }
    return points;
}

// The sample with its S11 on the chart, resonant at 2380 MHz, and a measurement over a range of
// its own resonant 50 MHz lower; 2450 MHz marked.
plot::Data smithPlot()
{
    plot::Data data = samplePlot();
    data.s11 = resonance(2082.0, 2.0, 369, 2380.0);
    data.measured = resonance(2000.0, 5.0, 121, 2330.0);
    data.markedFrequency = 2450.0;
    return data;
}

// The colours of the curves, as the plot draws them.
constexpr const char *kS11Stroke = "#1F5CA8";
constexpr const char *kMeasuredStroke = "#962896";
constexpr const char *kLimitStroke = "#C81E1E";
constexpr const char *kGridStroke = "#CDCDCD";
constexpr const char *kInkStroke = "#000000";
constexpr const char *kEPlaneStroke = "#00823C";
constexpr const char *kHPlaneStroke = "#E16E00";
constexpr const char *kFrequencyStroke = "#EB9628"; // one frequency where the band has no width

// A text element as drawn: its size, and its transform's turn and place on the page.
struct Text
{
    std::string text;
    std::string fontSize;
    std::string turn; // the transform matrix's first four numbers
    double x = 0.0;
    double y = 0.0;
};

struct Svg
{
    std::vector<std::string> texts;                            // each text element's characters
    std::vector<Text> drawn;                                   // the same as drawn
    std::map<std::string, std::vector<std::string>> polylines; // their points by stroke colour
};

std::string attribute(xmlNode *node, const char *name)
{
    const std::unique_ptr<xmlChar, decltype(xmlFree)>
            value(xmlGetProp(node, reinterpret_cast<const xmlChar *>(name)), xmlFree);
    return value ? reinterpret_cast<const char *>(value.get()) : "";
}

void collect(xmlNode *node, Svg &svg)
{
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        const std::string_view name(reinterpret_cast<const char *>(node->name));
        if (name == "text") {
            const std::unique_ptr<xmlChar, decltype(xmlFree)> text(xmlNodeGetContent(node), xmlFree);
            svg.texts.emplace_back(reinterpret_cast<const char *>(text.get()));
            // "matrix(a b c d x y)"
            std::istringstream matrix(attribute(node, "transform").substr(7));
            std::array<std::string, 4> turn;
            Text drawn;
            drawn.text = svg.texts.back();
            drawn.fontSize = attribute(node, "font-size");
            matrix >> turn[0] >> turn[1] >> turn[2] >> turn[3] >> drawn.x >> drawn.y;
            drawn.turn = turn[0] + " " + turn[1] + " " + turn[2] + " " + turn[3];
            svg.drawn.push_back(drawn);
        } else if (name == "polyline") {
            svg.polylines[attribute(node, "stroke")].push_back(attribute(node, "points"));
        }
        collect(node->children, svg);
    }
}

// The file as XML, its texts and polylines; a failure where it is not well-formed.
Svg readSvg(const fs::path &path)
{
    Svg svg;
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(),
                                                                              xmlFreeParserCtxt);
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>
            doc(xmlCtxtReadFile(parser.get(), path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    EXPECT_TRUE(doc != nullptr && parser->wellFormed != 0 && parser->nsWellFormed != 0)
            << path << " is not well-formed XML";
    if (doc != nullptr) {
        const xmlNode *root = xmlDocGetRootElement(doc.get());
        EXPECT_STREQ(reinterpret_cast<const char *>(root->name), "svg");
        collect(xmlDocGetRootElement(doc.get()), svg);
    }
    return svg;
}

std::vector<std::string> pointsOf(const std::string &points)
{
    std::istringstream in(points);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// How many polylines of the colour there are, of two points and of more: PLplot splits a long
// curve into polylines of at most 256 points that share their ends.
std::pair<std::size_t, std::size_t> polylineCounts(const Svg &svg, const std::string &stroke)
{
    const auto found = svg.polylines.find(stroke);
    if (found == svg.polylines.end()) {
        return {0, 0};
    }
    const auto twoPoints = static_cast<std::size_t>(
            std::count_if(found->second.begin(), found->second.end(), [](const std::string &p) {
                return pointsOf(p).size() == 2;
            }));
    return {twoPoints, found->second.size() - twoPoints};
}

// The distinct points of the colour's polylines of more than two points: those of one curve.
std::size_t curvePoints(const Svg &svg, const std::string &stroke)
{
    std::set<std::string> distinct;
    const auto found = svg.polylines.find(stroke);
    if (found != svg.polylines.end()) {
        for (const std::string &points : found->second) {
            const std::vector<std::string> each = pointsOf(points);
            if (each.size() > 2) {
                distinct.insert(each.begin(), each.end());
            }
        }
    }
    return distinct.size();
}

struct Point
{
    double x;
    double y;
};

double coordinate(std::string_view text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<Point> coordinatesOf(const std::string &points)
{
    std::vector<Point> result;
    for (const std::string &pair : pointsOf(points)) {
        const std::string_view both(pair);
        const std::size_t comma = both.find(',');
        result.push_back({coordinate(both.substr(0, comma)), coordinate(both.substr(comma + 1))});
    }
    return result;
}

// A polyline's extent.
struct Extent
{
    double left = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();

    explicit Extent(const std::vector<Point> &points)
    {
        for (const Point &p : points) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    double width() const { return right - left; }
    Point centre() const { return {(left + right) / 2.0, (top + bottom) / 2.0}; }
    bool holds(const Point &p) const
    {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
};

double distance(const Point &a, const Point &b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The polylines of a colour, as points.
std::vector<std::vector<Point>> polylinesOf(const Svg &svg, const std::string &stroke)
{
    std::vector<std::vector<Point>> result;
    const auto found = svg.polylines.find(stroke);
    if (found != svg.polylines.end())
        for (const std::string &points : found->second)
            result.push_back(coordinatesOf(points));
    return result;
}

// "x,y x,y ...", each a number with two decimals after a '.'.
bool isPointList(const std::string &points)
{
    const auto isNumber = [](std::string_view text) {
        if (text.starts_with('-')) {
            text.remove_prefix(1);
        }
        const std::size_t point = text.find('.');
        const auto digits = [](std::string_view figures) {
            return !figures.empty()
                   && figures.find_first_not_of("0123456789") == std::string_view::npos;
        };
        return point != std::string_view::npos && digits(text.substr(0, point))
               && text.size() - point == 3 && digits(text.substr(point + 1));
    };
    std::istringstream in(points);
    std::size_t count = 0;
    for (std::string pair; in >> pair; ++count) {
        const std::size_t comma = pair.find(',');
        if (comma == std::string::npos || !isNumber(std::string_view(pair).substr(0, comma))
            || !isNumber(std::string_view(pair).substr(comma + 1))) {
            return false;
        }
    }
    return count > 0;
}

std::string contents(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the call wrote to standard output and standard error, both: PLplot writes with C stdio.
std::string outputOf(const std::function<void()> &call)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> capture(std::tmpfile(), std::fclose);
    const int savedOut = dup(STDOUT_FILENO);
    const int savedErr = dup(STDERR_FILENO);
    dup2(fileno(capture.get()), STDOUT_FILENO);
    dup2(fileno(capture.get()), STDERR_FILENO);
    const auto restore = [&] {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut, STDOUT_FILENO);
        dup2(savedErr, STDERR_FILENO);
        close(savedOut);
        close(savedErr);
    };
    try {
        call();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    std::string output;
    std::rewind(capture.get());
    for (int c = std::fgetc(capture.get()); c != EOF; c = std::fgetc(capture.get())) {
        output.push_back(static_cast<char>(c));
    }
    return output;
}

// The plot's SVG in a file, to read back.
void writePlot(const plot::Data &data, const fs::path &path)
{
    const std::string svg = plot::svg(data);
    std::ofstream(path, std::ios::binary) << svg;
}

class PlotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "orlenza-plot-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

TEST_F(PlotTest, drawsS11AndBothCutsIntoWellFormedSvgAndNothingElse)
{
    const plot::Data data = samplePlot();
    const fs::path path = m_dir / "plot.svg";
    EXPECT_EQ(outputOf([&] { writePlot(data, path.string()); }), "");

    const Svg svg = readSvg(path);
    EXPECT_THAT(svg.texts,
                IsSupersetOf({"2450 MHz, 90 mm can, probe 30.6 mm at 50.8 mm",
                              "Reflection at the feed, band 2401–2495 MHz",
                              "Frequency (MHz)",
                              "|S11| (dB)",
                              "2200",
                              "2800",
                              "-25",
                              "0",
                              "|S11|",
                              "-10 dB",
                              "band",
                              "Pattern at 2450 MHz, normalised",
                              "0 dB = 8.0 dBi; angle from the can's axis",
                              "0°",
                              "30°",
                              "90°",
                              "180°",
                              "-150°",
                              "-90°",
                              "0 dB",
                              "-10",
                              "-20",
                              "-30",
                              "E-plane",
                              "H-plane"}));
    // Every point of the solid curves, none lost to clipping (the E-plane's at -180 and 180
    // degrees is one), beside the legend's two-point sample; the H-plane's dashes are many.
    EXPECT_EQ(curvePoints(svg, kS11Stroke), 369U);
    EXPECT_EQ(polylineCounts(svg, kS11Stroke).first, 1U);
    EXPECT_EQ(curvePoints(svg, kEPlaneStroke), 180U);
    EXPECT_EQ(polylineCounts(svg, kEPlaneStroke).first, 1U);
    EXPECT_GT(polylineCounts(svg, kHPlaneStroke).first, 100U);

    // Nothing of the first plot stays in PLplot to change a second one.
    const fs::path again = m_dir / "again.svg";
    writePlot(data, again.string());
    EXPECT_EQ(contents(again), contents(path));
}

TEST_F(PlotTest, marksOneFrequencyWithALineWhereTheBandHasNoWidth)
{
    plot::Data data = samplePlot();
    data.bandLower = 2450.0;
    data.bandUpper = 2450.0;
    const fs::path path = m_dir / "plot.svg";
    writePlot(data, path.string());

    const Svg svg = readSvg(path);
    EXPECT_THAT(svg.texts, IsSupersetOf({"Reflection at the feed", "2450 MHz"}));
    // The line across the panel and its legend sample.
    EXPECT_EQ(polylineCounts(svg, kFrequencyStroke), (std::pair<std::size_t, std::size_t>{2, 0}));
}

// A best match at an end of the range may lie beyond it: the plot says so, and only then.
TEST_F(PlotTest, saysWhereTheBestMatchLiesAtAnEndOfTheRange)
{
    constexpr std::string_view kNote = "best match at the range's end: it may lie beyond";
    plot::Data data = samplePlot();
    const fs::path inside = m_dir / "inside.svg";
    writePlot(data, inside);
    EXPECT_THAT(readSvg(inside).texts, ::testing::Not(::testing::Contains(kNote)));

    data.bestMatchAtRangeEnd = true;
    const fs::path atEnd = m_dir / "end.svg";
    writePlot(data, atEnd);
    EXPECT_THAT(readSvg(atEnd).texts, ::testing::Contains(kNote));
}

// The chart as an engineer reads it: the grid's circles and arcs inside the rim, each through its
// right end, where the impedance is infinite; the VSWR 2 circle at a third of the rim's radius;
// the marks at 2450 MHz where S11 puts them, +j upwards; the measurement in both panels.
TEST_F(PlotTest, drawsTheSmithChartAndTheMeasurementOverTheSimulation)
{
    const fs::path path = m_dir / "smith.svg";
    EXPECT_EQ(outputOf([&] { writePlot(smithPlot(), path.string()); }), "");
    ASSERT_EQ(std::system(("xmllint --noout '" + path.string() + "'").c_str()), 0);
    const Svg svg = readSvg(path);
    EXPECT_THAT(svg.texts,
                IsSupersetOf({"Reflection at the feed, band 2401–2495 MHz",
                              "Impedance, Smith chart at 50 Ω",
                              "Pattern at 2450 MHz, normalised",
                              "0.2",
                              "0.5",
                              "1",
                              "2",
                              "5",
                              "+j0.2",
                              "-j0.2",
                              "+j0.5",
                              "-j0.5",
                              "+j1",
                              "-j1",
                              "+j2",
                              "-j2",
                              "+j5",
                              "-j5",
                              "VSWR 2",
                              "marks at 2450 MHz, arrows up in frequency",
                              "simulated",
                              "measured"}));
    // In both legends.
    EXPECT_EQ(std::count(svg.texts.begin(), svg.texts.end(), "measured"), 2);

    // The rim: the widest circle in black, the pattern's outer ring aside.
    const auto black = polylinesOf(svg, kInkStroke);
    std::vector<Point> rim;
    for (const auto &line : black)
        if (line.size() > 200 && Extent(line).width() > Extent(rim).width())
            rim = line;
    ASSERT_FALSE(rim.empty());
    const Extent chart(rim);
    const Point centre = chart.centre();
    const double radius = chart.width() / 2.0;
    const Point infinite{centre.x + radius, centre.y};
    const auto onChart = [&chart](const std::vector<Point> &line) {
        return std::any_of(line.begin(), line.end(), [&chart](const Point &p) {
            return chart.holds(p);
        });
    };

    std::size_t gridLines = 0;
    for (const auto &line : polylinesOf(svg, kGridStroke)) {
        if (!onChart(line))
            continue;
        ++gridLines;
        double nearest = std::numeric_limits<double>::infinity();
        for (const Point &p : line) {
            EXPECT_LE(distance(p, centre), radius + 0.5);
            nearest = std::min(nearest, distance(p, infinite));
        }
        EXPECT_LT(nearest, 1.0);
    }
    // The real axis, five circles of resistance and ten arcs of reactance.
    EXPECT_EQ(gridLines, 16U);

    std::size_t vswrDashes = 0;
    for (const auto &line : polylinesOf(svg, kLimitStroke)) {
        if (!onChart(line))
            continue; // the |S11| panel's limit, the legends' samples
        ++vswrDashes;
        for (const Point &p : line)
            EXPECT_NEAR(distance(p, centre), radius / 3.0, 0.5);
    }
    EXPECT_GT(vswrDashes, 10U);

    // The marks at 2450 MHz in each curve's colour, small: the simulated one's a dot, the
    // measured one's a ring round it; and an arrow on each, a third and two thirds of the way
    // along its points, pointing up in frequency. The points of PLplot's SVG have y upwards, as
    // its drawing's group turns the page.
    const auto onPage = [&](std::complex<double> s11) {
        return Point{centre.x + radius * s11.real(), centre.y + radius * s11.imag()};
    };
    struct Marked
    {
        const char *stroke;
        double centreMhz;
        double from, step; // MHz: the curve's points
        int arrowPoint;
    };
    // 369 points from 2082 MHz every 2, and 121 from 2000 every 5: the arrows at points 123
    // (2328 MHz) and 80 (2400 MHz).
    const Marked curves[] = {{kS11Stroke, 2380.0, 2082.0, 2.0, 123},
                             {kMeasuredStroke, 2330.0, 2000.0, 5.0, 80}};
    std::vector<double> markSizes;
    for (const Marked &curve : curves) {
        SCOPED_TRACE(curve.stroke);
        const Point expected = onPage(resonanceS11(2450.0, curve.centreMhz));
        const auto near = [](const Point &a, const Point &b, double within) {
            return distance(a, b) < within;
        };
        std::vector<Extent> marks;
        std::vector<std::vector<Point>> arrows;
        for (const auto &line : polylinesOf(svg, curve.stroke)) {
            if (line.size() > 200 && Extent(line).width() < 0.2 * radius)
                marks.emplace_back(line);
            if (line.size() == 4 && onChart(line))
                arrows.push_back(line);
        }
        ASSERT_EQ(marks.size(), 1U);
        EXPECT_TRUE(near(marks[0].centre(), expected, 1.0));
        markSizes.push_back(marks[0].width());
        // The curve passes through it: 2450 MHz is one of its points.
        const auto lines = polylinesOf(svg, curve.stroke);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::vector<Point> &line) {
            return std::any_of(line.begin(), line.end(), [&](const Point &p) {
                return near(p, expected, 1.0);
            });
        }));
        ASSERT_EQ(arrows.size(), 1U);
        const double at = curve.from + curve.step * curve.arrowPoint;
        const Point point = onPage(resonanceS11(at, curve.centreMhz));
        const Point ahead = onPage(resonanceS11(at + curve.step, curve.centreMhz));
        const Point behind = onPage(resonanceS11(at - curve.step, curve.centreMhz));
        const std::vector<Point> &arrow = arrows[0];
        const Point middle{(arrow[0].x + arrow[1].x + arrow[2].x) / 3.0,
                           (arrow[0].y + arrow[1].y + arrow[2].y) / 3.0};
        EXPECT_TRUE(near(middle, point, 0.05 * radius));
        // Its tip, the corner furthest from its middle, points from the point behind to the one
        // ahead.
        const Point tip = *std::max_element(arrow.begin(), arrow.end() - 1, [&](auto a, auto b) {
            return distance(a, middle) < distance(b, middle);
        });
        EXPECT_GT((tip.x - middle.x) * (ahead.x - behind.x)
                          + (tip.y - middle.y) * (ahead.y - behind.y),
                  0.0);
    }
    ASSERT_EQ(markSizes.size(), 2U);
    EXPECT_GT(markSizes[1], 1.3 * markSizes[0]);

    // The labels in the pattern's sizes, the rim's as its angles; the resistances' upright and
    // away from the centre, where the curves pass.
    const auto drawnText = [&svg](const std::string &text) {
        const auto found = std::find_if(svg.drawn.begin(), svg.drawn.end(), [&](const Text &t) {
            return t.text == text;
        });
        EXPECT_NE(found, svg.drawn.end()) << text;
        return found != svg.drawn.end() ? *found : Text{};
    };
    const std::string upright = "1.000000 0.000000 0.000000 -1.000000";
    for (const char *rim : {"+j0.2", "-j0.5", "+j1", "-j2", "+j5"})
        EXPECT_EQ(drawnText(rim).fontSize, drawnText("90°").fontSize) << rim;
    for (const char *resistance : {"0.2", "0.5", "1", "2", "5"}) {
        const Text label = drawnText(resistance);
        EXPECT_EQ(label.fontSize, drawnText("0 dB").fontSize) << resistance;
        EXPECT_EQ(label.turn, upright) << resistance;
        EXPECT_GT(distance({label.x, label.y}, centre), 0.3 * radius) << resistance;
    }

    // The measurement's dashes on the |S11| panel, left of the chart, and on the chart.
    const auto measured = polylinesOf(svg, kMeasuredStroke);
    const auto leftOfChart = [&chart](const std::vector<Point> &line) {
        return line.front().x < chart.left;
    };
    EXPECT_GT(std::count_if(measured.begin(), measured.end(), leftOfChart), 10);
    EXPECT_GT(std::count_if(measured.begin(), measured.end(), onChart), 10);

    // A measurement without the chart: over the simulated |S11| alone.
    plot::Data noChart = smithPlot();
    noChart.s11.clear();
    const fs::path narrow = m_dir / "narrow.svg";
    writePlot(noChart, narrow.string());
    const Svg narrowSvg = readSvg(narrow);
    EXPECT_THAT(narrowSvg.texts,
                IsSupersetOf({"simulated", "measured", "Pattern at 2450 MHz, normalised"}));
    EXPECT_THAT(narrowSvg.texts,
                ::testing::Not(::testing::Contains("Impedance, Smith chart at 50 Ω")));
    EXPECT_GT(polylinesOf(narrowSvg, kMeasuredStroke).size(), 10U);
}

// Italian takes ',' for the decimal separator; the plot must not, in the coordinates nor in the
// tick labels, which PLplot formats itself: a sweep of 2 MHz has them at every 0.5 MHz.
// The feed on a dish: a fourth panel of the efficiency and its factors against f/D, the curves
// whose product it is, the axis saying what its percent are of, and the dish given marked and
// named by its f/D and efficiency in the legend; a curve it cannot draw is refused.
TEST_F(PlotTest, drawsTheEfficiencyOnADishWithTheDishMarked)
{
    plot::Data data = samplePlot();
    for (int hundredths = 25; hundredths <= 100; ++hundredths) {
        const double fOverD = hundredths / 100.0;
        data.dish.fOverD.push_back(fOverD);
        data.dish.spillover.push_back(100.0 * (1.0 - 0.8 * (fOverD - 0.25)));
        data.dish.illumination.push_back(100.0 * (0.7 + 0.3 * (fOverD - 0.25)));
        data.dish.rest.push_back(92.0);
        data.dish.efficiency.push_back(data.dish.spillover.back() * data.dish.illumination.back()
                                       * data.dish.rest.back() / 10000.0);
    }
    data.dish.chosenFOverD = 0.4;
    data.dish.chosenEfficiency = 61.74;
    const fs::path path = m_dir / "dish.svg";
    writePlot(data, path.string());
    const Svg svg = readSvg(path);
    EXPECT_THAT(svg.texts,
                IsSupersetOf({"Aperture efficiency on a dish",
                              "f/D",
                              "Efficiency and its factors (%)",
                              "your dish: f/D 0.40, 61.7 %",
                              "efficiency, their product",
                              "spillover",
                              "illumination",
                              "phase, cross-polar, blockage",
                              "E-plane"}));
    // The rest's curve, in the measured curves' purple.
    const auto [segments, curves] = polylineCounts(svg, kMeasuredStroke);
    EXPECT_GE(segments + curves, 10U);

    data.dish.rest.pop_back();
    EXPECT_THROW(writePlot(data, (m_dir / "bad.svg").string()), std::runtime_error);
}

TEST_F(PlotTest, writesTheSameSvgUnderACommaLocale)
{
    const fs::path locales = m_dir / "locale";
    fs::create_directory(locales);
    const std::string build = "localedef -i it_IT -f UTF-8 '" + (locales / "it_IT.UTF-8").string()
                              + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;

    plot::Data data = samplePlot();
    for (std::size_t i = 0; i < data.frequency.size(); ++i) {
        data.frequency[i] = 2449.0 + 2.0 * static_cast<double>(i) / 368.0;
    }
    const fs::path inC = m_dir / "c.svg";
    writePlot(data, inC.string());
    EXPECT_THAT(readSvg(inC).texts, IsSupersetOf({"2449.5", "2450.5"}));

    ASSERT_EQ(setenv("LOCPATH", locales.c_str(), 1), 0);
    ASSERT_NE(std::setlocale(LC_ALL, "it_IT.UTF-8"), nullptr);
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    const fs::path inItalian = m_dir / "it.svg";
    writePlot(data, inItalian.string());
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");

    EXPECT_EQ(contents(inItalian), contents(inC));
    for (const auto &[stroke, polylines] : readSvg(inItalian).polylines) {
        for (const std::string &points : polylines) {
            EXPECT_TRUE(isPointList(points)) << stroke << ": " << points;
        }
    }
}

// Paths that cannot be written are the command line's to refuse, before its run.
TEST_F(PlotTest, refusesWhatItCannotDrawAndSaysWhySilently)
{
    const plot::Data data = samplePlot();
    const auto failure = [](const plot::Data &plot, const fs::path &path) {
        std::string message;
        const std::string output = outputOf([&] {
            try {
                writePlot(plot, path.string());
                message = "(none)";
            } catch (const std::runtime_error &error) {
                message = error.what();
            }
        });
        EXPECT_EQ(output, "") << path;
        return message;
    };

    // Data it cannot draw leave a plot already there as it was.
    const fs::path kept = m_dir / "kept.svg";
    std::ofstream(kept) << "earlier";
    plot::Data unequal = data;
    unequal.s11Db.pop_back();
    EXPECT_THAT(failure(unequal, kept), HasSubstr("cannot plot |S11|"));
    plot::Data descending = data;
    std::swap(descending.frequency[10], descending.frequency[11]);
    EXPECT_EQ(failure(descending, kept), "cannot plot |S11|: the frequencies do not ascend");
    plot::Data infinite = data;
    infinite.ePlaneDbi[90] = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(failure(infinite, kept), "cannot plot the cuts: not every value is finite");
    plot::Data inverted = data;
    std::swap(inverted.bandLower, inverted.bandUpper);
    EXPECT_THAT(failure(inverted, kept), HasSubstr("cannot plot the band"));
    plot::Data onePoint = smithPlot();
    onePoint.measured.resize(1);
    EXPECT_EQ(failure(onePoint, kept),
              "cannot plot the measurement: it needs two or more frequencies");
    plot::Data chartDescending = smithPlot();
    std::swap(chartDescending.s11[3], chartDescending.s11[4]);
    EXPECT_EQ(failure(chartDescending, kept),
              "cannot plot the Smith chart: the frequencies do not ascend");
    plot::Data measuredInfinite = smithPlot();
    measuredInfinite.measured[7].s11 = {std::numeric_limits<double>::quiet_NaN(), 0.0};
    EXPECT_EQ(failure(measuredInfinite, kept),
              "cannot plot the measurement: not every value is finite");
    EXPECT_EQ(contents(kept), "earlier");
}

// PLplot ends the process on some failures, here finding no device at all: the call throws
// instead, and says nothing on standard error. A fresh process, as PLplot reads its devices once.
TEST_F(PlotTest, throwsWherePLplotWouldExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path noDevices = m_dir / "drivers";
    fs::create_directory(noDevices);
    // The child runs the test from its start, in a folder of its own that it removes itself.
    const auto plotWithoutDevices = [&] {
        setenv("PLPLOT_DRV_DIR", noDevices.c_str(), 1);
        int code = 3; // no failure at all
        try {
            writePlot(samplePlot(), (m_dir / "plot.svg").string());
        } catch (const std::runtime_error &error) {
            code = std::string_view(error.what()).starts_with("cannot plot: No device") ? 0 : 2;
        }
        fs::remove_all(m_dir);
        std::exit(code);
    };
    EXPECT_EXIT(plotWithoutDevices(), ::testing::ExitedWithCode(0), IsEmpty());
}

// A panel alone: the run's curves in the panel's world, mapped onto its page by the frame it
// gives, exactly as PLplot drew them; the points of its SVG have y upwards.
Point onPage(const plot::Frame &frame, double x, double y)
{
    const double across = frame.left
                          + (x - frame.xMin) / (frame.xMax - frame.xMin)
                                    * (frame.right - frame.left);
    const double down = frame.top
                        + (frame.yMax - y) / (frame.yMax - frame.yMin) * (frame.bottom - frame.top);
    return {across * frame.pageWidth, (1.0 - down) * frame.pageHeight};
}

bool passesThrough(const Svg &svg, const std::string &stroke, const Point &point)
{
    const auto lines = polylinesOf(svg, stroke);
    return std::any_of(lines.begin(), lines.end(), [&point](const std::vector<Point> &line) {
        return std::any_of(line.begin(), line.end(), [&point](const Point &p) {
            // PLplot's device steps, a fiftieth of a point, and the SVG's two decimals.
            return distance(p, point) < 0.05;
        });
    });
}

// The Smith chart's sample with a dish whose efficiency falls linearly from 70 % at f/D 0.3 to
// 40 % at 0.9, through 55 % at 0.6.
plot::Data panelPlot()
{
    plot::Data data = smithPlot();
    for (int i = 0; i <= 60; ++i) {
        const double fOverD = 0.3 + 0.01 * i;
        data.dish.fOverD.push_back(fOverD);
        data.dish.efficiency.push_back(70.0 - 50.0 * (fOverD - 0.3));
        data.dish.spillover.push_back(90.0);
        data.dish.illumination.push_back(80.0);
        data.dish.rest.push_back(97.0);
    }
    data.dish.chosenFOverD = 0.45;
    data.dish.chosenEfficiency = 60.0;
    return data;
}

Svg readPanel(const plot::PanelSvg &panel, const fs::path &path)
{
    std::ofstream(path, std::ios::binary) << panel.svg;
    return readSvg(path);
}

constexpr const char *kComparedStroke = "#737373";

TEST_F(PlotTest, drawsEachPanelAloneWhereItsFrameSays)
{
    const plot::Data data = panelPlot();
    struct Case
    {
        plot::Panel panel;
        const char *title;
        int pageWidth;
        int pageHeight;
    };
    const std::array<Case, 4> cases{{
            {plot::Panel::s11, "Reflection at the feed, band 2401–2495 MHz", 560, 448},
            {plot::Panel::smith, "Impedance, Smith chart at 50 Ω", 560, 448},
            {plot::Panel::cuts, "Pattern at 2450 MHz, normalised", 560, 448},
            {plot::Panel::dish, "Aperture efficiency on a dish", 560, 448},
    }};
    for (const Case &each : cases) {
        const plot::PanelSvg panel = plot::panelSvg(data, each.panel);
        const Svg svg = readPanel(panel, m_dir / "panel.svg");
        EXPECT_THAT(svg.texts, ::testing::Contains(each.title));
        for (const Case &other : cases) {
            if (other.panel != each.panel) {
                EXPECT_THAT(svg.texts, ::testing::Not(::testing::Contains(other.title)));
            }
        }
        EXPECT_THAT(svg.texts, ::testing::Not(::testing::Contains(data.title)));
        EXPECT_THAT(panel.svg, HasSubstr(" width=\"" + std::to_string(each.pageWidth) + "pt\""));
        const plot::Frame &frame = panel.frame;
        EXPECT_EQ(frame.pageWidth, each.pageWidth);
        EXPECT_EQ(frame.pageHeight, each.pageHeight);
        EXPECT_TRUE(0.0 < frame.left && frame.left < frame.right && frame.right < 1.0)
                << each.title;
        EXPECT_TRUE(0.0 < frame.top && frame.top < frame.bottom && frame.bottom < 1.0)
                << each.title;
        EXPECT_EQ(polylinesOf(svg, kComparedStroke).size(), 0U) << each.title;
    }

    // |S11| from the first to the last frequency, and from 0 dB down to 5 dB steps past the
    // measurement's lowest, -26.4 dB; its curve through 2450 MHz where the frame puts it.
    const plot::PanelSvg s11 = plot::panelSvg(data, plot::Panel::s11);
    EXPECT_EQ(s11.frame.xMin, 2082.0);
    EXPECT_EQ(s11.frame.xMax, 2818.0);
    EXPECT_EQ(s11.frame.yMin, -30.0);
    EXPECT_EQ(s11.frame.yMax, 0.0);
    const Svg s11Svg = readPanel(s11, m_dir / "s11.svg");
    EXPECT_TRUE(passesThrough(s11Svg, kS11Stroke, onPage(s11.frame, 2450.0, sampleS11Db(2450.0))));
    EXPECT_THAT(s11Svg.texts, IsSupersetOf({"simulated", "measured", "-10 dB", "band"}));

    // The chart's rim, the widest black circle, round the reflection plane's origin with radius
    // 1; S11 at 2450 MHz on the curve.
    const plot::PanelSvg smith = plot::panelSvg(data, plot::Panel::smith);
    const Svg smithSvg = readPanel(smith, m_dir / "smith.svg");
    std::vector<Point> rim;
    for (const auto &line : polylinesOf(smithSvg, kInkStroke))
        if (line.size() > 200 && Extent(line).width() > Extent(rim).width())
            rim = line;
    ASSERT_FALSE(rim.empty());
    const Point left = onPage(smith.frame, -1.0, 0.0);
    const Point right = onPage(smith.frame, 1.0, 0.0);
    EXPECT_NEAR(Extent(rim).left, left.x, 0.05);
    EXPECT_NEAR(Extent(rim).right, right.x, 0.05);
    EXPECT_NEAR(Extent(rim).centre().y, left.y, 0.05);
    EXPECT_NEAR(Extent(rim).bottom - Extent(rim).top, right.x - left.x, 0.1);
    const std::complex<double> at2450 = resonanceS11(2450.0, 2380.0);
    EXPECT_TRUE(
            passesThrough(smithSvg, kS11Stroke, onPage(smith.frame, at2450.real(), at2450.imag())));

    // The dish from the first f/D to the last, 0 to 100 %; 55 % at 0.6.
    const plot::PanelSvg dish = plot::panelSvg(data, plot::Panel::dish);
    EXPECT_NEAR(dish.frame.xMin, 0.3, 1e-12);
    EXPECT_NEAR(dish.frame.xMax, 0.9, 1e-12);
    EXPECT_EQ(dish.frame.yMin, 0.0);
    EXPECT_EQ(dish.frame.yMax, 100.0);
    EXPECT_TRUE(passesThrough(readPanel(dish, m_dir / "dish.svg"),
                              kS11Stroke,
                              onPage(dish.frame, 0.6, 55.0)));
}

// The pinned run beside the last: its curves in grey under the run's, each run named in the
// legend; the cuts on one scale, below the larger maximum. A compared run without a panel's data
// adds nothing to it.
TEST_F(PlotTest, drawsTheComparedRunInGreyAndNamesBothRuns)
{
    plot::Data data = panelPlot();
    data.name = "run 3";
    plot::Data compared = panelPlot();
    compared.name = "run 1 (pinned)";
    compared.s11 = resonance(2082.0, 2.0, 369, 2420.0);
    for (std::size_t i = 0; i < compared.frequency.size(); ++i)
        compared.s11Db[i] = rf::s11Db(compared.s11[i].s11);
    for (double &dbi : compared.ePlaneDbi)
        dbi += 1.0; // 9 dBi at boresight
    for (double &efficiency : compared.dish.efficiency)
        efficiency -= 10.0;

    const auto drawn = [&](plot::Panel panel, const plot::Data *other, const char *name) {
        const plot::PanelSvg result = plot::panelSvg(data, panel, other);
        return std::pair{result.frame, readPanel(result, m_dir / (std::string(name) + ".svg"))};
    };
    const auto [s11Frame, s11] = drawn(plot::Panel::s11, &compared, "s11");
    EXPECT_THAT(s11.texts, IsSupersetOf({"run 3", "measured", "run 1 (pinned)", "-10 dB"}));
    const std::complex<double> pinned2450 = resonanceS11(2450.0, 2420.0);
    EXPECT_TRUE(
            passesThrough(s11, kComparedStroke, onPage(s11Frame, 2450.0, rf::s11Db(pinned2450))));
    EXPECT_TRUE(passesThrough(s11, kS11Stroke, onPage(s11Frame, 2450.0, sampleS11Db(2450.0))));

    const auto [smithFrame, smith] = drawn(plot::Panel::smith, &compared, "smith");
    EXPECT_THAT(smith.texts, IsSupersetOf({"run 3", "measured", "run 1 (pinned)", "VSWR 2"}));
    EXPECT_TRUE(passesThrough(smith,
                              kComparedStroke,
                              onPage(smithFrame, pinned2450.real(), pinned2450.imag())));

    const auto [cutsFrame, cuts] = drawn(plot::Panel::cuts, &compared, "cuts");
    EXPECT_THAT(cuts.texts,
                IsSupersetOf({"E-plane, run 3",
                              "H-plane, run 3",
                              "E-plane, run 1 (pinned)",
                              "H-plane, run 1 (pinned)",
                              "0 dB = 9.0 dBi; angle from the can's axis"}));
    // The pinned E-plane's maximum on the outer ring, radius 1, straight up; the run's 1 dB
    // inside it, at 1 - 1/40 of the radius.
    EXPECT_TRUE(passesThrough(cuts, kComparedStroke, onPage(cutsFrame, 0.0, 1.0)));
    EXPECT_TRUE(passesThrough(cuts, kEPlaneStroke, onPage(cutsFrame, 0.0, 0.975)));

    const auto [dishFrame, dish] = drawn(plot::Panel::dish, &compared, "dish");
    EXPECT_THAT(dish.texts,
                IsSupersetOf({"efficiency, their product, run 3", "efficiency, run 1 (pinned)"}));
    EXPECT_TRUE(passesThrough(dish, kComparedStroke, onPage(dishFrame, 0.6, 45.0)));

    // Without a dish, the pinned run adds nothing to the dish's panel.
    compared.dish = {};
    const auto [bareFrame, bare] = drawn(plot::Panel::dish, &compared, "bare");
    EXPECT_EQ(polylinesOf(bare, kComparedStroke).size(), 0U);
    EXPECT_THAT(bare.texts, IsSupersetOf({"efficiency, their product"}));
    EXPECT_THAT(bare.texts, ::testing::Not(::testing::Contains("efficiency, run 1 (pinned)")));

    // The whole page names neither run.
    plot::Data unnamed = data;
    unnamed.name.clear();
    EXPECT_EQ(plot::svg(data), plot::svg(unnamed));
}

// A pattern opened from a file has only its cuts: their panel draws, the others say what they
// lack; a compared run that cannot be drawn is refused, and says so.
TEST_F(PlotTest, refusesAPanelWithoutItsDataOrABadComparedRun)
{
    const plot::Data sample = samplePlot();
    plot::Data pattern;
    pattern.patternFrequency = sample.patternFrequency;
    pattern.angle = sample.angle;
    pattern.ePlaneDbi = sample.ePlaneDbi;
    pattern.hPlaneDbi = sample.hPlaneDbi;
    EXPECT_THAT(readPanel(plot::panelSvg(pattern, plot::Panel::cuts), m_dir / "cuts.svg").texts,
                ::testing::Contains("Pattern at 2450 MHz, normalised"));
    const auto failure = [](const plot::Data &data, plot::Panel panel, const plot::Data *other) {
        try {
            plot::panelSvg(data, panel, other);
        } catch (const std::runtime_error &error) {
            return std::string(error.what());
        }
        return std::string("(none)");
    };
    EXPECT_EQ(failure(pattern, plot::Panel::s11, nullptr),
              "cannot plot |S11|: it needs two or more frequencies, each with one value");
    EXPECT_EQ(failure(pattern, plot::Panel::smith, nullptr),
              "cannot plot the Smith chart: it needs two or more frequencies");
    EXPECT_EQ(failure(pattern, plot::Panel::dish, nullptr),
              "cannot plot the dish: it needs two or more f/D, each with its efficiency, "
              "spillover, illumination and the rest");

    plot::Data descending = smithPlot();
    std::swap(descending.frequency[10], descending.frequency[11]);
    EXPECT_EQ(failure(smithPlot(), plot::Panel::s11, &descending),
              "cannot plot |S11|: the frequencies do not ascend (the compared run)");
    plot::Data infinite = smithPlot();
    infinite.hPlaneDbi[3] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(failure(smithPlot(), plot::Panel::cuts, &infinite),
              "cannot plot the cuts: not every value is finite (the compared run)");
    // The pattern alone beside a full run: nothing of it on the Smith chart.
    EXPECT_EQ(failure(smithPlot(), plot::Panel::smith, &pattern), "(none)");
}

} // namespace
