/*
 * Turns the command line into an Options value and works out which Task those options ask for.
 * parseOptions declares the text options from one table and the flags one by one, sets the
 * exclusions, runs CLI11, and copies the texts out once nothing is left over. kOptionTasks is the
 * shared rule table: it is checked against the parser before each parse, supplies the exclusions
 * between options that name a task, and lets taskOf and taskName go from options to a task and
 * back. What the user typed wrongly ends in usageError, while a parser option without a row is a
 * logic_error. The texts stay unread here, apart from the check of those that must be one of a few
 * names.
 */
#include "options.h"

#include "failure.h"
#include "output.h"
#include "request.h"
#include "writing.h"

#include "bands.h"
#include "cans.h"
#include "modes.h"
#include "number_text.h"
#include "simulation_settings.h"
#include "waveguide.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <deque>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {
namespace {

// A raw string that goes to the screen exactly as laid out here, line breaks and spaces included.
// Nothing derives it from the option tables, so an option added there has to be added here by
// hand.
constexpr std::string_view kSynopsis = R"(Usage:
  orlenza-cli [--frequency MHZ | --channel N | --band NAME] [--diameter D | --can CODE [--wall MM]]
              [--constants classic|exact] [--any-diameter]
              [--sweep frequency=A:B:S | --sweep diameter=A:B:S] [--format table|csv|json]
              [--units mm|in]
  orlenza-cli --find --band NAME [--constants classic|exact] [--wall MM] [--format ...]
              [--units mm|in]                       which diameters and cans suit a band
  orlenza-cli --find --frequency MHZ | --channel N [...]     the same for one frequency
  orlenza-cli --bands                               the named bands and their edges
  orlenza-cli --simulate [-f MHZ | --channel N | --band NAME] [-d D | --can CODE [--wall MM]]
              [--any-diameter] [--length MM] [--probe-length MM] [--probe-distance MM] [--wire MM]
              [--range A:B] [--quality draft|normal|fine] [--plot FILE.svg] [--keep DIR]
              [--max-cells N] [--format table|csv|json|s1p] [--pattern-out FILE.csv]
              [--touchstone FILE.s1p] [--measured FILE [--trim]]
              [--dish D | --offset-dish WxH] [--f-over-d X | --focal MM | --depth MM]
              [--dish-curve]                        the feed, and the feed on a dish
  orlenza-cli --tune [same inputs as --simulate]     the probe length and distance of best match
  orlenza-cli --pattern FILE.csv -f MHZ [--dish ...] a feed pattern from a file on a dish
)";

// The help's last words: the notation and the exit codes.
std::string footer()
{
    // The raw string is interrupted once so that the diameter limits come from diameterRange,
    // which the help of --any-diameter uses too; the two texts cannot drift apart.
    return R"(D is a length in mm (85, 85mm) or in inches (3.35in, 3 3/8in). A number takes '.' as
its decimal separator, or that of the locale. A sweep has at most 10000000 points. Data goes to
standard output, notices to standard error. Exit status: 0 success, 64 usage error (also an
output that is an input's file or another output's), 65 bad data (not a number, no such
channel, at or below the TE11 cut-off; for a simulation, a diameter outside )"
           + diameterRange(".") + R"(
without --any-diameter, a geometry that does not fit, a mesh too large for the memory or
--max-cells; a bad line of --measured or --pattern, a measurement too short for what is asked
of it), 66 --measured or --pattern cannot be read, 69 openEMS is not installed, 70 openEMS
crashed or failed, 73 an output file, the kept folder or the run's folder in TMPDIR cannot be
made, 74 a write failed (standard output, or after a simulation a file or TMPDIR; the files are
written first), 75 a simulation stopped on its time-step limit, 129, 130 and 143 ended by
SIGHUP, SIGINT or SIGTERM. A closed pipe ends it by SIGPIPE, silently, as any Unix tool (141 in
the shell); 74 where SIGPIPE is ignored. See orlenza-cli(1).)";
}

