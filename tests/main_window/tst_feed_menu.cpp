/*
 * Checks the right-click item of Form1's window that starts the feed program: where it is offered,
 * its language, and the command line it builds from the boxes. Form1 is given a launcher that only
 * records, so a click on the item ends as an entry in a list the test object holds and nothing is
 * run. Each test gets a form of its own, right-clicks it through the window, and reads either the
 * open menu or the arguments recorded. Popups are closed before the form is destroyed, and a
 * message box is answered from a timer, since it would otherwise block the test.
 */
#include "form1.h"
#include "look.h"
#include "modal.h"

#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace orlenza;

namespace {

const QString italianItem = QStringLiteral("Simula l'illuminatore…");
const QString englishItem = QStringLiteral("Simulate the feed…");
// Compared as text only: the recording launcher never runs it, so nothing need be installed at
// this path.
const QString feedProgram = QStringLiteral("/opt/orlenza/bin/orlenza-feed");

struct Start
{
    QString program;
    QStringList arguments;
};

// Records what would be started, and finds the program or not as told.
class RecordingLauncher : public FeedLauncher
{
public:
    // The list is held by reference, so it must outlive the launcher, which the form owns.
    RecordingLauncher(QList<Start> &starts, bool installed)
        : m_starts(starts)
        , m_installed(installed)
    { }
    // An empty path is how a launcher reports that the program is not installed.
    QString program() const override { return m_installed ? feedProgram : QString(); }
    void start(const QString &program, const QStringList &arguments) const override
    {
        // Allowed in a const method because the reference, not the list behind it, is what const
        // covers.
        m_starts.append({program, arguments});
    }

private:
    QList<Start> &m_starts;
    bool m_installed;
};

// A text as typed in the system's locale: '.' stands for its decimal separator.
QString local(QString text)
{
    // With a decimal comma "95.50" becomes "95,50"; with a decimal point it stays as it is.
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

void flushDeletes()
{
    // Carries out pending deleteLater() calls now; they would otherwise wait for an event loop to
    // take them up, and a closed menu could outlast the step that closed it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestFeedMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installLook(); }
    // Runs before each test function and each of its data rows, so no row sees the texts, language
    // or last good values of another.
    void init() { makeForm(true); }
    void cleanup()
    {
        closeMenu();
        // The form goes first, and its launcher with it, while the list that launcher refers to is
        // still there.
        m_form.reset();
        m_starts.clear();
    }

    void offeredAnywhere_data();
    void offeredAnywhere();
    void boxesKeepTheirEditingMenu();
    void itemFollowsTheLanguage();
    void argumentsFromTheBoxes_data();
    void argumentsFromTheBoxes();
    void lastGoodValuesFollowEachCalculation();
    void noMenuWithoutTheProgram();

private:
    void makeForm(bool installed)
    {
        m_form = std::make_unique<Form1>();
        m_form->setFeedLauncher(std::make_unique<RecordingLauncher>(m_starts, installed));
        m_form->show();
        // On failure this returns from makeForm() only; Qt Test still records the test as failed.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    // A right-click as the window system delivers it, at a point of the window's client area.
    QMenu *rightClick(QPoint at)
    {
        // Sent to the window, not to a widget: Qt then finds the widget under the point and makes
        // the context menu event itself, which a click sent straight to a widget would not do. The
        // menu has to open without an event loop of its own, or this call would not return while
        // it is open.
        QTest::mouseClick(m_form->windowHandle(), Qt::RightButton, {}, at);
        // Null if no popup is open or if the popup is not a menu.
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

    static void closeMenu()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        flushDeletes();
    }

    // Right-clicks the drawing and chooses the item; what was started, with no message box.
    QStringList choose()
    {
        QMenu *menu = rightClick({300, 20});
        // Failures come back as a one-entry list, so that the caller's QCOMPARE prints what went
        // wrong in place of the arguments.
        if (!menu || menu->actions().size() != 1)
            return {QStringLiteral("no menu")};
        QAction *item = menu->actions().constFirst();
        // Must exist before the click: a message box would hold the click in its own event loop,
        // where only this timer can close it.
        const ModalAnswerer answerer([](QWidget *modal) { modal->close(); });
        const qsizetype before = m_starts.size();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        if (answerer.seen())
            return {QStringLiteral("a message box")};
        // One start for one click, neither none nor two.
        if (m_starts.size() != before + 1 || m_starts.constLast().program != feedProgram)
            return {QStringLiteral("nothing started")};
        return m_starts.constLast().arguments;
    }

    void type(const QString &frequency, const QString &diameter)
    {
        m_form->Text1->setText(frequency);
        m_form->Text2->setText(diameter);
    }

    std::unique_ptr<Form1> m_form;
    QList<Start> m_starts;
};

// Points of the window in logical pixels, from the design's twips.
void TestFeedMenu::offeredAnywhere_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::newRow("the black panel") << QPoint(300, 20);
    QTest::newRow("the can's section, a hover area") << QPoint(445, 100);
    QTest::newRow("the can's outside view, a hover area") << QPoint(124, 102);
    // At 15 twips to a pixel, 3690 / 15 = 246.
    QTest::newRow("a painted line: the diameter's") << QPoint(246, 70); // x 3690 twips
    QTest::newRow("a result label") << QPoint(441, 185);
    QTest::newRow("the wire note") << QPoint(380, 274);
    QTest::newRow("the link") << QPoint(520, 26);
    QTest::newRow("a caption") << QPoint(70, 350);
    QTest::newRow("the calculate button") << QPoint(481, 348);
    QTest::newRow("the flag") << QPoint(606, 348);
    QTest::newRow("the input strip's ground") << QPoint(630, 368);
}

void TestFeedMenu::offeredAnywhere()
{
    QFETCH(QPoint, at);
    const QStringList texts{m_form->Text1->text(), m_form->Text2->text(), m_form->Label1->text()};
    QMenu *menu = rightClick(at);
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().constFirst()->text(), italianItem);
    QVERIFY(menu->actions().constFirst()->isEnabled());
    QVERIFY(m_starts.isEmpty());
    // Opening the menu changes nothing, and the flag and the link answer only the left button.
    QCOMPARE(m_form->Command2->text(), QStringLiteral("Foto"));
    QCOMPARE(QStringList({m_form->Text1->text(), m_form->Text2->text(), m_form->Label1->text()}),
             texts);
}

void TestFeedMenu::boxesKeepTheirEditingMenu()
{
    for (QLineEdit *box : {m_form->Text1, m_form->Text2}) {
        // geometry() is in the parent's coordinates, so its centre serves as a window point as
        // long as the boxes are direct children of the form.
        QMenu *menu = rightClick(box->geometry().center());
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        QVERIFY(actions.size() > 3);
        QCOMPARE(actions.constLast()->text(), italianItem);
        QVERIFY(actions.at(actions.size() - 2)->isSeparator());
        // A part of the text is enough, as Qt adds a mnemonic mark and a shortcut to it. The word
        // is English even while the form is in Italian.
        QVERIFY2(actions.constFirst()->text().contains(QStringLiteral("Undo")),
                 qPrintable(actions.constFirst()->text()));
        // An open popup would take the next right-click, so each menu is closed before the next
        // box is tried.
        closeMenu();
    }
}

void TestFeedMenu::itemFollowsTheLanguage()
{
    for (const QString &expected : {englishItem, italianItem, englishItem}) {
        // The flag toggles the language: the form starts in Italian, so three clicks give English,
        // Italian, English.
        QTest::mouseClick(m_form->Image3, Qt::LeftButton);
        for (const QPoint at : {QPoint(300, 20), m_form->Text2->geometry().center()}) {
            QMenu *menu = rightClick(at);
            QVERIFY(menu);
            QCOMPARE(menu->actions().constLast()->text(), expected);
            closeMenu();
        }
        // The arguments are -f, 2450, -d, 100, --language, en: two from index 4 are the option and
        // its value.
        QCOMPARE(choose().mid(4, 2),
                 QStringList(
                         {QStringLiteral("--language"),
                          expected == italianItem ? QStringLiteral("it") : QStringLiteral("en")}));
    }
}

// The texts as typed ('.' for the locale's separator) and the arguments, with '.' always. Those
// that do not calculate give the start-up values, and say so.
void TestFeedMenu::argumentsFromTheBoxes_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QStringList>("arguments");
    const auto row = [](const char *tag, const char *f, const char *d, const QString &line) {
        QTest::newRow(tag) << local(QString::fromUtf8(f)) << local(QString::fromUtf8(d))
                           << line.split(QLatin1Char(' '));
    };
    // The fallback equals the start-up values, so --last-good is all that tells a rejected text
    // from an accepted 2450 and 100.
    const QString startup = QStringLiteral("-f 2450 -d 100 --language it --last-good");
    row("the start-up texts", "2450", "100", QStringLiteral("-f 2450 -d 100 --language it"));
    row("above 110 mm", "2450", "120", QStringLiteral("-f 2450 -d 110 --language it"));
    row("below 90 mm", "2450", "80", QStringLiteral("-f 2450 -d 90 --language it"));
    row("a negative diameter", "2450", "-5", QStringLiteral("-f 2450 -d 90 --language it"));
    row("decimals", "5800.5", "95.50", QStringLiteral("-f 5800.5 -d 95.5 --language it"));
    row("a sign and a trailing separator",
        "+10000.",
        "110.0",
        QStringLiteral("-f 10000 -d 110 --language it"));
    row("a long text",
        "000000000000000000000000000000002412",
        "100",
        QStringLiteral("-f 2412 -d 100 --language it"));
    row("not a number", "abc", "100", startup);
    row("at or below the cut-off", "1500", "100", startup);
    // Shows that the diameter is clamped before the cut-off is checked. The lowest mode of a round
    // guide cuts off near 1464 MHz at 120 mm, which 1500 would pass, but near 1597 MHz at the
    // clamped 110 mm, which it does not.
    row("below the cut-off once clamped", "1500", "120", startup);
    row("an empty frequency", "", "100", startup);
    row("an empty diameter", "2450", "", startup);
    // 5800 with the other of '.' and ',' grouping its digits.
    const QString grouped = QLocale::system().decimalPoint() == QLatin1String(",") ? "5.800"
                                                                                   : "5,800";
    // Added without row(), whose local() would turn the '.' of "5.800" into a decimal comma and so
    // make it a valid 5.8.
    QTest::newRow("digit grouping") << grouped << QStringLiteral("100") << startup.split(' ');
    // Rejected although it equals 2450; only the --last-good flag shows it.
    row("an exponent", "2.45e3", "100", startup);
}

