// The measurement panel: a built feed's file read beside the simulation, a bad one refused with
// its line and nothing lost, and the trim on the real engine at draft, in the background.
#include "measure_panel.h"

#include "touchstone.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <memory>

using orlenza::feed::Language;
using orlenza::feed::MeasurePanel;
using orlenza::feed::SimulatedFeed;

namespace {

// A 95 mm can at 2440 MHz whose probe was built 1.5 mm longer than tuned (29.7 mm, tuned 28.2),
// "measured" as its simulation at normal quality; and the tuned feed's, as the window's run.
const QString kBuilt = QStringLiteral(ORLENZA_TRIM_CASES "/95-2440-29.7.s1p");
const QString kTuned = QStringLiteral(ORLENZA_TRIM_CASES "/95-2440-28.2.s1p");

SimulatedFeed builtFeed()
{
    SimulatedFeed feed;
    feed.geometry = {95.0, 0.2, 141.5, 29.7, 47.2, 2.0};
    feed.s11Range = sim::defaultRange(95.0, 2440.0, 2440.0);
    feed.quality = sim::Quality::Draft;
    feed.frequency = 2440.0;
    const rf::MeasurementRead tuned = rf::readMeasurement(kTuned.toStdString());
    feed.s11 = std::get<rf::Measurement>(tuned).s11;
    return feed;
}

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &text)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text);
    return file.fileName();
}