// The fixed forms in place of CLI11's one-line usage.
class Formatter : public CLI::Formatter
{
public:
    // CLI11 calls this while it builds the help. Both arguments are ignored because the program
    // has one fixed synopsis, whatever name it was started under.
    std::string make_usage(const CLI::App *, std::string) const override
    {
        return std::string(kSynopsis);
    }
    // The value's name alone: which options exclude which is the synopsis's to say.
    std::string make_option_opts(const CLI::Option *option) const override
    {
        // Text sets this value name on its options. A flag has none, so the help prints nothing
        // after its name.
        const std::string &text = option->get_option_text();
        return text.empty() ? std::string() : " " + text;
    }
};

// An option that takes a text. Each is read as a list, so that an option given twice or without
// its value is told in this program's words rather than the parser's.
class Text
{
public:
    // add_option binds to m_texts by reference, so a Text has to stay at its address until parsing
    // and reading are over. m_texts is declared before m_option and is therefore constructed
    // before it is bound.
    Text(CLI::App &app, const std::string &names, const std::string &help, std::string valueName)
        : m_option(app.add_option(names, m_texts, help))
    {
        // The three settings work together: a minimum of 0 lets an option without its value
        // through the parser, no extra arguments stops one option from swallowing several words,
        // and TakeAll keeps repeats instead of refusing them. value() then sees each of these
        // cases and words the message itself.
        m_option->option_text(std::move(valueName))
                ->expected(0, 1)
                ->allow_extra_args(false)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }

    // Lets parseOptions attach a name check and exclusions after construction.
    CLI::Option *option() const { return m_option; }

    // Meaningful only after the parse. Nothing is returned for an option that was not given, and a
    // repeated or valueless one is a usage error, so a text that does come back is not empty.
    std::optional<std::string> value() const
    {
        // For an option with a short and a long form CLI11 gives the long one, so a repeated -f is
        // reported as --frequency.
        const std::string name = m_option->get_name();
        if (m_option->count() > 1)
            usageError(name + " is given " + std::to_string(m_option->count())
                       + " times; give it once");
        // This has to come before the test for an empty text: an option that was not given leaves
        // m_texts empty too, and would otherwise be told that it needs a value.
        if (m_option->count() == 0)
            return std::nullopt;
        // The parser stores an empty text for a value that is missing.
        if (m_texts.empty() || m_texts.front().empty())
            usageError(name + " needs a value: " + m_option->get_option_text());
        return m_texts.front();
    }

private:
    // Filled by the parser during the parse, with one entry for each time the option is given.
    std::vector<std::string> m_texts;
    // Owned by the CLI::App, not by this object; it is valid as long as the app is.
    CLI::Option *m_option;
};

// A check that the value is one of the names; the parser puts the option's name in front.
CLI::Validator oneOf(const std::vector<std::string> &names)
{
    // CLI11 takes an empty string from a validator as acceptance and any other as the error text.
    // The names are captured by copy, since the validator is stored in the option and outlives the
    // argument.
    return CLI::Validator(
            [names](std::string &value) {
                // A missing value is told by the option itself.
                if (value.empty() || std::find(names.begin(), names.end(), value) != names.end())
                    return std::string();
                // The comparison is exact, so CSV is refused where csv is a choice.
                return rf::quoted(value) + " is not " + listed(names, " or ");
            },
            "");
}

// The number of single-character edits from one text to the other.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    // Levenshtein distance kept in a single row: after round i, row[j] is the number of edits from
    // the first i characters of a to the first j of b. For a = "ab" and b = "b" the row starts as
    // 0 1, becomes 1 1 after 'a' and 2 1 after 'b', so the result is 1.
    std::vector<std::size_t> row(b.size() + 1);
    // Before any character of a is used, reaching the first j characters of b takes j insertions.
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // The value up and to the left, which the next line would otherwise overwrite.
        std::size_t diagonal = row[0];
        // Reaching an empty text from the first i characters of a takes i deletions.
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Kept because the next line overwrites it, and the following column needs it as its
            // diagonal.
            const std::size_t above = row[j];
            // The cheapest of three edits: delete a character of a, insert one of b, or replace
            // one by the other. The comparison adds 0 for equal characters and 1 for different
            // ones.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    // The row has one element more than b has characters, so it is never empty; for an empty b
    // this is the length of a.
    return row.back();
}

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes beyond ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(std::tolower(c));
    });
    return lower;
}

