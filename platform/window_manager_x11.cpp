#include "window_manager.h"

#include <QGuiApplication>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>

namespace orlenza::windowManager {

namespace {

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
void removeFromWindowGroup(xcb_connection_t *c, xcb_window_t window)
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

xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window)
{
    const Reply<xcb_get_geometry_reply_t> reply(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Whether the window manager lists the protocol among those it supports (_NET_SUPPORTED).
bool supports(xcb_connection_t *c, xcb_window_t root, xcb_atom_t protocol)
{
    const xcb_atom_t supported = atom(c, "_NET_SUPPORTED");
    const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096),
                                   nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, protocol) != atoms + count;
}

std::optional<QMargins> frameExtents(xcb_connection_t *c, xcb_window_t window, xcb_atom_t extents)
{
    const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
                                   nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32
        || xcb_get_property_value_length(reply.get()) != 4 * int(sizeof(uint32_t)))
        return std::nullopt;
    std::array<uint32_t, 4> sides{}; // left, right, top, bottom
    std::memcpy(sides.data(), xcb_get_property_value(reply.get()), sizeof(sides));
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

} // namespace

void skipTaskbar(QWidget &window)
{
    if (xcb_connection_t *c = connection()) {
        addSkipTaskbar(c, static_cast<xcb_window_t>(window.winId()));
        xcb_flush(c);
    }
}

void leaveWindowGroup(QWidget &window)
{
    if (xcb_connection_t *c = connection()) {
        removeFromWindowGroup(c, static_cast<xcb_window_t>(window.winId()));
        xcb_flush(c);
    }
}

// Qt makes a tool window without a parent transient for its client leader, which by the window
// manager conventions means owned by every window of the program.
void removeOwner(QWidget &window)
{
    if (xcb_connection_t *c = connection()) {
        xcb_delete_property(c, static_cast<xcb_window_t>(window.winId()), XCB_ATOM_WM_TRANSIENT_FOR);
        xcb_flush(c);
    }
}

std::optional<QMargins> frameBeforeMapping(QWidget &window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = rootOf(c, id);
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    if (root == XCB_WINDOW_NONE || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE
        || !supports(c, root, request))
        return std::nullopt;

    // The window manager answers by setting _NET_FRAME_EXTENTS on the window, a moment later.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c,
                   0,
                   root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 200ms;
    do {
        if (const auto frame = frameExtents(c, id, extents))
            return frame;
        std::this_thread::sleep_for(1ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

} // namespace orlenza::windowManager