// What the runs left in TMPDIR.
QStringList leftInTmp()
{
    return QDir(qEnvironmentVariable("TMPDIR"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestMeasurePanel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_panel = std::make_unique<MeasurePanel>();
        m_panel->setLanguage(Language::English);
        m_panel->setSimulatedFeed(builtFeed());
        m_panel->show();
    }
    void cleanup() { m_panel.reset(); }

    // A file dropped on the panel is read: the measured figures go beside the simulated ones, as the command line gives them for this
    // file (orlenza-cli --trim -f 2440 -d 95 ... --measured 95-2440-29.7.s1p), and the curve to
    // the plots. A bad file then says where it goes wrong and changes nothing.
    void badFileKeepsTheFigures_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("a letter in a number, line 4")
                << QByteArray("! analyser\n# MHz S RI R 50\n2400 0.1 0.2\n2410 O.1 0.2\n")
                << "bad.s1p"
                << "^bad\\.s1p:4:[0-9]+: 'O\\.1' is not a number";
        QTest::newRow("a two-port line in a one-port file, line 3")
                << QByteArray("# MHz S RI R 50\n2400 0.1 0.2\n2410 0.1 0.2 0.3 0.4\n")
                << "ports.s1p"
                << "^ports\\.s1p:3";
        QTest::newRow("beside the simulated range")
                << QByteArray("# MHz S RI R 50\n5400 0.1 0.2\n5410 0.1 0.2\n5420 0.1 0.2\n")
                << "far.s1p"
                << "^far\\.s1p: its frequencies, 5400 to 5420 MHz as read \\(Touchstone, "
                   "one-port, MHz, RI, R 50\\), do not overlap the simulated range, 2074 to "
                   "2806 MHz$";
        QTest::newRow("a CSV whose header says Hz over numbers in GHz")
                << QByteArray(
                           "Frequency,S11 Re,S11 Im\n2.074,0.1,0.2\n2.44,0.1,0.2\n2.806,0.1,0.2\n")
                << "ghz.csv"
                << "^ghz\\.csv: its frequencies, 0\\.000002074 to 0\\.000002806 MHz as read "
                   "\\(analyser CSV, frequency in Hz, S11 as real and imaginary parts\\), lie a "
                   "billion times below the simulated range, 2074 to 2806 MHz: the file's "
                   "frequency unit is not the one its numbers are in$";
    }
    void badFileKeepsTheFigures()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QSignalSpy curves(m_panel.get(), &MeasurePanel::measurementChanged);
        // Dropped on the panel, as from a file manager.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(kBuilt)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_panel.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_panel.get(), &drop);
        QCOMPARE(curves.count(), 1);
        QCOMPARE(m_panel->measured().size(), std::size_t{201});
        const QString figures = m_panel->figuresText();
        QVERIFY2(figures.contains(QRegularExpression("best match +-[0-9.]+ dB at [0-9]+ MHz( "
                                                     "\\(end\\))? +-27\\.8 dB at 2315 MHz\n")),
                 qPrintable(figures));
        QVERIFY2(figures.contains(QRegularExpression(
                         "S11 at 2440 MHz +-[0-9.]+ dB, VSWR [0-9.]+ +-14\\.7 dB, VSWR 1\\.45\n")),
                 qPrintable(figures));
        QCOMPARE(m_panel->messageText(), QString());

        QTemporaryDir folder;
        QVERIFY(!m_panel->openMeasurement(writeFile(folder, name, text)));
        QVERIFY2(m_panel->messageText().contains(QRegularExpression(message)),
                 qPrintable(m_panel->messageText()));
        QCOMPARE(m_panel->figuresText(), figures);
        QCOMPARE(m_panel->measured().size(), std::size_t{201});
        QCOMPARE(curves.count(), 1);
    }

    // The trim runs the engine in the background and says how much to cut, in a sentence, with
    // the new probe's expected S11. The probe was built 1.5 mm long: a cut to within the bar
    // that the trim is built to (its proposed probe within 1 dB of the tuned feed at the
    // frequency) leaves 27.8 to 28.7 mm.
    void goodFileGivesTheTrimSentence()
    {
#ifndef ORLENZA_WHOLE_TRIM
        QSKIP("the whole trim runs in the optimised build");
#endif
        QVERIFY(m_panel->openMeasurement(kBuilt));
        QSignalSpy finished(m_panel.get(), &MeasurePanel::trimFinished);
        QVERIFY(m_panel->startTrim());
        QVERIFY(m_panel->isTrimming());
        // The window stays live: the panel's buttons answer while the engine runs.
        QVERIFY(!m_panel->findChild<QPushButton *>(QStringLiteral("trim"))->isEnabled());
        QVERIFY(finished.wait(240000));
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY(!m_panel->isTrimming());
        const QString advice = m_panel->adviceText();
        const QRegularExpressionMatch match
                = QRegularExpression("^cut ([0-9]+\\.[0-9]) mm off the probe, 29\\.7 mm to "
                                     "(2[78]\\.[0-9]) mm\nafter the cut: -[0-9]+\\.[0-9] dB at "
                                     "2440 MHz, from -14\\.7 dB measured: the proposed probe's "
                                     "run, with what the measurement differs from the model$")
                          .match(advice);
        QVERIFY2(match.hasMatch(), qPrintable(advice));
        const double cut = match.captured(1).toDouble();
        const double left = match.captured(2).toDouble();
        QVERIFY2(left >= 27.8 && left <= 28.7, qPrintable(advice));
        QCOMPARE(std::round((29.7 - cut) * 10.0), std::round(left * 10.0));
        QVERIFY2(leftInTmp().isEmpty(), qPrintable(leftInTmp().join(' ')));
    }

    // A file of two frequencies inside the simulated range is read, with the command line's notice
    // that it overlaps little of it; the trim, which takes three, is refused in its words.
    void fewFrequenciesAreReadButNotTrimmed()
    {
        QTemporaryDir folder;
        QVERIFY(m_panel->openMeasurement(
                writeFile(folder, "two.s1p", "# MHz S RI R 50\n2400 0.1 0.2\n2440 0.1 0.1\n")));
        QCOMPARE(m_panel->messageText(),
                 QStringLiteral("notice: two.s1p: it overlaps the simulated range, 2074 to 2806 "
                                "MHz, only from 2400 to 2440 MHz: its comparison, and a trim, "
                                "have little to go on"));
        QVERIFY(!m_panel->startTrim());
        QVERIFY(!m_panel->isTrimming());
        QCOMPARE(m_panel->messageText(),
                 QStringLiteral("two.s1p: 2 frequencies: the trim compares the measured best "
                                "match, which takes three or more; measure over more "
                                "frequencies"));
    }

    // Cancelled, the trim ends at once and leaves no run's folder.
    void cancelEndsTheTrim()
    {
        QVERIFY(m_panel->openMeasurement(kBuilt));
        QSignalSpy finished(m_panel.get(), &MeasurePanel::trimFinished);
        QVERIFY(m_panel->startTrim());
        QTest::qWait(300);
        QTest::mouseClick(m_panel->findChild<QPushButton *>(QStringLiteral("cancelTrim")),
                          Qt::LeftButton);
        QVERIFY(!m_panel->isTrimming());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(m_panel->adviceText(), QString());
        QVERIFY2(leftInTmp().isEmpty(), qPrintable(leftInTmp().join(' ')));
    }

private:
    std::unique_ptr<MeasurePanel> m_panel;
};

int main(int argc, char **argv)
{
    // Each run's folder goes under TMPDIR: a folder of the test's own shows what is left, and
    // Qt's runtime folder, which it would make there, goes elsewhere.
    const QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    QApplication app(argc, argv);
    TestMeasurePanel test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_measure_panel.moc"
