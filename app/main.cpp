#include "form1.h"
#include "look.h"
#include "window_system.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <utility>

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

// Qt ends a program that finds no window system it can use with an abort and a hint to reinstall
// it. Its messages are held back while the application object is made; if that fails, one line
// says what to do instead, and the program exits as a failed start.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;

[[noreturn]] void failWithoutWindowSystem()
{
    std::fprintf(stderr, "%s\n", orlenza::missingWindowSystemHint());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg)
        failWithoutWindowSystem();
    heldMessages.append({type, QByteArray(context.category), text});
}

void replayHeldMessages()
{
    for (const HeldMessage &message : std::as_const(heldMessages)) {
        const QMessageLogContext context(nullptr,
                                         0,
                                         nullptr,
                                         message.category.isNull() ? nullptr
                                                                   : message.category.constData());
        previousHandler(message.type, context, message.text);
    }
    heldMessages.clear();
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
    previousHandler = qInstallMessageHandler(holdMessage);
    QApplication app(qtArgc, argv);
    qInstallMessageHandler(previousHandler);
    replayHeldMessages();

    QGuiApplication::setDesktopFileName(QStringLiteral("orlenza"));
    orlenza::installLook();
    orlenza::Form1 form1;
    form1.show();
    return orlenza::afterEventLoop(QApplication::exec());
}
