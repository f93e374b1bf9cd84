/*
 * Queues what Qt logs from construction until release(), then replays it in order through the
 * handler that was installed before. A Qt message handler is a plain function, so the queue and
 * the earlier handler are globals, which allows one active holder at a time.
 */
#include "held_messages.h"
#include "window_system.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace orlenza {
namespace {

struct HeldMessage
{
    QtMsgType type;
    // Copied, since the context's pointer need not outlive the handler call; a null category stays
    // null.
    QByteArray category;
    QString text;
};
QList<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;

[[noreturn]] void failWithoutWindowSystem()
{
    std::fprintf(stderr, "%s\n", missingWindowSystemHint());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt aborts when a handler returns from a fatal message, so this branch must not return.
    if (type == QtFatalMsg)
        failWithoutWindowSystem();
    heldMessages.append({type, QByteArray(context.category), text});
}

} // namespace

HeldToolkitMessages::HeldToolkitMessages()
{
    previousHandler = qInstallMessageHandler(holdMessage);
}

HeldToolkitMessages::~HeldToolkitMessages()
{
    release();
}

void HeldToolkitMessages::release()
{
    if (!m_held)
        return;
    m_held = false;
    // Restored before the replay, so that a message logged meanwhile doesn't grow the list being
    // walked.
    qInstallMessageHandler(previousHandler);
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

} // namespace orlenza