// " (did you mean --format?)" for a near miss of an option's long name.
std::string suggestion(const CLI::App &app, std::string_view word)
{
    // The most edits at which a name is still offered; beyond that a guess would be more confusing
    // than none.
    constexpr std::size_t kNearMiss = 2;
    // A value joined with '=' would count as edits, so it is cut off: "--Formt=csv" is compared as
    // "--formt", one edit from "--format". Without '=' the whole word is used.
    const std::string typed = lowerCase(word.substr(0, word.find('=')));
    std::string best;
    // Starting one above the limit makes the strict comparison below do two jobs: it turns away
    // distances over 2, and on a tie it keeps the option met first.
    std::size_t bestDistance = kNearMiss + 1;
    for (const CLI::Option *option : app.get_options()) {
        for (const std::string &name : option->get_lnames()) {
            // CLI11 gives long names without their dashes, so they are put back to match what was
            // typed.
            const std::size_t distance = editDistance(typed, "--" + name);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = "--" + name;
            }
        }
    }
    return best.empty() ? std::string() : " (did you mean " + best + "?)";
}

// What is left over after every option took its value.
[[noreturn]] void extraArgument(const CLI::App &app, const std::string &word)
{
    // A lone "-" is not taken for an option and gets the second message. usageError does not
    // return, so that message is reached only by words that do not look like an option.
    if (word.size() > 1 && word.front() == '-')
        usageError(rf::quoted(word) + " is no option of orlenza-cli" + suggestion(app, word));
    usageError(rf::quoted(word)
               + " is neither an option nor the value of one; each value follows its option, as in "
               + option::kFrequency + " 2450");
}

std::string wallHelp()
{
    std::string text = "Wall of the can in mm, for " + option::kCan + " and " + option::kFind
                       + " (default ";
    // The figure is taken from the calculation's own constant, so the help follows a change of the
    // default.
    calc::text::appendShortest(text, calc::kDefaultWall, ".");
    return text + ")";
}

// The options that take a text, in the order of the help; the choices, where the value is
// one of some names.
struct TextOption
{
    // A pointer to a field of Options: parseOptions stores the value through it and also uses it
    // to find the parser's option for that field.
    std::optional<std::string> Options::*member;
    std::string names;
    std::string help;
    std::string value;
    std::vector<std::string> choices;
};

