// What the program asks of an X11 window manager beyond what Qt asks for it. Off X11 (Wayland,
// offscreen) every function does nothing; on Windows, Qt's own window styles give what they ask
// for.
#pragma once

#include <QMargins>
#include <QWidget>

#include <optional>

namespace orlenza::windowManager {

// For a window that is not mapped yet, which the window manager reads when it takes it on.
void skipTaskbar(QWidget &window);
void leaveWindowGroup(QWidget &window);

// For a mapped window: no owner, where Qt gave it one.
void removeOwner(QWidget &window);

// The frame the window manager will put around a window that is not mapped yet (left, top,
// right, bottom), where it says so.
std::optional<QMargins> frameBeforeMapping(QWidget &window);

} // namespace orlenza::windowManager
