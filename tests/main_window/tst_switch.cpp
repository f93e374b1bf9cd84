/*
 * Checks the main window's Italian/English switch, the photo window that hangs off it and the link
 * label. Each test, and each row of a data-driven test, runs on a newly built and shown Form1,
 * which the cleanup destroys again before it checks that no photo window survived. Tests reach the
 * form either by calling its click methods directly or by sending mouse and close events, many of
 * them through a small script of event names. Deletions scheduled for later are carried out on
 * demand, so a test decides when a closed photo window is really gone.
 */
#include "form1.h"
#include "layout.h"
#include "look.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <functional>
#include <memory>

using namespace orlenza;

namespace {

// The Italian title is also the one a newly opened photo window carries, whatever language the
// main window is in at that moment.
const QString photoTitleItalian = QStringLiteral(
        "Can antenna installata su una parabola rovesciata");
const QString photoTitleEnglish = QStringLiteral("Can antenna installed on a reversed dish");

// Records the requests that would reach the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Requests are kept in order of arrival, so the size is the number of openings and the last
    // entry is the newest.
    QList<QUrl> requests;
public slots:
    // Must remain a slot taking a single QUrl: QDesktopServices finds it at run time by the name
    // "open" given to setUrlHandler.
    void open(const QUrl &url) { requests.append(url); }
};

// Counts photo windows that exist, hidden ones included, because topLevelWidgets also lists
// widgets that are not on screen. A leaked or duplicate window is therefore found even when Form1
// no longer points to it.
int photoWindowCount()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<Form2 *>(widget) ? 1 : 0;
    return count;
}

// Any warning but the offscreen platform's note that it cannot raise windows fails the test.
void failOnWarnings()
{
    // The lookahead makes the pattern match every message except that exact text. Because of the
    // closing $, a longer message that merely begins with it still fails. The setting holds for
    // the running test function only, so each test that wants it has to call this.
    QTest::failOnWarning(
            QRegularExpression(QStringLiteral("^(?!This plugin does not support raise\\(\\)$)")));
}

void flushDeletes()
{
    // Carries out every pending deleteLater at once, for all objects of this thread (the null
    // receiver). A test function runs without returning to the event loop, where such deletions
    // normally happen, so without this call a closed window could linger and be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestSwitch : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init(), so the look is in place when the first form is built.
    void initTestCase() { installLook(); }
    void init()
    {
        // Qt Test calls init() before each data row as well, so no row sees the language or photo
        // window left by the one before.
        m_form = std::make_unique<Form1>();
        m_form->show();
    }
    void cleanup()
    {
        // The form goes first, then whatever deletion its end has scheduled, and only then are the
        // windows counted; counting earlier could report a window that is just waiting to be
        // deleted.
        m_form.reset();
        flushDeletes();
        QCOMPARE(photoWindowCount(), 0);
    }

    // Qt Test pairs a test with its rows by name: targets_data() fills the table for targets().
    // Rename both together or the link is lost.
    void targets_data();
    void targets();
    void decisionReadsOnlyThePhotoButton_data();
    void decisionReadsOnlyThePhotoButton();
    void leavesTheRestAlone();
    void photoWindowStates_data();
    void photoWindowStates();
    void photoButtonKeepsTheOneWindow();
    void photoTitles_data();
    void photoTitles();
    void mainWindowCloseEndsEveryWindow_data();
    void mainWindowCloseEndsEveryWindow();
    void twoCloseRequestsAtOnce();
    void lateCloseRequestLeavesTheNewerWindowAlone();
    void linkOpensTheHomePage();
    void doubleClickActsOnce();

private:
    // Applies events by name: "photo" (the photo button), "flag", "close" (the user closes the
    // photo window).
    void apply(const QStringList &events)
    {
        // The events run in order, and a name that is none of the three does nothing, so a
        // misspelt event passes silently. "close" needs an existing photo window, as in {"photo",
        // "close"}; after "close" alone there would be no window to call.
        for (const QString &event : events) {
            if (event == QLatin1String("photo"))
                QTest::mouseClick(m_form->Command2, Qt::LeftButton);
            else if (event == QLatin1String("flag"))
                QTest::mouseClick(m_form->Image3, Qt::LeftButton);
            else if (event == QLatin1String("close"))
                m_form->photoWindow()->close();
            // Flushed after each event, not once at the end, so that in {"photo", "close",
            // "photo"} the closed window is destroyed before the button is clicked again.
            flushDeletes();
        }
    }

    // Tells a window that exists but is not visible ("hidden") from no window at all ("absent").
    // The flag creates the first, closing by the user leads to the second.
    QString photoState() const
    {
        const Form2 *photo = m_form->photoWindow();
        if (!photo)
            return QStringLiteral("absent");
        return photo->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden");
    }

    std::unique_ptr<Form1> m_form;
};

