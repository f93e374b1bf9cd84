/*
 * Checks the photo window, Form2, through its public face: title, window kind, position, picture,
 * closing and accessible name. Each test builds its own MainWindow fixture, hands the fixture's
 * label to a Form2 and compares what the window then reports or paints with the constants below. A
 * slot whose name ends in _data supplies the rows for the test of the same name, which reads them
 * with QFETCH. Tests that depend on the native window wait for its exposure before they measure or
 * act.
 */
#include "form2.h"
#include "look.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using orlenza::Form2;

namespace {

// The design title is the beginning of the Italian one, without its last word, so only a
// comparison of whole strings tells the two apart.
const QString italianTitle = QStringLiteral("Can antenna installata su una parabola rovesciata");
const QString englishTitle = QStringLiteral("Can antenna installed on a reversed dish");
const QString designTitle = QStringLiteral("Can antenna installata su una parabola");
const QString photoPath = QStringLiteral(":/orlenza/photo.jpg");
// The client area is one row shorter than the photo. With the picture moved up by 2, its 352 rows
// end at window row 349, which leaves row 350 as the strip of background.
const QSize clientSize(288, 351);
const QSize photoSize(288, 352);

// The main window's part in the photo window's life: a top-level holding the title label.
struct MainWindow
{
    // The window must stay declared before the label, whose initialiser takes its address. As the
    // label's parent it also deletes the label, so nothing else may.
    QWidget window;
    QLabel *label = new QLabel(italianTitle, &window);
};

} // namespace

class TestPhotoWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the look is in place before any window is
    // built.
    void initTestCase() { orlenza::installLook(); }

    // The hidden row shows that the title is there from construction and does not wait for the
    // window to be shown.
    void loadStepTakesTheTitleFromTheLabel_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("show");
        QTest::newRow("Italian, shown") << italianTitle << true;
        QTest::newRow("Italian, hidden") << italianTitle << false;
        QTest::newRow("another caption") << englishTitle << true;
    }
    void loadStepTakesTheTitleFromTheLabel()
    {
        QFETCH(QString, caption);
        QFETCH(bool, show);
        // Declared before form2 and so destroyed after it: the label passed by reference stays
        // alive as long as the window that was given it.
        MainWindow main;
        main.label->setText(caption);
        Form2 form2(*main.label);
        if (show)
            form2.show();
        QCOMPARE(form2.windowTitle(), caption);
        QVERIFY(form2.windowTitle() != designTitle);

        // The load step reads the label once; later changes of the label are not followed.
        main.label->setText(QStringLiteral("changed"));
        QCOMPARE(form2.windowTitle(), caption);
        QCOMPARE(main.label->text(), QStringLiteral("changed"));
    }

    // An owner could show in two places, as the widget's parent or as the native window's
    // transient parent. The second can be asked only once a native window exists, hence the wait
    // for exposure before windowHandle() is used.
    void isAFixedToolWindowWithoutOwner()
    {
        MainWindow main;
        main.window.show();
        Form2 form2(*main.label);
        form2.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form2));

        QCOMPARE(form2.objectName(), QStringLiteral("Form2"));
        QVERIFY(form2.isWindow());
        QCOMPARE(form2.parentWidget(), nullptr);
        QCOMPARE(form2.windowHandle()->transientParent(), nullptr);
        // The form lives on the stack here; with this attribute set, closing it would delete an
        // object that was not allocated with new.
        QVERIFY(!form2.testAttribute(Qt::WA_DeleteOnClose));

        const Qt::WindowFlags flags = form2.windowFlags();
        // The type is compared as a whole because Qt::Tool is made of several bits, some of which
        // other window types share.
        QCOMPARE(form2.windowType(), Qt::Tool);
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));

        QCOMPARE(form2.size(), clientSize);
        QCOMPARE(form2.minimumSize(), clientSize);
        QCOMPARE(form2.maximumSize(), clientSize);
        // Equal minimum and maximum sizes make Qt clamp the request, so 400 by 500 comes out as
        // 288 by 351 again.
        form2.resize(400, 500);
        QCOMPARE(form2.size(), clientSize);
    }

    // The window manager may still offer these; the window refuses them.
    void cannotBeMinimisedOrMaximised_data()
    {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("minimised") << Qt::WindowMinimized;
        QTest::newRow("maximised") << Qt::WindowMaximized;
        QTest::newRow("full screen") << Qt::WindowFullScreen;
    }
    void cannotBeMinimisedOrMaximised()
    {
        QFETCH(Qt::WindowState, state);
        MainWindow main;
        Form2 form2(*main.label);
        form2.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form2));
        // Measured after exposure, so that any placement made while the window was being shown is
        // not taken for an effect of the state change.
        const QRect geometry = form2.geometry();

        form2.setWindowState(state);
        // Lets pending events arrive first, so that the checks see the state the window settles
        // in.
        QCoreApplication::processEvents();
        QCOMPARE(form2.windowState(), Qt::WindowNoState);
        QVERIFY(form2.isVisible());
        QCOMPARE(form2.geometry(), geometry);
    }

    void isCentredOnTheScreenWhenCreated_data()
    {
        QTest::addColumn<bool>("mainShown");
        QTest::addColumn<bool>("createdHidden");
        QTest::newRow("opened by the photo button") << true << false;
        QTest::newRow("created hidden, shown later") << true << true;
        QTest::newRow("main window not shown yet") << false << false;
    }
    void isCentredOnTheScreenWhenCreated()
    {
        QFETCH(bool, mainShown);
        QFETCH(bool, createdHidden);
        MainWindow main;
        // Small and near the corner: its centre is about (159, 119), so a photo window centred on
        // the main window instead of on the screen would normally be noticed.
        main.window.setGeometry(10, 20, 300, 200);
        if (mainShown) {
            main.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main.window));
        }
        // A former photo window, moved away by the user, has no say in where the next one opens.
        auto former = std::make_unique<Form2>(*main.label);
        former->show();
        former->move(0, 0);
        former->close();
        // The former window is destroyed, not just closed, before the next one is created.
        former.reset();

        Form2 form2(*main.label);
        // Taken before show(): the position must already be final at creation, and showing the
        // window must not change it.
        const QRect atCreation = form2.geometry();
        // Runs the event loop for 20 ms while the window is still hidden, so that a delayed move
        // would show up in the comparison with atCreation.
        if (createdHidden)
            QTest::qWait(20);
        form2.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form2));
        QCOMPARE(form2.geometry(), atCreation);

        const QPoint screenCentre = main.window.screen()->availableGeometry().center();
        const QPoint frameCentre = form2.frameGeometry().center();
        // The frame is what is centred, title bar included. Halving whole pixels can put each axis
        // off by one, so 1 across plus 1 down, a sum of 2, still passes.
        QVERIFY2((frameCentre - screenCentre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("frame centre (%1, %2), screen centre (%3, %4)")
                                    .arg(frameCentre.x())
                                    .arg(frameCentre.y())
                                    .arg(screenCentre.x())
                                    .arg(screenCentre.y())));
    }

    void theResourceIsThePhotographOfTheDesign()
    {
        const QImage photo(photoPath);
        QVERIFY(!photo.isNull());
        QCOMPARE(photo.size(), photoSize);
        QVERIFY(!photo.isGrayscale());
    }

    void image1HoldsThePhotographAtItsOwnSize()
    {
        MainWindow main;
        Form2 form2(*main.label);
        QLabel *image1 = form2.findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(image1);
        // The public pointer and the child found by its object name must be the same label, as
        // other tests here reach the picture through the pointer.
        QCOMPARE(image1, form2.Image1);
        QCOMPARE(image1->parentWidget(), &form2);

        QCOMPARE(image1->geometry(), QRect(QPoint(0, -2), photoSize));
        QCOMPARE(image1->frameShape(), QFrame::NoFrame);
        QVERIFY(!image1->hasScaledContents());
        QCOMPARE(image1->pixmap().size(), photoSize);
        // Images of different formats never compare equal, and a pixmap may hold its pixels in
        // another format than the file, so both sides are converted first.
        QCOMPARE(image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                 QImage(photoPath).convertToFormat(QImage::Format_RGB32));

        // No behaviour of its own: no tool tip, the ordinary pointer.
        QVERIFY(image1->toolTip().isEmpty());
        // The attribute is set only by an explicit setCursor(). A widget without it takes its
        // parent's pointer, so the form is checked as well as the label.
        QVERIFY(!image1->testAttribute(Qt::WA_SetCursor));
        QVERIFY(!form2.testAttribute(Qt::WA_SetCursor));
        QCOMPARE(image1->cursor().shape(), Qt::ArrowCursor);
    }

    // The top two rows of the photograph lie above the client area; a one-pixel strip of the
    // background colour runs below it. A picture whose rows all differ shows any shift or scaling,
    // whatever the photograph looks like.
    void rendersThePhotoTwoRowsUpAboveAStripOfBackground_data()
    {
        QTest::addColumn<bool>("rowCoded");
        QTest::newRow("the photograph") << false;
        QTest::newRow("a picture with distinct rows and columns") << true;
    }
    void rendersThePhotoTwoRowsUpAboveAStripOfBackground()
    {
        QFETCH(bool, rowCoded);
        MainWindow main;
        Form2 form2(*main.label);
        QImage picture = QImage(photoPath).convertToFormat(QImage::Format_RGB32);
        if (rowCoded) {
            for (int y = 0; y < picture.height(); ++y) {
                // Green tells apart rows that share a red value: row 44 is (44, 64, x) and row 300
                // is (44, 65, x). Blue starts again at column 256, so a sideways shift of fewer
                // than 256 columns still changes it.
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, qRgb(y % 256, 64 + y / 256, x % 256));
            }
            // The coded picture keeps the photo's size, so the label's geometry needs no change.
            form2.Image1->setPixmap(QPixmap::fromImage(picture));
        }
        form2.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form2));

        // A grab is in device pixels, so the size check below also requires a device pixel ratio
        // of 1; at 2 the image would be 576 by 702.
        const QImage shot = form2.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), clientSize);
        const int hiddenRows = 2;
        // Window row 0 must show picture row 2, and row 349 the last one, 351. The loop stops
        // before row 350, which is the strip. QFAIL leaves the test at the first pixel that
        // differs.
        for (int y = 0; y < clientSize.height() - 1; ++y) {
            for (int x = 0; x < clientSize.width(); ++x) {
                if (shot.pixel(x, y) != picture.pixel(x, y + hiddenRows))
                    QFAIL(qPrintable(QStringLiteral("window pixel (%1, %2) is not picture pixel "
                                                    "(%1, %3)")
                                             .arg(x)
                                             .arg(y)
                                             .arg(y + hiddenRows)));
            }
        }
        const QRgb background = orlenza::colourOf(orlenza::Colour::ButtonFace).rgb();
        const int strip = clientSize.height() - 1;
        for (int x = 0; x < clientSize.width(); ++x)
            QCOMPARE(shot.pixel(x, strip), background);
    }

    // The numbers are the case labels of the switch in the test. A row without a matching case
    // would send no input and pass, so add both together.
    void inputOnThePhotoChangesNothing_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("left click in the middle") << 0;
        QTest::newRow("left click in the bottom strip") << 1;
        QTest::newRow("right click") << 2;
        QTest::newRow("double click") << 3;
        QTest::newRow("Escape") << 4;
        QTest::newRow("Return") << 5;
        QTest::newRow("Space") << 6;
    }
    void inputOnThePhotoChangesNothing()
    {
        QFETCH(int, action);
        MainWindow main;
        main.window.show();
        Form2 form2(*main.label);
        form2.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form2));
        form2.activateWindow();
        QSignalSpy closed(&form2, &Form2::closed);
        const QRect geometry = form2.geometry();
        const QRect imageGeometry = form2.Image1->geometry();
        // A pixmap's cache key changes when it is altered or replaced by another, so comparing
        // keys detects either without comparing pixels.
        const qint64 photo = form2.Image1->pixmap().cacheKey();
        const QWidgetList windowsBefore = QApplication::topLevelWidgets();

        const QPoint middle = form2.Image1->rect().center();
        switch (action) {
        case 0:
            QTest::mouseClick(form2.Image1, Qt::LeftButton, {}, middle);
            break;
        case 1:
            // Row 350 lies just below the label, which ends at row 349, so this click goes to the
            // form itself.
            QTest::mouseClick(&form2, Qt::LeftButton, {}, QPoint(10, clientSize.height() - 1));
            break;
        case 2:
            QTest::mouseClick(form2.Image1, Qt::RightButton, {}, middle);
            break;
        case 3:
            QTest::mouseDClick(form2.Image1, Qt::LeftButton, {}, middle);
            break;
        case 4:
            QTest::keyClick(&form2, Qt::Key_Escape);
            break;
        case 5:
            QTest::keyClick(&form2, Qt::Key_Return);
            break;
        case 6:
            QTest::keyClick(&form2, Qt::Key_Space);
            break;
        }
        // Anything the input has queued, such as a close or a new window, must happen before the
        // checks.
        QCoreApplication::processEvents();

        QVERIFY(form2.isVisible());
        QCOMPARE(closed.count(), 0);
        QCOMPARE(form2.windowTitle(), italianTitle);
        QCOMPARE(form2.geometry(), geometry);
        QCOMPARE(form2.Image1->geometry(), imageGeometry);
        QCOMPARE(form2.Image1->pixmap().cacheKey(), photo);
        // Only the number of top-level widgets is compared, enough to notice a message box or
        // second window that has been opened.
        QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore.size());
    }

    // The rows cover a window that is visible, one never shown and one hidden again: closing must
    // emit the signal in each case, while hiding alone must not.
    void closeEmitsClosedOnce_data()
    {
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("hide");
        QTest::newRow("shown") << true << false;
        QTest::newRow("created hidden, never shown") << false << false;
        QTest::newRow("shown, then hidden") << true << true;
    }
    void closeEmitsClosedOnce()
    {
        QFETCH(bool, show);
        QFETCH(bool, hide);
        MainWindow main;
        main.window.show();
        Form2 form2(*main.label);
        QSignalSpy closed(&form2, &Form2::closed);
        if (show) {
            form2.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form2));
        }
        if (hide)
            form2.hide();
        QCOMPARE(closed.count(), 0);

        QVERIFY(form2.close());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!form2.isVisible());
        // Gives a queued second signal the chance to arrive; the count must still be 1 afterwards.
        QCoreApplication::processEvents();
        QCOMPARE(closed.count(), 1);
        // The owner deletes the window; it must still be there after the signal.
        QVERIFY(main.window.isVisible());
    }

    // The owner deletes the window itself, also while it is shown: that is no close.
    void destroyingDoesNotEmitClosed()
    {
        MainWindow main;
        auto form2 = std::make_unique<Form2>(*main.label);
        form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(form2.get()));
        // The spy outlives the form it watches. Its connection ends with the form, but the
        // recorded signals can still be counted.
        QSignalSpy closed(form2.get(), &Form2::closed);
        form2.reset();
        QCOMPARE(closed.count(), 0);
    }

    void pictureIsNamedForScreenReaders()
    {
        MainWindow main;
        Form2 form2(*main.label);
        // Qt's accessibility cache owns the interface, so the test does not delete it.
        QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(form2.Image1);
        QVERIFY(picture);
        QCOMPARE(picture->role(), QAccessible::Graphic);
        QCOMPARE(picture->text(QAccessible::Name), italianTitle);

        // It follows the title when the language switch rewrites it.
        form2.setWindowTitle(englishTitle);
        // The same interface is asked again, without a new query, so the name must be current at
        // each request and not fixed at the first.
        QCOMPARE(picture->text(QAccessible::Name), englishTitle);
    }
};

// Supplies main() with a QApplication, which widgets need. The include after it brings in the moc
// output, required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestPhotoWindow)
#include "tst_photo_window.moc"