// Built at run time because several help texts contain defaults and names taken from the
// calculation and simulation headers, which keeps the help and the accepted names in step with
// them.
std::vector<TextOption> textOptionTable()
{
    std::vector<std::string> constantSets;
    constantSets.reserve(calc::kConstantSets.size());
    for (const calc::ConstantSet &set : calc::kConstantSets)
        constantSets.emplace_back(set.name);
    std::vector<std::string> qualities;
    std::vector<std::string> qualityHelp;
    // Two parallel lists: the bare names are what the parser accepts, while the help marks one of
    // them as the default.
    for (const sim::QualityName &quality : sim::kQualities) {
        qualities.emplace_back(quality.name);
        qualityHelp.push_back(qualities.back()
                              + (quality.quality == sim::kDefaultQuality ? " (default)" : ""));
    }
    std::string defaults;
    calc::text::appendShortest(defaults, sim::kDefaultWire, ".");
    const std::string wireDefault = defaults;
    // appendShortest adds to what is there, so the shared buffer is emptied before its second use;
    // the wire's figure was copied out first.
    defaults.clear();
    // The margin is stored as a fraction and shown in per cent: 0.5 would read as 50.
    calc::text::appendShortest(defaults, sim::kRangeMargin * 100.0, ".");
    const std::string rangeMargin = defaults;

    // The first constant set is described as the default, so the order of calc::kConstantSets
    // matters to this help. Only rows with a non-empty last field get a name check: constants,
    // format, units and quality.
    return {
            {&Options::frequency, "-f," + option::kFrequency, "Frequency in MHz", "MHZ", {}},
            {&Options::channel,
             std::string(option::kChannel),
             "Wi-Fi channel: " + channelList(),
             "N",
             {}},
            {&Options::band,
             std::string(option::kBand),
             "A named band (see " + option::kBands
                     + "): dimensions at its centre, the mode check at both edges",
             "NAME",
             {}},
            {&Options::diameter, "-d," + option::kDiameter, "Inside diameter of the can", "D", {}},
            {&Options::can,
             std::string(option::kCan),
             "US can code, e.g. 401 (4 1/16 in outside)",
             "CODE",
             {}},
            {&Options::wall, std::string(option::kWall), wallHelp(), "MM", {}},
            {&Options::constants,
             std::string(option::kConstants),
             constantSets.front() + " (the window's, default) or "
                     + listed(std::span(constantSets).subspan(1), " or "),
             CLI::detail::join(constantSets, "|"),
             constantSets},
            {&Options::sweep,
             std::string(option::kSweep),
             "frequency=A:B:S or diameter=A:B:S, from A to B in steps of S",
             "AXIS=A:B:S",
             {}},
            {&Options::format,
             std::string(option::kFormat),
             "table (default), csv, json, or s1p (a simulation's S11 as Touchstone)",
             "table|csv|json|s1p",
             {"table", "csv", "json", "s1p"}},
            {&Options::units,
             std::string(option::kUnits),
             "Lengths of the table in mm (default) or in inches",
             "mm|in",
             {"mm", "in"}},
            {&Options::length,
             std::string(option::kLength),
             "The can's length in mm (default: the minimum)",
             "MM",
             {}},
            {&Options::probeLength,
             std::string(option::kProbeLength),
             "The probe's length in mm (default: a quarter wavelength)",
             "MM",
             {}},
            {&Options::probeDistance,
             std::string(option::kProbeDistance),
             "The probe's distance from the closed end in mm (default: a quarter guide "
             "wavelength)",
             "MM",
             {}},
            {&Options::wire,
             std::string(option::kWire),
             "The probe wire's diameter in mm (default " + wireDefault + ")",
             "MM",
             {}},
            {&Options::range,
             std::string(option::kRange),
             "The S11 results from A to B MHz (default: the band, and " + rangeMargin
                     + " % either side of the frequency)",
             "A:B",
             {}},
            {&Options::quality,
             std::string(option::kQuality),
             "The simulation's mesh: " + listed(qualityHelp, " or "),
             CLI::detail::join(qualities, "|"),
             qualities},
            {&Options::plot,
             std::string(option::kPlot),
             "Write S11 and the pattern as SVG",
             "FILE.svg",
             {}},
            {&Options::keep,
             std::string(option::kKeep),
             "Keep the model and the engine's output in the folder, a new or an empty one",
             "DIR",
             {}},
            {&Options::maxCells,
             std::string(option::kMaxCells),
             "The most cells a simulation's mesh may have (default: as many as the free memory "
             "holds)",
             "N",
             {}},
            {&Options::dish,
             std::string(option::kDish),
             "A prime-focus dish: the rim's diameter in mm, with --f-over-d, --focal or --depth",
             "MM",
             {}},
            {&Options::offsetDish,
             std::string(option::kOffsetDish),
             "An offset dish: the rim's width and height in mm, with --depth or --focal",
             "WxH",
             {}},
            {&Options::fOverD, std::string(option::kFOverD), "The prime-focus dish's f/D", "X", {}},
            {&Options::focal, std::string(option::kFocal), "The dish's focal length in mm", "MM", {}},
            {&Options::depth,
             std::string(option::kDepth),
             "The dish's depth in mm: at the centre, or for an offset dish square to a "
             "straightedge laid along its height",
             "MM",
             {}},
            {&Options::pattern,
             std::string(option::kPattern),
             "Analyse the feed pattern in the CSV file at --frequency, without a simulation",
             "FILE.csv",
             {}},
            {&Options::patternOut,
             std::string(option::kPatternOut),
             "Write the simulated pattern as CSV, for --pattern",
             "FILE.csv",
             {}},
            {&Options::touchstone,
             std::string(option::kTouchstone),
             "Write the simulation's S11 as a Touchstone 1.1 file",
             "FILE.s1p",
             {}},
            {&Options::measured,
             std::string(option::kMeasured),
             "S11 as measured, beside the simulation's: Touchstone 1.x or an analyser's CSV",
             "FILE",
             {}},
    };
}

