/*
 * Tests the calculator window through its public widgets: texts go into the two input boxes, a
 * calculation is run, and the result labels, the error box and the window's own properties are
 * read back. Qt Test builds a fresh form before each test function and each data row, so language,
 * texts and results never carry over from one to the next. A calculation that fails blocks inside
 * a modal box, so a ModalAnswerer has to be alive before the calculation starts and is asked
 * afterwards whether a box came. One table of design rectangles serves both as the row data for
 * positions and as the full list of controls expected.
 */
#include "form1.h"
#include "look.h"
#include "modal.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <utility>

using namespace orlenza;

namespace {

// A snapshot of the four result labels, so that a test can compare them as one value before and
// after a calculation. A value-initialized one equals the labels of a form that has shown no
// result yet, since a null QString compares equal to an empty one.
struct ResultTexts
{
    QString label1, label2, label3, label4;
};

ResultTexts results(const Form1 &form)
{
    return {form.Label1->text(), form.Label2->text(), form.Label3->text(), form.Label4->text()};
}

bool operator==(const ResultTexts &a, const ResultTexts &b)
{
    return a.label1 == b.label1 && a.label2 == b.label2 && a.label3 == b.label3
           && a.label4 == b.label4;
}

QString homePage()
{
    return QString::fromUtf8(texts::homePage);
}

// Where every control of the window stands, in logical pixels: the design's twips divided by 15.
struct DesignBox
{
    // The object name of the control, which is also the tag of its data row; controlBoxes() looks
    // the widget up by it.
    const char *name;
    // The object name of the direct parent; the box is relative to this parent, not always to the
    // window.
    const char *parent;
    QRect box; // an empty size: the control sizes itself, only its top-left corner is fixed
};

// clang-format off
const DesignBox designBoxes[] = {
        {"Frame1",     "Form1",  {0,   0,   637, 331}}, // 0, 0, 9555, 4965
        {"Label5(0)",  "Form1",  {4,   342, 133, 17}},  // 60, 5130, 1995, 255
        {"Text1",      "Form1",  {140, 338, 53,  21}},  // 2100, 5070, 795, 315
        {"Label11(0)", "Form1",  {196, 342, 27,  19}},  // 2940, 5130, 405, 285
        {"Label5(1)",  "Form1",  {244, 342, 95,  17}},  // 3660, 5130, 1425, 255
        {"Text2",      "Form1",  {342, 338, 45,  21}},  // 5130, 5070, 675, 315
        {"Label11(1)", "Form1",  {390, 342, 27,  19}},  // 5850, 5130, 405, 285
        {"Command1",   "Form1",  {448, 338, 67,  21}},  // 6720, 5070, 1005, 315
        {"Command2",   "Form1",  {526, 338, 53,  21}},  // 7890, 5070, 795, 315
        {"Image3",     "Form1",  {590, 332, 32,  32}},  // 8850, 4980, 480, 480
        {"Label12",    "Form1",  {374, 386, 241, 35}},  // 5610, 5790, 3615, 525
        {"Image1",     "Form1",  {204, 398, 32,  32}},  // 3060, 5970, 480, 480
        {"Image2",     "Form1",  {308, 392, 32,  32}},  // 4620, 5880, 480, 480
        {"Label1",     "Frame1", {220, 96,  57,  17}},  // 3300, 1440, 855, 255
        {"Label2",     "Frame1", {410, 128, 55,  17}},  // 6150, 1920, 825, 255
        {"Label3",     "Frame1", {402, 176, 79,  19}},  // 6030, 2640, 1185, 285
        {"Label4",     "Frame1", {338, 104, 53,  21}},  // 5070, 1560, 795, 315
        {"Label10",    "Frame1", {440, 14,  167, 25}},  // 6600, 210, 2505, 375
        {"Label8",     "Frame1", {8,   288, 205, 21}},  // 120, 4320, 3075, 315
        {"Label9",     "Frame1", {362, 268, 0,   0}},   // 5430, 4020
        {"Image4",     "Frame1", {348, 70,  195, 61}},  // 5220, 1050, 2925, 915
        {"Image5",     "Frame1", {44,  58,  161, 89}},  // 660, 870, 2415, 1335
};
// clang-format on

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before init() builds the first form, so every form of the run is created with the
    // look already installed.
    void initTestCase() { installLook(); }
    // Also runs before each data row, not just once per test function; a row that switches to
    // English or leaves results behind cannot affect the next one.
    void init() { m_form = std::make_unique<Form1>(); }
    void cleanup() { m_form.reset(); }

