#include "feed_launcher.h"

#include "number_text.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <string>

namespace orlenza {

namespace {

QString plainNumber(double value)
{
    std::string text;
    calc::text::appendShortest(text, value, ".");
    return QString::fromStdString(text);
}

} // namespace

QStringList feedArguments(const FeedRequest &request)
{
    QStringList arguments{QStringLiteral("-f"),
                          plainNumber(request.frequency),
                          QStringLiteral("-d"),
                          plainNumber(request.diameter),
                          QStringLiteral("--language"),
                          request.italian ? QStringLiteral("it") : QStringLiteral("en")};
    if (request.lastGood)
        arguments << QStringLiteral("--last-good");
    return arguments;
}

QString FeedLauncher::program() const
{
    // Only beside this program, never from PATH: the feed window of another installation would
    // not be this one's.
    return QStandardPaths::findExecutable(QStringLiteral("orlenza-feed"),
                                          {QCoreApplication::applicationDirPath()});
}

void FeedLauncher::start(const QString &program, const QStringList &arguments) const
{
    // The menu never ends in an error box; a program that would not start is only noted.
    if (!QProcess::startDetached(program, arguments))
        qWarning("%s did not start", qPrintable(program));
}

} // namespace orlenza
