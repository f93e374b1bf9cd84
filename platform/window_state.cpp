#include "window_state.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace orlenza {

namespace {

constexpr Qt::WindowStates screenSizedStates = Qt::WindowMaximized | Qt::WindowFullScreen;
constexpr Qt::WindowStates refusedStates = Qt::WindowMinimized | screenSizedStates;

// Wayland lets a program ask to be minimised but neither to come back nor to be raised: the
// compositor decides. A surface mapped anew is shown, in front.
bool compositorKeepsStacking()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void mapAgain(QWidget &window)
{
    window.hide();
    window.show();
}

// States reach a window two ways: set on the widget, or on its native window, by the platform
// (a window manager's or compositor's change) or directly (the buttons of Qt's own Wayland title
// bar), which the widget never hears of. Both are watched.
class NormalStateKeeper : public QObject
{
public:
    explicit NormalStateKeeper(QWidget &window)
        : QObject(&window)
        , m_window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            watch(m_window.windowHandle());
            break;
        case QEvent::WindowStateChange:
            if (m_sizeLifted && (m_window.windowState() & screenSizedStates))
                m_refuseOncePainted = true;
            else if (m_window.windowState() & refusedStates)
                refuse();
            else
                restoreFixedSize();
            break;
        case QEvent::Paint:
            // The compositor takes a request to leave the state only once the window has been
            // shown in it: after this paint has been flushed, not before.
            if (m_refuseOncePainted) {
                m_refuseOncePainted = false;
                QMetaObject::invokeMethod(
                        this, [this] { refuse(); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::Resize:
            restoreFixedSize();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void refuse() { m_window.setWindowState(m_window.windowState() & ~refusedStates); }

    // Once the window is back in the normal state and at its own size; the two arrive in either
    // order.
    void restoreFixedSize()
    {
        if (m_sizeLifted && !(m_window.windowState() & refusedStates)
            && m_window.size() == m_window.maximumSize()) {
            m_sizeLifted = false;
            m_handle->setMaximumSize(m_window.maximumSize());
        }
    }

    void watch(QWindow *handle)
    {
        if (!handle || handle == m_handle)
            return;
        m_handle = handle;
        connect(handle, &QWindow::windowStateChanged, this, [this] { refuseOnNativeWindow(); });
    }

    void refuseOnNativeWindow()
    {
        const Qt::WindowStates states = m_handle->windowStates();
        if (!(states & refusedStates))
            return;
        if ((states & screenSizedStates) && compositorKeepsStacking()) {
            // Asked for by Qt's own title bar, the request has already gone out. The compositor
            // answers with the size of the screen, which a Wayland client must take or be
            // disconnected. The state is refused once the window has been shown in it, and the
            // fixed size comes back with the normal state.
            m_sizeLifted = true;
            m_handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
            return;
        }
        m_handle->setWindowStates(states & ~refusedStates);
        if ((states & Qt::WindowMinimized) && compositorKeepsStacking()) {
            // Once the request has gone out, not inside it.
            QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (m_window.isVisible())
                            mapAgain(m_window);
                    },
                    Qt::QueuedConnection);
        }
    }

    QWidget &m_window;
    QPointer<QWindow> m_handle;
    bool m_sizeLifted = false;
    bool m_refuseOncePainted = false;
};

} // namespace

void keepNormalState(QWidget &window)
{
    new NormalStateKeeper(window);
}

void bringIntoView(QWidget &window)
{
    if (window.isVisible() && compositorKeepsStacking())
        mapAgain(window);
    else
        window.show();
    window.raise();
    window.activateWindow();
}

} // namespace orlenza
