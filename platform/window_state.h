#pragma once

#include <QWidget>

namespace orlenza {

// The program's windows have a fixed size and no minimise or maximise box. Where the window system
// still offers those states (a window manager's menu, a compositor's key, the title bar that Qt
// draws itself on Wayland), the window refuses them and stays as it is. Call once per window.
void keepNormalState(QWidget &window);

// Shows the window and brings it in front of the others, as far as the window system lets a
// program do that.
void bringIntoView(QWidget &window);

} // namespace orlenza