// Every option the parser knows has its tasks, and every option of the table is the parser's.
void requireTasksOfEveryOption(CLI::App &app)
{
    // get_option throws for a name it does not know, so the call itself is the check and its
    // result is not needed.
    for (const OptionTasks &row : kOptionTasks)
        app.get_option(std::string(row.name));
    for (const CLI::Option *option : app.get_options()) {
        const std::string name = option->get_name();
        // These two end the run while parsing, before a task matters, and have no row in the
        // table.
        if (name == "--help" || name == "--version")
            continue;
        if (std::none_of(kOptionTasks.begin(), kOptionTasks.end(), [&](const OptionTasks &row) {
                return std::string_view(row.name) == name;
            }))
            throw std::logic_error(name + " has no tasks");
    }
}

// Two options that name tasks exclude each other where no task of the two takes both: the
// parser says so, "--simulate excludes --tune: give one of them".
void excludeTasksNamedTogether(CLI::App &app)
{
    for (std::size_t i = 0; i < kOptionTasks.size(); ++i) {
        const OptionTasks &a = kOptionTasks[i];
        // The test of a.names sits in the loop condition, so a row that names no task skips the
        // inner loop altogether. Starting at i + 1 visits each pair once.
        for (std::size_t j = i + 1; j < kOptionTasks.size() && a.names; ++j) {
            const OptionTasks &b = kOptionTasks[j];
            if (!b.names)
                continue;
            // Two options may stand together if both accept the task that one of them names.
            // --simulate and --trim both accept Trim, so they pass; --simulate does not accept
            // Tune and --tune does not accept Simulate, so those two exclude each other.
            const bool together = (a.tasks.has(*a.names) && b.tasks.has(*a.names))
                                  || (a.tasks.has(*b.names) && b.tasks.has(*b.names));
            if (!together)
                app.get_option(std::string(a.name))->excludes(app.get_option(std::string(b.name)));
        }
    }
}

// Whether the command line is to be carried out: not after --help or --version, which write
// their text to out; what the parser refuses is a usage error.
bool parsed(CLI::App &app, int argc, const char *const *argv, std::FILE *out)
{
    // The order of the handlers matters: the specific exceptions all derive from ParseError, so
    // that one has to come last or it would turn even --help into a usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        writeAll(out, app.help());
        return false;
    } catch (const CLI::CallForVersion &) {
        writeAll(out, app.version() + "\n");
        return false;
    } catch (const CLI::ValidationError &error) {
        // The message already begins with the option's name, so it is passed on as it is.
        usageError(error.what());
    } catch (const CLI::ExcludesError &error) {
        usageError(std::string(error.what()) + ": give one of them");
    } catch (const CLI::ParseError &error) {
        usageError("the command line cannot be read: " + std::string(error.what()));
    }
    return true;
}

} // namespace

bool OptionTasks::given(const Options &options) const
{
    // get_if gives a pointer to the stored member pointer, hence the two stars: one reads the
    // member pointer, the other belongs to the .* operator that applies it to options.
    if (const auto *text = std::get_if<std::optional<std::string> Options::*>(&member))
        return (options.**text).has_value();
    return options.*std::get<bool Options::*>(member);
}

namespace {

// Every task but ListBands. The wall has this set too, although the can code does not go with
// Find, because a search over the cans also takes a wall.
constexpr Tasks kFeedTasks
        = {Task::Calculate, Task::Find, Task::Simulate, Task::Tune, Task::Trim, Task::Pattern};
constexpr Tasks kCanTasks = {Task::Calculate, Task::Simulate, Task::Tune, Task::Trim, Task::Pattern};
// Tune is left out, so the dish options do not go with it.
constexpr Tasks kDishTasks = {Task::Simulate, Task::Trim, Task::Pattern};

} // namespace

