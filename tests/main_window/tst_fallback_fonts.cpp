#include "form1.h"
#include "look.h"

#include <QLocale>
#include <QTest>
#include <QTextLayout>

using namespace orlenza;

namespace {

const QChar arabicDecimalSeparator(0x066B);

// The widget as drawn, and as drawn with its font held to its own face, where every character the
// face lacks is the missing-glyph box.
struct Renderings
{
    QImage drawn;
    QImage boxes;
};

Renderings renderings(QWidget &widget)
{
    Renderings result;
    result.drawn = widget.grab().toImage();
    const QFont font = widget.font();
    QFont ownFaceOnly = font;
    ownFaceOnly.setStyleStrategy(QFont::NoFontMerging);
    widget.setFont(ownFaceOnly);
    result.boxes = widget.grab().toImage();
    widget.setFont(font);
    return result;
}

// The families of the faces that draw the glyphs of a text in a font, face by face.
QStringList facesDrawing(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes())
            families.append(glyph == 0 ? QStringLiteral("(none)") : run.rawFont().familyName());
    }
    return families;
}

} // namespace

// Run in an Arabic or Persian locale (LC_ALL=ar_EG.UTF-8 or fa_IR.UTF-8), whose decimal separator
// the bundled faces lack; the desktop needs a face with it (Debian's fonts-dejavu-core has it).
class TestFallbackFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installLook();
        QCOMPARE(QLocale::system().decimalPoint(), QString(arabicDecimalSeparator));
    }

    void regionalSeparatorIsARealGlyph()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(form.Label2->text(), QStringLiteral("30") + arabicDecimalSeparator + "6 mm");

        const Renderings label2 = renderings(*form.Label2);
        QVERIFY2(label2.drawn != label2.boxes, "the separator is drawn as the missing-glyph box");

        // The Latin texts keep the bundled face, and so its metrics: a result without a separator
        // is drawn exactly as by the bundled face alone.
        QCOMPARE(form.Label1->text(), QStringLiteral("100 mm"));
        const Renderings label1 = renderings(*form.Label1);
        QVERIFY(label1.drawn == label1.boxes);
        const QStringList faces = facesDrawing(form.Label2->text(), form.Label2->font());
        const QString bundled = QFontInfo(form.Label1->font()).family();
        // Seven glyphs: the six Latin ones of the bundled face, the separator of another.
        const QString found = faces.join(QLatin1Char(','));
        QCOMPARE(faces.size(), 7);
        QVERIFY2(faces.count(bundled) == 6, qPrintable(found));
        QVERIFY2(!faces.contains(QStringLiteral("(none)")), qPrintable(found));
    }

    void typedCharactersAreRealGlyphs_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0662\u0664\u0665\u0660");
        QTest::newRow("Persian digits") << QStringLiteral("\u06F2\u06F4\u06F5\u06F0");
        QTest::newRow("Hebrew letters") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
    }
    void typedCharactersAreRealGlyphs()
    {
        QFETCH(QString, typed);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Text1->clear();
        for (const QChar character : typed)
            QTest::sendKeyEvent(QTest::Click, form.Text1, Qt::Key_unknown, character, Qt::NoModifier);
        QCOMPARE(form.Text1->text(), typed);
        form.Text1->clearFocus(); // no blinking cursor in the pictures

        const Renderings text1 = renderings(*form.Text1);
        QVERIFY2(text1.drawn != text1.boxes, "typed characters are drawn as missing-glyph boxes");
        QVERIFY(!facesDrawing(typed, form.Text1->font()).contains(QStringLiteral("(none)")));
    }
};

QTEST_MAIN(TestFallbackFonts)
#include "tst_fallback_fonts.moc"
