// The dish panel: a dish typed is answered at once from the pattern, with no run; the command
// line's figures for the same pattern and dish; bad text kept, with the check's words beside it.
#include "dish_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using orlenza::feed::DishPanel;
using orlenza::feed::Language;

namespace {

// A can's pattern at 2450 MHz from a simulation, every 3 degrees.
const QString kPattern = QStringLiteral(ORLENZA_FEED_PATTERN);

QLineEdit *field(DishPanel &panel, const char *name)
{
    auto *edit = panel.findChild<QLineEdit *>(QString::fromLatin1(name));
    Q_ASSERT(edit != nullptr);
    return edit;
}

void chooseMeasure(DishPanel &panel, const QString &shown)
{
    auto *measure = panel.findChild<QComboBox *>(QStringLiteral("dishMeasure"));
    const int index = measure->findText(shown);
    QVERIFY2(index >= 0, qPrintable(shown));
    measure->setCurrentIndex(index);
}

// Replaces a field's text as a user does: selects it all and types.
void retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
}

} // namespace

class TestDishPanel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_panel = std::make_unique<DishPanel>();
        m_panel->setLanguage(Language::English);
        m_panel->setFrequency(2450.0);
        m_panel->show();
        QVERIFY(m_panel->openPattern(kPattern));
    }
    void cleanup() { m_panel.reset(); }

    // Each dish typed gives the command line's gain for the same pattern and dish (orlenza-cli
    // --pattern feed_pattern.csv -f 2450 --dish D --f-over-d X, or --offset-dish WxH --depth MM),
    // and its curve for the plot, each time from the pattern alone.
    void dishChangeUpdatesTheGain_data()
    {
        QTest::addColumn<bool>("offset");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("measure");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("fOverD");
        QTest::addColumn<double>("efficiency");
        QTest::newRow("600 mm, f/D 0.4")
                << false << "600"
                << ""
                << "f/D"
                << "0.4"
                << "Gain: 22.9 dBi, beamwidth -3 dB 13.5 x 13.8 degrees"
                << "place the can       the mouth 16 mm farther from the dish than the focus"
                << 0.40 << 81.4;
        QTest::newRow("900 mm, f/D 0.45")
                << false << "900"
                << ""
                << "f/D"
                << "0.45"
                << "Gain: 26.4 dBi, beamwidth -3 dB 8.8 x 8.9 degrees"
                << "dish                prime focus, 900 mm, f/D 0.45, focal length 405.0 mm, "
                   "depth 125.0 mm"
                << 0.45 << -1.0;
        QTest::newRow("offset 600 x 660, depth 40")
                << true << "600"
                << "660"
                << "Depth (mm)"
                << "40"
                << "Gain: 18.9 dBi, beamwidth -3 dB 12.3 x 12.2 degrees"
                << "aim the can         47.1 degrees from the dish's axis towards the upper edge: "
                   "at the point of its centre line 290 mm from the lower edge (375 mm from the "
                   "upper)"
                << -1.0 << -1.0;
    }
    void dishChangeUpdatesTheGain()
    {
        QFETCH(bool, offset);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, measure);
        QFETCH(QString, value);
        QFETCH(QString, gain);
        QFETCH(QString, line);
        QFETCH(double, fOverD);
        QFETCH(double, efficiency);
        QSignalSpy curves(m_panel.get(), &DishPanel::dishCurveChanged);
        if (offset)
            QTest::mouseClick(m_panel->findChild<QRadioButton *>(QStringLiteral("offsetDish")),
                              Qt::LeftButton);
        retype(field(*m_panel, "dishWidth"), width);
        if (offset)
            retype(field(*m_panel, "dishHeight"), height);
        chooseMeasure(*m_panel, measure);
        retype(field(*m_panel, "dishValue"), value);

        QCOMPARE(m_panel->problemText(), QString());
        QCOMPARE(m_panel->gainText(), gain);
        QVERIFY2(m_panel->answerText().contains(line + "\n"), qPrintable(m_panel->answerText()));
        QVERIFY(m_panel->report().has_value());
        QCOMPARE(m_panel->isOffset(), offset);
        // The plot's curve: the f/D from 0.25 to 1, with the dish marked on it.
        QVERIFY(!curves.isEmpty());
        const auto curve = curves.last().at(0).value<plot::Data::DishCurve>();
        QVERIFY(!curve.fOverD.empty());
        QCOMPARE(curve.fOverD.front(), 0.25);
        QVERIFY(curve.fOverD.back() <= 1.0 + 1e-12);
        if (fOverD > 0.0)
            QCOMPARE(std::round(curve.chosenFOverD * 100.0) / 100.0, fOverD);
        if (efficiency > 0.0)
            QCOMPARE(std::round(curve.chosenEfficiency * 10.0) / 10.0, efficiency);
    }

    // Text that is no dish stays as typed, the check's words beside it, and no answer is shown;
    // mended, the answer is back.
    void badTextIsKeptWithTheCheck_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a letter for a digit")
                << "6o0"
                << "0.4"
                << "'6o0' is not a length; write millimetres (85, 85mm, 95.5) or inches (3.35in, "
                   "3 3/8in, 15/16in), with '.' as the decimal separator";
        QTest::newRow("an f/D out of range")
                << "600"
                << "5"
                << "an f/D of 5: a dish's f/D lies above 0.1 and at most 3";
        QTest::newRow("a dish too small for the method")
                << "30"
                << "0.4"
                << "the dish, 30 mm across, is smaller than 2 wavelengths at 2450 MHz: the method "
                   "holds for a dish from 245 mm to 122.4 m across at this frequency, 2 to 1000 "
                   "wavelengths";
    }
    void badTextIsKeptWithTheCheck()
    {
        QFETCH(QString, width);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        retype(field(*m_panel, "dishWidth"), width);
        retype(field(*m_panel, "dishValue"), value);
        QCOMPARE(m_panel->problemText(), problem);
        QCOMPARE(field(*m_panel, "dishWidth")->text(), width);
        QCOMPARE(field(*m_panel, "dishValue")->text(), value);
        QVERIFY(!m_panel->report().has_value());
        QCOMPARE(m_panel->gainText(), QString());
        QVERIFY(m_panel->findChild<QLabel *>(QStringLiteral("dishProblem"))->isVisible());

        retype(field(*m_panel, "dishWidth"), QStringLiteral("600"));
        retype(field(*m_panel, "dishValue"), QStringLiteral("0.4"));
        QCOMPARE(m_panel->problemText(), QString());
        QVERIFY(m_panel->gainText().startsWith("Gain: 22.9 dBi"));
    }

    // A pattern's file that cannot be read says where, and the pattern before stays.
    void badPatternFileKeepsThePattern()
    {
        retype(field(*m_panel, "dishWidth"), QStringLiteral("600"));
        retype(field(*m_panel, "dishValue"), QStringLiteral("0.4"));
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("bad.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("angle_deg,e_db,h_db\n0,0,0\n3,-0.1,x\n");
        file.close();
        QVERIFY(!m_panel->openPattern(file.fileName()));
        QVERIFY2(m_panel->patternError().startsWith(QStringLiteral("bad.csv:3:")),
                 qPrintable(m_panel->patternError()));
        QVERIFY(m_panel->gainText().startsWith("Gain: 22.9 dBi"));
    }

    // In Italian the panel's own words are Italian; the answer stays the command line's, as the
    // rest of the window's figures.
    void italian()
    {
        retype(field(*m_panel, "dishWidth"), QStringLiteral("600"));
        retype(field(*m_panel, "dishValue"), QStringLiteral("0.4"));
        const QString answer = m_panel->answerText();
        m_panel->setLanguage(Language::Italian);
        QCOMPARE(m_panel->findChild<QRadioButton *>(QStringLiteral("primeFocus"))->text(),
                 QStringLiteral("Fuoco primario"));
        QCOMPARE(field(*m_panel, "dishWidth")->accessibleName(),
                 QStringLiteral("Diametro del disco (mm)"));
        QCOMPARE(m_panel->answerText(), answer);
        QVERIFY(m_panel->gainText().startsWith("Gain: 22.9 dBi"));
    }

    // A screen reader names every field and every answer, in both languages, offset or not.
    void everyFieldIsNamed()
    {
        for (const Language language : {Language::Italian, Language::English})
            for (const char *kind : {"primeFocus", "offsetDish"}) {
                m_panel->setLanguage(language);
                QTest::mouseClick(m_panel->findChild<QRadioButton *>(QString::fromLatin1(kind)),
                                  Qt::LeftButton);
                for (QWidget *widget : m_panel->findChildren<QWidget *>()) {
                    if (!widget->isVisible()
                        || !(qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)
                             || qobject_cast<QPlainTextEdit *>(widget)))
                        continue;
                    QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
                }
            }
    }

    // Where the locale writes a decimal comma, the dish is typed with either separator and its
    // figures follow the locale, as the main window's do. Run with LC_ALL=it_IT.UTF-8.
    void commaLocale()
    {
        if (QLocale::system().decimalPoint() != QStringLiteral(","))
            QSKIP("the locale's decimal separator is not a comma");
        retype(field(*m_panel, "dishWidth"), QStringLiteral("600,0"));
        retype(field(*m_panel, "dishValue"), QStringLiteral("0,4"));
        QCOMPARE(m_panel->gainText(),
                 QStringLiteral("Gain: 22,9 dBi, beamwidth -3 dB 13,5 x 13,8 degrees"));
        retype(field(*m_panel, "dishValue"), QStringLiteral("0.4"));
        QVERIFY(m_panel->gainText().startsWith(QStringLiteral("Gain: 22,9 dBi")));
        retype(field(*m_panel, "dishValue"), QStringLiteral("0,4,"));
        QCOMPARE(m_panel->problemText(),
                 QStringLiteral("'0,4,' is not a number; write digits with '.' or ',' as the "
                                "decimal separator, such as 0.4"));
    }

private:
    std::unique_ptr<DishPanel> m_panel;
};

QTEST_MAIN(TestDishPanel)
#include "tst_dish_panel.moc"
