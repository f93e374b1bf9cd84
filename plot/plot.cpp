// The plot through PLplot's SVG device. PLplot renders into memory and its caller writes the file:
// PLplot never opens a path (one it cannot open, it reports on standard error and exits), and a
// plot that fails leaves an existing file as it was.
#include "plot.h"

#include "number_text.h"
#include "s11.h"

#include <plplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <locale.h>
#include <numbers>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plot {
namespace {

// The page in points; the S11 panel on the left, the polar one, square, on the right, and the
// Smith chart, square, between them where there is one.
constexpr PLINT kPageHeight = 560;
constexpr PLINT kNarrowPageWidth = 1000;
constexpr PLINT kWidePageWidth = 1500;

// A panel's viewport, in parts of the page.
struct Box
{
    PLFLT left;
    PLFLT right;
    PLFLT bottom;
    PLFLT top;
    // The legend's gap below the panel, in parts of its height, clear of the axis's labels: a
    // short panel needs a larger part.
    PLFLT legendBelow = 0.2;
};

struct Layout
{
    PLINT pageWidth;
    Box s11;
    std::optional<Box> smith;
    Box pattern;
    std::optional<Box> dish;
};

// The dish's panel takes this much more of the page, on the right, with its legend beside it.
constexpr PLINT kDishPanelWidth = 800;

// Legends of two rows, where there are more entries than one row holds, take more of the bottom.
Layout panelsOf(const Data &data)
{
    const PLFLT bottom = data.s11.empty() && data.measured.empty() ? 0.22 : 0.28;
    if (data.s11.empty())
        return {kNarrowPageWidth,
                {0.10, 0.51, bottom, 0.83},
                std::nullopt,
                {0.56, 0.99, bottom, 0.83},
                std::nullopt};
    return {kWidePageWidth,
            {0.07, 0.345, bottom, 0.83},
            Box{0.38, 0.66, bottom, 0.83},
            {0.705, 0.995, bottom, 0.83},
            std::nullopt};
}

// The other panels as they are, on a page widened for the dish's.
Layout layoutOf(const Data &data)
{
    Layout layout = panelsOf(data);
    if (data.dish.fOverD.empty())
        return layout;
    const PLFLT share = static_cast<PLFLT>(layout.pageWidth)
                        / static_cast<PLFLT>(layout.pageWidth + kDishPanelWidth);
    for (Box *box : {&layout.s11, &layout.pattern, layout.smith ? &*layout.smith : nullptr}) {
        if (box != nullptr) {
            box->left *= share;
            box->right *= share;
        }
    }
    layout.pageWidth += kDishPanelWidth;
    const PLFLT margin = 1.0 - share;
    layout.dish = Box{share + 0.09 * margin,
                      share + 0.50 * margin,
                      layout.s11.bottom,
                      layout.s11.top};
    return layout;
}

// The polar panel: its centre is this far down from the maximum, with rings and spokes between.
constexpr int kPatternFloorDb = -40;
constexpr int kRingStepDb = 10;
constexpr int kSpokeStepDegrees = 30;
constexpr double kMatchLimitDb = rf::kMatchedDb;

// The Smith chart's grid: circles of constant resistance and arcs of constant reactance, in
// ohms over the 50 ohm reference, and the circle of a VSWR of 2, |S11| = (2 - 1) / (2 + 1).
constexpr std::array<double, 5> kSmithGrid = {0.2, 0.5, 1.0, 2.0, 5.0};
constexpr double kVswrCircle = 2.0;

enum Colour : PLINT {
    background,
    ink,
    grid,
    bandFill,
    bandLine,
    s11Line,
    limitLine,
    ePlaneLine,
    hPlaneLine,
    measuredLine,
    comparedLine
};
constexpr std::array<std::array<PLINT, 3>, 11> kPalette{{{255, 255, 255},
                                                         {0, 0, 0},
                                                         {205, 205, 205},
                                                         {255, 226, 178},
                                                         {235, 150, 40},
                                                         {31, 92, 168},
                                                         {200, 30, 30},
                                                         {0, 130, 60},
                                                         {225, 110, 0},
                                                         {150, 40, 150},
                                                         {115, 115, 115}}};
// The measured curves' dashes, long, apart from the H-plane's and the limits' short ones.
constexpr PLINT kMeasuredStyle = 3;
// The dish's other factors together, dash and dot; its own point, a circle.
constexpr PLINT kRestStyle = 4;
constexpr const char *kDishMark = "#(840)";

// The run's name in a legend beside another run's.
std::string nameOf(const Data &run, const char *otherwise)
{
    return run.name.empty() ? std::string(otherwise) : run.name;
}

// Numbers that PLplot does not write itself, shortest or with fixed decimals, and with '.'.
std::string number(double value, int decimals = -1)
{
    std::string text;
    if (decimals < 0)
        calc::text::appendShortest(text, value, ".");
    else
        calc::text::appendRounded(text, value, decimals, ".");
    return text;
}

void requireFinite(std::span<const double> values, std::string_view what)
{
    if (!std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); })) {
        throw std::runtime_error("cannot plot " + std::string(what) + ": not every value is finite");
    }
}