using Reader = std::function<QString(const Form1 &)>;
// Lets a std::function travel through the test table. It has to stand at global scope and before
// the first addColumn<Reader> or QFETCH of that type.
Q_DECLARE_METATYPE(Reader)

void TestSwitch::targets_data()
{
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QString>("startup");
    QTest::addColumn<QString>("italian");
    QTest::addColumn<QString>("english");

    const QString home = QString::fromUtf8(texts::homePage);
    // Names the flag on display by comparing its pixels with the two stored flags. It shows the
    // language a click would switch to: the British one while the texts are Italian. If neither
    // matches, the empty string equals no expected value and the row fails.
    const auto flagOf = [](const Form1 &f) {
        const QImage shown = f.Image3->pixmap().toImage();
        if (shown == f.Image1->pixmap().toImage())
            return QStringLiteral("United Kingdom");
        return shown == f.Image2->pixmap().toImage() ? QStringLiteral("Italy") : QString();
    };
    // Takes plain literals and turns them into the column types; streaming the literals directly
    // would not match the QString columns. The order is startup, Italian, English, as in the
    // columns above.
    const auto row = [](const char *tag,
                        const Reader &read,
                        const QString &startup,
                        const QString &it,
                        const QString &en) { QTest::newRow(tag) << read << startup << it << en; };
    row(
            "Command2", [](const Form1 &f) { return f.Command2->text(); }, "Foto", "Foto", "Picture");
    row("Image3", flagOf, "United Kingdom", "United Kingdom", "Italy");
    // Startup and Italian are separate columns because switching back does not always restore the
    // first text: here "Frequenza Centro Banda :" is shown only until the first click, and both
    // later languages speak of the lower frequency.
    row(
            "Label5(0)",
            [](const Form1 &f) { return f.Label5[0]->text(); },
            "Frequenza Centro Banda :",
            "Frequenza minima inferiore :",
            "Lower frequency :");
    row(
            "Label5(1)",
            [](const Form1 &f) { return f.Label5[1]->text(); },
            "Diametro Barattolo :",
            "Diametro barattolo :",
            "Can diameter :");
    row(
            "Command1",
            [](const Form1 &f) { return f.Command1->text(); },
            "Calcola",
            "Calcola",
            "Calculate");
    row(
            "Image4",
            [](const Form1 &f) { return f.Image4->toolTip(); },
            "Barattolo in trasparenza",
            "Barattolo in trasparenza",
            "Can in trasparence");
    row(
            "Image5",
            [](const Form1 &f) { return f.Image5->toolTip(); },
            QString::fromUtf8("Barattolo tipo caffè"),
            QString::fromUtf8("Barattolo metallico tipo caffè"),
            "Metal coffie can");
    // The startup tip begins with a blank that the switched Italian text lacks, so the two strings
    // must not be merged.
    row(
            "Text2 tool tip",
            [](const Form1 &f) { return f.Text2->toolTip(); },
            " Valori da 90 a 110",
            "Valori da 90 a 110",
            "Values 90 to 110");
    row(
            "Label8",
            [](const Form1 &f) { return f.Label8->text(); },
            "Connettore passante tipo F, N o SMA",
            "Connettore passante tipo F, N o SMA",
            "Pass through connector type F, N or SMA");
    row(
            "Label9",
            [](const Form1 &f) { return f.Label9->text(); },
            "Filo in rame da 2 a 4 mm da saldare sul connettore",
            "Filo in rame da 2 ~ 4 mm da saldare sul connettore",
            "Copper wire 2 ~ 4 mm to weld on connector");
    // The startup title has two blanks after "by", the switched ones have one. Both languages
    // share the same title from the first click on.
    row(
            "Form1",
            [](const Form1 &f) { return f.windowTitle(); },
            "Orlenza by  Dravelli  - " + home,
            "Orlenza by Dravelli  - " + home,
            "Orlenza by Dravelli  - " + home);
    // Before the first click there is no photo window, hence "absent". The first flag click
    // creates it hidden, so its title can be read from then on.
    row(
            "Form2",
            [](const Form1 &f) {
                return f.photoWindow() ? f.photoWindow()->windowTitle() : QStringLiteral("absent");
            },
            "absent",
            photoTitleItalian,
            photoTitleEnglish);
}