    void startupState();
    void controlBoxes_data();
    void controlBoxes();
    void everyControlHasItsBox();
    void controlLooks();
    void visibleHeightHidesTheStorageStrip();
    void frameIsFixedWithCloseBoxOnly();
    void tabOrderAndStartupFocus();
    void enterAndEscapeStartNothing();
    void calculate_data();
    void calculate();
    void errorBox_data();
    void errorBox();
    void failureKeepsPreviousResults();
    void clampIsWrittenBeforeTheFailure();
    void helpKeyInErrorBoxIsHarmless();
    void commaLocale();
    void captionsFitTheirBoxes();
    void screenReaderNames();
    void longPastedTextsAreKeptWhole();

private:
    // Clicks Command1 and answers the error box, if one comes, with `answer`; returns whether
    // it came.
    bool clickCalculate(QMessageBox::StandardButton answer = QMessageBox::No)
    {
        // The answerer is made before the click because the click does not return while a modal
        // box is open. The answer must be one of the box's own buttons, as button() returns null
        // for others. A modal window of another kind is closed, so that the click still returns
        // and the test goes on.
        ModalAnswerer answerer([answer](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                box->button(answer)->click();
            else
                modal->close();
        });
        QTest::mouseClick(m_form->Command1, Qt::LeftButton);
        return answerer.seen();
    }

    // Owned for the length of one test or data row; cleanup() destroys the form and, with it,
    // every child widget the test has pointers to.
    std::unique_ptr<Form1> m_form;
};

void TestForm1::startupState()
{
    Form1 &form = *m_form;
    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.Text1->text(), QStringLiteral("2450"));
    QCOMPARE(form.Text2->text(), QStringLiteral("100"));
    QVERIFY(results(form) == ResultTexts{});
    // At start-up the visible picture shows the same image as the stored Image1. The next check
    // makes this meaningful: it could not tell the two stored pictures apart if they were equal.
    QCOMPARE(form.Image3->pixmap().toImage(), form.Image1->pixmap().toImage());
    QVERIFY(form.Image1->pixmap().toImage() != form.Image2->pixmap().toImage());
    QCOMPARE(form.windowTitle(), QStringLiteral("Orlenza by  Dravelli  - ") + homePage());
    QCOMPARE(form.Text2->toolTip(), QStringLiteral(" Valori da 90 a 110"));
    QCOMPARE(form.Label12->text(),
             QStringLiteral("Can antenna installata su una parabola rovesciata"));
    QCOMPARE(form.Label10->toolTip(), QStringLiteral("Home Page"));
    QCOMPARE(form.Command2->text(), QStringLiteral("Foto"));
    QVERIFY(!form.photoWindow());
}

void TestForm1::controlBoxes_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("box");
    for (const DesignBox &design : designBoxes)
        QTest::newRow(design.name) << QString::fromLatin1(design.parent) << design.box;
}

void TestForm1::controlBoxes()
{
    QFETCH(QString, parent);
    QFETCH(QRect, box);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // findChild() searches below the form and never returns the form itself, so the window's own
    // name is handled separately.
    QWidget *container = parent == m_form->objectName() ? m_form.get()
                                                        : m_form->findChild<QWidget *>(parent);
    QVERIFY(container);
    // Only direct children count: a control with the right name under the wrong parent is reported
    // as missing, as its coordinates would be measured from another origin.
    auto *widget = container->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY2(widget, qPrintable(name + QStringLiteral(" is not a child of ") + parent));
    // An empty size marks a control that sizes itself, such as Label9 at 362, 268 with 0 by 0; its
    // width depends on the text and font, so only the position is compared.
    if (box.size().isEmpty())
        QCOMPARE(widget->pos(), box.topLeft());
    else
        QCOMPARE(widget->geometry(), box);
}

