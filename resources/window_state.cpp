#include "window_state.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace orlenza {

namespace {

constexpr Qt::WindowStates refusedStates = Qt::WindowMinimized | Qt::WindowMaximized
                                           | Qt::WindowFullScreen;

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
        if (event->type() == QEvent::Show)
            watch(m_window.windowHandle());
        else if (event->type() == QEvent::WindowStateChange
                 && (m_window.windowState() & refusedStates))
            m_window.setWindowState(m_window.windowState() & ~refusedStates);
        return false;
    }

private:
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