void TestSwitch::targets()
{
    QFETCH(Reader, read);
    QFETCH(QString, startup);
    QFETCH(QString, italian);
    QFETCH(QString, english);

    QCOMPARE(read(*m_form), startup);
    // The form starts in Italian, so the first click leads to English. Two full rounds show that
    // the way back works and that a second round gives the same texts as the first.
    for (const QString &expected : {english, italian, english, italian}) {
        m_form->Image3_Click();
        QCOMPARE(read(*m_form), expected);
    }
}

// The direction of the switch depends on the caption of Command2 alone: exactly "Foto" leads to
// English, anything else to Italian. With "foto" on a form still in Italian, a click thus gives
// "Foto" and stays Italian.
void TestSwitch::decisionReadsOnlyThePhotoButton_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("afterClick");

    QTest::newRow("exactly Foto") << "Foto"
                                  << "Picture";
    QTest::newRow("lower case") << "foto"
                                << "Foto";
    QTest::newRow("trailing blank") << "Foto "
                                    << "Foto";
    QTest::newRow("empty") << ""
                           << "Foto";
}

void TestSwitch::decisionReadsOnlyThePhotoButton()
{
    QFETCH(QString, caption);
    QFETCH(QString, afterClick);
    m_form->Command2->setText(caption);
    m_form->Image3_Click();
    QCOMPARE(m_form->Command2->text(), afterClick);
    // A second text shows that the whole form followed the decision, not just the button whose
    // caption was set.
    QCOMPARE(m_form->Command1->text(),
             afterClick == QLatin1String("Foto") ? QStringLiteral("Calcola")
                                                 : QStringLiteral("Calculate"));
}

void TestSwitch::leavesTheRestAlone()
{
    m_form->Text1->setText(QStringLiteral("2456"));
    // Run the calculation first, so the snapshot below includes whatever it leaves in the fields
    // and labels.
    m_form->Command1_Click();
    // Everything the switch must not touch.
    const auto untouched = [this] {
        // Collected as a list so that one comparison covers all the texts and a failure names the
        // index that differs.
        return QStringList{m_form->Text1->text(),
                           m_form->Text2->text(),
                           m_form->Label1->text(),
                           m_form->Label2->text(),
                           m_form->Label3->text(),
                           m_form->Label4->text(),
                           m_form->Label11[0]->text(),
                           m_form->Label11[1]->text(),
                           m_form->Label10->text(),
                           m_form->Label10->toolTip(),
                           m_form->Label12->text()};
    };
    const QStringList before = untouched();
    const QImage ukFlag = m_form->Image1->pixmap().toImage();
    const QImage italianFlag = m_form->Image2->pixmap().toImage();
    const QPoint label9TopLeft = m_form->Label9->pos();
    // Three clicks go to English, back to Italian and to English again, so both directions are
    // checked.
    for (int click = 0; click < 3; ++click) {
        m_form->Image3_Click();
        const QStringList after = untouched();
        QCOMPARE(after, before);
        QCOMPARE(m_form->Image1->pixmap().toImage(), ukFlag);
        QCOMPARE(m_form->Image2->pixmap().toImage(), italianFlag);
        // The wire note sizes itself to each caption from its left edge.
        QCOMPARE(m_form->Label9->pos(), label9TopLeft);
        const QLabel &note = *m_form->Label9;
        // The width may differ from the measured text by up to 2 pixels, which leaves room for
        // rounding.
        QVERIFY(qAbs(note.width() - QFontMetrics(note.font()).horizontalAdvance(note.text())) <= 2);
    }
}

