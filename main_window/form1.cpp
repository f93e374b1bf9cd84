#include "form1.h"

#include "accessibility.h"
#include "drawing.h"
#include "font_fallback.h"
#include "layout.h"
#include "waveguide.h"
#include "window_manager.h"
#include "window_placement.h"
#include "window_state.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QShowEvent>
#include <QSpacerItem>
#include <QUrl>

#include <optional>
#include <string>
#include <variant>

namespace orlenza {

namespace {

// Numbers follow the user's regional settings: Windows' regional format, and elsewhere LC_ALL,
// LC_NUMERIC and LANG, which QLocale reads even where the C library lacks that locale.
calc::RegionalSettings regionalSettings()
{
    return calc::RegionalSettings{QLocale::system().decimalPoint().toStdString()};
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

struct Values
{
    double frequency = 0.0;
    double diameter = 0.0;
};

std::optional<Values> parsed(const std::string &frequencyText,
                             const std::string &diameterText,
                             const calc::RegionalSettings &regional)
{
    const auto frequency = calc::ParseNumber(frequencyText, regional);
    const auto diameter = calc::ParseNumber(diameterText, regional);
    if (!std::holds_alternative<double>(frequency) || !std::holds_alternative<double>(diameter))
        return std::nullopt;
    return Values{std::get<double>(frequency), std::get<double>(diameter)};
}

// The frequency and the clamped diameter that the calculation takes from the two texts, or
// nothing where it fails on them.
std::optional<Values> calculated(const QString &frequencyText,
                                 const QString &diameterText,
                                 const calc::RegionalSettings &regional)
{
    const std::string frequency = frequencyText.toStdString();
    const auto clamped = calc::ClampDiameterText(diameterText.toStdString(), regional);
    if (std::holds_alternative<calc::CalculationFailure>(clamped))
        return std::nullopt;
    const std::string &diameter = std::get<std::string>(clamped);
    if (std::holds_alternative<calc::CalculationFailure>(
                calc::ComputeDimensions(frequency, diameter, regional)))
        return std::nullopt;
    return parsed(frequency, diameter, regional);
}

// A message box is at least as wide as its title needs in the title bar: the title in the
// desktop's title-bar font, beside the window's icon and its buttons, each about as wide as the
// title bar is high. The title bar of the main window, where the window manager has framed it,
// tells its height.
void widenToTitle(QMessageBox &box, const QWidget &mainWindow)
{
    constexpr int designTitleBar = 25; // pixels: the design's frame above the client area
    constexpr int titleBarParts = 6; // icon, three buttons, and the room on either side of the title
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int frameTop = frameAround(mainWindow).top();
    const int titleBar = frameTop > 0 ? frameTop : designTitleBar;
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle())
                      + titleBarParts * titleBar;
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // QMessageBox takes the width its layout needs.
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(width - margins.left() - margins.right(), 0),
                  grid->rowCount(),
                  0,
                  1,
                  grid->columnCount());
}

// A close box only. Windows gives a window that cannot be resized its thin, fixed border by the
// fixed-size hint, which other window systems ignore.
constexpr Qt::WindowFlags frameFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                       | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                       | Qt::MSWindowsFixedSizeDialogHint;

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent, frameFlags)
{
    installAccessibility();
    keepNormalState(*this);
    setObjectName(QStringLiteral("Form1"));
    QIcon icon;
    icon.addPixmap(bundledPicture(QStringLiteral(":/orlenza/icon-16.png")));
    icon.addPixmap(bundledPicture(QStringLiteral(":/orlenza/icon-32.png")));
    setWindowIcon(icon);
    setFont(layout::fontOf(layout::Font::Default));
    setFixedSize(twips(layout::formWidth), twips(layout::formDesignHeight));

    layout::build(*this, *this, m_texts);
    drawing::build(*this, m_texts);
    m_texts.bind(texts::Id::MainTitle, *this, texts::Property::Title);
    m_simulateFeed = new QAction(this);
    m_simulateFeed->setObjectName(QStringLiteral("SimulateFeed"));
    m_texts.bind(texts::Id::SimulateFeed, *m_simulateFeed);
    m_texts.writeStartupTexts();

    for (std::size_t i = 0; i + 1 < layout::tabOrder.size(); ++i)
        setTabOrder(layout::tabOrder[i].get(*this), layout::tabOrder[i + 1].get(*this));

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Image3, &ClickLabel::clicked, this, &Form1::Image3_Click);
    connect(Label10, &ClickLabel::clicked, this, &Form1::Label10_Click);
    connect(m_simulateFeed, &QAction::triggered, this, &Form1::SimulateFeed_Click);

    m_feedLauncher = std::make_unique<FeedLauncher>();
    const auto startup = parsed(texts::row(texts::Id::Frequency).startup,
                                texts::row(texts::Id::Diameter).startup,
                                calc::RegionalSettings{});
    m_goodFrequency = startup->frequency;
    m_goodDiameter = startup->diameter;
    // The boxes keep their editing menu, with the feed window below it.
    for (QLineEdit *box : {Text1, Text2}) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &at) {
            QMenu *menu = box->createStandardContextMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            if (feedWindowThere()) {
                menu->addSeparator();
                menu->addAction(m_simulateFeed);
            }
            menu->popup(box->mapToGlobal(at));
        });
    }

    Form_Load();
    centreOnScreen(*this, QGuiApplication::primaryScreen(), {});
    layout::tabOrder.front().get(*this)->setFocus();
}