// No control stands in the window or its panel that the design does not place; the panel's
// painted sheets, which let the pointer through, are no controls.
void TestForm1::everyControlHasItsBox()
{
    QStringList expected;
    for (const DesignBox &design : designBoxes)
        expected << QString::fromLatin1(design.name);
    QStringList found;
    for (QWidget *parent : {static_cast<QWidget *>(m_form.get()), m_form->Frame1}) {
        for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->testAttribute(Qt::WA_TransparentForMouseEvents))
                found << child->objectName();
        }
    }
    // The table and the child lists have different orders, so both are sorted. Comparing whole
    // lists catches a missing control, an extra one and a name used twice.
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
}

void TestForm1::controlLooks()
{
    // The shapes of the drawing take their own pointers; the flag and the link the hand.
    QCOMPARE(m_form->Image3->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(m_form->Label10->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(m_form->Text1->cursor().shape(), Qt::IBeamCursor);
    // The mask drops the vertical alignment bits, so the check holds whatever the vertical
    // alignment is.
    QCOMPARE(m_form->Text1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(m_form->Label5[0]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(m_form->Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(m_form->Label1->font().bold());
    QCOMPARE(m_form->Label10->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QVERIFY(m_form->Label10->font().italic());
}

void TestForm1::visibleHeightHidesTheStorageStrip()
{
    const QRect client = m_form->rect();
    // The client area ends at y = 371, while the stored controls start at y = 386, 398 and 392 and
    // so lie wholly below it. Image3 spans y = 332 to 363 and stays in view.
    QCOMPARE(client.size(), QSize(636, 372));
    QVERIFY(client.contains(m_form->Image3->geometry()));
    QVERIFY(client.contains(m_form->Text1->geometry()));
    for (QWidget *stored : {static_cast<QWidget *>(m_form->Label12),
                            static_cast<QWidget *>(m_form->Image1),
                            static_cast<QWidget *>(m_form->Image2)}) {
        QVERIFY(!client.intersects(stored->geometry()));
        // isHidden() tells whether a widget was hidden explicitly, so it is meaningful although
        // the form has not been shown. The stored controls are kept out of sight by position
        // alone.
        QVERIFY(!stored->isHidden());
    }
}

void TestForm1::frameIsFixedWithCloseBoxOnly()
{
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QCOMPARE(m_form->windowType(), Qt::Window);
    QVERIFY(!m_form->windowIcon().isNull());
}

void TestForm1::tabOrderAndStartupFocus()
{
    m_form->show();
    // Keyboard focus exists only in an active window; without this wait focusWidget() could still
    // be null and the key clicks would have no target.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCOMPARE(QApplication::focusWidget(), m_form->Text1);
    // Starting from Text1, four Tab presses return to it, and the fifth proves that the order
    // wraps round and repeats.
    const std::array<QWidget *, 5> expected{m_form->Command1,
                                            m_form->Command2,
                                            m_form->Text2,
                                            m_form->Text1,
                                            m_form->Command1};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestForm1::enterAndEscapeStartNothing()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // 1500 with the start-up diameter of 100 makes a calculation fail, so if a key did trigger
    // Command1 an error box would give it away; a successful calculation would open nothing.
    m_form->Text1->setText(QStringLiteral("1500"));
    for (QWidget *focus : {static_cast<QWidget *>(m_form->Text1),
                           static_cast<QWidget *>(m_form->Text2),
                           static_cast<QWidget *>(m_form->Command2)}) {
        focus->setFocus();
        // A new answerer for each control, because one stops its timer after the first modal
        // window. Closing that window keeps a failing run from blocking.
        ModalAnswerer answerer([](QWidget *modal) { modal->close(); });
        QTest::keyClick(focus, Qt::Key_Return);
        QTest::keyClick(focus, Qt::Key_Enter);
        QTest::keyClick(focus, Qt::Key_Escape);
        // The answerer polls every 10 ms, so 50 ms leaves it several chances to notice a modal
        // window that opened without blocking the key click.
        QTest::qWait(50);
        QVERIFY2(!answerer.seen(), qPrintable(focus->objectName()));
        QVERIFY(!m_form->photoWindow());
    }
    QVERIFY(m_form->isVisible());
}

void TestForm1::calculate_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("diameterAfter");
    QTest::addColumn<QStringList>("captions"); // empty: the error box

    // Here `after` is the diameter text expected once the calculation is over: 120 becomes 110 and
    // 80 becomes 90, while a value within 90 to 110 keeps its typed form, so 110.0 stays 110.0 and
    // the first caption repeats it. In the successful rows the fourth caption is a third of the
    // third: 131.9 / 3 = 43.97, shown as 44.0.
    const auto row = [](const char *tag,
                        const char *f,
                        const char *d,
                        const char *after,
                        const QStringList &captions) {
        QTest::newRow(tag) << QString::fromUtf8(f) << QString::fromUtf8(d)
                           << QString::fromUtf8(after) << captions;
    };
    row("start-up texts", "2450", "100", "100", {"100 mm", "30.6 mm", "131.9 mm", "44.0 mm"});
    row("clamped from above", "2450", "120", "110", {"110 mm", "30.6 mm", "121.2 mm", "40.4 mm"});
    row("clamped from below", "2450", "80", "90", {"90 mm", "30.6 mm", "152.3 mm", "50.8 mm"});
    row("upper bound", "2450", "110", "110", {"110 mm", "30.6 mm", "121.2 mm", "40.4 mm"});
    row("lower bound", "2450", "90", "90", {"90 mm", "30.6 mm", "152.3 mm", "50.8 mm"});
    row("bound as typed", "2450", "110.0", "110.0", {"110.0 mm", "30.6 mm", "121.2 mm", "40.4 mm"});
    row("kept as typed", "2450", "95.50", "95.50", {"95.50 mm", "30.6 mm", "139.2 mm", "46.4 mm"});
    row("below cut-off", "1500", "100", "100", {});
    // The diameter is clamped even though the frequency cannot be read, so the box holds 110 after
    // the failure. An empty diameter, in the next row, is left empty and not raised to 90.
    row("not a number, clamped first", "abc", "120", "110", {});
    row("empty diameter", "2450", "", "", {});
    row("zero frequency", "0", "100", "100", {});
}

void TestForm1::calculate()
{
    QFETCH(QString, frequency);
    QFETCH(QString, diameter);
    QFETCH(QString, diameterAfter);
    QFETCH(QStringList, captions);

    m_form->Text1->setText(frequency);
    m_form->Text2->setText(diameter);
    // Attached after both setText() calls, so that it counts only the writes made by the
    // calculation itself.
    QSignalSpy diameterWrites(m_form->Text2, &QLineEdit::textChanged);

    const bool boxShown = clickCalculate();

    QCOMPARE(boxShown, captions.isEmpty());
    QCOMPARE(m_form->Text1->text(), frequency);
    QCOMPARE(m_form->Text2->text(), diameterAfter);
    // The box is rewritten only when the clamp changed it.
    QCOMPARE(diameterWrites.count(), diameter == diameterAfter ? 0 : 1);
    // The form is new for each row, so after a failure the labels must still be empty. The extra
    // parentheses in the other branch keep the commas of the braces from being taken as separators
    // of macro arguments.
    if (captions.isEmpty())
        QVERIFY(results(*m_form) == ResultTexts{});
    else
        QVERIFY(results(*m_form)
                == (ResultTexts{captions[0], captions[1], captions[2], captions[3]}));
}

void TestForm1::errorBox_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("answer"); // 0: Enter key

    QTest::newRow("Italian, No") << false << int(QMessageBox::No);
    QTest::newRow("Italian, Yes") << false << int(QMessageBox::Yes);
    QTest::newRow("Italian, Enter") << false << 0;
    QTest::newRow("English, No") << true << int(QMessageBox::No);
}

void TestForm1::errorBox()
{
    QFETCH(bool, english);
    QFETCH(int, answer);
    // One click switches the form to English. The expected text and title below are the same for
    // every row, so the box stays Italian in both languages.
    if (english)
        m_form->Image3_Click();
    m_form->Text1->setText(QStringLiteral("1500"));
    const QString diameter = m_form->Text2->text();

    QString text, title;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::WindowModality modality = Qt::NonModal;
    int width = 0;
    // The box's properties are copied out and checked only after it has closed. A failed QCOMPARE
    // inside the lambda would return from the lambda alone and leave the box open, with
    // Command1_Click() still waiting for it.
    ModalAnswerer answerer([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        text = box->text();
        title = box->windowTitle();
        buttons = box->standardButtons();
        icon = box->icon();
        // defaultButton() gives a button object; it is turned into its enum value here, while the
        // box still exists.
        defaultButton = box->standardButton(box->defaultButton());
        modality = box->windowModality();
        width = box->width();
        // Enter goes to the box itself and not to a button, so this row exercises the default
        // button.
        if (answer == 0)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(QMessageBox::StandardButton(answer))->click();
    });
    m_form->Command1_Click();

    QVERIFY(answerer.seen());
    QCOMPARE(text, QStringLiteral("I valori sono errati ?"));
    QCOMPARE(title, QStringLiteral("Valore errato"));
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(defaultButton, QMessageBox::No);
    QCOMPARE(modality, Qt::ApplicationModal);
    // Wide enough for the title in a bold title-bar font beside the window's icon and its close
    // box, with room on either side, each at least as wide as the design's 25-pixel frame is
    // high (not cut as "Valor… rrato").
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    // The margin is 4 * 25 = 100 pixels on top of the title's width: icon, close box and the room
    // on the two sides. The title is measured in bold since that needs more room.
    QVERIFY2(width >= QFontMetrics(titleFont).horizontalAdvance(title) + 4 * 25,
             qPrintable(QString::number(width)));
    // Whatever the answer, nothing else happens.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(m_form->Text1->text(), QStringLiteral("1500"));
    QCOMPARE(m_form->Text2->text(), diameter);
    QVERIFY(results(*m_form) == ResultTexts{});
}

void TestForm1::failureKeepsPreviousResults()
{
    // The start-up texts 2450 and 100 give a valid result, so there is something for the failures
    // below to overwrite.
    QVERIFY(!clickCalculate());
    const ResultTexts before = results(*m_form);
    QCOMPARE(before.label1, QStringLiteral("100 mm"));

    // One form serves all four texts on purpose, as the earlier results must survive several
    // failures in a row: below the cut-off, empty, not a number and zero. Answering Yes must not
    // clear them either.
    for (const char *frequency : {"1500", "", "abc", "0"}) {
        m_form->Text1->setText(QString::fromUtf8(frequency));
        QVERIFY2(clickCalculate(QMessageBox::Yes), frequency);
        QVERIFY2(results(*m_form) == before, frequency);
    }
}

void TestForm1::clampIsWrittenBeforeTheFailure()
{
    m_form->Text1->setText(QStringLiteral("abc"));
    m_form->Text2->setText(QStringLiteral("120"));
    QString diameterWhileShown;
    ModalAnswerer answerer([&](QWidget *modal) {
        // Read while the box is still open, which is the only moment that shows the clamp came
        // before the message. The last check then shows that closing the box does not bring 120
        // back.
        diameterWhileShown = m_form->Text2->text();
        modal->close();
    });
    m_form->Command1_Click();
    QCOMPARE(diameterWhileShown, QStringLiteral("110"));
    QCOMPARE(m_form->Text2->text(), QStringLiteral("110"));
}

void TestForm1::helpKeyInErrorBoxIsHarmless()
{
    m_form->show();
    m_form->Text1->setText(QStringLiteral("1500"));
    bool stillOpenAfterHelp = false;
    ModalAnswerer answerer([&](QWidget *modal) {
        QTest::keyClick(modal, Qt::Key_F1);
        // Lets any events caused by the key run before looking, so that a box closed or covered by
        // another modal window a little later is noticed too.
        QTest::qWait(20);
        stillOpenAfterHelp = QApplication::activeModalWidget() == modal;
        // QMessageBox treats its only button with the No role as the escape button, so close()
        // ends a Yes/No box and lets Command1_Click() return.
        modal->close();
    });
    m_form->Command1_Click();
    QVERIFY(stillOpenAfterHelp);
    QVERIFY(m_form->isVisible());
    QVERIFY(results(*m_form) == ResultTexts{});
}

void TestForm1::commaLocale()
{
    // The system locale is fixed for the process, so the test is skipped, not failed, when the run
    // does not use a decimal comma.
    if (QLocale::system().decimalPoint() != QStringLiteral(","))
        QSKIP("needs a locale with a decimal comma (run with LC_ALL=it_IT.UTF-8)");
    m_form->Text1->setText(QStringLiteral("2450,5"));
    m_form->Text2->setText(QStringLiteral("95,5"));
    QVERIFY(!clickCalculate());
    QCOMPARE(m_form->Label1->text(), QStringLiteral("95,5 mm"));
    QCOMPARE(m_form->Label2->text(), QStringLiteral("30,6 mm"));
    QVERIFY(m_form->Label3->text().contains(QLatin1Char(',')));
    QVERIFY(m_form->Label4->text().contains(QLatin1Char(',')));
    // A point is not this locale's separator: digit grouping is never read.
    m_form->Text1->setText(QStringLiteral("2450.5"));
    // The same digits with a point must bring the error box. Were the point read as a group
    // separator, 2450.5 could pass as 24505 and give a wrong result without a message.
    QVERIFY(clickCalculate());
}

void TestForm1::captionsFitTheirBoxes()
{
    const QList<QLabel *> labels = m_form->findChildren<QLabel *>();
    // A failed check inside this lambda returns from the lambda only; it is recorded, and the
    // remaining states are still tried.
    const auto check = [&](const char *state) {
        for (const QLabel *label : labels) {
            // Label9 is left out because it sizes itself, so it has no fixed box to overflow.
            if (label->text().isEmpty() || label == m_form->Label9)
                continue;
            // QFontInfo reports the font really in use, not the one asked for. This comes before
            // the measuring because widths taken from a substitute font would say nothing about
            // the intended one.
            QCOMPARE(QFontInfo(label->font()).family(),
                     label == m_form->Label10 ? QStringLiteral("Liberation Sans")
                                              : QStringLiteral("Carlito"));
            const QFontMetrics metrics(label->font());
            QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(QStringLiteral("%1 %2: %3")
                                        .arg(QString::fromLatin1(state),
                                             label->objectName(),
                                             label->text())));
            QVERIFY2(metrics.height() <= label->height(), qPrintable(label->objectName()));
        }
        for (const QPushButton *button : m_form->findChildren<QPushButton *>()) {
            const QFontMetrics metrics(button->font());
            // The 8 pixels are kept free for the button's edges, so Command2, 53 pixels wide, has
            // 45 for its text.
            QVERIFY2(metrics.horizontalAdvance(button->text()) + 8 <= button->width(),
                     qPrintable(button->text()));
        }
    };
    check("start-up");
    m_form->Image3_Click();
    check("English");
    m_form->Image3_Click();
    check("Italian");
    // The longest results still fit their labels.
    m_form->Text1->setText(QStringLiteral("1954"));
    m_form->Text2->setText(QStringLiteral("90"));
    QVERIFY(!clickCalculate());
    check("results");
}

void TestForm1::screenReaderNames()
{
    // A widget that is not on screen is reported as invisible to accessibility, so without this
    // the checks below that expect a readable control would fail.
    m_form->show();
    const auto name = [](QWidget *widget) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    QCOMPARE(name(m_form->Text1), QStringLiteral("Frequenza Centro Banda :"));
    QCOMPARE(name(m_form->Text2), QStringLiteral("Diametro Barattolo :"));
    QCOMPARE(name(m_form->Command1), QStringLiteral("Calcola"));
    QCOMPARE(name(m_form->Command2), QStringLiteral("Foto"));
    // The flag is named after the language a click switches to: English while the form is Italian,
    // Italiano once it is English.
    QCOMPARE(name(m_form->Image3), QStringLiteral("English"));
    QVERIFY(!clickCalculate());
    QCOMPARE(name(m_form->Label1), QStringLiteral("100 mm"));
    QCOMPARE(name(m_form->Label2), QStringLiteral("30.6 mm"));
    QCOMPARE(name(m_form->Label3), QStringLiteral("131.9 mm"));
    QCOMPARE(name(m_form->Label4), QStringLiteral("44.0 mm"));
    m_form->Image3_Click();
    QCOMPARE(name(m_form->Text1), QStringLiteral("Lower frequency :"));
    QCOMPARE(name(m_form->Image3), QStringLiteral("Italiano"));

    QCOMPARE(QAccessible::queryAccessibleInterface(m_form.get())->role(), QAccessible::Window);
    // Neither the storage below the visible height nor the painted layers are read out.
    const auto unread = [](QWidget *widget) {
        // The stored controls are not hidden as widgets, so this asks the accessible object what
        // it reports and not the widget itself.
        return QAccessible::queryAccessibleInterface(widget)->state().invisible;
    };
    for (QWidget *stored : {static_cast<QWidget *>(m_form->Label12),
                            static_cast<QWidget *>(m_form->Image1),
                            static_cast<QWidget *>(m_form->Image2)})
        QVERIFY2(unread(stored), qPrintable(stored->objectName()));
    int sheets = 0;
    for (QWidget *child : m_form->Frame1->findChildren<QWidget *>()) {
        const bool painted = child->testAttribute(Qt::WA_TransparentForMouseEvents);
        sheets += painted ? 1 : 0;
        // Checks both directions at once: a painted sheet must be unread, and any other widget in
        // the panel must be readable.
        QCOMPARE(unread(child), painted);
    }
    // Without at least one sheet the loop would pass with nothing proved about painted layers.
    QVERIFY(sheets > 0);
    QVERIFY(!unread(m_form->Text2));
}

// The boxes have no length limit: a pasted text far beyond QLineEdit's default 32,767 characters
// stays whole and computes.
void TestForm1::longPastedTextsAreKeptWhole()
{
    const QString point = QLocale::system().decimalPoint();
    // 39,996 zeros and four digits make 40,000 characters. Leading zeros do not change the value,
    // so the text still means 2450; the diameter is built to the same length and means 95.5.
    const QString frequency = QString(39996, QLatin1Char('0')) + QStringLiteral("2450");
    const QString diameter = QString(39996, QLatin1Char('0')) + QStringLiteral("95") + point
                             + QStringLiteral("5");
    for (const auto &[box, text] :
         {std::pair{m_form->Text1, frequency}, std::pair{m_form->Text2, diameter}}) {
        QApplication::clipboard()->setText(text);
        // The paste replaces the selection; otherwise it would be inserted into the start-up text.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // The sizes are compared first, so that a shortened text fails with two numbers and not
        // with a dump of 40,000 characters.
        QCOMPARE(box->text().size(), text.size());
        QCOMPARE(box->text(), text);
    }
    QVERIFY(!clickCalculate());
    // The expected texts are written with a point and adapted here, so the test also runs in a
    // locale with a decimal comma. The figures match the 95.50 row of calculate_data().
    const auto local = [&](QString text) { return text.replace(QLatin1Char('.'), point); };
    QCOMPARE(m_form->Label2->text(), local(QStringLiteral("30.6 mm")));
    QCOMPARE(m_form->Label3->text(), local(QStringLiteral("139.2 mm")));
    QCOMPARE(m_form->Label4->text(), local(QStringLiteral("46.4 mm")));
    // 95.5 lies within the bounds, so the calculation must not rewrite the box, not even to drop
    // the zeros.
    QCOMPARE(m_form->Text2->text(), diameter);
}

// Provides main() with a QApplication, which widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