void TestFeedMenu::argumentsFromTheBoxes()
{
    QFETCH(QString, frequency);
    QFETCH(QString, diameter);
    QFETCH(QStringList, arguments);
    type(frequency, diameter);
    QCOMPARE(choose(), arguments);
    // The boxes and the results stay as they were: only the calculate button writes them.
    QCOMPARE(m_form->Text1->text(), frequency);
    QCOMPARE(m_form->Text2->text(), diameter);
    // Still empty, as on a new form: choosing the item works out the values without showing
    // results.
    QCOMPARE(m_form->Label1->text(), QString());
}

void TestFeedMenu::lastGoodValuesFollowEachCalculation()
{
    // The calculate button's.
    type(QStringLiteral("5800"), QStringLiteral("120"));
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    // The button writes the clamped diameter back, so the pair to remember is 5800 and 110, not
    // 120.
    QCOMPARE(m_form->Text2->text(), QStringLiteral("110"));
    type(QStringLiteral("abc"), QStringLiteral("100"));
    QCOMPARE(choose().join(QLatin1Char(' ')),
             QStringLiteral("-f 5800 -d 110 --language it --last-good"));
    // The menu's own, in English.
    QTest::mouseClick(m_form->Image3, Qt::LeftButton);
    // Valid values sent from the menu become the last good ones too, replacing the button's 5800
    // and 110.
    type(local(QStringLiteral("10000.25")), QStringLiteral("95"));
    QCOMPARE(choose().join(QLatin1Char(' ')), QStringLiteral("-f 10000.25 -d 95 --language en"));
    type(QStringLiteral("1500"), QStringLiteral("95"));
    QCOMPARE(choose().join(QLatin1Char(' ')),
             QStringLiteral("-f 10000.25 -d 95 --language en --last-good"));
    // A calculation that fails leaves them; its message box is answered.
    {
        // The box opens inside the click below, so the answerer has to be running by then; the
        // block ends it before choose() sets up its own.
        const ModalAnswerer answerer([](QWidget *modal) { modal->close(); });
        QTest::mouseClick(m_form->Command1, Qt::LeftButton);
        QVERIFY(answerer.seen());
    }
    QCOMPARE(choose().join(QLatin1Char(' ')),
             QStringLiteral("-f 10000.25 -d 95 --language en --last-good"));
}

void TestFeedMenu::noMenuWithoutTheProgram()
{
    // Replaces the form that init() made with one whose launcher finds no program.
    makeForm(false);
    QVERIFY(!rightClick({300, 20}));
    QVERIFY(!rightClick({481, 348}));
    QMenu *menu = rightClick(m_form->Text1->geometry().center());
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    // The editing menu must not end in a separator left behind by the absent item.
    QVERIFY(!actions.isEmpty() && !actions.constLast()->isSeparator());
    for (const QAction *action : actions)
        QVERIFY(action->text() != italianItem);
    closeMenu();
    // Called directly, as no menu leads to it here: the handler itself must start nothing when the
    // program is not found.
    m_form->SimulateFeed_Click();
    QVERIFY(m_starts.isEmpty());
}

QTEST_MAIN(TestFeedMenu)
#include "tst_feed_menu.moc"