// Each tag gives the state before the last event, then that event; the earlier events only bring
// that state about. For "hidden, photo" the flag first makes the hidden window, then the button
// shows it.
void TestSwitch::photoWindowStates_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("state");

    QTest::newRow("absent, photo") << QStringList{"photo"} << "shown";
    QTest::newRow("absent, flag") << QStringList{"flag"} << "hidden";
    QTest::newRow("hidden, photo") << QStringList{"flag", "photo"} << "shown";
    QTest::newRow("hidden, flag") << QStringList{"flag", "flag"} << "hidden";
    QTest::newRow("shown, photo") << QStringList{"photo", "photo"} << "shown";
    QTest::newRow("shown, flag") << QStringList{"photo", "flag"} << "shown";
    QTest::newRow("shown, user closes") << QStringList{"photo", "close"} << "absent";
    QTest::newRow("closed, photo again") << QStringList{"photo", "close", "photo"} << "shown";
    // After a close the flag builds a new window, but leaves it hidden just as on a fresh form.
    QTest::newRow("closed, flag again") << QStringList{"photo", "close", "flag"} << "hidden";
}

void TestSwitch::photoWindowStates()
{
    QFETCH(QStringList, events);
    QFETCH(QString, state);
    QCOMPARE(photoState(), QStringLiteral("absent"));
    apply(events);
    QCOMPARE(photoState(), state);
    // A hidden window still counts as one, and repeated events must not create a second.
    QCOMPARE(photoWindowCount(), state == QLatin1String("absent") ? 0 : 1);
    // The main window is untouched and usable.
    QVERIFY(m_form->isVisible());
    QVERIFY(m_form->isEnabled());
}

void TestSwitch::photoButtonKeepsTheOneWindow()
{
    apply({"photo"});
    // A QPointer turns null when its window is destroyed, which the check after the close relies
    // on.
    QPointer<Form2> first = m_form->photoWindow();
    QVERIFY(first);
    // Position and title are both altered so that a repeated centring or load step on the existing
    // window would show up as a lost change.
    first->move(first->pos() + QPoint(40, 30));
    // Read back instead of computed, since the window system may place the window somewhere other
    // than asked.
    const QPoint moved = first->pos();
    first->setWindowTitle(QStringLiteral("changed by someone"));
    apply({"photo", "photo", "photo"});
    QCOMPARE(m_form->photoWindow(), first.data());
    QCOMPARE(photoWindowCount(), 1);
    QCOMPARE(first->pos(), moved);
    QCOMPARE(first->windowTitle(), QStringLiteral("changed by someone"));

    // Closed and created again: a new window, centred again, titled by its load step.
    apply({"close"});
    QVERIFY(!first);
    apply({"photo"});
    QVERIFY(m_form->photoWindow());
    QVERIFY(m_form->photoWindow()->pos() != moved);
    QCOMPARE(m_form->photoWindow()->windowTitle(), photoTitleItalian);
}

