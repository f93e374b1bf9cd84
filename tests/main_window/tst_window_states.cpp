#include "form1.h"
#include "look.h"

#include <QTest>
#include <QWindow>

#include <memory>

using namespace orlenza;

// Neither window has a minimise or maximise box. Where the window system offers those states all
// the same, each window refuses them and stays where and as it was.
class TestWindowStates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installLook(); }

    void refused_data()
    {
        QTest::addColumn<bool>("photoWindow");
        QTest::addColumn<Qt::WindowState>("state");
        // Set on the widget, as a window manager's change arrives; or on the native window only,
        // as the buttons of the title bar that Qt draws itself on Wayland set it.
        QTest::addColumn<bool>("onNativeWindow");
        const struct
        {
            const char *name;
            Qt::WindowState state;
        } states[] = {{"minimised", Qt::WindowMinimized},
                      {"maximised", Qt::WindowMaximized},
                      {"full screen", Qt::WindowFullScreen}};
        for (const bool photo : {false, true}) {
            for (const auto &state : states) {
                for (const bool native : {false, true}) {
                    QTest::addRow("%s, %s, on the %s",
                                  photo ? "photo window" : "main window",
                                  state.name,
                                  native ? "native window" : "widget")
                            << photo << state.state << native;
                }
            }
        }
    }
    void refused()
    {
        QFETCH(bool, photoWindow);
        QFETCH(Qt::WindowState, state);
        QFETCH(bool, onNativeWindow);
        Form1 form1;
        form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1));
        QWidget *window = &form1;
        if (photoWindow) {
            form1.Command2_Click();
            window = form1.photoWindow();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        const QRect geometry = window->geometry();

        if (onNativeWindow)
            window->windowHandle()->setWindowStates(state);
        else
            window->setWindowState(state);
        QCoreApplication::processEvents();

        QCOMPARE(window->windowState(), Qt::WindowNoState);
        QCOMPARE(window->windowHandle()->windowStates(), Qt::WindowNoState);
        QVERIFY(window->isVisible());
        QCOMPARE(window->geometry(), geometry);
    }
};

QTEST_MAIN(TestWindowStates)
#include "tst_window_states.moc"
