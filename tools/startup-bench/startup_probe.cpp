// Linked into a program only for the start-up benchmark: when the first top-level window has
// been painted and flushed to the window system, prints the wall-clock time in nanoseconds
// ("first-paint <ns>") on standard output and ends the process at once. The program's own code
// is unchanged; the probe hooks in when the application object is constructed. Ending without
// the teardown keeps the peak memory that of the started program: the toolkit's shutdown does
// work of its own (it initialises the font configuration just to release it).
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class FirstPaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            m_seen = true;
            // Queued, so it runs once this paint pass has finished and been flushed.
            QMetaObject::invokeMethod(
                    this,
                    [] {
                        const auto now = std::chrono::system_clock::now().time_since_epoch();
                        std::printf("first-paint %lld\n",
                                    static_cast<long long>(
                                            std::chrono::duration_cast<std::chrono::nanoseconds>(now)
                                                    .count()));
                        std::fflush(stdout);
                        std::_Exit(0);
                    },
                    Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

void installFirstPaintProbe()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new FirstPaintProbe(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstPaintProbe)