void TestSwitch::photoTitles_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("title");

    QTest::newRow("opened before any switch") << QStringList{"photo"} << photoTitleItalian;
    QTest::newRow("shown, then English") << QStringList{"photo", "flag"} << photoTitleEnglish;
    QTest::newRow("hidden by English, then shown")
            << QStringList{"flag", "photo"} << photoTitleEnglish;
    // A reopened window gets the Italian title although the main window remains English; only the
    // next flag click brings the title in line.
    QTest::newRow("English, closed, opened again")
            << QStringList{"flag", "photo", "close", "photo"} << photoTitleItalian;
    QTest::newRow("Italian, closed, opened again")
            << QStringList{"photo", "close", "photo"} << photoTitleItalian;
    QTest::newRow("back to Italian") << QStringList{"flag", "flag", "photo"} << photoTitleItalian;
    // The reopened window starts with the Italian title, the second flag click turns the form
    // Italian, the third turns both English. Three flag clicks in all, so the photo button reads
    // "Picture".
    QTest::newRow("English again after a reopen")
            << QStringList{"flag", "photo", "close", "photo", "flag", "flag"} << photoTitleEnglish;
}

void TestSwitch::photoTitles()
{
    QFETCH(QStringList, events);
    QFETCH(QString, title);
    apply(events);
    QVERIFY(m_form->photoWindow());
    QCOMPARE(m_form->photoWindow()->windowTitle(), title);
    QVERIFY(m_form->photoWindow()->isVisible());
    // The rest of the program keeps its language.
    QCOMPARE(m_form->Command2->text(),
             events.count(QStringLiteral("flag")) % 2 ? QStringLiteral("Picture")
                                                      : QStringLiteral("Foto"));
}

void TestSwitch::mainWindowCloseEndsEveryWindow_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::newRow("photo window never existed") << QStringList{};
    QTest::newRow("photo window shown") << QStringList{"photo"};
    QTest::newRow("photo window hidden by the switch") << QStringList{"flag"};
    QTest::newRow("photo window closed by the user") << QStringList{"photo", "close"};
}

void TestSwitch::mainWindowCloseEndsEveryWindow()
{
    QFETCH(QStringList, events);
    apply(events);
    // Null in the first and last row, where no photo window exists when the main window closes.
    QPointer<Form2> photo = m_form->photoWindow();
    QVERIFY(m_form->close());
    flushDeletes();
    QVERIFY(!photo);
    QVERIFY(!m_form->photoWindow());
    // Looks at every top-level widget, not just the two known forms, and names the one still
    // visible on failure.
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
}

// Two close requests of the window system for the photo window, as a double click on its close
// box sends them, delivered in one turn of the event loop: the window ends once.
void TestSwitch::twoCloseRequestsAtOnce()
{
    failOnWarnings();
    apply({"photo"});
    QPointer<Form2> photo = m_form->photoWindow();
    QVERIFY(photo && photo->windowHandle());
    QWindow *window = photo->windowHandle();
    // Posted events belong to the event queue, which deletes them, so they must come from the
    // heap. Both are queued before either is delivered.
    QCoreApplication::postEvent(window, new QCloseEvent);
    QCoreApplication::postEvent(window, new QCloseEvent);
    QCoreApplication::processEvents();
    flushDeletes();
    QVERIFY(!photo);
    QVERIFY(!m_form->photoWindow());
    QCOMPARE(photoWindowCount(), 0);
    apply({"photo"});
    QVERIFY(m_form->photoWindow() && m_form->photoWindow()->isVisible());
}

