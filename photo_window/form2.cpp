#include "form2.h"

#include "look.h"
#include "window_state.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace orlenza {

namespace {

// The design, in twips.
constexpr int clientWidth = 4320;
constexpr int clientHeight = 5265;
constexpr QRect image1Rect = twipsRect(0, -30, 4320, 5280);

constexpr Qt::WindowFlags frameFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                       | Qt::WindowCloseButtonHint;

// The extras of the X11 window manager protocols that Qt does not cover for a tool window.
namespace x11 {

xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atom(xcb_connection_t *c, std::string_view name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
    if (!reply)
        return XCB_ATOM_NONE;
    return reply->atom;
}

// Adds _NET_WM_STATE_SKIP_TASKBAR to a window that is not mapped yet, keeping whatever other
// states are there; the window manager reads the property when it takes the window on. Qt's
// own update of the property before mapping merges with the existing atoms, so this survives.
void addSkipTaskbar(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024),
                                   nullptr));
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
        if (std::find(atoms, atoms + count, skipTaskbar) != atoms + count)
            return;
    }
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1, &skipTaskbar);
}

// Takes the window out of the program's window group (WM_HINTS). Some window managers (openbox
// among them) take a utility window of a group as owned by the whole group, and so keep it above
// the main window, even without WM_TRANSIENT_FOR.
void leaveWindowGroup(xcb_connection_t *c, xcb_window_t window)
{
    constexpr std::size_t fieldCount = 9; // flags, input, initial state, ..., window group
    constexpr std::size_t groupField = 8;
    constexpr uint32_t windowGroupFlag = 1U << 6;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, fieldCount),
            nullptr));
    std::array<uint32_t, fieldCount> hints{};
    if (!reply || reply->format != 32
        || xcb_get_property_value_length(reply.get()) != int(sizeof(hints)))
        return;
    std::memcpy(hints.data(), xcb_get_property_value(reply.get()), sizeof(hints));
    if (!(hints[0] & windowGroupFlag))
        return;
    hints[0] &= ~windowGroupFlag;
    hints[groupField] = XCB_WINDOW_NONE;
    xcb_change_property(c,
                        XCB_PROP_MODE_REPLACE,
                        window,
                        XCB_ATOM_WM_HINTS,
                        XCB_ATOM_WM_HINTS,
                        32,
                        fieldCount,
                        hints.data());
}

// Qt makes a tool window without a parent transient for its client leader, which by the window
// manager conventions means owned by every window of the program. This window has no owner.
void removeTransientFor(xcb_connection_t *c, xcb_window_t window)
{
    xcb_delete_property(c, window, XCB_ATOM_WM_TRANSIENT_FOR);
}

} // namespace x11

} // namespace

Form2::Form2(const QLabel &titleSource)
    : QWidget(nullptr, frameFlags)
    , Image1(new QLabel(this))
{
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(twips(clientWidth), twips(clientHeight));
    // Minimised, it would be lost, having no task-bar button to come back by.
    keepNormalState(*this);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(image1Rect);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Decoded here rather than at start-up: most runs never open this window.
    Image1->setPixmap(bundledPicture(QStringLiteral(":/orlenza/photo.jpg")));

    // Load step: the title comes from the main window's label, never from the design. The
    // picture's accessible name follows it (changeEvent).
    setWindowTitle(titleSource.text());

    // Centred on the screen of the main window. The frame does not exist yet, so the main
    // window's frame, drawn by the same window manager, stands in for this one's.
    const QWidget &mainWindow = *titleSource.window();
    const QMargins frame(mainWindow.geometry().left() - mainWindow.frameGeometry().left(),
                         mainWindow.geometry().top() - mainWindow.frameGeometry().top(),
                         mainWindow.frameGeometry().right() - mainWindow.geometry().right(),
                         mainWindow.frameGeometry().bottom() - mainWindow.geometry().bottom());
    const QRect outer = QStyle::alignedRect(Qt::LeftToRight,
                                            Qt::AlignCenter,
                                            size().grownBy(frame),
                                            mainWindow.screen()->availableGeometry());
    setGeometry(outer.marginsRemoved(frame));
}

void Form2::setVisible(bool visible)
{
    const bool mapping = visible && !isVisible();
    QWidget::setVisible(visible);
    // Qt writes the owner while it maps the window, so it can only be taken back afterwards; the
    // window manager follows the change of the property.
    if (mapping && isVisible()) {
        if (xcb_connection_t *c = x11::connection()) {
            x11::removeTransientFor(c, static_cast<xcb_window_t>(winId()));
            xcb_flush(c);
        }
    }
}

void Form2::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        // Screen readers name the picture after the window, in the language of the moment.
        Image1->setAccessibleName(windowTitle());
        break;
    default:
        break;
    }
}

void Form2::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

void Form2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Sent after the native window exists and before it is mapped, which is when the window
    // manager reads these hints. Qt marks a tool window as a utility window but leaves it on the
    // task bar of desktops that list utility windows. A spontaneous show event comes from an
    // already mapped window.
    if (!event->spontaneous()) {
        if (xcb_connection_t *c = x11::connection()) {
            const auto window = static_cast<xcb_window_t>(winId());
            x11::addSkipTaskbar(c, window);
            x11::leaveWindowGroup(c, window);
            xcb_flush(c);
        }
    }
}

} // namespace orlenza