// A row without a fourth value names no task. The size is part of the type declared in the header;
// since OptionName has no default constructor, a missing row fails to compile just as a surplus
// one does. A new option needs a row here as well as its entry in the parser.
const std::array<OptionTasks, 35> kOptionTasks = {{
        {option::kFrequency, &Options::frequency, kFeedTasks},
        {option::kChannel, &Options::channel, kFeedTasks},
        {option::kBand, &Options::band, kFeedTasks},
        {option::kDiameter, &Options::diameter, kCanTasks},
        {option::kCan, &Options::can, kCanTasks},
        {option::kWall, &Options::wall, kFeedTasks},
        {option::kConstants,
         &Options::constants,
         {Task::Calculate, Task::Find, Task::Simulate, Task::Tune, Task::Trim}},
        {option::kSweep, &Options::sweep, {Task::Calculate}},
        {option::kFormat, &Options::format, Tasks::every()},
        {option::kUnits, &Options::units, {Task::Calculate, Task::Find}},
        {option::kLength, &Options::length, kSimulations},
        {option::kProbeLength, &Options::probeLength, kSimulations},
        {option::kProbeDistance, &Options::probeDistance, kSimulations},
        {option::kWire, &Options::wire, kSimulations},
        {option::kRange, &Options::range, kSimulations},
        {option::kQuality, &Options::quality, kSimulations},
        {option::kPlot, &Options::plot, kSimulations},
        {option::kKeep, &Options::keep, kSimulations},
        {option::kMaxCells, &Options::maxCells, kSimulations},
        {option::kDish, &Options::dish, kDishTasks},
        {option::kOffsetDish, &Options::offsetDish, kDishTasks},
        {option::kFOverD, &Options::fOverD, kDishTasks},
        {option::kFocal, &Options::focal, kDishTasks},
        {option::kDepth, &Options::depth, kDishTasks},
        {option::kPattern, &Options::pattern, {Task::Pattern}, Task::Pattern},
        // The simulated pattern, of the probe as given.
        {option::kPatternOut, &Options::patternOut, {Task::Simulate, Task::Trim}},
        {option::kTouchstone, &Options::touchstone, kSimulations},
        {option::kMeasured, &Options::measured, kSimulations},
        {option::kAnyDiameter,
         &Options::anyDiameter,
         {Task::Calculate, Task::Simulate, Task::Tune, Task::Trim}},
        {option::kFind, &Options::find, {Task::Find}, Task::Find},
        {option::kBands, &Options::bands, {Task::ListBands}, Task::ListBands},
        {option::kSimulate, &Options::simulate, {Task::Simulate, Task::Trim}, Task::Simulate},
        {option::kTune, &Options::tune, {Task::Tune}, Task::Tune},
        {option::kDishCurve, &Options::dishCurve, kDishTasks},
        {option::kTrim, &Options::trim, {Task::Trim}, Task::Trim},
}};

// Picks the first given option whose task is accepted by every other given option that names one.
// For --simulate --trim, Simulate is tried first and fails because --trim does not take it; then
// Trim is tried, which both take. Options that name no task, such as --sweep, have no influence on
// the choice.
Task taskOf(const Options &options)
{
    for (const OptionTasks &candidate : kOptionTasks) {
        if (!candidate.names || !candidate.given(options))
            continue;
        if (std::all_of(kOptionTasks.begin(), kOptionTasks.end(), [&](const OptionTasks &row) {
                return !row.names || !row.given(options) || row.tasks.has(*candidate.names);
            }))
            return *candidate.names;
    }
    return Task::Calculate;
}

std::string taskName(Task task)
{
    // An empty optional never equals a task, so rows that name none are passed over. No row names
    // Calculate, which is why it gets the words at the end.
    for (const OptionTasks &row : kOptionTasks)
        if (row.names == task)
            return std::string(row.name);
    return "a calculation";
}