// A close request that reaches the old photo window after it was let go, when the photo button
// has already made a new one: the new one stays.
void TestSwitch::lateCloseRequestLeavesTheNewerWindowAlone()
{
    failOnWarnings();
    apply({"photo"});
    QPointer<Form2> old = m_form->photoWindow();
    // Taken while the old window lives; it stays usable up to flushDeletes(), because the closed
    // form is only scheduled for deletion.
    QWindow *oldWindow = old->windowHandle();
    QCloseEvent first;
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QCoreApplication::sendEvent(oldWindow, &first);
    QVERIFY(!m_form->photoWindow());
    QVERIFY(old); // its deletion is still to come
    // Clicked directly and not through apply(), which would flush deletions and destroy the old
    // window before the late request could reach it.
    QTest::mouseClick(m_form->Command2, Qt::LeftButton);
    QPointer<Form2> newer = m_form->photoWindow();
    QVERIFY(newer && newer != old);
    QCloseEvent late;
    QCoreApplication::sendEvent(oldWindow, &late);
    QCOMPARE(m_form->photoWindow(), newer.data());
    // Only now does the old window go; the checks below show that its end takes neither the newer
    // window nor its visibility along.
    flushDeletes();
    QVERIFY(!old);
    QVERIFY(newer);
    QVERIFY(newer->isVisible());
    QCOMPARE(photoWindowCount(), 1);
}

void TestSwitch::linkOpensTheHomePage()
{
    const QUrl home(QString::fromUtf8(texts::homePage));
    UrlRecorder recorder;
    // From here on, URLs with the home page's scheme go to the recorder and no browser starts. The
    // handler is process-wide, so it is removed again once the clicks are done.
    QDesktopServices::setUrlHandler(home.scheme(), &recorder, "open");
    const QString title = m_form->windowTitle();
    for (int click = 1; click <= 3; ++click) {
        QTest::mouseClick(m_form->Label10, Qt::LeftButton);
        QCOMPARE(recorder.requests.size(), click);
        QCOMPARE(recorder.requests.last(), home);
    }
    // The link must keep working after a language switch: the fourth request arrives and the label
    // text stays the same.
    m_form->Image3_Click();
    QTest::mouseClick(m_form->Label10, Qt::LeftButton);
    QCOMPARE(recorder.requests.size(), 4);
    QDesktopServices::unsetUrlHandler(home.scheme());
    QCOMPARE(m_form->Label10->text(), QString::fromUtf8(texts::siteName));
    QVERIFY(m_form->windowTitle().endsWith(home.toString()));
    // The flag click may have created the photo window, but neither it nor the link may show it.
    QVERIFY(!m_form->photoWindow() || !m_form->photoWindow()->isVisible());
    Q_UNUSED(title);
}

// A double click is a click followed by a double-click event, which neither the flag nor the link
// answers: the language switches once, the page is asked for once.
void TestSwitch::doubleClickActsOnce()
{
    const QUrl home(QString::fromUtf8(texts::homePage));
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(home.scheme(), &recorder, "open");
    QWindow *window = m_form->windowHandle();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Through the window, as the window system delivers them, so that the toolkit itself makes
    // the double-click event of the second press.
    const auto centreOf = [&](const QWidget *widget) {
        // Gives the widget's centre in the form's coordinates, which are also those of its window,
        // where the mouse events are sent.
        return widget->mapTo(m_form.get(), widget->rect().center());
    };
    QTest::mouseDClick(window, Qt::LeftButton, {}, centreOf(m_form->Image3));
    // One switch gives "Picture"; had both presses counted, the second would have brought back
    // "Foto".
    QCOMPARE(m_form->Command2->text(), QStringLiteral("Picture"));
    QTest::mouseDClick(window, Qt::LeftButton, {}, centreOf(m_form->Label10));
    QCOMPARE(recorder.requests.size(), 1);
    QDesktopServices::unsetUrlHandler(home.scheme());
    // A later single click still acts.
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(m_form->Image3));
    QCOMPARE(m_form->Command2->text(), QStringLiteral("Foto"));
}

// Supplies main() with an application object and runs the tests. The include after it is needed
// because classes with Q_OBJECT are defined in this source file, so their generated code must be
// compiled along with it.
QTEST_MAIN(TestSwitch)
#include "tst_switch.moc"
