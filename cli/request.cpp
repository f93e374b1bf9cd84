/*
 * Turns the parsed command-line options into one checked request that a task can run from.
 * makeRequest hands an empty request to a RequestBuilder, whose read() settles the task first,
 * refuses options foreign to it, and then fills the request group by group. The groups share state
 * through m_request, so their order matters: the format fixes the separator for later texts, the
 * sweep decides whether a frequency or diameter is read at all, and the dish needs both. A problem
 * ends the reading through usageError or dataError, and the code after such a call counts on it
 * not returning.
 */
#include "request.h"
#include "options.h"

#include "cans.h"
#include "checks.h"
#include "failure.h"
#include "files_apart.h"
#include "number_text.h"
#include "regional.h"
#include "writing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace cli {
namespace {

using calc::text::appendShortest;
using calc::text::appendTrimmed;

using calc::text::kLengthDecimals;

// Puts the option's name before the shared wording, so that the message tells which argument was
// misread.
std::string notANumber(std::string_view option, std::string_view text, const NumberReader &reader)
{
    return std::string(option) + ": " + calc::checks::notANumber(text, reader);
}

std::string notALength(std::string_view option, std::string_view text, const NumberReader &reader)
{
    return std::string(option) + ": " + calc::checks::notALength(text, reader);
}

} // namespace

// "1 to 13, 14, 36 to 48 in steps of 4, ...", from the channel rules.
std::string channelList()
{
    std::string list;
    // A rule for a single channel has first equal to last and gives just its number; first 36,
    // last 48 and step 4 give "36 to 48 in steps of 4".
    for (const calc::ChannelRule &rule : calc::kChannelRules) {
        if (!list.empty())
            list += ", ";
        list += std::to_string(rule.first);
        if (rule.last != rule.first)
            list += " to " + std::to_string(rule.last);
        if (rule.step != 1)
            list += " in steps of " + std::to_string(rule.step);
    }
    return list;
}

// The limits are written with the caller's separator, so that they look like the numbers around
// them.
std::string diameterRange(std::string_view separator)
{
    std::string text;
    calc::text::appendShortest(text, calc::kLowerDiameter, separator);
    text += " to ";
    calc::text::appendShortest(text, calc::kUpperDiameter, separator);
    return text + " mm";
}

std::string bandList()
{
    std::string list;
    for (const calc::Band &band : calc::kBands)
        list += (list.empty() ? "" : ", ") + std::string(band.name);
    return list;
}

namespace {

// The digits after the separator of a number text read with one of the reader's separators.
int decimalsOf(std::string_view text, const NumberReader &reader)
{
    // Tries "." first and the regional separator second. "30.25" has its separator at 2, so 5 - 2
    // - 1 gives 2 decimals; subtracting the separator's own size keeps the count right for one of
    // several bytes. A text without a separator has 0.
    for (const std::string_view separator :
         {std::string_view("."), std::string_view(reader.regionalSeparator())}) {
        if (const auto at = text.find(separator); at != std::string_view::npos)
            return static_cast<int>(text.size() - at - separator.size());
    }
    return 0;
}

// The caller keeps the address of the result in the request, so the band must outlive it. The
// dereference relies on usageError leaving the function when no band is found.
const calc::Band &bandNamed(const std::string &name)
{
    const calc::Band *band = calc::findBand(name);
    if (band == nullptr)
        usageError(option::kBand + ": no band is named " + rf::quoted(name) + "; the bands are "
                   + bandList() + " (orlenza-cli " + option::kBands + " lists their edges)");
    return *band;
}

// Serves walls measured inward from a can's outside diameter; a wall given with an inside diameter
// goes through wallProblem in readDiameter instead.
void checkWall(double wall, double outside)
{
    if (const auto problem = calc::checks::canWallProblem(wall, outside))
        dataError(option::kWall + ": " + *problem);
}

// A length as typed: its value in mm; its text in the output's separator, the number as typed for
// millimetres, with up to kLengthDecimals for inches; that text's value, which the calculation
// reads; and the text's decimals, -1 for a text trimmed from inches.
struct TypedLength
{
    double millimetres = 0.0;
    std::string text;
    double textValue = 0.0;
    int decimals = -1;
};

// Holds references to the options and to the request it fills, so both must outlive it. The read
// functions are steps of read() and not independent: several look at fields that an earlier one
// has set.
class RequestBuilder
{
public:
    RequestBuilder(const Options &options, const std::string &regionalSeparator, Request &request)
        : m_options(options)
        , m_numbers(regionalSeparator)
        , m_request(request)
    { }