// S11 for the chart or as measured: two or more points, finite, ascending in frequency.
void checkCurve(const std::vector<rf::S11Point> &points, std::string_view what)
{
    const std::string name(what);
    if (points.size() < 2)
        throw std::runtime_error("cannot plot " + name + ": it needs two or more frequencies");
    if (!std::all_of(points.begin(), points.end(), [](const rf::S11Point &point) {
            return std::isfinite(point.frequency) && std::isfinite(point.s11.real())
                   && std::isfinite(point.s11.imag());
        })) {
        throw std::runtime_error("cannot plot " + name + ": not every value is finite");
    }
    if (std::adjacent_find(points.begin(),
                           points.end(),
                           [](const rf::S11Point &a, const rf::S11Point &b) {
                               return !(a.frequency < b.frequency);
                           })
        != points.end()) {
        throw std::runtime_error("cannot plot " + name + ": the frequencies do not ascend");
    }
}

// |S11| in dB and its band.
void checkS11(const Data &data)
{
    if (data.frequency.size() < 2 || data.s11Db.size() != data.frequency.size()) {
        throw std::runtime_error("cannot plot |S11|: it needs two or more frequencies, each with "
                                 "one value");
    }
    requireFinite(data.frequency, "|S11|");
    requireFinite(data.s11Db, "|S11|");
    requireFinite(std::array{data.bandLower, data.bandUpper}, "the band");
    if (data.bandLower > data.bandUpper) {
        throw std::runtime_error("cannot plot the band: its lower edge is above its upper one");
    }
    if (std::adjacent_find(data.frequency.begin(), data.frequency.end(), std::greater_equal<>())
        != data.frequency.end()) {
        throw std::runtime_error("cannot plot |S11|: the frequencies do not ascend");
    }
}

void checkCuts(const Data &data)
{
    if (data.angle.size() < 2 || data.ePlaneDbi.size() != data.angle.size()
        || data.hPlaneDbi.size() != data.angle.size()) {
        throw std::runtime_error("cannot plot the cuts: they need two or more angles, each with "
                                 "one value in either plane");
    }
    requireFinite(data.angle, "the cuts");
    requireFinite(data.ePlaneDbi, "the cuts");
    requireFinite(data.hPlaneDbi, "the cuts");
    requireFinite(std::array{data.patternFrequency}, "the cuts' frequency");
}

// The complex curves, either of which may be absent, and the frequency marked on them.
void checkCurves(const Data &data)
{
    if (!data.s11.empty())
        checkCurve(data.s11, "the Smith chart");
    if (!data.measured.empty())
        checkCurve(data.measured, "the measurement");
    requireFinite(std::array{data.markedFrequency}, "the marked frequency");
}

void checkDish(const Data::DishCurve &dish)
{
    const std::array<const std::vector<double> *, 4> series{&dish.efficiency,
                                                            &dish.spillover,
                                                            &dish.illumination,
                                                            &dish.rest};
    if (dish.fOverD.size() < 2 || std::any_of(series.begin(), series.end(), [&](const auto *values) {
            return values->size() != dish.fOverD.size();
        }))
        throw std::runtime_error("cannot plot the dish: it needs two or more f/D, each with "
                                 "its efficiency, spillover, illumination and the rest");
    requireFinite(dish.fOverD, "the dish");
    for (const auto *values : series)
        requireFinite(*values, "the dish");
    requireFinite(std::array{dish.chosenFOverD, dish.chosenEfficiency}, "the dish");
}

