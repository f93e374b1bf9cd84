#include "window_manager.h"

#include <QWindow>

// On Windows, Qt gives a tool window the extended style of one, which has no task-bar button,
// and a window without a parent widget no owner; there are no window groups.

namespace orlenza::windowManager {

void skipTaskbar(QWidget &) { }

void leaveWindowGroup(QWidget &) { }

void removeOwner(QWidget &) { }

// The frame follows from the window's styles, which Qt knows once the native window exists.
std::optional<QMargins> frameBeforeMapping(QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    if (!handle)
        return std::nullopt;
    const QMargins frame = handle->frameMargins();
    if (frame.isNull())
        return std::nullopt;
    return frame;
}

} // namespace orlenza::windowManager
