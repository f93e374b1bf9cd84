#include "options.h"

#include "failure.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {
namespace {

constexpr std::string_view kSynopsis = R"(Usage:
  orlenza-cli [--frequency MHZ | --channel N | --band NAME] [--diameter D | --can CODE [--wall MM]]
              [--constants classic|exact] [--any-diameter]
              [--sweep frequency=A:B:S | --sweep diameter=A:B:S] [--format table|csv|json]
  orlenza-cli --find --band NAME [--format ...]     which diameters and cans suit a band
  orlenza-cli --bands                               the named bands and their edges
)";

constexpr std::string_view kFooter
        = R"(D is a length in mm (85, 85mm) or in inches (3.35in, 3 3/8in). A number takes '.' as
its decimal separator, or that of the locale. Data goes to standard output, notices to standard
error. Exit status: 0 success, 64 usage error, 65 bad data (not a number, no such channel, at
or below the TE11 cut-off). See orlenza-cli(1).)";

// The fixed forms in place of CLI11's one-line usage.
class Formatter : public CLI::Formatter
{
public:
    std::string make_usage(const CLI::App *, std::string) const override
    {
        return std::string(kSynopsis);
    }
    // The value's name alone: which options exclude which is the synopsis's to say.
    std::string make_option_opts(const CLI::Option *option) const override
    {
        const std::string &text = option->get_option_text();
        return text.empty() ? std::string() : " " + text;
    }
};

// An option's text, if it was given.
class Text
{
public:
    CLI::Option *add(CLI::App &app, const std::string &names, const std::string &help)
    {
        m_option = app.add_option(names, m_text, help);
        return m_option;
    }
    std::optional<std::string> value() const
    {
        if (m_option->count() == 0)
            return std::nullopt;
        return m_text;
    }

private:
    CLI::Option *m_option = nullptr;
    std::string m_text;
};

void write(std::string_view text, std::FILE *stream)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

} // namespace

std::optional<Options> parseOptions(int argc, const char *const *argv, std::FILE *out)
{
    CLI::App app("orlenza-cli: a can antenna feed, its modes, bands and cans", "orlenza-cli");
    app.formatter(std::make_shared<Formatter>());
    app.footer(std::string(kFooter));
    app.set_version_flag("--version", "orlenza-cli " ORLENZA_VERSION, "Print the version and exit");
    app.set_help_flag("-h,--help", "Print this help and exit");

    Text frequency, channel, band, diameter, can, wall, constants, sweep, format;
    Options options;
    auto *frequencyOption = frequency.add(app, "-f,--frequency", "Frequency in MHz")
                                    ->option_text("MHZ");
    auto *channelOption = channel.add(app, "--channel", "Wi-Fi channel: 1 to 14, 36 to 165")
                                  ->option_text("N");
    auto *bandOption = band.add(app,
                                "--band",
                                "A named band (see --bands): dimensions at its centre, the mode "
                                "check at both edges")
                               ->option_text("NAME");
    auto *diameterOption = diameter.add(app, "-d,--diameter", "Inside diameter of the can")
                                   ->option_text("D");
    auto *canOption = can.add(app, "--can", "US can code, e.g. 401 (4 1/16 in outside)")
                              ->option_text("CODE");
    auto *wallOption = wall.add(app, "--wall", "Wall of the can in mm (default 0.2)")
                               ->option_text("MM");
    auto *constantsOption = constants
                                    .add(app,
                                         "--constants",
                                         "classic (the window's, default) or exact")
                                    ->option_text("classic|exact");
    auto *anyOption = app.add_flag("--any-diameter",
                                   options.anyDiameter,
                                   "Keep a diameter outside 90 to 110 mm");
    auto *sweepOption = sweep.add(app,
                                  "--sweep",
                                  "frequency=A:B:S or diameter=A:B:S, from A to B in steps of S")
                                ->option_text("AXIS=A:B:S");
    format.add(app, "--format", "table (default), csv or json")->option_text("table|csv|json");
    auto *findOption = app.add_flag("--find",
                                    options.find,
                                    "The diameters and standard cans that are single-mode over "
                                    "the band");
    auto *bandsOption = app.add_flag("--bands", options.bands, "List the named bands");

    frequencyOption->excludes(channelOption, bandOption);
    channelOption->excludes(bandOption);
    diameterOption->excludes(canOption);
    for (CLI::Option *other : {frequencyOption,
                               channelOption,
                               diameterOption,
                               canOption,
                               anyOption,
                               sweepOption,
                               bandsOption})
        findOption->excludes(other);
    for (CLI::Option *other : {frequencyOption,
                               channelOption,
                               bandOption,
                               diameterOption,
                               canOption,
                               wallOption,
                               constantsOption,
                               anyOption,
                               sweepOption})
        bandsOption->excludes(other);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        write(app.help(), out);
        return std::nullopt;
    } catch (const CLI::CallForVersion &) {
        write(app.version() + "\n", out);
        return std::nullopt;
    } catch (const CLI::ParseError &error) {
        usageError(std::string(error.what()));
    }

    options.frequency = frequency.value();
    options.channel = channel.value();
    options.band = band.value();
    options.diameter = diameter.value();
    options.can = can.value();
    options.wall = wall.value();
    options.constants = constants.value();
    options.sweep = sweep.value();
    options.format = format.value();
    return options;
}

} // namespace cli
