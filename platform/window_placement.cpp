/*
 * Measures a window's frame as the gaps between its outer and client rectangles, and centres a
 * window by the outer one.
 */
#include "window_placement.h"

#include <QStyle>

namespace orlenza {

QMargins frameAround(const QWidget &window)
{
    const QRect client = window.geometry();
    const QRect frame = window.frameGeometry();
    return {client.left() - frame.left(),
            client.top() - frame.top(),
            frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

void centreOnScreen(QWidget &window, const QScreen *screen, const QMargins &frame)
{
    if (!screen)
        return;
    const QRect outer = QStyle::alignedRect(Qt::LeftToRight,
                                            Qt::AlignCenter,
                                            window.size().grownBy(frame),
                                            screen->availableGeometry());
    // setGeometry sets the client area, so the frame comes off again: a 300-pixel-high client with
    // a 30-pixel title bar is centred as 330.
    window.setGeometry(outer.marginsRemoved(frame));
}

} // namespace orlenza
