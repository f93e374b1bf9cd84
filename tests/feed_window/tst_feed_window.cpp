// The feed window on the real engine at draft: a run's figures against the command line's JSON
// for the same can, the tuner, a run cancelled midway, a missing engine, the checks as typed,
// the language switch and a saved file.
#include "feed_window.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using orlenza::feed::FeedWindow;
using orlenza::feed::Language;
using orlenza::feed::PlotView;
using orlenza::feed::SaveKind;
using orlenza::feed::StartValues;

namespace {

// The README's can, at 2450 MHz in 90 mm.
StartValues readmeCan()
{
    return {2450.0, 90.0, false};
}

// Rows are found by object name, field0 upward. The tests use 0 for the frequency, 2 for the wall,
// 3 for the can's length, 4 for the probe length and 5 for a second value from the rule. findChild
// gives null for a name that does not exist, and callers use the result unchecked, so renaming a
// field in the window stops the test program.
QLineEdit *field(FeedWindow &window, int row)
{
    return window.findChild<QLineEdit *>(QStringLiteral("field%1").arg(row));
}

// The label of the same row as field(). It holds "from the rule" while the value is computed,
// nothing once it is set by hand, or the words of a failed check.
QLabel *note(FeedWindow &window, int row)
{
    return window.findChild<QLabel *>(QStringLiteral("note%1").arg(row));
}

// The name is the widget's object name, not its caption, so the same lookup works in both
// languages.
QPushButton *button(FeedWindow &window, const char *name)
{
    return window.findChild<QPushButton *>(QString::fromLatin1(name));
}

// Quality is picked by position, so draft has to stay the first entry of the list.
void chooseDraft(FeedWindow &window)
{
    window.findChild<QComboBox *>(QStringLiteral("quality"))->setCurrentIndex(0);
}

// The number after the label on the figures' line that starts with it.
double figure(const QString &figures, const QString &line, const QString &pattern)
{
    // The label is cut off before matching, so the 2450 in "S11 at 2450 MHz" is not taken for the
    // figure. A line that has the label but no match does not end the search.
    for (const QString &text : figures.split(QLatin1Char('\n')))
        if (text.startsWith(line)) {
            const auto match = QRegularExpression(pattern).match(text.mid(line.size()));
            if (match.hasMatch())
                return match.captured(1).toDouble();
        }
    qWarning() << "no" << pattern << "on" << line << "in" << figures;
    // NaN makes each comparison false, so a figure that is not found fails the near() checks
    // instead of passing as some number.
    return std::nan("");
}

} // namespace

