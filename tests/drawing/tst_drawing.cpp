// The drawing panel of the real main window: pixels at points where the layers matter, the
// hover areas above the labels, and the wire note that sizes itself. Run on a screen of
// device-pixel ratio 1 and on one of 2 (ORLENZA_EXPECTED_DPR tells which).

#include "drawing.h"
#include "form1.h"
#include "look.h"

#include <QHelpEvent>
#include <QImage>
#include <QStyle>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace orlenza;

namespace {

enum class Phase { StartUp, Calculated };

// The colours tell the layers apart: white outlines, silver probes and solder, red results, cyan
// notes, all on the black panel. The tests for red and cyan text rely on no other item in the
// searched boxes having those hues.
const QColor black(0, 0, 0);
const QColor white(255, 255, 255);
const QColor silver(0xC0, 0xC0, 0xC0);
const QColor red(255, 0, 0);
const QColor cyan(0, 255, 255);

// The colour of one logical pixel. At an integer ratio every device pixel inside it must agree,
// which is what a sharp edge means; at another ratio its centre is taken.
std::optional<QColor> logicalPixel(const QImage &image, QPoint point)
{
    const qreal ratio = image.devicePixelRatio();
    const int whole = int(std::lround(ratio));
    if (std::abs(ratio - whole) > 1e-9) {
        // At ratio 1.5 the logical pixel (10, 20) has its centre at device position (15.75,
        // 30.75), which toPoint() rounds to (16, 31).
        const QPointF centre = (QPointF(point) + QPointF(0.5, 0.5)) * ratio;
        return image.pixelColor(centre.toPoint());
    }
    // At ratio 2 the logical pixel (24, 102) is the block of device pixels 48 to 49 by 204 to 205.
    // Its top left one is the reference for the rest.
    const QColor first = image.pixelColor(point * whole);
    for (int dy = 0; dy < whole; ++dy) {
        for (int dx = 0; dx < whole; ++dx) {
            // One deviating device pixel is enough to give no colour at all, so the caller can
            // tell a blurred edge from a wrong colour.
            if (image.pixelColor(point * whole + QPoint(dx, dy)) != first)
                return std::nullopt;
        }
    }
    return first;
}

// Text is smoothed, so its pixels are shades of its colour over the black panel: bright
// enough, and without the channels the colour lacks.
bool isShadeOf(const QColor &pixel, const QColor &colour)
{
    // The brightest channel decides, so the faint outer pixels of smoothed letters are not counted
    // as text.
    if (std::max({pixel.red(), pixel.green(), pixel.blue()}) < 128)
        return false;
    // A channel that the colour has is left unchecked here; one that it lacks must stay below 32.
    // For red this rejects white, whose green and blue are 255, so a white line crossing a label
    // is not taken for its text.
    return (colour.red() > 0 || pixel.red() < 32) && (colour.green() > 0 || pixel.green() < 32)
           && (colour.blue() > 0 || pixel.blue() < 32);
}

// Scales a logical box to device pixels. QRect's right() and bottom() are inclusive, so the far
// edge is scaled from one past it and then stepped back. At ratio 2 the column QRect(246, 96, 1,
// 17) becomes 492 to 493 by 192 to 225; scaling the inclusive edge itself would lose the last
// device column and row.
QRect deviceBox(const QImage &image, QRect box)
{
    const qreal ratio = image.devicePixelRatio();
    return {QPoint(int(box.left() * ratio), int(box.top() * ratio)),
            QPoint(int((box.right() + 1) * ratio) - 1, int((box.bottom() + 1) * ratio) - 1)};
}

// Applied to a device box, this is the count a fully matching box must reach: the column of 1 by
// 17 logical pixels holds 68 device pixels at ratio 2.
int area(QRect box)
{
    return box.width() * box.height();
}

// Counts the device pixels of a logical box that match.
template<class Match>
int countPixels(const QImage &image, QRect box, Match matches)
{
    // Counts are in device pixels, so they grow with the square of the ratio. Expected counts have
    // to come from deviceBox() too, not from the logical size.
    const QRect device = deviceBox(image, box);
    int count = 0;
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            if (matches(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

// A QColor argument selects this exact comparison, because a plain function wins over an equally
// good template. The lambda it passes on is no QColor and so reaches the template.
int countPixels(const QImage &image, QRect box, const QColor &colour)
{
    return countPixels(image, box, [&colour](const QColor &pixel) { return pixel == colour; });
}

// For smoothed text an exact comparison would miss most edge pixels, so shades of the colour count
// as well.
int countText(const QImage &image, QRect box, const QColor &colour)
{
    return countPixels(image, box, [&colour](const QColor &pixel) {
        return isShadeOf(pixel, colour);
    });
}

// The first and last logical columns of a box in which text of a colour shows.
std::pair<int, int> textColumns(const QImage &image, QRect box, const QColor &colour)
{
    // The starting values lie just outside the box on the wrong sides. If no column shows text
    // they come back unchanged, as 213 and 7 for a box from 8 to 212, and first > last tells the
    // caller that nothing was found.
    int first = box.right() + 1;
    int last = box.left() - 1;
    for (int x = box.left(); x <= box.right(); ++x) {
        // The strip is one logical column wide, so the result stays in logical pixels at any
        // ratio.
        if (countText(image, QRect(x, box.top(), 1, box.height()), colour) > 0) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    return {first, last};
}

// Renders the widget with its children, at the screen's device-pixel ratio. The conversion to
// RGB32 makes every pixel opaque, so comparing with the opaque colour constants depends on red,
// green and blue alone.
QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// One form and two pictures of its panel serve the whole run. QtTest calls the test slots in the
// order of their declaration: the pixel tests read the stored pictures, while the others also ask
// the live form for geometry, text and pointers. A test that changes the form therefore affects
// the live checks after it, but not the pictures.
class TestDrawing : public QObject
{
    Q_OBJECT

private slots:
    // QtTest knows these two by name: the first runs once before the tests, the second after each
    // test function and each data row.
    void initTestCase();
    void cleanup();

    void devicePixelRatio();
    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // for each row.
    void pixels_data();
    void pixels();
    void gapsShowTheResults_data();
    void gapsShowTheResults();
    void lineOverLabel4();
    void hatchRisesToTheRight();
    void notes();
    void layerOrder();
    void hoverAreas_data();
    void hoverAreas();
    void pointerPassesThroughThePaint_data();
    void pointerPassesThroughThePaint();
    // Stays last, because it rewrites Label9, whose original text and size notes() reads from the
    // live form.
    void autoSizedNote();

private:
    QWidget &frame() const { return *m_form->Frame1; }

    // Built in initTestCase() and owned here. QTEST_MAIN creates the application before the test
    // object, so the form is destroyed while the application still exists.
    std::unique_ptr<Form1> m_form;
    // The panel as first shown, before any result is written into its labels.
    QImage m_startUp;
    // The same panel after the calculation, with the red results in place.
    QImage m_calculated;
};

// Builds the shared form and takes both pictures. A check failing here keeps QtTest from running
// the tests, which would otherwise work on missing or wrong pictures.
void TestDrawing::initTestCase()
{
    installLook();
    m_form = std::make_unique<Form1>();
    m_form->show();
    // Showing a window is asynchronous; the picture waits until the window system has exposed it.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Has to come before the click below, which puts text into the labels that the start-up
    // picture must show empty.
    m_startUp = grabbed(frame());

    // Calls the handler directly, so no mouse event or button position is involved.
    m_form->Command1_Click();
    // The four texts prove that the results are present before the second picture is taken; the
    // later searches for red text depend on them.
    QCOMPARE(m_form->Label1->text(), QStringLiteral("100 mm"));
    QCOMPARE(m_form->Label2->text(), QStringLiteral("30.6 mm"));
    QCOMPARE(m_form->Label3->text(), QStringLiteral("131.9 mm"));
    QCOMPARE(m_form->Label4->text(), QStringLiteral("44.0 mm"));
    m_calculated = grabbed(frame());

    // For a look at the drawing after a run: beside the test, in the build tree.
    const QString file = QDir::current().filePath(
            QStringLiteral("orlenza-drawing-%1.png").arg(m_calculated.devicePixelRatio()));
    // The ratio in the name keeps runs at 1 and 2 from overwriting each other's picture. A failed
    // save is left without a message and fails no test.
    if (m_calculated.save(file))
        qInfo("drawing saved as %s", qPrintable(file));
}

void TestDrawing::cleanup()
{
    // A tool tip can outlast the row that raised it, and QToolTip::text() reads whichever tip is
    // up, so one left alone could answer for the next row.
    QToolTip::hideText();
}

void TestDrawing::devicePixelRatio()
{
    // Without the variable a ratio of 1 is expected. Text that is no number converts to 0, which
    // no screen matches, so a mistyped value fails instead of passing unnoticed.
    const qreal requested = qEnvironmentVariableIsSet("ORLENZA_EXPECTED_DPR")
                                    ? qEnvironmentVariable("ORLENZA_EXPECTED_DPR").toDouble()
                                    : 1.0;
    QCOMPARE(m_startUp.devicePixelRatio(), requested);
    // The picture is measured in device pixels: at ratio 2 the panel of 637 by 331 gives 1274 by
    // 662.
    QCOMPARE(m_startUp.size(), QSize(637, 331) * requested);
}

void TestDrawing::pixels_data()
{
    // The column names and types must agree with the QFETCH lines in pixels(), which look the
    // values up by name at run time.
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");

    struct Probe
    {
        // Becomes the name of the data row, so a failure report says which item and which part of
        // it is wrong.
        const char *what;
        QPoint point;
        QColor colour;
    };
    // Logical pixels of the panel at 96 dpi (the design's twips / 15), at least one for each
    // painted item that shows, with the colour the design gives it, and at the places where the
    // layer order decides what shows. Both phases look alike here.
    const Probe probes[] = {
            {"panel background", {300, 250}, black},
            // The outside view: the body (Shape2) covers the right half of the left end
            // (Shape10(0)); the right end (Shape10(1)), the black Line6 and the probe
            // (Line20(0)) cover the body.
            {"Shape10(0) outer arc, 2 px", {24, 102}, white},
            {"Shape10(0) outer arc, second pixel", {25, 102}, white},
            {"Shape10(0) inside the arc", {26, 102}, black},
            {"Shape10(0) upper arc", {41, 53}, white},
            {"Shape10(0) lower arc", {41, 151}, white},
            {"Shape10(0) inside, beside the body", {45, 102}, black},
            {"Line6 hides the body's left edge", {46, 102}, black},
            {"Line6 from under the body's top edge", {46, 54}, black},
            {"Line6 down to the body's bottom edge", {46, 151}, black},
            {"Shape2 inside, beside Line6", {47, 102}, black},
            {"Shape2 hides the right half of Shape10(0)", {65, 102}, black},
            {"Shape2 top edge", {120, 52}, white},
            {"Shape2 bottom edge", {120, 152}, white},
            {"Shape2 inside", {120, 100}, black},
            {"Shape10(1) left outline over the body", {176, 102}, white},
            {"Shape10(1) covers the body's right edge", {196, 102}, black},
            {"Shape10(1) right outline", {218, 102}, white},
            {"Shape10(1) top arc", {200, 53}, white},
            {"above the top arc of Shape10(1)", {201, 52}, black},
            {"Shape10(1) bottom arc", {200, 151}, white},
            {"below the bottom arc of Shape10(1)", {201, 152}, black},
            {"Line20(0) probe in front of the body", {84, 140}, silver},
            {"Line20(0) is 3 px: left column", {83, 140}, silver},
            {"Line20(0) is 3 px: right column", {85, 140}, silver},
            {"Line20(0) down to the body's bottom edge", {84, 151}, silver},
            {"above Line20(0)", {84, 131}, black},
            {"Shape2 body left of the probe", {82, 140}, black},
            {"Shape2 body right of the probe", {86, 140}, black},
            {"Shape2 bottom edge under the probe", {84, 152}, white},
            {"Shape5(0) flange below the body, left", {77, 153}, white},
            {"Shape5(0) flange below the body, right", {91, 154}, white},
            {"Shape1(0) connector below the flange", {84, 160}, white},
            {"Shape5(0) left edge", {76, 153}, white},
            {"Shape5(0) right edge", {92, 153}, white},
            {"below Shape5(0)", {77, 155}, black},
            {"Shape1(0) left edge", {80, 160}, white},
            {"Shape1(0) right edge", {88, 160}, white},
            {"Shape1(0) bottom edge", {84, 164}, white},
            {"below Shape1(0)", {84, 165}, black},
            // The diameter dimension.
            {"Line2 above Label1", {246, 80}, white},
            {"Line2 is one pixel wide: left of it", {245, 80}, black},
            {"Line2 is one pixel wide: right of it", {247, 80}, black},
            {"Line2 below Label1", {246, 130}, white},
            {"Line2 ends at the upper mark", {246, 49}, black},
            {"Line4(1) upper mark", {240, 50}, white},
            {"Line4(1) upper mark, right end", {251, 50}, white},
            {"Line4(0) lower mark", {251, 152}, white},
            {"Line4(0) lower mark, left end", {240, 152}, white},
            {"Shape4(14) upper dot, 5 px wide: left", {244, 53}, white},
            {"Shape4(14) upper dot, 5 px wide: right", {248, 53}, white},
            {"left of Shape4(14)", {243, 53}, black},
            {"right of Shape4(14)", {249, 53}, black},
            {"Shape4(14) upper dot, top row", {247, 52}, white},
            {"Shape4(14) upper dot, bottom row", {247, 54}, white},
            {"Line2 over the centre of Shape4(14)", {246, 53}, white},
            {"Shape4(14) upper dot, left of Line2", {245, 53}, white},
            {"Shape4(14) upper dot, right of Line2", {247, 53}, white},
            {"Shape4(1) lower dot, left", {244, 149}, white},
            {"Shape4(1) lower dot, right", {248, 149}, white},
            {"Shape4(1) lower dot, top row", {247, 148}, white},
            {"Shape4(1) lower dot, bottom row", {247, 150}, white},
            {"Shape4(1) lower dot, centre", {246, 149}, white},
            // The detail of the feed.
            {"Line8 leader", {150, 214}, white},
            {"beside Line8", {152, 214}, black},
            {"Shape9 end of the leader, off the line", {196, 264}, white},
            {"Shape9 corner beyond the leader's end", {200, 264}, white},
            {"Shape9 top right corner", {200, 260}, white},
            {"Shape9 inside, off the leader", {199, 261}, white},
            {"Line7 wire, left column", {246, 200}, white},
            {"Line7 wire, right column", {253, 200}, white},
            {"left of Line7", {245, 200}, black},
            {"right of Line7", {254, 200}, black},
            {"Line7 top end", {249, 188}, white},
            {"above Line7", {249, 187}, black},
            {"Shape14 solder joint over the wire", {249, 249}, silver},
            {"Shape14 over the top edge of Shape8", {249, 256}, silver},
            {"Shape14 left edge", {242, 249}, silver},
            {"Shape14 right edge", {256, 249}, silver},
            {"Shape14 top, over the wire", {249, 242}, silver},
            {"Shape8 centre pin", {249, 262}, white},
            {"Shape8 centre pin, left part", {241, 262}, white},
            {"Shape8 left edge", {240, 262}, white},
            {"Shape8 right edge", {258, 262}, white},
            {"Shape8 top edge beside the joint", {241, 256}, white},
            {"above Shape8", {241, 255}, black},
            {"Shape7 mounting flange", {215, 272}, white},
            {"Shape7 left edge", {208, 272}, white},
            {"Shape7 right edge", {288, 272}, white},
            {"Shape7 covers the top edge of Shape3", {240, 280}, white},
            {"Shape3 outline in window text", {230, 300}, black},
            {"Shape3 bottom outline", {248, 318}, black},
            {"Shape3 ground below Shape7", {232, 281}, white},
            {"Shape13 start dot above Line9", {269, 240}, white},
            {"Shape13 start dot below Line9", {269, 244}, white},
            {"Shape13 start dot, centre", {269, 242}, white},
            {"Line9 left end", {266, 242}, white},
            {"Line9 right end, at Line10", {365, 242}, white},
            {"Line9 leader to the wire note", {300, 242}, white},
            {"Line10 slanted leader", {375, 251}, white},
            {"Line29 invisible in the standard scheme", {326, 288}, black},
            {"Label8 ground beside its text", {10, 298}, black},
            {"Label9 ground above its text", {470, 268}, black},
            {"Label9 ground below its text", {470, 280}, black},
            // The section: the walls, the axis, the probe and the connector.
            {"Shape6 outer wall", {400, 50}, white},
            {"Shape11 inner wall", {400, 54}, white},
            {"between the walls", {400, 52}, black},
            {"Shape6 outer wall, closed end", {328, 75}, white},
            {"Shape11 inner wall, closed end", {332, 75}, white},
            {"between the walls at the closed end", {330, 75}, black},
            {"Shape6 outer wall, bottom", {450, 150}, white},
            {"Shape11 inner wall, bottom", {450, 146}, white},
            {"between the walls at the bottom", {450, 148}, black},
            {"Line1 dash", {288, 98}, white},
            {"Line1 dash end", {296, 98}, white},
            {"Line1 gap", {297, 98}, black},
            {"Line1 dot", {303, 98}, white},
            {"Line1 gap after the dot", {306, 98}, black},
            {"Line20(1) probe inside the can", {394, 135}, silver},
            {"Line20(1) left column", {393, 135}, silver},
            {"left of Line20(1)", {392, 135}, black},
            {"right of Line20(1)", {396, 135}, black},
            {"Line20(1) top end", {394, 126}, silver},
            {"above Line20(1)", {394, 125}, black},
            {"Line20(1) just above Shape12", {394, 143}, silver},
            {"Shape12 covers the foot of Line20(1)", {394, 144}, white},
            {"Shape12 pin between the walls", {392, 148}, white},
            {"Shape12 right edge", {396, 148}, white},
            {"Shape12 inside", {394, 147}, white},
            {"Shape5(1) flange below the wall", {387, 151}, white},
            {"Shape1(1) connector outside the wall", {394, 158}, white},
            {"Shape5(1) left edge", {386, 151}, white},
            {"Shape5(1) right edge", {402, 151}, white},
            {"Shape5(1) bottom edge", {387, 152}, white},
            {"below Shape5(1)", {387, 153}, black},
            {"Shape1(1) left edge", {390, 158}, white},
            {"Shape1(1) right edge", {398, 158}, white},
            {"Shape1(1) bottom edge", {394, 162}, white},
            {"below Shape1(1)", {394, 163}, black},
            // The dimensions of the section; Line3 and its dots over Label4.
            {"Line3 over Label4", {360, 120}, white},
            {"Line3 over Label4, row below", {360, 121}, black},
            {"Line3 left end, at the inner wall", {335, 120}, white},
            {"Line3 right end, at the probe", {391, 120}, white},
            {"Shape4(2) dot at the closed end", {337, 121}, white},
            {"Shape4(2) dot, top", {337, 118}, white},
            {"Shape4(2) dot over Label4", {338, 121}, white},
            {"Shape4(2) dot, centre", {337, 120}, white},
            {"Shape4(3) dot over Label4, top", {389, 118}, white},
            {"Shape4(3) dot over Label4, bottom", {389, 122}, white},
            {"Shape4(3) dot, centre", {389, 120}, white},
            {"Line5 beside the probe", {406, 135}, white},
            {"Line5 top end", {406, 126}, white},
            {"Line5 bottom end", {406, 143}, white},
            {"Shape4(4) upper dot, left", {404, 128}, white},
            {"Shape4(4) upper dot, right", {408, 128}, white},
            {"Shape4(4) upper dot, centre", {406, 128}, white},
            {"Shape4(6) lower dot, left", {404, 141}, white},
            {"Shape4(6) lower dot, right", {408, 141}, white},
            {"Shape4(6) lower dot, centre", {406, 141}, white},
            {"Line13 below the closed end", {328, 175}, white},
            {"Line13, lower part", {328, 195}, white},
            {"Line13 top end", {328, 168}, white},
            {"Line13 bottom end", {328, 199}, white},
            {"Line14 below the open end", {556, 175}, white},
            {"Line14, lower part", {556, 195}, white},
            {"Line14 top end", {556, 168}, white},
            {"Line14 bottom end", {556, 199}, white},
            {"Line15 left of Label3", {380, 184}, white},
            {"Line15 right of Label3", {520, 184}, white},
            {"Line15 is one pixel high", {380, 185}, black},
            {"Line15 left end (4960 twips, nearer pixel 331)", {331, 184}, white},
            {"Line15 right end, at Line14", {555, 184}, white},
            {"Shape4(0) left dot, top", {333, 182}, white},
            {"Shape4(0) left dot, bottom", {333, 186}, white},
            {"Shape4(0) left dot, centre", {333, 184}, white},
            {"Shape4(5) right dot, top", {553, 182}, white},
            {"Shape4(5) right dot, bottom", {553, 186}, white},
            {"Shape4(5) right dot, centre", {553, 184}, white},
    };
    // With a row for each probe, a failing pixel does not stop the remaining ones from being
    // checked.
    for (const Probe &probe : probes) {
        QTest::newRow(probe.what) << probe.point << probe.colour;
    }
}

void TestDrawing::pixels()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    // The same colour is required before and after the calculation, so the points must keep clear
    // of the result texts. A failure in the start-up picture ends the row before the second
    // picture is looked at.
    for (const QImage *image : {&m_startUp, &m_calculated}) {
        const std::optional<QColor> seen = logicalPixel(*image, point);
        QVERIFY2(seen, "the logical pixel is not of one colour: a blurred edge");
        // Names such as #c0c0c0 make a mismatch readable in the report.
        QCOMPARE(seen->name(), colour.name());
    }
}

void TestDrawing::gapsShowTheResults_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QRect>("line"); // the part of the line the label covers

    // Column 246, rows 96 to 112: the stretch of the vertical dimension line that Label1 must
    // hide.
    QTest::newRow("Label1 over Line2") << QStringLiteral("Label1") << QRect(246, 96, 1, 17);
    // Row 184, columns 402 to 480: the same for the horizontal line behind Label3.
    QTest::newRow("Label3 over Line15") << QStringLiteral("Label3") << QRect(402, 184, 79, 1);
}

// The labels lie above these dimension lines and have an opaque ground, so the line is interrupted
// where the result stands, even while the label is still empty.
void TestDrawing::gapsShowTheResults()
{
    QFETCH(QString, label);
    QFETCH(QRect, line);
    // geometry() is relative to the label's parent, the panel, and so uses the same coordinates as
    // the pictures of the panel.
    const QRect box = frame().findChild<QLabel *>(label)->geometry();
    // Guards the test data: if the label moved off this stretch, the counts below would no longer
    // say anything about what it covers.
    QVERIFY(box.contains(line));

    QCOMPARE(countPixels(m_startUp, line, white), 0);
    // Stronger than the absence of white: before the calculation the whole stretch must be the
    // label's black ground.
    QCOMPARE(countPixels(m_startUp, line, black), area(deviceBox(m_startUp, line)));
    QCOMPARE(countText(m_startUp, box, red), 0);

    // Red text may now cross the stretch, so full black can no longer be demanded, but white would
    // still mean that the line shows through.
    QCOMPARE(countPixels(m_calculated, line, white), 0);
    QVERIFY(countText(m_calculated, box, red) > 0);
}

// The opposite case to Label1 and Label3: Line3 belongs to a higher layer than Label4 and must run
// unbroken across it, with or without a result.
void TestDrawing::lineOverLabel4()
{
    const QRect box = m_form->Label4->geometry();
    const QRect line(339, 120, 49, 1); // Line3 between its end dots
    QVERIFY(box.contains(line));
    // The stretch is 49 by 1 logical pixels, which makes 49 device pixels at ratio 1 and 196 at
    // ratio 2.
    const int devicePixels = area(deviceBox(m_calculated, line));
    QCOMPARE(countPixels(m_startUp, line, white), devicePixels);
    QCOMPARE(countPixels(m_calculated, line, white), devicePixels);

    // The result stands above the line, on the label's black ground.
    QVERIFY(countText(m_calculated, QRect(box.left(), box.top(), box.width(), 16), red) > 0);
    // From row 121, just below the line, to the label's last row: a start at 121 and a height of
    // bottom - 120 end exactly at bottom. Red here would mean that the text hangs through the
    // line.
    QCOMPARE(countText(m_calculated, QRect(box.left(), 121, box.width(), box.bottom() - 120), red),
             0);
}

// Checks the direction of the hatch from neighbouring pixels, without fixing where the lines
// start: a black pixel must continue up to the right and must not continue down to the right.
void TestDrawing::hatchRisesToTheRight()
{
    // Inside the outline of Shape3 (230, 280, 37 x 39 px): white ground, black "/" lines.
    const QRect inside(231, 281, 35, 37);
    int blackPixels = 0;
    int whitePixels = 0;
    // The first row and the last column are left out, so the neighbour at (x + 1, y - 1) is still
    // inside the outline. The loops visit rows 282 to 317 and columns 231 to 264.
    for (int y = inside.top() + 1; y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x < inside.right(); ++x) {
            // A pixel of mixed colour gives no value and fails, so the hatch must be sharp at a
            // ratio of 2 as well.
            const std::optional<QColor> here = logicalPixel(m_startUp, {x, y});
            QVERIFY(here);
            if (*here == white) {
                ++whitePixels;
                continue;
            }
            // Whatever is not white has to be pure black; a grey from smoothing is an error here.
            QCOMPARE(here->name(), black.name());
            ++blackPixels;
            // Up and to the right continues the line; down and to the right does not.
            QCOMPARE(logicalPixel(m_startUp, {x + 1, y - 1})->name(), black.name());
            // Below the last row, 317, lies the black bottom outline at 318, which would be
            // mistaken for a hatch line running the other way.
            if (y < inside.bottom())
                QCOMPARE(logicalPixel(m_startUp, {x + 1, y + 1})->name(), white.name());
        }
    }
    // Without this an entirely white area would pass, since the neighbour checks run for black
    // pixels alone.
    QVERIFY(blackPixels > 0);
    // Keeps the lines thin against their ground: of the 34 * 36 = 1224 pixels visited, fewer than
    // 306 may be black.
    QVERIFY(whitePixels > 3 * blackPixels);
}

// Checks text, font and box on the live labels, then the colour and the position of the text in
// the start-up picture. It needs Label9 still in its first language and with its first caption.
void TestDrawing::notes()
{
    const QLabel *label8 = m_form->Label8;
    const QLabel *label9 = m_form->Label9;
    QVERIFY(label8 && label9);
    QCOMPARE(label8->objectName(), QStringLiteral("Label8"));
    QCOMPARE(label9->objectName(), QStringLiteral("Label9"));
    QCOMPARE(label8->text(), QStringLiteral("Connettore passante tipo F, N o SMA"));
    QCOMPARE(label9->text(), QStringLiteral("Filo in rame da 2 a 4 mm da saldare sul connettore"));
    QCOMPARE(label8->geometry(), QRect(8, 288, 205, 21)); // 120, 4320, 3075, 315 twips
    QCOMPARE(label8->font(), designFont(FontFace::Sans, 8.25));
    QCOMPARE(label9->font(), designFont(FontFace::Sans, 8.25));
    // An empty tool tip matters because the notes are meant to be plain text, unlike the hover
    // areas, which explain themselves.
    QVERIFY(label8->toolTip().isEmpty());
    QVERIFY(label9->toolTip().isEmpty());

    // Cyan text on black; Label8 centred in its box, Label9 from its left edge.
    const QRect box8 = label8->geometry();
    // Cyan on black leaves no white, so a white pixel would mean a painted line running over the
    // note or text in the wrong colour.
    QCOMPARE(countPixels(m_startUp, box8, white), 0);
    const auto [first8, last8] = textColumns(m_startUp, box8, cyan);
    // textColumns() returns first > last when it finds nothing, so this makes sure that there is
    // text before its margins are measured.
    QVERIFY(first8 <= last8);
    // Compares the left margin with the right one. In the box from 8 to 212, text from 20 to 201
    // leaves 12 and 11, a difference of 1; up to 2 is allowed for the blank columns around the
    // glyphs.
    QVERIFY2(std::abs((first8 - box8.left()) - (box8.right() - last8)) <= 2,
             "Label8 text is not centred");
    const auto [first9, last9] = textColumns(m_startUp, label9->geometry(), cyan);
    QVERIFY(first9 <= last9);
    // A note that sizes itself has next to no margin on either side: at most 2 px here on the left
    // and, below, on the right.
    QVERIFY(first9 - label9->x() <= 2);
    QVERIFY(label9->geometry().right() - last9 <= 2);
}

void TestDrawing::layerOrder()
{
    // The panel's children from the bottom up, by the design's layers: the labels and hover
    // areas, and between them the sheets that paint the runs of shapes and lines, which let the
    // pointer through.
    struct Layer
    {
        const char *name;
        // True for a sheet that paints shapes and lets the pointer through, false for a label or
        // hover area that receives it.
        bool painted;
    };
    // The numbers in the sheet names leave gaps that the widgets between them fill: Label2 is
    // layer 2, Label4 is 7, Label1 is 20, Image4 is 29 and Image5 is 36. So Line2, in 16 to 19,
    // goes under Label1, while Line3, in 30 to 35, goes over Label4.
    const Layer expected[] = {
            {"layers 1-1", true}, // Shape10(0)
            {"Label2", false},
            {"layers 3-5", true}, // Line13, Line14, Line15
            {"Label3", false},
            {"Label4", false},
            {"layers 8-10", true}, // Shape4(0), Shape4(5), Line29
            {"Label8", false},
            {"Label9", false},
            {"layers 13-14", true}, // Shape5(0), Shape4(14)
            {"Label10", false},
            {"layers 16-19", true}, // Line2, Shape4(1), Line4(0), Line4(1)
            {"Label1", false},
            {"layers 21-28", true}, // Shape1(0) to Shape12
            {"Image4", false},
            {"layers 30-35", true}, // Line3 to Shape4(6)
            {"Image5", false},
            {"layers 37-50", true}, // Shape2 to Line10
    };
    // Qt keeps sibling widgets in stacking order, the lowest first, so the list of direct children
    // can be compared with the table position by position.
    const QList<QWidget *> children = frame().findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Comes before the loop, which indexes both lists with one counter. It also catches a child
    // widget added to the panel without a place in the table.
    QCOMPARE(children.size(), qsizetype(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const QString name = QString::fromLatin1(expected[i].name);
        QCOMPARE(children[qsizetype(i)]->objectName(), name);
        // Compared both ways: a sheet without the attribute would keep the pointer from the areas
        // below it, and a label or area with it would lose its pointer and tool tip.
        QVERIFY2(children[qsizetype(i)]->testAttribute(Qt::WA_TransparentForMouseEvents)
                         == expected[i].painted,
                 qPrintable(name));
    }
}

void TestDrawing::hoverAreas_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("toolTip");

    // The two texts double as a check on which hover area answered, as each belongs to one of
    // them.
    const QString section = QStringLiteral("Barattolo in trasparenza");
    const QString outside = QString::fromUtf8("Barattolo tipo caffè");
    QTest::newRow("Image4 over the section")
            << QStringLiteral("Image4") << QPoint(450, 90) << section;
    // The point lies in both boxes; Image4 is stacked above Label4, so its tool tip has to win.
    QTest::newRow("Image4 over Label4") << QStringLiteral("Image4") << QPoint(360, 110) << section;
    // Row 129 still belongs to Image4. The counterpart in the next table, row 138 of the same
    // column, is past its lower edge and belongs to Label2.
    QTest::newRow("Image4 over the top of Label2")
            << QStringLiteral("Image4") << QPoint(430, 129) << section;
    // Line3 is painted on a sheet above Image4, so this point reaches the hover area through that
    // sheet.
    QTest::newRow("Image4 over Line3 and its dot")
            << QStringLiteral("Image4") << QPoint(349, 120) << section;
    QTest::newRow("Image5 over the body")
            << QStringLiteral("Image5") << QPoint(120, 100) << outside;
    // The probe is painted on the topmost sheet, yet the pointer over it must still find Image5
    // underneath.
    QTest::newRow("Image5 under the painted probe")
            << QStringLiteral("Image5") << QPoint(84, 140) << outside;
    QTest::newRow("Image5 under the right end")
            << QStringLiteral("Image5") << QPoint(200, 100) << outside;
}

// Tests an area in three steps: which widget Qt finds at the point, what happens when the pointer
// really moves there, and how the widget answers a tool tip event of its own.
void TestDrawing::hoverAreas()
{
    QFETCH(QString, area);
    QFETCH(QPoint, point);
    QFETCH(QString, toolTip);

    QWidget *widget = frame().findChild<QWidget *>(area, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    // childAt() skips widgets that are transparent for mouse events, so it returns the topmost
    // widget the pointer can reach, not the topmost one painted.
    QCOMPARE(frame().childAt(point), widget);
    QCOMPARE(widget->cursor().shape(), Qt::WhatsThisCursor);
    QCOMPARE(widget->toolTip(), toolTip);

    // The pointer resting there: the window takes the what's-this pointer and the tool tip
    // comes up, as the application itself finds the widget under the pointer.
    QTest::mouseMove(m_form.get(), frame().mapTo(m_form.get(), point));
    // The window's pointer changes while events are processed, so the comparison is repeated until
    // it holds or times out.
    QTRY_COMPARE(m_form->windowHandle()->cursor().shape(), Qt::WhatsThisCursor);
    // The tip appears after the style's wake-up delay, so this has to wait as well.
    QTRY_COMPARE(QToolTip::text(), toolTip);

    // A tool tip event sent straight to the area shows the same text.
    QToolTip::hideText();
    // The event carries the same spot twice, in the widget's own coordinates and in global ones;
    // both are derived from the panel point.
    QHelpEvent help(QEvent::ToolTip,
                    widget->mapFrom(&frame(), point),
                    widget->mapToGlobal(widget->mapFrom(&frame(), point)));
    // sendEvent() returns after the event has been handled, so the text can be compared at once.
    QApplication::sendEvent(widget, &help);
    QCOMPARE(QToolTip::text(), toolTip);
}

void TestDrawing::pointerPassesThroughThePaint_data()
{
    QTest::addColumn<QString>("expected"); // empty: the panel itself
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Qt::CursorShape>("pointer");
    QTest::addColumn<QString>("toolTip");

    const QString link = QStringLiteral("Label10");
    const QString home = QStringLiteral("Home Page");
    // An empty string serves two columns: as the expected name it stands for the panel itself, as
    // the tool tip it means that none may appear.
    const QString none;
    // The link label's own pointer is the hand picture.
    QTest::newRow("Label10, left") << link << QPoint(445, 20) << Qt::BitmapCursor << home;
    QTest::newRow("Label10, right") << link << QPoint(600, 35) << Qt::BitmapCursor << home;
    // Nine rows below the point where Image4 still covers Label2: here the label shows beyond the
    // area, with the ordinary arrow and no tip.
    QTest::newRow("Label2 below Image4")
            << QStringLiteral("Label2") << QPoint(430, 138) << Qt::ArrowCursor << none;
    // Column 340 is left of Image4, while column 349 in the table above is inside it, so its left
    // edge is held between the two.
    QTest::newRow("Label4 left of Image4")
            << QStringLiteral("Label4") << QPoint(340, 110) << Qt::ArrowCursor << none;
    QTest::newRow("Label1 over Line2")
            << QStringLiteral("Label1") << QPoint(246, 104) << Qt::ArrowCursor << none;
    QTest::newRow("Label8") << QStringLiteral("Label8") << QPoint(100, 300) << Qt::ArrowCursor
                            << none;
    // The last three points show paint but no label or hover area. The sheets there must not be
    // found, which leaves the panel.
    QTest::newRow("Line8, painted only") << none << QPoint(150, 214) << Qt::ArrowCursor << none;
    QTest::newRow("Shape3, painted only") << none << QPoint(248, 300) << Qt::ArrowCursor << none;
    QTest::newRow("Line15 left of Label3") << none << QPoint(380, 184) << Qt::ArrowCursor << none;
}

void TestDrawing::pointerPassesThroughThePaint()
{
    QFETCH(QString, expected);
    QFETCH(QPoint, point);
    QFETCH(Qt::CursorShape, pointer);
    QFETCH(QString, toolTip);

    // childAt() gives null where no reachable child lies; the next line turns that into the empty
    // name used in the table.
    QWidget *under = frame().childAt(point);
    QCOMPARE(under ? under->objectName() : QString(), expected);

    QTest::mouseMove(m_form.get(), frame().mapTo(m_form.get(), point));
    // Repeated until it holds, as the window may still show the pointer of the previous row.
    QTRY_COMPARE(m_form->windowHandle()->cursor().shape(), pointer);
    if (toolTip.isEmpty()) {
        // That no tip appears cannot be polled for: a repeated comparison with an empty text would
        // succeed at once, before a tip had time to come up. The test therefore waits out the
        // style's own delay and 300 ms more.
        QTest::qWait(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay) + 300);
        QCOMPARE(QToolTip::text(), QString());
    } else {
        // A tip that is expected can be polled for, so this branch ends as soon as it appears.
        QTRY_COMPARE(QToolTip::text(), toolTip);
    }
}

// Changes the caption to a shorter and then to a longer one and finally switches the language
// twice. After each step the top left corner must be unmoved and the box large enough for the
// text.
void TestDrawing::autoSizedNote()
{
    QLabel &label9 = *m_form->Label9;
    const QPoint corner(362, 268); // 5430, 4020 twips
    // Holds the label by reference and measures on each call, so it judges the caption and font of
    // that moment.
    const auto fits = [&label9] {
        const QFontMetrics metrics(label9.font());
        return label9.width() >= metrics.horizontalAdvance(label9.text())
               && label9.height() >= metrics.height();
    };
    QCOMPARE(label9.pos(), corner);
    QVERIFY(fits());
    qInfo("Label9 at start-up: %d x %d px", label9.width(), label9.height());
    // The reference for both directions: the shorter caption must make the box narrower than this,
    // the longer one wider.
    const int startUpWidth = label9.width();

    drawing::setAutoSizeCaption(label9, QStringLiteral("Copper wire 2 ~ 4 mm to weld on connector"));
    QCOMPARE(label9.pos(), corner);
    QVERIFY(fits());
    // Fitting alone would also hold for a box that grows and does not shrink back; this requires
    // it to shrink.
    QVERIFY(label9.width() < startUpWidth);

    drawing::setAutoSizeCaption(label9,
                                QStringLiteral(
                                        "Filo in rame da 2 a 4 mm da saldare sul connettore, "
                                        "stagnato"));
    QCOMPARE(label9.pos(), corner);
    QVERIFY(fits());
    QVERIFY(label9.width() > startUpWidth);
    // Exactly one line of the font: the longer caption widens the box and does not wrap.
    QCOMPARE(label9.height(), QFontMetrics(label9.font()).height());

    // The language switch goes through the same path.
    m_form->Image3_Click();
    // The label held the long caption until the click, so this text must come from the language
    // switch itself.
    QCOMPARE(label9.text(), QStringLiteral("Copper wire 2 ~ 4 mm to weld on connector"));
    QCOMPARE(label9.pos(), corner);
    QVERIFY(fits());
    // The second click switches once more, to show that the corner and the fit hold in this
    // direction too.
    m_form->Image3_Click();
    QCOMPARE(label9.pos(), corner);
    QVERIFY(fits());
}

// Supplies main() with a QApplication. The moc output is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
