#include "form1.h"

#include "accessibility.h"
#include "layout.h"
#include "waveguide.h"
#include "window_state.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include <string>
#include <variant>

namespace orlenza {

namespace {

template<class T>
T *control(const QWidget &form, const char *name)
{
    auto *widget = form.findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT_X(widget, "Form1", name);
    return widget;
}

// Numbers follow the user's regional settings; QLocale reads LC_ALL, LC_NUMERIC and LANG even
// where the C library lacks that locale.
calc::RegionalSettings regionalSettings()
{
    return calc::RegionalSettings{QLocale::system().decimalPoint().toStdString()};
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowCloseButtonHint)
{
    installAccessibility();
    keepNormalState(*this);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(layout::startupTitlePrefix)
                   + QString::fromUtf8(layout::homePage));
    QIcon icon;
    icon.addPixmap(bundledPicture(QStringLiteral(":/orlenza/icon-16.png")));
    icon.addPixmap(bundledPicture(QStringLiteral(":/orlenza/icon-32.png")));
    setWindowIcon(icon);
    setFont(layout::fontOf(layout::Font::Default));
    setFixedSize(twips(layout::formWidth), twips(layout::formDesignHeight));

    layout::buildControls(*this);
    Frame1 = control<QWidget>(*this, "Frame1");
    Label5 = {control<QLabel>(*this, "Label5(0)"), control<QLabel>(*this, "Label5(1)")};
    Label11 = {control<QLabel>(*this, "Label11(0)"), control<QLabel>(*this, "Label11(1)")};
    Text1 = control<QLineEdit>(*this, "Text1");
    Text2 = control<QLineEdit>(*this, "Text2");
    Command1 = control<QPushButton>(*this, "Command1");
    Command2 = control<QPushButton>(*this, "Command2");
    Image3 = control<ClickLabel>(*this, "Image3");
    Label1 = control<QLabel>(*this, "Label1");
    Label2 = control<QLabel>(*this, "Label2");
    Label3 = control<QLabel>(*this, "Label3");
    Label4 = control<QLabel>(*this, "Label4");
    Label10 = control<ClickLabel>(*this, "Label10");
    Label12 = control<QLabel>(*this, "Label12");
    Image1 = control<QLabel>(*this, "Image1");
    Image2 = control<QLabel>(*this, "Image2");
    drawing = buildDrawing(*Frame1);

    for (std::size_t i = 0; i + 1 < layout::tabOrder.size(); ++i) {
        setTabOrder(control<QWidget>(*this, layout::tabOrder[i]),
                    control<QWidget>(*this, layout::tabOrder[i + 1]));
    }

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Image3, &ClickLabel::clicked, this, &Form1::Image3_Click);
    connect(Label10, &ClickLabel::clicked, this, &Form1::Label10_Click);

    Form_Load();

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight,
                                        Qt::AlignCenter,
                                        size(),
                                        screen->availableGeometry()));
    }
    control<QWidget>(*this, layout::tabOrder.front())->setFocus();
}

Form1::~Form1() = default;

void Form1::Form_Load()
{
    // The strip below the visible height holds the photo title and the flags, never seen.
    setFixedSize(twips(layout::formWidth), twips(layout::formVisibleHeight));
}

void Form1::Form_Unload()
{
    if (m_form2)
        m_form2->close();
}

void Form1::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void Form1::Command1_Click()
{
    const calc::RegionalSettings regional = regionalSettings();
    const QString typed = Text2->text();
    const auto clamped = calc::ClampDiameterText(typed.toStdString(), regional);
    if (std::holds_alternative<calc::CalculationFailure>(clamped)) {
        showValueError();
        return;
    }
    const QString clampedText = fromUtf8(std::get<std::string>(clamped));
    if (clampedText != typed)
        Text2->setText(clampedText);

    const auto dimensions = calc::ComputeDimensions(Text1->text().toStdString(),
                                                    Text2->text().toStdString(),
                                                    regional);
    if (std::holds_alternative<calc::CalculationFailure>(dimensions)) {
        showValueError();
        return;
    }
    const auto &texts = std::get<calc::DimensionTexts>(dimensions);
    Label1->setText(fromUtf8(texts.Diameter));
    Label2->setText(fromUtf8(texts.ProbeLength));
    Label3->setText(fromUtf8(texts.MinimumCanLength));
    Label4->setText(fromUtf8(texts.ProbeDistance));
}

void Form1::showValueError()
{
    QMessageBox box(QMessageBox::Critical,
                    QStringLiteral("Valore errato"),
                    QStringLiteral("I valori sono errati ?"),
                    QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setObjectName(QStringLiteral("ValueError"));
    box.setDefaultButton(QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    // The answer changes nothing.
    box.exec();
}

void Form1::createPhotoWindow()
{
    m_form2 = std::make_unique<Form2>(*Label12);
    connect(m_form2.get(), &Form2::closed, this, [this] {
        // Closing destroys the window; the next use creates a new one.
        m_form2.release()->deleteLater();
    });
}

void Form1::Command2_Click()
{
    if (!m_form2)
        createPhotoWindow();
    bringIntoView(*m_form2);
}

void Form1::Image3_Click()
{
    const bool toEnglish = Command2->text() == QString::fromUtf8(language::italianMarker);
    for (const language::Row &row : language::rows)
        write(row, toEnglish ? row.english : row.italian);
}

void Form1::write(const language::Row &row, const char *text)
{
    using language::Target;
    const QString value = QString::fromUtf8(text);
    switch (row.target) {
    case Target::Command2Caption:
        Command2->setText(value);
        break;
    case Target::Image3Picture: {
        const QLabel *holder = control<QLabel>(*this, text);
        Image3->setPixmap(holder->pixmap());
        Image3->setAccessibleName(holder->accessibleName());
        break;
    }
    case Target::Label5Caption0:
        Label5[0]->setText(value);
        break;
    case Target::Label5Caption1:
        Label5[1]->setText(value);
        break;
    case Target::Command1Caption:
        Command1->setText(value);
        break;
    case Target::Image4ToolTip:
        drawing.image4->setToolTip(value);
        break;
    case Target::Image5ToolTip:
        drawing.image5->setToolTip(value);
        break;
    case Target::Text2ToolTip:
        Text2->setToolTip(value);
        break;
    case Target::Label8Caption:
        drawing.label8->setText(value);
        break;
    case Target::Label9Caption:
        setAutoSizeCaption(*drawing.label9, value);
        break;
    case Target::Form1Title:
        setWindowTitle(value + QString::fromUtf8(layout::homePage));
        break;
    case Target::Form2Title:
        if (!m_form2)
            createPhotoWindow();
        m_form2->setWindowTitle(value);
        break;
    }
}

void Form1::Label10_Click()
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(layout::homePage)));
}

} // namespace orlenza
