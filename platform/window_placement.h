#pragma once

#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace orlenza {

// The frame around a window (left, top, right, bottom) as Qt knows it: none until the window
// manager has framed the window.
QMargins frameAround(const QWidget &window);

// Centres the window, with a frame of the given size around it, on the part of the screen that
// windows may take. Without a screen, the window stays where it is.
void centreOnScreen(QWidget &window, const QScreen *screen, const QMargins &frame);

} // namespace orlenza
