#include "form1.h"
#include "held_messages.h"
#include "look.h"
#include "window_system.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

enum class Request { Run, Help, Version };

// The program takes no options. Only the two questions every Unix program answers are answered;
// anything else on the command line is ignored.
Request requestOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    parser.parse(arguments); // unknown options are no error here
    if (parser.isSet(help))
        return Request::Help;
    if (parser.isSet(version))
        return Request::Version;
    return Request::Run;
}

} // namespace

int main(int argc, char *argv[])
{
    switch (requestOf(argc, argv)) {
    case Request::Help:
        std::puts("usage: orlenza   (no options; orlenza-cli computes on the command line; "
                  "see man orlenza)");
        return EXIT_SUCCESS;
    case Request::Version:
        std::puts("orlenza " ORLENZA_VERSION);
        return EXIT_SUCCESS;
    case Request::Run:
        break;
    }

    // Qt's own options (-stylesheet, -title, -platform, ...) would change the look, read files or
    // start a program without a window, so the toolkit sees only the program's name. The platform
    // stays selectable through Qt's environment variables.
    int qtArgc = 1;
    orlenza::HeldToolkitMessages held;
    QApplication app(qtArgc, argv);
    held.release();

    QGuiApplication::setDesktopFileName(QStringLiteral("orlenza"));
    orlenza::installLook();
    orlenza::Form1 form1;
    form1.show();
    return orlenza::afterEventLoop(QApplication::exec());
}