// One body: the parser keeps pointers to the options' storage, and the help lists them in the
// order they are added.
std::optional<Options> parseOptions(int argc, const char *const *argv, std::FILE *out)
{
    CLI::App app("orlenza-cli: a can antenna feed, its modes, bands and cans", "orlenza-cli");
    app.formatter(std::make_shared<Formatter>());
    app.footer(footer());
    // The two literals are joined by the compiler, so ORLENZA_VERSION has to be defined as a
    // quoted string.
    app.set_version_flag("--version", "orlenza-cli " ORLENZA_VERSION, "Print the version and exit");
    app.set_help_flag("-h,--help", "Print this help and exit");
    // Unknown words are collected rather than refused by the parser, which lets extraArgument word
    // the message and suggest a near name.
    app.allow_extras();

    const std::vector<TextOption> textOptions = textOptionTable();
    // A deque leaves its elements in place when one is added at the end; a vector would move them
    // as it grows and break those pointers. Element i belongs to row i of textOptions, which the
    // lookup and the copying below rely on.
    std::deque<Text> texts; // the parser keeps pointers to their storage
    for (const TextOption &option : textOptions) {
        texts.emplace_back(app, option.names, option.help, option.value);
        if (!option.choices.empty())
            texts.back().option()->check(oneOf(option.choices));
    }
    const auto text = [&](std::optional<std::string> Options::*member) {
        for (std::size_t i = 0; i < textOptions.size(); ++i) {
            if (textOptions[i].member == member)
                return texts[i].option();
        }
        // The cast gives both returns the same type. The calls below use the result at once, so
        // they must name a field that has a row in textOptionTable.
        return static_cast<CLI::Option *>(nullptr);
    };

    // The flags write straight into this object during the parse, while the text fields stay empty
    // until the loop at the end.
    Options options;
    app.add_flag(std::string(option::kAnyDiameter),
                 options.anyDiameter,
                 "Keep a diameter outside " + diameterRange("."));
    app.add_flag(std::string(option::kFind),
                 options.find,
                 "The diameters and standard cans that are single-mode over the band or at the "
                 "frequency");
    app.add_flag(std::string(option::kBands), options.bands, "List the named bands");
    app.add_flag(std::string(option::kSimulate),
                 options.simulate,
                 "Simulate the feed with openEMS: S11, impedance and pattern");
    app.add_flag(std::string(option::kTune),
                 options.tune,
                 "The probe length and distance of best match, by simulation");
    app.add_flag(std::string(option::kDishCurve),
                 options.dishCurve,
                 "With --format csv: the dish's efficiency against f/D, not S11");
    app.add_flag(std::string(option::kTrim),
                 options.trim,
                 "With --measured: how much to cut the probe to move the measured best match onto "
                 "the frequency");

    // Each of these gives the same figure as the others.
    text(&Options::frequency)->excludes(text(&Options::channel), text(&Options::band));
    // An exclusion in CLI11 holds in both directions, so each pair is stated once: this is the
    // last of the three pairs among frequency, channel and band.
    text(&Options::channel)->excludes(text(&Options::band));
    text(&Options::diameter)->excludes(text(&Options::can));
    text(&Options::fOverD)->excludes(text(&Options::focal), text(&Options::depth));
    text(&Options::focal)->excludes(text(&Options::depth));
    // Both calls look options up by name, so they have to follow the last option added and come
    // before the parse.
    requireTasksOfEveryOption(app);
    excludeTasksNamedTogether(app);

    if (!parsed(app, argc, argv, out))
        return std::nullopt;
    // Leftovers are told before missing or repeated values, and only the first one: "--formt csv"
    // leaves two words, and the misspelt option is the one that explains both.
    if (const std::vector<std::string> extras = app.remaining(); !extras.empty())
        extraArgument(app, extras.front());
    // value() can still end in a usage error here, for an option given twice or without its value;
    // the first such option in table order is the one reported.
    for (std::size_t i = 0; i < textOptions.size(); ++i)
        options.*textOptions[i].member = texts[i].value();
    return options;
}

} // namespace cli