void checkData(const Data &data)
{
    checkS11(data);
    checkCuts(data);
    checkCurves(data);
    if (!data.dish.fOverD.empty())
        checkDish(data.dish);
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// World coordinates of the polar panel are (degrees from the axis, dB below the maximum); PLplot
// maps every line through this, its grid from plmeridians too. 0 degrees is up, positive angles
// to the right; levels below the floor meet at the centre.
void polarTransform(PLFLT angle, PLFLT level, PLFLT *x, PLFLT *y, PLPointer)
{
    const double radius = 1.0 - std::clamp<double>(level, kPatternFloorDb, 0.0) / kPatternFloorDb;
    *x = radius * std::sin(radians(angle));
    *y = radius * std::cos(radians(angle));
}

struct LegendEntry
{
    std::string text;
    Colour colour;
    bool box = false; // a filled box, else a line
    PLINT lineStyle = 1;
    PLFLT lineWidth = 2.0;
    std::string symbol = {}; // a symbol on the line, where given
    bool line = true;        // false: the symbol alone, or the text alone where there is none
};

// position: PL_POSITION_* of the current viewport; rows: how many, filled row by row; the offset
// down from the top, where other than across.
void drawLegend(std::span<const LegendEntry> entries,
                PLINT position,
                PLFLT offset,
                PLINT rows,
                std::optional<PLFLT> down = std::nullopt)
{
    const auto n = static_cast<PLINT>(entries.size());
    std::vector<PLINT> options;
    std::vector<PLINT> colours;
    std::vector<PLINT> styles;
    std::vector<PLFLT> widths;
    std::vector<const char *> texts;
    std::vector<const char *> symbols;
    for (const LegendEntry &entry : entries) {
        PLINT option = 0;
        if (entry.box)
            option = PL_LEGEND_COLOR_BOX;
        if (!entry.box && entry.line)
            option |= PL_LEGEND_LINE;
        if (!entry.box && !entry.symbol.empty())
            option |= PL_LEGEND_SYMBOL;
        options.push_back(option == 0 ? PL_LEGEND_NONE : option);
        colours.push_back(entry.colour);
        styles.push_back(entry.lineStyle);
        widths.push_back(entry.lineWidth);
        texts.push_back(entry.text.c_str());
        symbols.push_back(entry.symbol.c_str());
    }
    const std::vector<PLFLT> symbolScales(entries.size(), 0.7);
    const std::vector<PLINT> symbolNumbers(entries.size(), 1);
    const std::vector<PLINT> textColours(entries.size(), ink);
    const std::vector<PLINT> patterns(entries.size(), 0);
    const std::vector<PLFLT> boxScales(entries.size(), 0.8);
    const std::vector<PLFLT> boxLineWidths(entries.size(), 1.0);
    PLFLT width = 0.0;
    PLFLT height = 0.0;
    pllegend(&width,
             &height,
             PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX | PL_LEGEND_ROW_MAJOR,
             position | PL_POSITION_VIEWPORT,
             offset,
             down.value_or(offset),
             0.06,
             background,
             grid,
             1,
             rows,
             (n + rows - 1) / rows,
             n,
             options.data(),
             0.6,
             0.75,
             2.2,
             0.0,
             textColours.data(),
             texts.data(),
             colours.data(),
             patterns.data(),
             boxScales.data(),
             boxLineWidths.data(),
             colours.data(),
             styles.data(),
             widths.data(),
             colours.data(),
             symbolScales.data(),
             symbolNumbers.data(),
             symbols.data());
}

struct Curve
{
    std::vector<PLFLT> x;
    std::vector<PLFLT> y;
};

// The measurement's |S11| in dB, down to the floor: an exact match has no finite dB.
Curve measuredDb(const Data &data)
{
    Curve curve;
    for (const rf::S11Point &point : data.measured) {
        curve.x.push_back(point.frequency);
        curve.y.push_back(std::max(rf::s11Db(point.s11), rf::kFloorDb));
    }
    return curve;
}

// One body, as PLplot draws a panel: its calls in order, each on the state the ones before set.
// The compared run's |S11| goes under the run's, over the run's range.
void drawS11(const Data &data, const Box &box, const Data *compared = nullptr)
{
    const double fMin = data.frequency.front();
    const double fMax = data.frequency.back();
    const Curve measured = measuredDb(data);
    double lowest = *std::min_element(data.s11Db.begin(), data.s11Db.end());
    for (std::size_t i = 0; i < measured.x.size(); ++i)
        if (measured.x[i] >= fMin && measured.x[i] <= fMax)
            lowest = std::min(lowest, measured.y[i]);
    if (compared != nullptr)
        for (std::size_t i = 0; i < compared->frequency.size(); ++i)
            if (compared->frequency[i] >= fMin && compared->frequency[i] <= fMax)
                lowest = std::min(lowest, compared->s11Db[i]);
    // A decibel or more below the curve's minimum in 5 dB steps, always far enough for the limit.
    const double dbMin = std::min(std::floor((lowest - 1.0) / 5.0) * 5.0, kMatchLimitDb - 5.0);
    const bool wideBand = data.bandLower < data.bandUpper;

    plvpor(box.left, box.right, box.bottom, box.top);
    plwind(fMin, fMax, dbMin, 0.0);
    // PLplot's default of four digits rounds ticks at 2449.5 MHz to 2450, beside one at 2450.
    plsxax(8, 0);

    if (wideBand) {
        const std::array<PLFLT, 4> x{data.bandLower, data.bandUpper, data.bandUpper, data.bandLower};
        const std::array<PLFLT, 4> y{dbMin, dbMin, 0.0, 0.0};
        plcol0(bandFill);
        plfill(4, x.data(), y.data());
    }
    plcol0(grid);
    plwidth(0.5);
    plbox("g", 0.0, 0, "g", 0.0, 0);
    if (!wideBand) {
        plcol0(bandLine);
        plwidth(2.0);
        pljoin(data.bandLower, dbMin, data.bandLower, 0.0);
    }
    plcol0(limitLine);
    pllsty(2);
    plwidth(1.0);
    pljoin(fMin, kMatchLimitDb, fMax, kMatchLimitDb);
    pllsty(1);
    plwidth(2.0);
    if (compared != nullptr) {
        plcol0(comparedLine);
        plline(static_cast<PLINT>(compared->frequency.size()),
               compared->frequency.data(),
               compared->s11Db.data());
    }
    plcol0(s11Line);
    plline(static_cast<PLINT>(data.frequency.size()), data.frequency.data(), data.s11Db.data());
    if (!measured.x.empty()) {
        plcol0(measuredLine);
        pllsty(kMeasuredStyle);
        plline(static_cast<PLINT>(measured.x.size()), measured.x.data(), measured.y.data());
        pllsty(1);
    }
    plwidth(1.0);
    plcol0(ink);
    plbox("bcnst", 0.0, 0, "bcnstv", 0.0, 0);
    // The band's edges in the title keep the legend's columns narrow.
    const std::string title = wideBand ? "Reflection at the feed, band " + number(data.bandLower)
                                                 + "–" + number(data.bandUpper) + " MHz"
                                       : std::string("Reflection at the feed");
    pllab("Frequency (MHz)", "|S#d11#u| (dB)", title.c_str());

    if (data.bestMatchAtRangeEnd) {
        // In the corner above the lowest point, where the curve is low.
        const bool atTop = data.s11Db.back() < data.s11Db.front();
        plcol0(s11Line);
        plschr(0.0, 0.8);
        plptex(atTop ? fMax - 0.01 * (fMax - fMin) : fMin + 0.01 * (fMax - fMin),
               0.05 * dbMin,
               1.0,
               0.0,
               atTop ? 1.0 : 0.0,
               "best match at the range's end: it may lie beyond");
        plschr(0.0, 1.0);
        plcol0(ink);
    }

    std::vector<LegendEntry> legend;
    if (measured.x.empty() && compared == nullptr) {
        legend.push_back({"|S#d11#u|", s11Line});
    } else {
        legend.push_back({compared == nullptr ? "simulated" : nameOf(data, "simulated"), s11Line});
        if (!measured.x.empty())
            legend.push_back({"measured", measuredLine, false, kMeasuredStyle});
        if (compared != nullptr)
            legend.push_back({nameOf(*compared, "compared"), comparedLine});
    }
    legend.push_back({number(kMatchLimitDb) + " dB", limitLine, false, 2, 1.0});
    legend.push_back(wideBand ? LegendEntry{"band", bandFill, true}
                              : LegendEntry{number(data.bandLower) + " MHz", bandLine});
    // Two rows beside the Smith chart: in one, the legend runs under the chart's. Three with a
    // compared run, whose name may be long.
    const bool twoRows = legend.size() > 3 || !data.s11.empty();
    drawLegend(legend,
               PL_POSITION_OUTSIDE | PL_POSITION_BOTTOM,
               0.0,
               legend.size() > 4 ? 3
               : twoRows         ? 2
                                 : 1,
               box.legendBelow);
}

// S11 on the chart, where the frequency lies within the curve; linear between its points.
std::optional<std::complex<double>> chartPointAt(const std::vector<rf::S11Point> &curve,
                                                 double frequency)
{
    if (frequency < curve.front().frequency || frequency > curve.back().frequency)
        return std::nullopt;
    return rf::s11At(curve, frequency).s11;
}

// The reflection coefficient of a normalised impedance.
std::complex<double> reflection(std::complex<double> z)
{
    return (z - 1.0) / (z + 1.0);
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// The chart's grid, drawn once: the plane of the reflection coefficient, |S11| <= 1, with the
// circles of constant resistance r, centred at r / (1 + r) with the radius 1 / (1 + r), and the
// arcs of constant reactance x, centred at 1 + j / x with the radius 1 / |x|, from the chart's
// right end to its rim at (jx - 1) / (jx + 1); each labelled where it meets the real axis or
// the rim.
void drawSmithGrid()
{
    plcol0(grid);
    plwidth(0.5);
    pljoin(-1.0, 0.0, 1.0, 0.0);
    for (const double r : kSmithGrid) {
        const double radius = 1.0 / (1.0 + r);
        plarc(r / (1.0 + r), 0.0, radius, radius, 0.0, 360.0, 0.0, false);
    }
    for (const double x : kSmithGrid) {
        // The rim's end of the arc for +x, seen from its centre, from 0 to 360 degrees; that
        // for -x is its mirror image.
        const std::complex<double> rim = reflection({0.0, x});
        const double from = std::fmod(degrees(std::atan2(rim.imag() - 1.0 / x, rim.real() - 1.0))
                                              + 360.0,
                                      360.0);
        plarc(1.0, 1.0 / x, 1.0 / x, 1.0 / x, from, 270.0, 0.0, false);
        plarc(1.0, -1.0 / x, 1.0 / x, 1.0 / x, 90.0, 360.0 - from, 0.0, false);
    }
    plcol0(ink);
    plwidth(1.0);
    plarc(0.0, 0.0, 1.0, 1.0, 0.0, 360.0, 0.0, false);

    // The labels in the sizes of the pattern's: the rim's as its angles, the resistances' as its
    // levels, each upright at its circle's lowest point, away from the centre, where every
    // well-matched curve passes.
    plschr(0.0, 0.75);
    for (const double r : kSmithGrid) {
        const std::string text = number(r);
        plptex(r / (1.0 + r), -1.0 / (1.0 + r) + 0.02, 1.0, 0.0, 0.5, text.c_str());
    }
    plschr(0.0, 1.0);
    for (const double x : kSmithGrid) {
        for (const double sign : {1.0, -1.0}) {
            const std::complex<double> rim = reflection({0.0, sign * x});
            const std::string text = (sign > 0 ? "+j" : "-j") + number(x);
            // Clear of the rim above and below it, the j's tail too.
            plptex(1.05 * rim.real(),
                   1.075 * rim.imag() - (sign > 0 ? 0.0 : 0.055),
                   1.0,
                   0.0,
                   0.5 - 0.5 * rim.real(),
                   text.c_str());
        }
    }
}

// An arrowhead on the curve at that share of the way along its points, pointing up in frequency:
// not half way, where the frequency's mark of a range around it lies.
void drawSweepArrow(const std::vector<PLFLT> &x, const std::vector<PLFLT> &y, double share)
{
    if (x.size() < 3)
        return;
    const auto middle = std::clamp<std::size_t>(static_cast<std::size_t>(
                                                        share * static_cast<double>(x.size())),
                                                1,
                                                x.size() - 2);
    std::complex<double> along(x[middle + 1] - x[middle - 1], y[middle + 1] - y[middle - 1]);
    if (std::abs(along) == 0.0)
        return;
    along /= std::abs(along);
    const std::complex<double> across = along * std::complex<double>(0.0, 1.0);
    const std::complex<double> at(x[middle], y[middle]);
    constexpr double kLength = 0.1;
    const std::array<std::complex<double>, 3> corners{at + 0.6 * kLength * along,
                                                      at - 0.4 * kLength * along
                                                              + 0.35 * kLength * across,
                                                      at - 0.4 * kLength * along
                                                              - 0.35 * kLength * across};
    std::array<PLFLT, 3> cx{};
    std::array<PLFLT, 3> cy{};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        cx[i] = corners[i].real();
        cy[i] = corners[i].imag();
    }
    plfill(3, cx.data(), cy.data());
}

// The compared run's impedance goes under the run's.
void drawSmith(const Data &data, const Box &box, const Data *compared = nullptr)
{
    constexpr double half = 1.15; // the rim and its labels
    plvpas(box.left, box.right, box.bottom, box.top, 1.0);
    plwind(-half, half, -half, half);
    drawSmithGrid();

    const double vswrRadius = (kVswrCircle - 1.0) / (kVswrCircle + 1.0);
    plcol0(limitLine);
    pllsty(2);
    plarc(0.0, 0.0, vswrRadius, vswrRadius, 0.0, 360.0, 0.0, false);
    pllsty(1);

    // Each curve with its arrow of the sweep and its mark at the frequency: the simulated one a
    // dot, the measured one a ring round it, so that neither hides the other.
    // The arrows apart, where the two curves lie on each other.
    const auto drawCurve =
            [](const std::vector<rf::S11Point> &curve, Colour colour, PLINT style, double arrowAt) {
                Curve points;
                for (const rf::S11Point &point : curve) {
                    points.x.push_back(point.s11.real());
                    points.y.push_back(point.s11.imag());
                }
                plcol0(colour);
                plwidth(2.0);
                pllsty(style);
                plline(static_cast<PLINT>(points.x.size()), points.x.data(), points.y.data());
                pllsty(1);
                plwidth(1.0);
                if (arrowAt > 0.0)
                    drawSweepArrow(points.x, points.y, arrowAt);
            };
    constexpr double kDot = 0.035;
    constexpr double kRing = 0.06;
    // The compared run's impedance under the run's, without an arrow of its own.
    if (compared != nullptr)
        drawCurve(compared->s11, comparedLine, 1, -1.0);
    drawCurve(data.s11, s11Line, 1, 1.0 / 3.0);
    if (!data.measured.empty())
        drawCurve(data.measured, measuredLine, kMeasuredStyle, 2.0 / 3.0);
    if (const auto marked = chartPointAt(data.s11, data.markedFrequency)) {
        plcol0(s11Line);
        plarc(marked->real(), marked->imag(), kDot, kDot, 0.0, 360.0, 0.0, true);
    }
    if (!data.measured.empty())
        if (const auto marked = chartPointAt(data.measured, data.markedFrequency)) {
            plcol0(measuredLine);
            plwidth(2.0);
            plarc(marked->real(), marked->imag(), kRing, kRing, 0.0, 360.0, 0.0, false);
            plwidth(1.0);
        }

    plcol0(ink);
    plmtex("t", 2.0, 0.5, 0.5, "Impedance, Smith chart at 50 Ω");
    // What the marks and the arrows say, below the chart as the pattern's unit is below it.
    const std::string caption = (data.markedFrequency > 0.0
                                         ? "marks at " + number(data.markedFrequency) + " MHz, "
                                         : std::string())
                                + "arrows up in frequency";
    plschr(0.0, 0.8);
    plmtex("b", 2.0, 0.5, 0.5, caption.c_str());
    plschr(0.0, 1.0);
    std::vector<LegendEntry> legend;
    legend.push_back({compared == nullptr ? "simulated" : nameOf(data, "simulated"),
                      s11Line,
                      false,
                      1,
                      2.0,
                      "●"});
    if (!data.measured.empty())
        legend.push_back({"measured", measuredLine, false, kMeasuredStyle, 2.0, "○"});
    if (compared != nullptr)
        legend.push_back({nameOf(*compared, "compared"), comparedLine});
    legend.push_back({"VSWR " + number(kVswrCircle), limitLine, false, 2, 1.0});
    drawLegend(legend,
               PL_POSITION_OUTSIDE | PL_POSITION_BOTTOM,
               0.0,
               legend.size() > 4 ? 3 : 2,
               box.legendBelow);
}

// The run's largest directivity in either cut.
double maximumOf(const Data &run)
{
    return std::max(*std::max_element(run.ePlaneDbi.begin(), run.ePlaneDbi.end()),
                    *std::max_element(run.hPlaneDbi.begin(), run.hPlaneDbi.end()));
}

// One body, as PLplot draws a panel: its calls in order, each on the state the ones before set.
// The compared run's cuts go under the run's, on one scale with them: below the larger maximum.
void drawPattern(const Data &data, const Box &box, const Data *compared = nullptr)
{
    const double maxDbi = compared == nullptr ? maximumOf(data)
                                              : std::max(maximumOf(data), maximumOf(*compared));
    const auto belowMaximum = [maxDbi](const std::vector<double> &dbi) {
        std::vector<PLFLT> level;
        level.reserve(dbi.size());
        for (double value : dbi) {
            level.push_back(value - maxDbi);
        }
        return level;
    };
    const std::vector<PLFLT> ePlane = belowMaximum(data.ePlaneDbi);
    const std::vector<PLFLT> hPlane = belowMaximum(data.hPlaneDbi);

    // The window holds the angles around the outer ring; those at the sides reach out further
    // than those at the top and bottom.
    constexpr double halfWidth = 1.4;
    constexpr double halfHeight = 1.25;
    plvpas(box.left, box.right, box.bottom, box.top, halfHeight / halfWidth);
    plwind(-halfWidth, halfWidth, -halfHeight, halfHeight);

    plstransform(polarTransform, nullptr);
    plcol0(grid);
    plwidth(0.5);
    plmeridians(nullptr, kSpokeStepDegrees, kRingStepDb, -180.0, 180.0, kPatternFloorDb, 0.0);
    plwidth(1.0);
    plcol0(ink);
    plpath(120, -180.0, 0.0, 180.0, 0.0);
    plstransform(nullptr, nullptr);

    // Angles outside the outer ring, leaning away from it on either side; the levels of the inner
    // rings beside the 0 degree spoke, inside a feed's main lobe, where no curve crosses.
    for (int angle = -180 + kSpokeStepDegrees; angle <= 180; angle += kSpokeStepDegrees) {
        const double sine = std::sin(radians(angle));
        const std::string text = number(angle) + "°";
        plptex(1.12 * sine,
               1.12 * std::cos(radians(angle)),
               1.0,
               0.0,
               0.5 - 0.5 * sine,
               text.c_str());
    }
    plschr(0.0, 0.75);
    plptex(0.14, 1.04, 1.0, 0.0, 0.0, "0 dB");
    for (int level = -kRingStepDb; level > kPatternFloorDb; level -= kRingStepDb) {
        const std::string text = number(level);
        plptex(0.03,
               1.04 - static_cast<double>(level) / kPatternFloorDb,
               1.0,
               0.0,
               0.0,
               text.c_str());
    }
    plschr(0.0, 1.0);

    plstransform(polarTransform, nullptr);
    plwidth(2.0);
    if (compared != nullptr) {
        const auto count = static_cast<PLINT>(compared->angle.size());
        plcol0(comparedLine);
        plline(count, compared->angle.data(), belowMaximum(compared->ePlaneDbi).data());
        pllsty(2);
        plline(count, compared->angle.data(), belowMaximum(compared->hPlaneDbi).data());
        pllsty(1);
    }
    const auto n = static_cast<PLINT>(data.angle.size());
    plcol0(ePlaneLine);
    plline(n, data.angle.data(), ePlane.data());
    plcol0(hPlaneLine);
    pllsty(2);
    plline(n, data.angle.data(), hPlane.data());
    pllsty(1);
    plwidth(1.0);
    plstransform(nullptr, nullptr);

    plcol0(ink);
    const std::string title = "Pattern at " + number(data.patternFrequency) + " MHz, normalised";
    plmtex("t", 2.0, 0.5, 0.5, title.c_str());
    const std::string unit = "0 dB = " + number(maxDbi, 1) + " dBi; angle from the can's axis";
    plschr(0.0, 0.8);
    plmtex("b", 1.0, 0.5, 0.5, unit.c_str());
    plschr(0.0, 1.0);

    std::vector<LegendEntry> legend{{
            {"E-plane", ePlaneLine},
            {"H-plane", hPlaneLine, false, 2},
    }};
    if (compared != nullptr) {
        if (!data.name.empty())
            for (LegendEntry &entry : legend)
                entry.text += ", " + data.name;
        const std::string other = nameOf(*compared, "compared");
        legend.push_back({"E-plane, " + other, comparedLine});
        legend.push_back({"H-plane, " + other, comparedLine, false, 2});
    }
    // A column with the compared run, whose name may be long.
    const auto rows = compared == nullptr ? 1 : static_cast<PLINT>(legend.size());
    drawLegend(legend, PL_POSITION_OUTSIDE | PL_POSITION_BOTTOM, 0.0, rows, box.legendBelow);
}

// The efficiency on a dish against f/D with its factors, and the dish given marked; the compared
// run's efficiency under the run's. Its words go in the legend, to the right of the panel, clear
// of the curves and the ticks.
void drawDish(const Data &data, const Box &box, const Data *compared = nullptr)
{
    const Data::DishCurve &dish = data.dish;
    const auto count = static_cast<PLINT>(dish.fOverD.size());
    plvpor(box.left, box.right, box.bottom, box.top);
    plwind(dish.fOverD.front(), dish.fOverD.back(), 0.0, 100.0);
    plcol0(grid);
    plwidth(0.5);
    plbox("g", 0.0, 0, "g", 0.0, 0);
    plwidth(1.0);
    plcol0(ePlaneLine);
    pllsty(2);
    plline(count, dish.fOverD.data(), dish.spillover.data());
    plcol0(hPlaneLine);
    pllsty(3);
    plline(count, dish.fOverD.data(), dish.illumination.data());
    plcol0(measuredLine);
    pllsty(kRestStyle);
    plline(count, dish.fOverD.data(), dish.rest.data());
    pllsty(1);
    plwidth(2.0);
    if (compared != nullptr) {
        plcol0(comparedLine);
        plline(static_cast<PLINT>(compared->dish.fOverD.size()),
               compared->dish.fOverD.data(),
               compared->dish.efficiency.data());
    }
    plcol0(s11Line);
    plline(count, dish.fOverD.data(), dish.efficiency.data());
    plwidth(1.0);
    plcol0(limitLine);
    pljoin(dish.chosenFOverD, 0.0, dish.chosenFOverD, 100.0);
    const std::array<PLFLT, 1> x{dish.chosenFOverD};
    const std::array<PLFLT, 1> y{dish.chosenEfficiency};
    plstring(1, x.data(), y.data(), kDishMark);
    plcol0(ink);
    plbox("bcnst", 0.0, 0, "bcnstv", 0.0, 0);
    pllab("f/D", "Efficiency and its factors (%)", "Aperture efficiency on a dish");
    std::vector<LegendEntry> legend{
            {{"efficiency, their product", s11Line},
             {"spillover", ePlaneLine, false, 2, 1.0},
             {"illumination", hPlaneLine, false, 3, 1.0},
             {"phase, cross-polar, blockage", measuredLine, false, kRestStyle, 1.0},
             {"your dish: f/D " + number(dish.chosenFOverD, 2) + ", "
                      + number(dish.chosenEfficiency, 1) + " %",
              limitLine,
              false,
              1,
              1.0,
              kDishMark}}};
    if (compared != nullptr) {
        if (!data.name.empty())
            legend.front().text += ", " + data.name;
        legend.push_back({"efficiency, " + nameOf(*compared, "compared"), comparedLine});
    }
    drawLegend(legend,
               PL_POSITION_OUTSIDE | PL_POSITION_RIGHT,
               0.03,
               static_cast<PLINT>(legend.size()),
               0.0);
}

// PLplot ends the process once its exit handler returns; an exception is the way back. The
// library is C with unwind tables, so the exception passes through its frames.
int throwInsteadOfExit(const char *message)
{
    throw std::runtime_error(std::string("cannot plot: ") + message);
}

void requireSvgDevice()
{
    // PLplot fills arrays of the caller's size, a null after the last.
    std::array<const char *, 128> menu{};
    std::array<const char *, 128> names{};
    int count = static_cast<int>(names.size());
    const char **menuData = menu.data();
    const char **nameData = names.data();
    plgDevs(&menuData, &nameData, &count);
    const auto devices = std::span(names).first(static_cast<std::size_t>(count));
    if (std::none_of(devices.begin(), devices.end(), [](const char *name) {
            return std::string_view(name) == "svg";
        })) {
        throw std::runtime_error("cannot plot: PLplot has no svg device");
    }
}

// PLplot formats numbers with the C library, and so does its SVG device, coordinates included:
// with this thread's locale "C" they take '.' whatever locale the process has chosen.
class CNumbers
{
public:
    CNumbers()
        : m_c(newlocale(LC_ALL_MASK, "C", nullptr))
        , m_previous(uselocale(m_c))
    { }
    ~CNumbers()
    {
        uselocale(m_previous);
        freelocale(m_c);
    }
    CNumbers(const CNumbers &) = delete;
    CNumbers &operator=(const CNumbers &) = delete;

private:
    locale_t m_c;
    locale_t m_previous;
};

// Where PLplot writes; the text is there once the stream is closed.
class MemoryStream
{
public:
    MemoryStream()
        : m_stream(open_memstream(&m_buffer, &m_size))
    {
        if (m_stream == nullptr) {
            throw std::runtime_error("cannot plot: no memory for the SVG");
        }
    }
    ~MemoryStream() { std::free(m_buffer); }
    MemoryStream(const MemoryStream &) = delete;
    MemoryStream &operator=(const MemoryStream &) = delete;

    std::FILE *stream() const { return m_stream; }
    std::string text() const { return {m_buffer, m_size}; }

private:
    char *m_buffer = nullptr;
    std::size_t m_size = 0;
    std::FILE *m_stream;
};

// One PLplot session; PLplot closes the stream once it has initialised its device.
class Session
{
public:
    explicit Session(std::FILE *stream)
        : m_stream(stream)
    {
        plsexit(throwInsteadOfExit);
        // Messages of failed operations go here rather than to standard error.
        plsError(&m_errorCode, m_errorMessage.data());
    }
    ~Session()
    {
        PLINT level = 0;
        plglevel(&level);
        try {
            plend();
        } catch (const std::runtime_error &) {
            // Already unwinding from PLplot's first failure.
        }
        plsexit(nullptr);
        if (level == 0) {
            std::fclose(m_stream);
        }
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    void begin(PLINT pageWidth, PLINT pageHeight)
    {
        requireSvgDevice();
        plsdev("svg");
        // The viewer's face, not PLplot's, sets how wide a label is: none is cut at its panel.
        plsetopt("drvopt", "text_clipping=0");
        plsfile(m_stream);
        plspage(0.0, 0.0, pageWidth, pageHeight, 0, 0);
        plscmap0n(static_cast<PLINT>(kPalette.size()));
        for (std::size_t i = 0; i < kPalette.size(); ++i) {
            plscol0(static_cast<PLINT>(i), kPalette[i][0], kPalette[i][1], kPalette[i][2]);
        }
        plinit();
        // PLplot sizes letters, ticks and symbols by the page's width and height together: every
        // page keeps the narrow one's.
        const PLFLT shrink = static_cast<PLFLT>(kNarrowPageWidth + kPageHeight)
                             / (pageWidth + pageHeight);
        PLFLT letters = 0.0;
        PLFLT height = 0.0;
        plgchr(&letters, &height);
        plschr(letters * shrink, 1.0);
        plsmaj(0.0, shrink);
        plsmin(0.0, shrink);
        plssym(0.0, shrink);
        checkErrors();
    }

    void checkErrors() const
    {
        if (m_errorCode == 0) {
            return;
        }
        std::string_view message(m_errorMessage.data());
        while (!message.empty() && message.front() == '\n') {
            message.remove_prefix(1);
        }
        while (!message.empty() && message.back() == '\n') {
            message.remove_suffix(1);
        }
        throw std::runtime_error("cannot plot: " + std::string(message));
    }

private:
    std::FILE *m_stream;
    PLINT m_errorCode = 0;
    std::array<char, 1024> m_errorMessage{};
};

// A page of the size, drawn by the function.
template<class Draw>
std::string render(PLINT pageWidth, PLINT pageHeight, const Draw &draw)
{
    const MemoryStream memory;
    {
        Session session(memory.stream());
        session.begin(pageWidth, pageHeight);
        pladv(0);
        draw();
        session.checkErrors();
    }
    return memory.text();
}

// Every panel with the run's title above them.
std::string renderPage(const Data &data)
{
    const Layout layout = layoutOf(data);
    return render(layout.pageWidth, kPageHeight, [&data, &layout] {
        plvpor(0.0, 1.0, 0.0, 1.0);
        plcol0(ink);
        plschr(0.0, 1.25);
        plmtex("t", -1.6, 0.5, 0.5, data.title.c_str());
        plschr(0.0, 1.0);
        drawS11(data, layout.s11);
        if (layout.smith)
            drawSmith(data, *layout.smith);
        drawPattern(data, layout.pattern);
        if (layout.dish)
            drawDish(data, *layout.dish);
    });
}

// A panel's page of its own: its size in points, and the panel's viewport on it, with the room
// around for the title, the axes' labels and the legend below the panel (the dish's on its right).
// Every panel's page alike, so that a window's cells of one size show them alike, with letters
// of the same size on each; small enough that they read at a window's scale.
constexpr PLINT kPanelPageWidth = 560;
constexpr PLINT kPanelPageHeight = 448;

struct PanelPage
{
    PLINT width;
    PLINT height;
    Box box;
};

PanelPage pageOf(Panel panel)
{
    switch (panel) {
    case Panel::s11:
        return {kPanelPageWidth, kPanelPageHeight, {0.15, 0.94, 0.33, 0.91, 0.27}};
    case Panel::smith:
        return {kPanelPageWidth, kPanelPageHeight, {0.03, 0.97, 0.33, 0.90}};
    case Panel::cuts:
        return {kPanelPageWidth, kPanelPageHeight, {0.03, 0.97, 0.27, 0.90}};
    case Panel::dish:
        return {kPanelPageWidth, kPanelPageHeight, {0.17, 0.53, 0.17, 0.90}};
    }
    throw std::invalid_argument("no such panel");
}

// The viewport that PLplot drew the panel in, and its world.
Frame frameOf(const PanelPage &page)
{
    PLFLT left = 0.0;
    PLFLT right = 0.0;
    PLFLT bottom = 0.0;
    PLFLT top = 0.0;
    Frame frame;
    frame.pageWidth = page.width;
    frame.pageHeight = page.height;
    plgvpd(&left, &right, &bottom, &top);
    frame.left = left;
    frame.right = right;
    frame.top = 1.0 - top;
    frame.bottom = 1.0 - bottom;
    plgvpw(&frame.xMin, &frame.xMax, &frame.yMin, &frame.yMax);
    return frame;
}

// The compared run where it has the panel's data, checked as the run is; none where it has not.
template<class Check>
const Data *comparable(const Data *compared, bool hasData, const Check &check)
{
    if (compared == nullptr || !hasData)
        return nullptr;
    try {
        check(*compared);
    } catch (const std::runtime_error &error) {
        throw std::runtime_error(std::string(error.what()) + " (the compared run)");
    }
    return compared;
}

} // namespace

std::string svg(const Data &data)
{
    checkData(data);
    const CNumbers cNumbers;
    return renderPage(data);
}

PageSize pageSize(Panel panel)
{
    const PanelPage page = pageOf(panel);
    return {static_cast<double>(page.width), static_cast<double>(page.height)};
}

PanelSvg panelSvg(const Data &data, Panel panel, const Data *compared)
{
    const Data *other = nullptr;
    void (*draw)(const Data &, const Box &, const Data *) = nullptr;
    switch (panel) {
    case Panel::s11:
        checkS11(data);
        checkCurves(data);
        other = comparable(compared, compared && !compared->frequency.empty(), checkS11);
        draw = drawS11;
        break;
    case Panel::smith:
        checkCurve(data.s11, "the Smith chart");
        checkCurves(data);
        other = comparable(compared, compared && !compared->s11.empty(), [](const Data &run) {
            checkCurve(run.s11, "the Smith chart");
        });
        draw = drawSmith;
        break;
    case Panel::cuts:
        checkCuts(data);
        other = comparable(compared, compared && !compared->angle.empty(), checkCuts);
        draw = drawPattern;
        break;
    case Panel::dish:
        checkDish(data.dish);
        other = comparable(compared,
                           compared && !compared->dish.fOverD.empty(),
                           [](const Data &run) { checkDish(run.dish); });
        draw = drawDish;
        break;
    }
    if (draw == nullptr)
        throw std::invalid_argument("no such panel");
    const CNumbers cNumbers;
    const PanelPage page = pageOf(panel);
    PanelSvg result;
    result.svg = render(page.width, page.height, [&] {
        draw(data, page.box, other);
        result.frame = frameOf(page);
    });
    return result;
}

} // namespace plot