// Qt Test runs the private slots in the order they are declared. The first three tests share
// m_window and build on each other: the run count goes 1, 2 and stays 2, and the figures of one
// are the "earlier results" of the next. They cannot be reordered or run singly without changing
// those counts. The later tests each make their own window.
class FeedWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_window = std::make_unique<FeedWindow>(readmeCan(), Language::English);
        m_window->show();
        chooseDraft(*m_window);
    }

    // Filled in from the rule, run at draft: the figures as the command line's JSON gives them.
    void runMatchesCommandLine()
    {
        FeedWindow &window = *m_window;
        // These three checks come before any run, so they pin what the window shows from its start
        // values alone.
        QCOMPARE(field(window, 4)->text(), QStringLiteral("30.6"));
        QCOMPARE(note(window, 4)->text(), QStringLiteral("from the rule"));
        QVERIFY(window.estimateText().startsWith(QStringLiteral("Estimate: 143716 cells")));

        QProcess cli;
        // Started before the click, so the command line and the window work on the same can at the
        // same time. ORLENZA_CLI is a string literal set by the build.
        cli.start(QStringLiteral(ORLENZA_CLI),
                  {QStringLiteral("--simulate"),
                   QStringLiteral("-f"),
                   QStringLiteral("2450"),
                   QStringLiteral("-d"),
                   QStringLiteral("90"),
                   QStringLiteral("--quality"),
                   QStringLiteral("draft"),
                   QStringLiteral("--format"),
                   QStringLiteral("json")});

        // The spy is made before the click so that the signal cannot be missed.
        QSignalSpy ended(&window, &FeedWindow::runEnded);
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(button(window, "simulate"), Qt::LeftButton);
        // Checked straight after the click, with no event loop in between: the click itself has to
        // mark the run as started and disable the button, while the work goes on behind it.
        QVERIFY(window.isRunning());
        QVERIFY(!button(window, "simulate")->isEnabled());
        QVERIFY(ended.wait(120000));
        qInfo("the window's run took %.1f s", static_cast<double>(timer.elapsed()) / 1000.0);
        // waitForFinished returns false for a process that has already ended, which may happen
        // while the event loop waits for the window's run, so it is called only if the process is
        // still going.
        if (cli.state() != QProcess::NotRunning)
            QVERIFY(cli.waitForFinished(120000));
        QCOMPARE(cli.exitCode(), 0);
        const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();

        const QString figures = window.figuresText();
        QCOMPARE(window.runCount(), std::size_t{1});
        const QJsonObject at = json[QStringLiteral("s11_at")].toArray()[0].toObject();
        // A shown figure may differ from the exact one by half a unit of its last decimal. With 1
        // decimal the limit is 0.05, so -14.7 shown accepts -14.72 but not -14.78. The 1e-9
        // absorbs floating-point error right at the limit.
        const auto near = [](double shown, double exact, double decimals) {
            return std::abs(shown - exact) <= 0.5 * std::pow(10.0, -decimals) + 1e-9;
        };
        // The decimals are in a non-capturing group, so group 1, which figure() returns, is the
        // whole number. Putting a prefix such as "VSWR " in front picks one of several numbers on
        // a line and leaves the group's index alone.
        const QString number = QStringLiteral("(-?[0-9]+(?:\\.[0-9]+)?)");
        QVERIFY(near(figure(figures, QStringLiteral("S11 at 2450 MHz"), number),
                     at[QStringLiteral("s11_db")].toDouble(),
                     1));
        QVERIFY(near(figure(figures,
                            QStringLiteral("S11 at 2450 MHz"),
                            QStringLiteral("VSWR ") + number),
                     at[QStringLiteral("vswr")].toDouble(),
                     2));
        QVERIFY(near(figure(figures,
                            QStringLiteral("S11 at 2450 MHz"),
                            QStringLiteral("Z ") + number),
                     at[QStringLiteral("impedance_real_ohm")].toDouble(),
                     1));
        const QJsonObject best = json[QStringLiteral("best_match")].toObject();
        QVERIFY(near(figure(figures, QStringLiteral("best match"), number),
                     best[QStringLiteral("s11_db")].toDouble(),
                     1));
        // The best match line holds both the level and its frequency; "at " selects the second,
        // shown in whole MHz and so compared to within 0.5.
        QVERIFY(near(figure(figures, QStringLiteral("best match"), QStringLiteral("at ") + number),
                     best[QStringLiteral("frequency_mhz")].toDouble(),
                     0));
        QVERIFY(near(figure(figures, QStringLiteral("directivity"), number),
                     json[QStringLiteral("directivity_dbi")].toDouble(),
                     1));
        const QJsonObject beam = json[QStringLiteral("beamwidth_3db_deg")].toObject();
        QVERIFY(near(figure(figures,
                            QStringLiteral("beamwidth -3 dB"),
                            QStringLiteral("E-plane ") + number),
                     beam[QStringLiteral("e_plane")].toDouble(),
                     0));
        QVERIFY(near(figure(figures,
                            QStringLiteral("beamwidth -3 dB"),
                            QStringLiteral("H-plane ") + number),
                     beam[QStringLiteral("h_plane")].toDouble(),
                     0));
        QVERIFY(near(figure(figures, QStringLiteral("front to back"), number),
                     json[QStringLiteral("front_to_back_db")].toDouble(),
                     1));
        QVERIFY(figures.contains(QStringLiteral("settled")));

        // Saved whole: the JSON reads back with the run's figures; a file that cannot be written
        // says why and leaves nothing.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("run.json"));
        // saveTo returns an empty string on success and the reason on failure.
        QCOMPARE(window.saveTo(SaveKind::Json, path), QString());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QJsonObject ours = QJsonDocument::fromJson(saved.readAll()).object();
        // Compared without near(): for doubles QCOMPARE allows only about one part in 10^12, so
        // the saved file must carry the full value and not the rounded one on screen.
        QCOMPARE(ours[QStringLiteral("directivity_dbi")].toDouble(),
                 json[QStringLiteral("directivity_dbi")].toDouble());
        // The parent folders do not exist either, and saving must not create them.
        const QString missing = folder.filePath(QStringLiteral("no/such/folder/run.s1p"));
        QVERIFY(!window.saveTo(SaveKind::Touchstone, missing).isEmpty());
        QVERIFY(!QFile::exists(missing));
        QCOMPARE(window.saveTo(SaveKind::PlotPng, folder.filePath(QStringLiteral("plot.png"))),
                 QString());
        // run.json and plot.png make two; a partial file left by the failed save would be a third.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    }

    // The tuner at draft beside the run: its two designs side by side, its rounds told, and
    // its probe put into the fields.
    void tuneAndUseIt()
    {
        FeedWindow &window = *m_window;
        const QLabel *status = window.findChild<QLabel *>(QStringLiteral("status"));
        QSignalSpy ended(&window, &FeedWindow::runEnded);
        QTest::mouseClick(button(window, "tune"), Qt::LeftButton);
        // Polled while the tuner works, before waiting for its end, because the status text moves
        // on as the run does.
        QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("round 1 of at most 2")),
                                 10000);
        QVERIFY(ended.wait(300000));
        // One run from the test before plus the tuning, which counts once however many rounds it
        // takes.
        QCOMPARE(window.runCount(), std::size_t{2});
        const QString figures = window.figuresText();
        QVERIFY2(figures.contains(QRegularExpression(QStringLiteral("\\n +textbook +tuned\\n"))),
                 qPrintable(figures));
        // The textbook column, 30.6 mm, anchors the pattern and the group takes the column after
        // it: "30.6 mm   29.1 mm" would give 29.1.
        const double tunedLength = figure(figures,
                                          QStringLiteral("probe length"),
                                          QStringLiteral("30.6 mm +([0-9.]+) mm"));
        QVERIFY(std::isfinite(tunedLength));
        QTest::mouseClick(button(window, "useTuned"), Qt::LeftButton);
        // The field receives the same rounded number that the figures show, and its note empties
        // because the value no longer comes from the rule.
        QCOMPARE(field(window, 4)->text().toDouble(), tunedLength);
        QCOMPARE(note(window, 4)->text(), QString());
    }

    // Without openEMS on PATH: the package named, the inputs and the earlier results kept.
    void missingEngine()
    {
        FeedWindow &window = *m_window;
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        // The search for the engine now meets only an empty folder. The variable belongs to the
        // whole process, so the old value is kept and put back for the tests that follow.
        qputenv("PATH", empty.path().toLocal8Bit());
        // Selecting everything first makes the typed keys replace the old text. Key events also
        // count as edits by the user, which setText would not.
        field(window, 4)->selectAll();
        QTest::keyClicks(field(window, 4), QStringLiteral("29.5"));
        const QString figures = window.figuresText();
        QSignalSpy ended(&window, &FeedWindow::runEnded);
        QTest::mouseClick(button(window, "simulate"), Qt::LeftButton);
        // runEnded is emitted for a run that fails to start too.
        QVERIFY(ended.wait(30000));
        qputenv("PATH", path);
        QVERIFY2(window.statusText().contains(QStringLiteral("install the package openems"),
                                              Qt::CaseInsensitive),
                 qPrintable(window.statusText()));
        QCOMPARE(field(window, 4)->text(), QStringLiteral("29.5"));
        QCOMPARE(window.figuresText(), figures);
        // A failed run adds nothing to the two kept from the tests before.
        QCOMPARE(window.runCount(), std::size_t{2});
        QVERIFY(button(window, "simulate")->isEnabled());
    }

    // Cancelled a second into the run, with the engine at work: idle within a second, and no
    // folder left in TMPDIR; closed during a run, likewise.
    void cancelMidRun()
    {
        QTemporaryDir tmp;
        const QByteArray previous = qgetenv("TMPDIR");
        // Set before the window exists, so that its runs put their folders here, where anything
        // left over can be seen.
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        FeedWindow window(readmeCan(), Language::English);
        window.show();
        chooseDraft(window);
        const QLabel *status = window.findChild<QLabel *>(QStringLiteral("status"));
        QTest::mouseClick(button(window, "simulate"), Qt::LeftButton);
        QTest::qWait(1000);
        QVERIFY(window.isRunning());
        QVERIFY2(status->text().contains(QStringLiteral("left")), qPrintable(status->text()));
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(button(window, "cancel"), Qt::LeftButton);
        // The macro keeps the event loop turning while it polls, so the window can handle the
        // engine's end.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 1000);
        qInfo("idle %lld ms after Cancel", static_cast<long long>(timer.elapsed()));
        QCOMPARE(window.statusText(), QStringLiteral("Cancelled: no files left behind."));
        // Hidden entries are listed as well, so a leftover folder whose name starts with a dot
        // would also show.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(field(window, 0)->text(), QStringLiteral("2450"));
        QVERIFY(button(window, "simulate")->isEnabled());

        // Closed during a run: the run ends with the window, and leaves nothing either.
        QTest::mouseClick(button(window, "simulate"), Qt::LeftButton);
        QTest::qWait(500);
        QVERIFY(window.isRunning());
        window.close();
        // No waiting after close(): the run must have been stopped, and its folder removed, by the
        // time close() returns.
        QVERIFY(!window.isRunning());
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        qputenv("TMPDIR", previous);
    }

    // The command line's checks and words beside the field, the text kept, Simulate disabled
    // with the reason as its tooltip.
    void checksAsTyped_data()
    {
        // Each row below runs checksAsTyped() once: the field to type in, the text, and the exact
        // words expected in its note.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("words");
        QTest::newRow("no number") << 0 << QStringLiteral("24x0")
                                   << QStringLiteral("'24x0' is not a number; write digits with "
                                                     "'.' as the decimal separator, such as 2450 "
                                                     "or 2412.5");
        QTest::newRow("no frequency")
                << 0 << QStringLiteral("0") << QStringLiteral("the frequency must be above 0 MHz");
        // The TE11 cut-off of a 90 mm round guide is about 1.841 × 299.8 / (π × 0.09) = 1952 MHz,
        // so 1500 is a valid number that still carries no wave, while the starting 2450 does.
        QTest::newRow("below cut-off")
                << 0 << QStringLiteral("1500")
                << QStringLiteral("no wave to simulate: give a frequency above the TE11 cut-off, "
                                  "or a wider can");
        QTest::newRow("no length")
                << 4 << QStringLiteral("-2") << QStringLiteral("the length must be above 0 mm");
        // A wall of exactly 0 is allowed, unlike a frequency of 0, so the refused value here has
        // to be negative.
        QTest::newRow("no wall") << 2 << QStringLiteral("-0.1")
                                 << QStringLiteral("the wall must be 0 mm or more");
    }
    void checksAsTyped()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, words);
        FeedWindow window(readmeCan(), Language::English);
        QLineEdit *edit = field(window, row);
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // The field must not filter or correct what is typed: "24x0" stays as it is for the note
        // to quote.
        QCOMPARE(edit->text(), typed);
        QCOMPARE(note(window, row)->text(), words);
        QPushButton *simulate = button(window, "simulate");
        QVERIFY(!simulate->isEnabled());
        // Only the end is compared, since the tooltip may name the field before the reason.
        QVERIFY2(simulate->toolTip().endsWith(words), qPrintable(simulate->toolTip()));
    }

    // A can no machine holds in memory is refused before the run, saying what would fit.
    void tooBigRefused()
    {
        FeedWindow window(readmeCan(), Language::English);
        chooseDraft(window);
        QLineEdit *length = field(window, 3);
        length->selectAll();
        // 1000000 mm is a can 1 km long. The estimate is refreshed by typing alone; no run is
        // started.
        QTest::keyClicks(length, QStringLiteral("1000000"));
        QVERIFY2(window.estimateText().startsWith(QStringLiteral("It does not fit in memory")),
                 qPrintable(window.estimateText()));
        QVERIFY(window.estimateText().contains(QStringLiteral("A can up to about")));
        QVERIFY(!button(window, "simulate")->isEnabled());
        QVERIFY(!button(window, "tune")->isEnabled());
    }

    // The rule's values follow the frequency until a field is changed by hand.
    void fromTheRule()
    {
        FeedWindow window(readmeCan(), Language::English);
        QLineEdit *frequency = field(window, 0);
        frequency->selectAll();
        // The keys arrive one at a time, so the field passes through 2, 24 and 240 MHz, all below
        // the cut-off, and the rule's values have to recover once 2400 is complete.
        QTest::keyClicks(frequency, QStringLiteral("2400"));
        const QString ruled = field(window, 4)->text();
        QVERIFY(ruled != QStringLiteral("30.6"));
        QLineEdit *probe = field(window, 4);
        probe->selectAll();
        QTest::keyClicks(probe, QStringLiteral("29"));
        QCOMPARE(note(window, 4)->text(), QString());
        frequency->selectAll();
        // Back at 2450 the probe would be 30.6 by the rule, but the typed 29 stays. Row 5 was not
        // touched and follows again, so the hold applies to each field by itself.
        QTest::keyClicks(frequency, QStringLiteral("2450"));
        QCOMPARE(probe->text(), QStringLiteral("29"));
        QCOMPARE(field(window, 5)->text(), QStringLiteral("50.8"));
        QCOMPARE(note(window, 5)->text(), QStringLiteral("from the rule"));
    }

    // The flag switches every text, the fields' accessible names among them.
    void languageFlag()
    {
        FeedWindow window(readmeCan(), Language::Italian);
        QCOMPARE(button(window, "simulate")->text(), QStringLiteral("Simula"));
        QCOMPARE(field(window, 4)->accessibleName(), QStringLiteral("Lunghezza sonda"));
        QTest::mouseClick(button(window, "flag"), Qt::LeftButton);
        QCOMPARE(window.language(), Language::English);
        QCOMPARE(button(window, "simulate")->text(), QStringLiteral("Simulate"));
        QCOMPARE(field(window, 4)->accessibleName(), QStringLiteral("Probe length"));
        // Notes already on display are translated too, not just those written after the switch.
        QCOMPARE(note(window, 4)->text(), QStringLiteral("from the rule"));
    }

    // The window fits a 1024 by 768 screen under its title bar, in either language, once its
    // plots and panels are made after the first paint.
    void fitsASmallScreen()
    {
        for (const Language language : {Language::Italian, Language::English}) {
            FeedWindow window(readmeCan(), language);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The plots do not exist yet when the window is first exposed, so the last lookup is
            // repeated until it succeeds; measuring earlier would miss the room they need.
            QTRY_VERIFY(window.findChild<PlotView *>(QStringLiteral("plot3")) != nullptr);
            QVERIFY(window.findChild<QWidget *>(QStringLiteral("dishPanel")) != nullptr);
            QVERIFY(window.findChild<QWidget *>(QStringLiteral("measurePanel")) != nullptr);
            // The larger of the layout's minimum and any minimum set explicitly, taken for width
            // and height separately. The limit of 740 leaves 28 of the 768 pixels for the title
            // bar.
            const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
            QVERIFY2(least.width() <= 1024 && least.height() <= 740,
                     qPrintable(QStringLiteral("%1 by %2").arg(least.width()).arg(least.height())));
        }
    }

    // The window is destroyed while the application object still exists, as widgets require.
    void cleanupTestCase() { m_window.reset(); }

private:
    std::unique_ptr<FeedWindow> m_window;
};

// Supplies main() with a QApplication and runs the slots. The .moc include after it is needed
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(FeedWindowTest)
#include "tst_feed_window.moc"