    void read();

private:
    void checkTasks() const;
    void readFormat();
    void readConstants();
    void readFind();
    void readFrequency();
    void checkFrequency(std::string_view option, double frequency) const;
    void readDiameter();
    void readCan();
    void readSweep();
    void readSimulation();
    void readDish();
    void readPattern();
    void readRange(Request::Simulation &simulation) const;
    std::int64_t maxCells(const std::string &text) const;
    double positiveLength(std::string_view option, const std::optional<std::string> &text) const;
    TypedLength typedLength(std::string_view option, std::string_view text) const;
    double length(std::string_view option, std::string_view text) const;
    double wall() const;

    const Options &m_options;
    NumberReader m_numbers;
    Request &m_request;
};

// The task is decided once, from the options that name it; every other option is then checked
// against it before anything is read.
void RequestBuilder::read()
{
    m_request.given = m_options;
    m_request.task = taskOf(m_options);
    // Runs before any value is parsed, so an option that doesn't belong to the task is reported as
    // such, even when its value is bad too.
    checkTasks();
    readFormat();
    readConstants();
    if (m_request.task == Task::ListBands)
        return;
    // A search reads its own frequency and wall in readFind and takes no part in the steps below.
    if (m_request.task == Task::Find) {
        readFind();
        return;
    }
    m_request.anyDiameter = m_options.anyDiameter;
    // The sweep comes first because readFrequency and readDiameter look at its axis to know
    // whether their own options are wanted. readPattern precedes readFrequency so that a pattern
    // without --frequency gets its own message. readDish comes after both, since it uses the
    // frequency and feedOutside().
    readSweep();
    readPattern();
    readFrequency();
    readDiameter();
    readSimulation();
    readDish();
    // Stays last, once readSimulation has put the file names into the request.
    if (kSimulations.has(m_request.task))
        requireFilesApart(m_request);
}

void RequestBuilder::checkTasks() const
{
    // Each row pairs an option with the tasks it may go with. The first row that is given but
    // doesn't fit the task ends the reading, and its message names the fitting tasks in the order
    // of kTasks.
    for (const OptionTasks &row : kOptionTasks) {
        if (!row.given(m_options) || row.tasks.has(m_request.task))
            continue;
        std::vector<std::string> tasks;
        for (const Task task : kTasks)
            if (row.tasks.has(task))
                tasks.push_back(taskName(task));
        usageError(std::string(row.name) + " goes with " + listed(tasks, " or "));
    }
}

void RequestBuilder::readFind()
{
    // One of the three is enough; readFrequency then turns it into the frequency and the band's
    // edges.
    if (!m_options.frequency && !m_options.channel && !m_options.band)
        usageError(option::kFind + " needs what the can is for: " + option::kBand + " NAME, "
                   + option::kFrequency + " MHZ or " + option::kChannel + " N");
    readFrequency();
    m_request.wall = wall();
    // Every standard can keeps an inside diameter.
    double smallest = std::numeric_limits<double>::infinity();
    // The narrowest can sets the limit, so that one wall is checked for the whole list at once.
    // The result of canCodeDiameter is dereferenced unchecked: every code in kStandardCans must be
    // a readable can code.
    for (const calc::CanSize &can : calc::kStandardCans)
        smallest = std::min(smallest, *calc::canCodeDiameter(can.code));
    checkWall(m_request.wall, smallest);
}

// The parser took only the names its checks allow.
void RequestBuilder::readFormat()
{
    const std::string format = m_options.format.value_or("table");
    m_request.format = format == "csv"    ? Format::Csv
                       : format == "json" ? Format::Json
                       : format == "s1p"  ? Format::S1p
                                          : Format::Table;
    // Needs the task, which read() has already settled.
    if (m_request.format == Format::S1p && !kSimulations.has(m_request.task))
        usageError("--format s1p goes with --simulate, --tune or --trim: a Touchstone file holds "
                   "a simulation's S11");
    // The machine formats always take '.', whatever the locale.
    m_request.separator = m_request.format == Format::Table ? m_numbers.regionalSeparator() : ".";
    if (!m_options.units)
        return;
    // Reached only when --units was given; otherwise the request keeps its default. An explicit
    // "mm" is accepted with every format, while "in" is refused with anything but the table.
    m_request.units = *m_options.units == "in" ? Units::Inches : Units::Millimetres;
    if (m_request.format != Format::Table && m_request.units != Units::Millimetres)
        usageError(
                option::kUnits
                + " in goes with the table: CSV and JSON give millimetres, with mm in their keys");
}

void RequestBuilder::readConstants()
{
    // Without --constants the first entry of kConstantSets is used, so reordering that table
    // changes the default.
    const std::string name = m_options.constants.value_or(
            std::string(calc::kConstantSets.front().name));
    m_request.constants = calc::findConstantSet(name);
}

void RequestBuilder::readFrequency()
{
    // With a frequency sweep the request's single frequency and its lower and upper edges are left
    // untouched; the points come from m_request.sweep.
    const bool swept = m_request.sweep.axis == SweepAxis::Frequency;
    if (swept && (m_options.frequency || m_options.channel || m_options.band))
        usageError(option::kSweep + " frequency=A:B:S gives the frequencies: leave out "
                   + option::kFrequency + ", " + option::kChannel + " and " + option::kBand);
    if (swept)
        return;
    double frequency = 0.0;
    std::string &text = m_request.frequencyText;
    if (m_options.frequency) {
        // Besides the value, this fills frequencyText with the number in the output's separator.
        if (!m_numbers.read(*m_options.frequency, frequency, &text, m_request.separator))
            dataError(notANumber(option::kFrequency, *m_options.frequency, m_numbers));
        checkFrequency(option::kFrequency, frequency);
    } else if (m_options.channel) {
        double number = 0.0;
        std::optional<double> centre;
        // The checks come before the cast, because converting a double beyond int's range is
        // undefined. "6.5" fails the floor test and leaves centre empty, as does text that is no
        // number, so all three cases end in the same message as an unused channel.
        if (m_numbers.read(*m_options.channel, number) && number == std::floor(number)
            && std::fabs(number) < 1000.0)
            centre = calc::channelFrequency(static_cast<int>(number));
        if (!centre)
            dataError(option::kChannel + ": " + rf::quoted(*m_options.channel)
                      + " is no Wi-Fi channel in use; the channels are " + channelList());
        // Casting again is fine here: centre is set only after the whole-number and size checks
        // have passed.
        m_request.channel = static_cast<int>(number);
        frequency = *centre;
        appendShortest(text, frequency, m_request.separator);
    } else if (m_options.band) {
        const calc::Band &band = bandNamed(*m_options.band);
        m_request.band = &band;
        frequency = band.centre();
        appendShortest(text, frequency, m_request.separator);
    } else {
        usageError("a calculation needs a frequency: " + option::kFrequency + " MHZ, "
                   + option::kChannel + " N, " + option::kBand + " NAME or " + option::kSweep
                   + " frequency=A:B:S");
    }
    m_request.frequency = frequency;
    // A band brings its own edges. A plain frequency or a channel collapses them to one point, so
    // 2450 MHz gives lower = upper = 2450.
    m_request.lower = m_request.band != nullptr ? m_request.band->lower : frequency;
    m_request.upper = m_request.band != nullptr ? m_request.band->upper : frequency;
}

void RequestBuilder::checkFrequency(std::string_view option, double frequency) const
{
    if (const auto problem = calc::checks::frequencyProblem(frequency))
        dataError(std::string(option) + ": " + *problem);
}

// Millimetres keep the number as typed, so "90.50" has 2 decimals. Inches are converted, trimmed
// to kLengthDecimals and marked with -1: 3.5 in is 88.9 mm. textValue is the value of the shown
// text, so a calculation that uses it agrees with what the user reads.
TypedLength RequestBuilder::typedLength(std::string_view option, std::string_view text) const
{
    calc::text::Length length;
    if (!m_numbers.readLength(text, length))
        dataError(notALength(option, text, m_numbers));
    TypedLength typed;
    typed.millimetres = length.millimetres;
    if (length.unit == calc::text::LengthUnit::Millimetres) {
        double value = 0.0;
        // The result isn't tested because readLength has already accepted this number.
        m_numbers.read(length.number, value, &typed.text, m_request.separator);
        typed.textValue = value;
        typed.decimals = decimalsOf(length.number, m_numbers);
    } else {
        appendTrimmed(typed.text, length.millimetres, kLengthDecimals, m_request.separator);
        typed.textValue = calc::text::trimmedValue(length.millimetres, kLengthDecimals);
        typed.decimals = -1;
    }
    return typed;
}

// Only parses: the sign and range are the caller's to check, through positiveLength or a check of
// its own.
double RequestBuilder::length(std::string_view option, std::string_view text) const
{
    return typedLength(option, text).millimetres;
}

// The wall: the tinplate's default, or the one given.
double RequestBuilder::wall() const
{
    return m_options.wall ? length(option::kWall, *m_options.wall) : calc::kDefaultWall;
}

void RequestBuilder::readDiameter()
{
    const bool swept = m_request.sweep.axis == SweepAxis::Diameter;
    // With --diameter the wall would change nothing in a plain calculation, so it is refused
    // there. A simulation models the metal and may take it with either option.
    if (m_options.wall && !m_options.can && !kSimulations.has(m_request.task))
        usageError(option::kWall + " goes with " + option::kCan + ": the diameter of "
                   + option::kDiameter + " is the inside one");
    if (swept && (m_options.diameter || m_options.can))
        usageError(option::kSweep + " diameter=A:B:S gives the diameters: leave out "
                   + option::kDiameter + " and " + option::kCan);
    if (swept)
        return;
    // A can code takes precedence over --diameter here, and readCan then sets the wall as well.
    if (m_options.can) {
        readCan();
        return;
    }
    // A pattern from a file needs no can; given, its shadow falls on the dish.
    if (!m_options.diameter && m_request.task == Task::Pattern)
        return;
    if (!m_options.diameter)
        usageError("a calculation needs a diameter: " + option::kDiameter + " D, " + option::kCan
                   + " CODE or " + option::kSweep + " diameter=A:B:S");
    TypedLength diameter = typedLength(option::kDiameter, *m_options.diameter);
    if (const auto problem = calc::checks::diameterProblem(diameter.millimetres))
        dataError(option::kDiameter + ": " + *problem);
    m_request.diameterText = std::move(diameter.text);
    // Takes the value of the shown text, not the untrimmed millimetres, so that the printed
    // diameter and the calculated one are the same number.
    m_request.diameter = diameter.textValue;
    m_request.diameterTyped = diameter.decimals >= 0;
    // The model's wall lies outside the inside diameter.
    m_request.wall = wall();
    if (const auto problem = calc::checks::wallProblem(m_request.wall))
        dataError(option::kWall + ": " + *problem);
}

void RequestBuilder::readCan()
{
    // Only the code's diameter is compulsory; a code without a height, such as 401, gives
    // canHeight 0.
    const std::optional<double> outside = calc::canCodeDiameter(*m_options.can);
    if (!outside)
        dataError(option::kCan + ": " + rf::quoted(*m_options.can)
                  + " is not a can code; write three digits, whole inches and sixteenths of an "
                    "inch of the outside diameter (401 is 4 1/16 in), optionally followed by x "
                    "and the height (401x411)");
    m_request.canCode = *m_options.can;
    m_request.canOutside = *outside;
    m_request.canHeight = calc::canCodeHeight(*m_options.can).value_or(0.0);
    m_request.wall = wall();
    checkWall(m_request.wall, m_request.canOutside);
    // The wall is taken off on both sides. Code 401 is 4.0625 in, or 103.1875 mm; with --wall 0.2
    // the inside is 103.1875 - 0.4 = 102.7875 mm, before trimming. Text and value are trimmed
    // alike so that they agree.
    const double inside = m_request.canOutside - 2.0 * m_request.wall;
    appendTrimmed(m_request.diameterText, inside, kLengthDecimals, m_request.separator);
    m_request.diameter = calc::text::trimmedValue(inside, kLengthDecimals);
}

// The text must hold a value: it is dereferenced unchecked, and callers test the option first.
double RequestBuilder::positiveLength(std::string_view option,
                                      const std::optional<std::string> &text) const
{
    const double value = length(option, *text);
    if (const auto problem = calc::checks::lengthProblem(value))
        dataError(std::string(option) + ": " + *problem);
    return value;
}

void RequestBuilder::readSimulation()
{
    if (!kSimulations.has(m_request.task))
        return;
    Request::Simulation &simulation = m_request.simulation;
    // A measurement is read before the run, by the simulation; here only what a trim needs.
    simulation.touchstone = m_options.touchstone;
    simulation.measured = m_options.measured;
    if (m_request.task == Task::Trim && !simulation.measured)
        usageError("--trim needs --measured FILE: the cut is worked out from the built feed's "
                   "measured S11");
    // Each dimension is written only when its option is given, so an absent one stays as the
    // request's default.
    if (m_options.length)
        simulation.length = positiveLength(option::kLength, m_options.length);
    if (m_options.probeLength)
        simulation.probeLength = positiveLength(option::kProbeLength, m_options.probeLength);
    if (m_options.probeDistance)
        simulation.probeDistance = positiveLength(option::kProbeDistance, m_options.probeDistance);
    if (m_options.wire)
        simulation.wire = positiveLength(option::kWire, m_options.wire);
    if (m_options.range)
        readRange(simulation);
    if (m_options.quality) {
        // The parser took only these names.
        const auto *found = std::find_if(sim::kQualities.begin(),
                                         sim::kQualities.end(),
                                         [&](const sim::QualityName &q) {
                                             return q.name == *m_options.quality;
                                         });
        // Dereferenced without a test for the end, so each name the parser accepts must also stand
        // in kQualities.
        simulation.quality = found->quality;
    }
    m_request.patternOut = m_options.patternOut;
    simulation.plot = m_options.plot;
    simulation.keep = m_options.keep;
    if (m_options.maxCells)
        simulation.maxCells = maxCells(*m_options.maxCells);
}

// A range A:B in MHz, A below B.
void RequestBuilder::readRange(Request::Simulation &simulation) const
{
    const std::string_view text = *m_options.range;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        usageError(option::kRange + ": " + rf::quoted(text) + " is not A:B, from A to B MHz");
    // Each part is paired with the address of the field it fills, so both ends go through the same
    // checks: "2300:2600" sets lower to 2300 and upper to 2600.
    for (const auto &[part, value] : {std::pair{text.substr(0, colon), &simulation.lower},
                                      std::pair{text.substr(colon + 1), &simulation.upper}}) {
        if (!m_numbers.read(part, *value))
            dataError(notANumber(option::kRange, part, m_numbers));
        checkFrequency(option::kRange, *value);
    }
    // Equal ends are refused too, since such a range has no width.
    if (!(simulation.lower < simulation.upper))
        dataError(option::kRange + ": " + rf::quoted(text)
                  + " is empty or reversed; it runs from A up to B MHz, B above A");
}

// The count of --max-cells, a whole number.
std::int64_t RequestBuilder::maxCells(const std::string &text) const
{
    // Beyond this no machine holds the mesh; it keeps the count exact in a double.
    constexpr double kMostCells = 1e15;
    double cells = 0.0;
    // Written as !(cells >= 1.0) so that a NaN is refused as well. The upper limit of 1e15 lies
    // below 2^53, where doubles still hold every whole number, and keeps the cast below within
    // range.
    if (!m_numbers.read(text, cells) || cells != std::floor(cells) || !(cells >= 1.0)
        || cells > kMostCells)
        dataError(option::kMaxCells + ": " + rf::quoted(text)
                  + " is not a whole number of cells from 1 to "
                  + std::to_string(static_cast<std::int64_t>(kMostCells)));
    return static_cast<std::int64_t>(cells);
}

void RequestBuilder::readPattern()
{
    if (m_request.task != Task::Pattern)
        return;
    // A pattern takes its frequency only from --frequency; a channel or band alone isn't enough.
    if (!m_options.frequency)
        usageError("--pattern needs the pattern's frequency: --frequency MHZ");
    // Only the path is stored here; the file isn't opened.
    m_request.pattern = m_options.pattern;
}

// The dish's inputs, checked against the can before any run.
void RequestBuilder::readDish()
{
    const bool dish = m_options.dish || m_options.offsetDish;
    // These options describe a dish and mean nothing without one. When no dish is given, the first
    // of them in this order that is present is named in the message.
    const std::pair<std::string_view, bool> own[] = {
            {option::kFOverD, m_options.fOverD.has_value()},
            {option::kFocal, m_options.focal.has_value()},
            {option::kDepth, m_options.depth.has_value()},
            {option::kDishCurve, m_options.dishCurve},
    };
    if (!dish && m_request.task == Task::Pattern && m_request.format == Format::Csv)
        usageError("--format csv of a pattern is the dish's efficiency against f/D: give --dish "
                   "D or --offset-dish WxH");
    if (!dish) {
        for (const auto &[option, given] : own)
            if (given)
                usageError(std::string(option) + " goes with --dish D or --offset-dish WxH");
        return;
    }
    if (m_options.dish && m_options.offsetDish)
        usageError("--dish and --offset-dish: a dish is either prime-focus (--dish D) or offset "
                   "(--offset-dish WxH), not both");
    const std::string_view option = m_options.dish ? option::kDish : option::kOffsetDish;
    Request::Dish read;
    read.offset = m_options.offsetDish.has_value();
    if (read.offset) {
        const std::string_view text = *m_options.offsetDish;
        // For "600x660" the x is at 3, which leaves "600" as the width and "660" as the height.
        // Each goes through length(), so either side may carry a unit that readLength takes.
        const auto times = text.find_first_of("xX");
        if (times == std::string_view::npos)
            usageError("--offset-dish: " + rf::quoted(text)
                       + " is not WxH, the rim's width and height in mm (600x660)");
        read.width = length(option::kOffsetDish, text.substr(0, times));
        read.height = length(option::kOffsetDish, text.substr(times + 1));
        if (!(read.width > 0.0) || !(read.height > 0.0))
            dataError("--offset-dish: the width and the height must be above 0 mm");
        if (m_options.fOverD)
            usageError("--f-over-d goes with --dish: an offset dish takes --depth MM or "
                       "--focal MM");
    } else {
        read.width = positiveLength(option::kDish, m_options.dish);
    }
    // The first one given, in the order f/D, focal length, depth, fixes the shape. f/D and depth
    // are only parsed here; what the dish functions object to comes back in build.problems.
    if (m_options.fOverD) {
        read.measure = dish::Measure::FOverD;
        if (!m_numbers.read(*m_options.fOverD, read.value))
            dataError(notANumber(option::kFOverD, *m_options.fOverD, m_numbers));
    } else if (m_options.focal) {
        read.measure = dish::Measure::Focal;
        read.value = positiveLength(option::kFocal, m_options.focal);
    } else if (m_options.depth) {
        read.measure = dish::Measure::Depth;
        read.value = length(option::kDepth, *m_options.depth);
    } else {
        usageError(std::string(option) + " needs the dish's shape: "
                   + (read.offset ? "--depth MM or --focal MM"
                                  : "--f-over-d X, --focal MM or --depth MM"));
    }
    read.curve = m_options.dishCurve;
    if (read.curve && m_request.format != Format::Csv)
        usageError("--dish-curve goes with --format csv: the table and JSON hold the curve "
                   "anyway");
    // Both builders are given the feed's outside size, which is why the can has to be read before
    // the dish.
    const dish::DishBuild build = read.offset ? dish::offsetDish(read.width,
                                                                 read.height,
                                                                 read.measure,
                                                                 read.value,
                                                                 m_request.feedOutside())
                                              : dish::primeFocusDish(read.width,
                                                                     read.measure,
                                                                     read.value,
                                                                     m_request.feedOutside());
    std::vector<std::string> problems = build.problems;
    // The size is checked against the frequency only when the dish was built without problems, so
    // build.dish isn't judged after a failed build.
    if (problems.empty())
        problems = dish::sizeProblems(build.dish, m_request.frequency);
    if (!problems.empty())
        dataError(std::string(option) + ": " + problemsJoined(problems));
    read.built = build.dish;
    // Set only once all checks have passed, so a dish in the request is an accepted one.
    m_request.dish = read;
}

void RequestBuilder::readSweep()
{
    if (!m_options.sweep)
        return;
    const std::string_view text = *m_options.sweep;
    const SweepParts split = splitSweep(text);
    const auto &parts = split.parts;
    // Each part's value, and its number in the output's separator where it was typed as one.
    SweepValues read;
    // The parts are read by position: values[0] is the first point and values[1] the last.
    // Frequencies are plain numbers, while diameters are lengths and may come in inches.
    if (split.axis == SweepAxis::Frequency) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!m_numbers.read(parts[i], read.values[i], &read.numbers[i], m_request.separator))
                dataError(notANumber(option::kSweep + " frequency", parts[i], m_numbers));
            read.decimals = std::max(read.decimals, decimalsOf(parts[i], m_numbers));
        }
        // Every point lies from the first to the last.
        checkFrequency(option::kSweep + " frequency", read.values[0]);
        // A last point below the first isn't checked here: for 2500:2400:10 only 2500 is, and the
        // reversed order goes on to makeSweep.
        if (read.values[1] >= read.values[0])
            checkFrequency(option::kSweep + " frequency", read.values[1]);
    } else {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            TypedLength typed = typedLength(option::kSweep + " diameter", parts[i]);
            read.values[i] = typed.millimetres;
            read.numbers[i] = std::move(typed.text);
            // One part in inches clears the flag for the whole sweep. Its -1 decimals can't raise
            // the maximum above the count of a part typed in millimetres.
            read.decimal = read.decimal && typed.decimals >= 0;
            read.decimals = std::max(read.decimals, typed.decimals);
        }
        if (!(read.values[0] > 0.0))
            dataError(option::kSweep + " diameter: the diameters must be above 0 mm");
    }
    m_request.sweep = makeSweep(split.axis, text, read, m_request.separator, kLengthDecimals);
    // readDiameter returns early for a swept diameter, so the flag is set here.
    if (split.axis == SweepAxis::Diameter)
        m_request.diameterTyped = m_request.sweep.scaled;
}

} // namespace

// The builder is a temporary that writes straight into the local request, so nothing keeps a
// reference to it after this returns.
Request makeRequest(const Options &options, const std::string &regionalSeparator)
{
    Request request;
    RequestBuilder(options, regionalSeparator, request).read();
    return request;
}

} // namespace cli
