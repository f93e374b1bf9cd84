/*
 * Opens the feed window with start values and a language taken from the command line. The
 * arguments are read in full before the QApplication exists, so help, version and usage errors end
 * the program without starting the toolkit. Otherwise the values go to the window, and the event
 * loop's result passes through afterEventLoop() to become the exit code.
 */
#include "feed_window.h"
#include "held_messages.h"
#include "look.h"
#include "window_system.h"

#include "waveguide.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

namespace {

// A usage error, as the command line's.
constexpr int kUsageError = 64;

// Goes to stdout for --help, and to stderr after the message of a usage error.
constexpr const char *kUsage
        = "usage: orlenza-feed [-f MHZ] [-d MM] [--language it|en] [--last-good] [--help] "
          "[--version]\n"
          "  -f MHZ           the frequency, with '.' as the decimal separator\n"
          "  -d MM            the can's inside diameter, with '.' as the decimal separator\n"
          "  --language it|en the language to open in (else the locale's: Italian or English)\n"
          "  --last-good      the values are the main window's last that calculated\n";

struct Arguments
{
    orlenza::feed::StartValues start;
    // Empty when --language is absent, which leaves the choice to the locale in main().
    std::optional<orlenza::feed::Language> language;
    bool help = false;
    bool version = false;
};

// Ends the process with kUsageError. Because it doesn't return, plainNumber() can finish on a call
// to it without a value, and argumentsOf() goes on only with accepted input.
[[noreturn]] void usageError(const QString &message)
{
    std::fprintf(stderr, "orlenza-feed: %s\n%s", message.toLocal8Bit().constData(), kUsage);
    std::exit(kUsageError);
}

// A number as the main window passes it: '.' always, never the locale's separator.
double plainNumber(const QString &option, const QString &text)
{
    const auto value = calc::ParseNumber(text.toStdString(), calc::RegionalSettings{"."});
    // get_if gives null when the parse yielded something other than a number. The comparison then
    // turns away zero, negative values and NaN.
    if (const double *number = std::get_if<double>(&value); number != nullptr && *number > 0.0)
        return *number;
    usageError(QStringLiteral("%1: '%2' is not a positive number with '.' as the decimal separator")
                       .arg(option, text));
}

Arguments argumentsOf(int argc, char *argv[])
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    // A single dash then introduces a whole name: -last-good is read as --last-good, not as a run
    // of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption frequency(QStringLiteral("f"), {}, QStringLiteral("MHZ"));
    const QCommandLineOption diameter(QStringLiteral("d"), {}, QStringLiteral("MM"));
    const QCommandLineOption language(QStringLiteral("language"), {}, QStringLiteral("it|en"));
    const QCommandLineOption lastGood(QStringLiteral("last-good"));
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({frequency, diameter, language, lastGood, help, version});
    // parse() only reports an error, where process() would end the program itself, so a bad option
    // leaves through usageError() with its exit code and the usage text.
    if (!parser.parse(list))
        usageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        usageError(QStringLiteral("'%1' is no option").arg(parser.positionalArguments().first()));
    Arguments arguments;
    arguments.help = parser.isSet(help);
    arguments.version = parser.isSet(version);
    // Values are checked even when help or version is asked for, so "--help -f 0" ends as a usage
    // error.
    if (parser.isSet(frequency))
        arguments.start.frequency = plainNumber(QStringLiteral("-f"), parser.value(frequency));
    if (parser.isSet(diameter))
        arguments.start.diameter = plainNumber(QStringLiteral("-d"), parser.value(diameter));
    arguments.start.lastGood = parser.isSet(lastGood);
    if (parser.isSet(language)) {
        const QString value = parser.value(language);
        // The match is exact: "IT" or "it_IT" is refused.
        if (value == QLatin1String("it"))
            arguments.language = orlenza::feed::Language::Italian;
        else if (value == QLatin1String("en"))
            arguments.language = orlenza::feed::Language::English;
        else
            usageError(QStringLiteral("--language: '%1' is neither it nor en").arg(value));
    }
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    const Arguments arguments = argumentsOf(argc, argv);
    if (arguments.help) {
        std::fputs(kUsage, stdout);
        return EXIT_SUCCESS;
    }
    if (arguments.version) {
        std::puts("orlenza-feed " ORLENZA_VERSION);
        return EXIT_SUCCESS;
    }

    // Qt's own options would change the look or read files: the toolkit sees only the name.
    int qtArgc = 1;
    // Created before the QApplication and released right after it, so that it spans the toolkit's
    // start-up.
    orlenza::HeldToolkitMessages held;
    // QApplication keeps a reference to qtArgc, which must therefore outlive it, as a local of
    // main() declared earlier does.
    QApplication app(qtArgc, argv);
    held.release();
    QGuiApplication::setDesktopFileName(QStringLiteral("orlenza-feed"));
    orlenza::installLook();
    const orlenza::feed::Language language = arguments.language.value_or(
            QLocale::system().language() == QLocale::Italian ? orlenza::feed::Language::Italian
                                                             : orlenza::feed::Language::English);
    // Declared after the QApplication, so it is destroyed first; a widget must not outlive the
    // application object.
    orlenza::feed::FeedWindow window(arguments.start, language);
    window.show();
    return orlenza::afterEventLoop(QApplication::exec());
}