Form1::~Form1() = default;

void Form1::setFeedLauncher(std::unique_ptr<FeedLauncher> launcher)
{
    m_feedLauncher = std::move(launcher);
}

bool Form1::feedWindowThere() const
{
    return !m_feedLauncher->program().isEmpty();
}

bool Form1::italianShowing() const
{
    return Command2->text() == QString::fromUtf8(texts::row(texts::Id::PhotoButton).italian);
}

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

void Form1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window, frame included, is centred once it is known what frame the window manager
    // gives it: asked before the window is first mapped, so that it appears in place.
    if (!m_framePlaced && !event->spontaneous()) {
        m_framePlaced = true;
        if (const auto frame = windowManager::frameBeforeMapping(*this))
            centreOnScreen(*this, QGuiApplication::primaryScreen(), *frame);
    }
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
    // The regional separator is first shown here; a face for it, where the bundled ones lack it,
    // is found now rather than at start-up.
    coverCharacters(fromUtf8(texts.ProbeLength));
    Label1->setText(fromUtf8(texts.Diameter));
    Label2->setText(fromUtf8(texts.ProbeLength));
    Label3->setText(fromUtf8(texts.MinimumCanLength));
    Label4->setText(fromUtf8(texts.ProbeDistance));
    if (const auto values = parsed(Text1->text().toStdString(),
                                   Text2->text().toStdString(),
                                   regional)) {
        m_goodFrequency = values->frequency;
        m_goodDiameter = values->diameter;
    }
}

void Form1::showValueError()
{
    QMessageBox box(QMessageBox::Critical,
                    texts::startup(texts::Id::ErrorTitle),
                    texts::startup(texts::Id::ErrorPrompt),
                    QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setObjectName(QStringLiteral("ValueError"));
    widenToTitle(box, *this);
    box.setDefaultButton(QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    // The answer changes nothing.
    box.exec();
}

void Form1::createPhotoWindow()
{
    m_form2 = std::make_unique<Form2>(*Label12);
    m_texts.bind(texts::Id::PhotoTitle, *m_form2, texts::Property::Title);
    connect(m_form2.get(), &Form2::closed, this, [this, closing = m_form2.get()] {
        // Closing destroys the window; the next use creates a new one. The window may already
        // have been let go, and a newer one be there.
        if (m_form2.get() == closing)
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
    const bool toEnglish = italianShowing();
    for (const texts::Row &row : texts::rows) {
        if (!row.english)
            continue;
        // A photo window that does not exist is created hidden, to take its title.
        if (row.id == texts::Id::PhotoTitle && !m_form2)
            createPhotoWindow();
        m_texts.write(row.id, QString::fromUtf8(toEnglish ? row.english : row.italian));
    }
}

void Form1::Label10_Click()
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(texts::homePage)));
}

// Anywhere on the window but in the boxes, which have their own menu; where the feed window is
// not installed, there is no menu.
void Form1::contextMenuEvent(QContextMenuEvent *event)
{
    if (!feedWindowThere()) {
        event->ignore();
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(m_simulateFeed);
    menu->popup(event->globalPos());
}

// The feed window opens with the values the calculation takes from the boxes; where they do not
// calculate, with the last that did, and it says so. Never a message box here.
void Form1::SimulateFeed_Click()
{
    const QString program = m_feedLauncher->program();
    if (program.isEmpty())
        return;
    FeedRequest request{m_goodFrequency, m_goodDiameter, italianShowing(), true};
    if (const auto typed = calculated(Text1->text(), Text2->text(), regionalSettings())) {
        m_goodFrequency = request.frequency = typed->frequency;
        m_goodDiameter = request.diameter = typed->diameter;
        request.lastGood = false;
    }
    m_feedLauncher->start(program, feedArguments(request));
}

} // namespace orlenza
