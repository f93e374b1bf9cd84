/*
 * Takes the measures of a can and its probe, checks them as they are typed, estimates what a
 * simulation would cost, runs it or a tuning, and shows the runs kept as a table, plots and
 * panels. Edits lead to check(), which reads the fields again and refreshes the rule's values, the
 * problem, the estimate and the buttons. startRun() keeps the design in m_runDesign, onFinished()
 * makes a Run of it, and addRun() selects that run, which calls showRun(). m_shown and m_pinned
 * are indices into m_runs, negative for none. Plots and panels exist only after finishBuilding().
 */
#include "feed_window.h"
#include "dish_panel.h"
#include "measure_panel.h"
#include "panel_common.h"

#include "answer_formats.h"
#include "answer_plot.h"
#include "text_layout.h"

#include "bands.h"
#include "cans.h"
#include "checks.h"
#include "modes.h"
#include "number_reader.h"
#include "number_text.h"
#include "pattern_file.h"
#include "s11.h"

#include "look.h"

#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace orlenza::feed {
namespace {

using texts::Id;

// The main window's own start values, where none are given.
constexpr double kStartFrequency = 2450.0; // MHz
constexpr double kStartDiameter = 100.0;   // mm

// A run of more than ten minutes asks first.
constexpr double kLongRun = 600.0; // s

// The value of a Field is its place in m_inputs, so the order of the enum and the size of that
// array go together.
constexpr std::size_t index(Field field)
{
    return static_cast<std::size_t>(field);
}

// The values are at once the index in the kind's combo box, the page of m_frequencyStack and the
// place in the caption table of the kind's slot. Changing the order means changing them together,
// with the item texts set in retranslate().
enum class Kind { Frequency, Channel, Band };

// The can's rule: the window's calculation with its classic constants, for the diameter given.
std::optional<calc::FeedDimensions> ruleOf(double frequency, double diameter)
{
    // The test for a wave comes first, so a frequency at or below the cut-off gives no rule. The
    // caller cannot tell that from dimensions that could not be worked out, because both come back
    // as nullopt.
    const calc::ConstantSet &classic = calc::kConstantSets[0];
    if (!calc::propagates(calc::Mode::TE11, frequency, diameter, classic))
        return std::nullopt;
    const auto feed = calc::feedDimensions(frequency, diameter, classic);
    // feedDimensions() returns a variant; whatever alternative it holds other than the dimensions
    // counts as having no rule.
    if (const auto *dimensions = std::get_if<calc::FeedDimensions>(&feed))
        return *dimensions;
    return std::nullopt;
}

// Every Wi-Fi channel in use, in the table's order.
std::vector<std::pair<int, double>> channels()
{
    // Walks each rule from first to last in its own step: first 36, last 44 and step 4 would give
    // 36, 40 and 44. A number for which channelFrequency() has no answer is left out, so the combo
    // box built from this list offers no channel without a centre.
    std::vector<std::pair<int, double>> all;
    for (const calc::ChannelRule &rule : calc::kChannelRules)
        for (int n = rule.first; n <= rule.last; n += rule.step)
            if (const auto centre = calc::channelFrequency(n))
                all.emplace_back(n, *centre);
    return all;
}

// The quality's combo box uses the same order: its index picks the quality from this array and its
// words from kQualityTexts, so the two arrays have to be changed together.
constexpr std::array<sim::Quality, 3> kQualityOrder = {sim::Quality::Draft,
                                                       sim::Quality::Normal,
                                                       sim::Quality::Fine};
constexpr std::array<Id, 3> kQualityTexts = {Id::QualityDraft, Id::QualityNormal, Id::QualityFine};

// Logical pixels: what a window manager's title bar and borders take of the screen's height.
constexpr int kFrameRoom = 40;

// In the order in which finishBuilding() creates the views, since retranslate() names m_plots[i]
// with entry i.
constexpr std::array<Id, 4> kPlotNames = {Id::S11Plot, Id::SmithPlot, Id::CutsPlot, Id::DishPlot};

// The command line's table as a table of cells: its columns are runs of two blanks or more.
QString tableHtml(const std::string &table)
{
    // Static, so the pattern is compiled once. A single blank stays inside its cell, so a label of
    // several words is not torn apart.
    static const QRegularExpression columns(QStringLiteral(" {2,}"));
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    for (const QString &line : QString::fromStdString(table).split(QLatin1Char('\n'))) {
        html += QStringLiteral("<tr>");
        // A line with two cells gives its second cell a span of 2, which makes three columns in
        // all and matches a line of three cells with a span of 1 each. Without it a lone value
        // would be squeezed into the first design's column. The text is escaped because it may
        // hold characters such as "<" that the HTML would take for markup.
        const QStringList cells = line.split(columns);
        // A label and its value take the row; the tuner's two designs stand in columns.
        for (qsizetype i = 0; i < cells.size(); ++i)
            html += QStringLiteral("<td colspan=\"%1\" style=\"padding-right: 16px\">%2</td>")
                            .arg(cells.size() == 2 && i == 1 ? 2 : 1)
                            .arg(cells[i].toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

} // namespace

// The order matters: buildLayout() makes the widgets that the later lines fill, and retranslate()
// comes after the start values because it ends in check(), which reads the fields for the first
// time. Plots and panels are not made here but after the first paint.
FeedWindow::FeedWindow(const StartValues &start, Language language, QWidget *parent)
    : QWidget(parent)
    , m_language(language)
    , m_start(start)
    , m_separator(regionalSeparator())
    , m_run(new FeedRun(this))
{
    setObjectName(QStringLiteral("FeedWindow"));
    buildLayout();
    connect(m_run, &FeedRun::progressed, this, &FeedWindow::onProgress);
    connect(m_run, &FeedRun::roundStarted, this, &FeedWindow::onRound);
    connect(m_run, &FeedRun::finished, this, &FeedWindow::onFinished);
    m_tick = new QTimer(this);
    m_tick->setInterval(250);
    connect(m_tick, &QTimer::timeout, this, &FeedWindow::onTick);
    // setText() emits textChanged, which would run check() while the fields after it are still
    // empty. The flag holds that back until the start values are in.
    m_filling = true;
    m_inputs[index(Field::Frequency)].edit->setText(
            number(start.frequency.value_or(kStartFrequency)));
    m_inputs[index(Field::Diameter)].edit->setText(number(start.diameter.value_or(kStartDiameter)));
    m_inputs[index(Field::Wall)].edit->setText(number(calc::kDefaultWall));
    m_inputs[index(Field::Wire)].edit->setText(number(sim::kDefaultWire));
    m_filling = false;
    m_lastGood->setVisible(start.lastGood);
    retranslate();
    // Set after retranslate(), which leaves the status line alone.
    setStatus(texts::text(Id::Ready, m_language));
}

FeedWindow::~FeedWindow()
{
    // The run's thread ends before anything it reports to goes.
    m_run->stopAndWait();
}

QString FeedWindow::millimetres(double value) const
{
    return fromStd(answer::decimals(value, 1, m_separator));
}

// Written with the same separator that check() gives its reader, so a number put into a field by
// the program is read back by the same convention as one typed there.
QString FeedWindow::number(double value) const
{
    std::string text;
    calc::text::appendShortest(text, value, m_separator);
    return fromStd(text);
}

// Makes the widgets of a field and wires them, but leaves placing them in the grid to
// buildLayout(). The row given here only numbers the object names; the grid's row is stored later
// in input.row.
void FeedWindow::addInput(Field field, Id caption, const QString &unit, int row)
{
    Input &input = m_inputs[index(field)];
    input.captionId = caption;
    input.caption = new QLabel(this);
    input.edit = new QLineEdit(this);
    input.unit = new QLabel(unit, this);
    input.note = new QLabel(this);
    input.note->setWordWrap(true);
    input.note->setObjectName(QStringLiteral("note%1").arg(row));
    input.edit->setObjectName(QStringLiteral("field%1").arg(row));
    input.caption->setBuddy(input.edit);
    // Two signals with different jobs: textEdited comes from the user's typing alone and ends the
    // field's tie to the rule, while textChanged also follows setText() and so checks again after
    // the program's own changes, unless m_filling is set.
    connect(input.edit, &QLineEdit::textEdited, this, [this, field] { onEdited(field); });
    connect(input.edit, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            check();
    });
}

void FeedWindow::buildLayout()
{
    auto *inputs = new QGroupBox(this);
    inputs->setObjectName(QStringLiteral("inputs"));
    auto *grid = new QGridLayout(inputs);
    m_inputGrid = grid;
    // The notes stand in column 3 and get the spare width; the caption, the field and the unit
    // keep their own size.
    grid->setColumnStretch(3, 1);

    const QString mm = QStringLiteral("mm");
    addInput(Field::Frequency, Id::FrequencyCaption, QStringLiteral("MHz"), 0);
    addInput(Field::Diameter, Id::DiameterCaption, mm, 1);
    addInput(Field::Wall, Id::WallCaption, mm, 2);
    addInput(Field::Length, Id::LengthCaption, mm, 3);
    addInput(Field::ProbeLength, Id::ProbeLengthCaption, mm, 4);
    addInput(Field::ProbeDistance, Id::ProbeDistanceCaption, mm, 5);
    addInput(Field::Wire, Id::WireCaption, mm, 6);

    // The frequency: typed, a Wi-Fi channel or a band.
    int row = 0;
    m_kindCaption = new QLabel(this);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kind"));
    // Empty items hold the places, since retranslate() sets their words by index and the kind has
    // to have its three entries before that.
    m_kind->addItems({QString(), QString(), QString()});
    m_kindCaption->setBuddy(m_kind);
    grid->addWidget(m_kindCaption, row, 0);
    grid->addWidget(m_kind, row, 1, 1, 2);
    ++row;

    Input &frequency = m_inputs[index(Field::Frequency)];
    // The pages are added in the order of Kind: the typed field, the channels, the bands. The
    // kind's index is passed straight to setCurrentIndex().
    m_frequencyStack = new QStackedWidget(this);
    m_frequencyStack->addWidget(frequency.edit);
    m_channel = new QComboBox(this);
    m_channel->setObjectName(QStringLiteral("channel"));
    // The centre frequency travels as the item's data, from which bandOf() takes it, so the
    // rounded or translated look of the text has no effect on the run.
    for (const auto &[channel, centre] : channels())
        m_channel->addItem(QStringLiteral("%1 (%2 MHz)").arg(channel).arg(number(centre)), centre);
    m_frequencyStack->addWidget(m_channel);
    m_band = new QComboBox(this);
    m_band->setObjectName(QStringLiteral("band"));
    // One item for each entry of kBands in the same order, because bandOf() uses the combo box's
    // index to find the band.
    for (std::size_t i = 0; i < calc::kBands.size(); ++i) {
        const calc::Band &band = calc::kBands[i];
        m_band->addItem(QStringLiteral("%1, %2 to %3 MHz")
                                .arg(fromStd(band.name), number(band.lower), number(band.upper)),
                        static_cast<int>(i));
    }
    m_frequencyStack->addWidget(m_band);
    grid->addWidget(frequency.caption, row, 0);
    grid->addWidget(m_frequencyStack, row, 1);
    grid->addWidget(frequency.unit, row, 2);
    grid->addWidget(frequency.note, row, 3);
    frequency.row = row;
    // Two grid rows for the field: the second stays empty until check() moves the note there to
    // show a problem across the width.
    row += 2;
    // Besides turning the page, this changes the caption's id and its buddy, so that the label and
    // its keyboard shortcut belong to the widget now visible. The unit is hidden for a channel or
    // a band, whose item texts already say MHz. retranslate() then writes the new caption.
    connect(m_kind, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int kind) {
        m_frequencyStack->setCurrentIndex(kind);
        Input &f = m_inputs[index(Field::Frequency)];
        f.unit->setVisible(kind == static_cast<int>(Kind::Frequency));
        const texts::Id captions[] = {Id::FrequencyCaption, Id::ChannelCaption, Id::BandCaption};
        f.captionId = captions[kind];
        f.caption->setBuddy(m_frequencyStack->currentWidget());
        retranslate();
        check();
    });
    connect(m_channel, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { check(); });
    connect(m_band, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { check(); });

    // The diameter, typed or from the can table.
    m_canCaption = new QLabel(this);
    m_can = new QComboBox(this);
    m_can->setObjectName(QStringLiteral("can"));
    // Item 0 stands for a diameter that was typed; the cans follow from item 1, so can n of the
    // table is item n + 1.
    m_can->addItem(QString());
    for (const calc::CanSize &can : calc::kStandardCans)
        m_can->addItem(QStringLiteral("%1, %2").arg(fromStd(can.code), fromStd(can.name)));
    m_canCaption->setBuddy(m_can);
    grid->addWidget(m_canCaption, row, 0);
    grid->addWidget(m_can, row, 1, 1, 3);
    ++row;
    // activated is sent when the user chooses, not when the code sets the index. onEdited() can
    // therefore go back to item 0 without setting off onCanChosen(), and choosing the same can
    // again works its diameter out anew.
    connect(m_can, qOverload<int>(&QComboBox::activated), this, [this] { onCanChosen(); });

    for (const Field field : {Field::Diameter,
                              Field::Wall,
                              Field::Length,
                              Field::ProbeLength,
                              Field::ProbeDistance,
                              Field::Wire}) {
        Input &input = m_inputs[index(field)];
        grid->addWidget(input.caption, row, 0);
        grid->addWidget(input.edit, row, 1);
        grid->addWidget(input.unit, row, 2);
        grid->addWidget(input.note, row, 3);
        input.row = row;
        row += 2;
    }

    m_qualityCaption = new QLabel(this);
    m_quality = new QComboBox(this);
    m_quality->setObjectName(QStringLiteral("quality"));
    m_quality->addItems({QString(), QString(), QString()});
    // The start index is looked up in kQualityOrder rather than written down, so it follows a
    // change of the default. It is set before the signal is connected, and so runs no check.
    m_quality->setCurrentIndex(static_cast<int>(
            std::find(kQualityOrder.begin(), kQualityOrder.end(), sim::kDefaultQuality)
            - kQualityOrder.begin()));
    m_qualityCaption->setBuddy(m_quality);
    grid->addWidget(m_qualityCaption, row, 0);
    grid->addWidget(m_quality, row, 1, 1, 2);
    ++row;
    connect(m_quality, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { check(); });

    m_geometryProblem = new QLabel(this);
    m_geometryProblem->setObjectName(QStringLiteral("geometryProblem"));
    m_geometryProblem->setWordWrap(true);
    grid->addWidget(m_geometryProblem, row++, 0, 1, 4);

    m_lastGood = new QLabel(this);
    m_lastGood->setObjectName(QStringLiteral("lastGood"));
    m_lastGood->setWordWrap(true);
    m_estimate = new QLabel(this);
    m_estimate->setObjectName(QStringLiteral("estimate"));
    m_estimate->setWordWrap(true);
    m_estimate->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_flag = new QPushButton(this);
    m_flag->setObjectName(QStringLiteral("flag"));
    m_flag->setFlat(true);
    m_flag->setCursor(handCursor());
    m_flag->setIconSize(QSize(32, 32));
    connect(m_flag, &QPushButton::clicked, this, [this] {
        setLanguage(m_language == Language::Italian ? Language::English : Language::Italian);
    });

    m_simulate = new QPushButton(this);
    m_simulate->setObjectName(QStringLiteral("simulate"));
    m_tune = new QPushButton(this);
    m_tune->setObjectName(QStringLiteral("tune"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_simulate, &QPushButton::clicked, this, &FeedWindow::simulate);
    connect(m_tune, &QPushButton::clicked, this, &FeedWindow::tuneProbe);
    connect(m_cancel, &QPushButton::clicked, this, &FeedWindow::cancelRun);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    // showProgress() writes thousandths of the run here, so the bar moves in steps finer than a
    // percent.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_runsCaption = new QLabel(this);
    m_runList = new QListWidget(this);
    m_runList->setObjectName(QStringLiteral("runs"));
    m_runsCaption->setBuddy(m_runList);
    // The row is -1 when the list has no current item, and then the run shown before stays.
    connect(m_runList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showRun(row);
    });
    m_pin = new QPushButton(this);
    m_pin->setObjectName(QStringLiteral("pin"));
    connect(m_pin, &QPushButton::clicked, this, &FeedWindow::pinSelected);
    m_useTuned = new QPushButton(this);
    m_useTuned->setObjectName(QStringLiteral("useTuned"));
    connect(m_useTuned, &QPushButton::clicked, this, &FeedWindow::useTunedProbe);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("save"));
    auto *saveMenu = new QMenu(m_save);
    // The order has to match saveTexts in retranslate(), which names the actions by position,
    // while the kind itself is copied into each action's slot because this array is gone when
    // buildLayout() returns.
    const std::array kinds = {SaveKind::Touchstone,
                              SaveKind::Json,
                              SaveKind::Csv,
                              SaveKind::PlotSvg,
                              SaveKind::PlotPng,
                              SaveKind::Pattern};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        m_saveActions[i] = saveMenu->addAction(QString());
        connect(m_saveActions[i], &QAction::triggered, this, [this, kind = kinds[i]] {
            saveWithDialog(kind);
        });
    }
    m_save->setMenu(saveMenu);

    // The plots, two by two, and the readout under them; the views come after the first paint.
    auto *plots = m_plotsArea = new QWidget(this);
    auto *plotGrid = new QGridLayout(plots);
    plotGrid->setContentsMargins(0, 0, 0, 0);
    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("readout"));
    // Keeps one line's height while there is nothing to read out, so the plots above do not jump
    // when a text appears.
    m_readout->setMinimumHeight(m_readout->fontMetrics().height());

    m_figures = new QTextEdit(this);
    m_figures->setObjectName(QStringLiteral("figures"));
    m_figures->setReadOnly(true);
    m_figures->setLineWrapMode(QTextEdit::NoWrap);
    // The dish's and the measurement's panels take their places here after the first paint.
    for (QWidget *&page : m_panelPages) {
        // The loop variable is a reference to the pointer, so this assignment fills m_panelPages
        // itself. The empty pages let the tabs exist before their panels do.
        page = new QWidget(this);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
    }
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(m_figures, QString());
    m_tabs->addTab(m_panelPages[0], QString());
    m_tabs->addTab(m_panelPages[1], QString());

    // The inputs and their answers on the left, scrolling where the screen is short; the plots on
    // the right. A splitter between them, so that either can take the room.
    auto *inputsPane = new QWidget;
    auto *left = new QVBoxLayout(inputsPane);
    left->setContentsMargins(0, 0, 0, 0);
    auto *flagRow = new QHBoxLayout;
    flagRow->addWidget(m_lastGood, 1);
    flagRow->addWidget(m_flag);
    left->addLayout(flagRow);
    left->addWidget(inputs);
    left->addWidget(m_estimate);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_simulate);
    buttons->addWidget(m_tune);
    buttons->addWidget(m_cancel);
    left->addLayout(buttons);
    left->addWidget(m_progress);
    left->addWidget(m_status);
    // The figures take what is left, but keep a few lines where the screen is short.
    m_tabs->setMinimumHeight(12 * fontMetrics().height());
    left->addWidget(m_tabs, 1);
    auto *inputsScroll = m_inputsScroll = new QScrollArea;
    inputsScroll->setObjectName(QStringLiteral("inputsScroll"));
    inputsScroll->setWidget(inputsPane);
    inputsScroll->setWidgetResizable(true);
    inputsScroll->setFrameShape(QFrame::NoFrame);
    // Sideways scrolling is off, so fitInputs() has to keep the column wide enough or its right
    // edge would be cut off.
    inputsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *plotsPane = new QWidget;
    auto *right = new QVBoxLayout(plotsPane);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(plots, 1);
    right->addWidget(m_readout);
    auto *runRow = new QHBoxLayout;
    auto *runButtons = new QVBoxLayout;
    runButtons->addWidget(m_runsCaption);
    runButtons->addWidget(m_pin);
    runButtons->addWidget(m_useTuned);
    runButtons->addWidget(m_save);
    runButtons->addStretch();
    runRow->addLayout(runButtons);
    runRow->addWidget(m_runList, 1);
    m_runList->setMaximumHeight(6 * m_runList->fontMetrics().height());
    right->addLayout(runRow);

    auto *splitter = m_splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(inputsScroll);
    splitter->addWidget(plotsPane);
    // With factors 0 and 1, extra width on resizing goes to the plots while the inputs keep
    // theirs.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(splitter);
    // Room for the plots, within the screen and its window frame.
    QSize size(1280, 880);
    // boundedTo() takes the smaller of the two in each direction. On a screen with 1366 by 768
    // available, the height becomes 768 - 40 = 728 and the width stays 1280.
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() - QSize(0, kFrameRoom));
    resize(size);
}

// What the first sight does without: the plots' views, the dish's and the measurement's panels
// and the estimate, made once the window has been painted, or at once where asked for first.
void FeedWindow::finishBuilding()
{
    // Several callers lead here, among them the timers of repeated paints, and the work must be
    // done once: a second pass would put a second set of views into the same layouts.
    if (m_built)
        return;
    // Set before the work so that retranslate() at the end reaches the new views and panels, and
    // so that a call coming back in the meantime returns at once.
    m_built = true;
    auto *plotGrid = static_cast<QGridLayout *>(m_plotsArea->layout());
    const std::array panels = {Panel::S11, Panel::Smith, Panel::Cuts, Panel::Dish};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        m_plots[i] = new PlotView(panels[i], m_plotsArea);
        m_plots[i]->setObjectName(QStringLiteral("plot%1").arg(i));
        // Two to a row: index 2, the cuts, lands in row 1, column 0.
        plotGrid->addWidget(m_plots[i], static_cast<int>(i / 2), static_cast<int>(i % 2));
        connect(m_plots[i], &PlotView::readoutChanged, this, [this](const QString &text) {
            m_readout->setText(text);
        });
    }
    m_dishPanel = new DishPanel(m_panelPages[0]);
    m_dishPanel->setObjectName(QStringLiteral("dishPanel"));
    m_panelPages[0]->layout()->addWidget(m_dishPanel);
    m_measurePanel = new MeasurePanel(m_panelPages[1]);
    m_measurePanel->setObjectName(QStringLiteral("measurePanel"));
    m_panelPages[1]->layout()->addWidget(m_measurePanel);
    // The curve is stored as well as drawn, because showPlots() builds its data afresh each time
    // and has to add the curve to whichever run is shown.
    connect(m_dishPanel,
            &DishPanel::dishCurveChanged,
            this,
            [this](const plot::Data::DishCurve &curve) {
                m_dishCurve = curve;
                showPlots();
            });
    connect(m_dishPanel, &DishPanel::patternOpened, this, &FeedWindow::onPatternOpened);
    // The measured points are kept like the dish's curve, so they stay on the plots when another
    // run is chosen.
    connect(m_measurePanel,
            &MeasurePanel::measurementChanged,
            this,
            [this](const std::vector<rf::S11Point> &measured) {
                m_measured = measured;
                showPlots();
            });
    // Gives the new views their names and the panels their language, and through check() brings
    // the first estimate, which is held back until m_built is set.
    retranslate();
}

void FeedWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // A zero timer runs after the events in hand, so the window appears before the slower work
    // starts. Several paints may come first and set several timers; the guard in finishBuilding()
    // lets the later ones pass.
    if (!m_built)
        QTimer::singleShot(0, this, &FeedWindow::finishBuilding);
}

// Builds the panels first if need be, so the pointer can be used even before the window has been
// painted.
DishPanel *FeedWindow::dishPanel()
{
    finishBuilding();
    return m_dishPanel;
}

MeasurePanel *FeedWindow::measurePanel()
{
    finishBuilding();
    return m_measurePanel;
}

// The inputs' column as wide as its words, in the language shown, never scrolling sideways.
void FeedWindow::fitInputs()
{
    // The fields as they like to be, so that "from the rule" keeps to one line.
    const QWidget *pane = m_inputsScroll->widget();
    const auto *inputs = pane->findChild<QGroupBox *>(QStringLiteral("inputs"));
    const QMargins margins = pane->layout()->contentsMargins();
    // The width of the scroll bar is counted whether or not it is visible, so the fields do not
    // get narrower when it appears.
    const int wanted = std::max(pane->minimumSizeHint().width(),
                                inputs->sizeHint().width() + margins.left() + margins.right())
                       + m_inputsScroll->verticalScrollBar()->sizeHint().width();
    // Without a change in the words' width the splitter is left alone, and so is the place to
    // which the user dragged it.
    if (wanted == m_inputsScroll->minimumWidth())
        return;
    m_inputsScroll->setMinimumWidth(wanted);
    // Before the first layout the splitter may not have its real width yet, so the window's is
    // taken where larger. With 1280 in all and 460 wanted the plots get 820; the remainder is
    // never less than zero.
    const int total = std::max(m_splitter->width(), width());
    m_splitter->setSizes({wanted, std::max(total - wanted, 0)});
}

// Sets the words again from m_language and can be called at any time after buildLayout(). Pinning
// a run and changing the frequency's kind call it too, because both change texts. It ends in
// check() since the notes and the estimate are also words, and then fits the column to the new
// lengths.
void FeedWindow::retranslate()
{
    const auto t = [this](Id id) { return texts::text(id, m_language); };
    setWindowTitle(t(Id::WindowTitle));
    m_flag->setAccessibleName(t(Id::Flag));
    m_flag->setToolTip(t(Id::Flag));
    m_flag->setIcon(bundledPicture(m_language == Language::Italian
                                           ? QStringLiteral(":/orlenza/flag-uk-32.png")
                                           : QStringLiteral(":/orlenza/flag-it-32.png")));
    findChild<QGroupBox *>(QStringLiteral("inputs"))->setTitle(t(Id::CanGroup));
    m_kindCaption->setText(t(Id::FrequencyKind) + QStringLiteral(" :"));
    m_kind->setItemText(0, t(Id::KindFrequency));
    m_kind->setItemText(1, t(Id::KindChannel));
    m_kind->setItemText(2, t(Id::KindBand));
    m_kind->setAccessibleName(t(Id::FrequencyKind));
    for (Input &input : m_inputs) {
        input.caption->setText(t(input.captionId));
        // The accessible name is the caption without its " :", which a screen reader would
        // otherwise have to speak. Channel, band, can and quality below are treated alike.
        QString name = t(input.captionId);
        name.remove(QStringLiteral(" :"));
        input.edit->setAccessibleName(name);
    }
    m_channel->setAccessibleName(t(Id::ChannelCaption).remove(QStringLiteral(" :")));
    m_band->setAccessibleName(t(Id::BandCaption).remove(QStringLiteral(" :")));
    m_canCaption->setText(t(Id::CanCaption));
    m_can->setItemText(0, t(Id::TypedDiameter));
    m_can->setAccessibleName(t(Id::CanCaption).remove(QStringLiteral(" :")));
    m_qualityCaption->setText(t(Id::QualityCaption));
    for (std::size_t i = 0; i < kQualityTexts.size(); ++i)
        m_quality->setItemText(static_cast<int>(i), t(kQualityTexts[i]));
    m_quality->setAccessibleName(t(Id::QualityCaption).remove(QStringLiteral(" :")));
    m_lastGood->setText(t(Id::LastGood));
    m_simulate->setText(t(Id::Simulate));
    m_tune->setText(t(Id::Tune));
    m_cancel->setText(t(Id::Cancel));
    m_runsCaption->setText(t(Id::Runs) + QStringLiteral(" :"));
    m_runList->setAccessibleName(t(Id::Runs));
    m_useTuned->setText(t(Id::UseTuned));
    m_save->setText(t(Id::Save));
    const std::array saveTexts = {Id::SaveTouchstone,
                                  Id::SaveJson,
                                  Id::SaveCsv,
                                  Id::SavePlotSvg,
                                  Id::SavePlotPng,
                                  Id::SavePattern};
    for (std::size_t i = 0; i < saveTexts.size(); ++i)
        m_saveActions[i]->setText(t(saveTexts[i]));
    // Before finishBuilding() the views and panels do not exist; it calls this function again once
    // they do.
    if (m_built) {
        for (std::size_t i = 0; i < m_plots.size(); ++i)
            m_plots[i]->setAccessibleName(t(kPlotNames[i]));
        m_dishPanel->setLanguage(m_language);
        m_measurePanel->setLanguage(m_language);
    }
    m_readout->setAccessibleName(t(Id::Readout));
    m_figures->setAccessibleName(t(Id::Figures));
    m_tabs->setTabText(0, t(Id::Figures));
    m_tabs->setTabText(1, t(Id::DishTab));
    m_tabs->setTabText(2, t(Id::MeasureTab));
    m_progress->setAccessibleName(t(Id::Ready));
    // Row i of the list belongs to m_runs[i]. The names are made anew from the run's number and
    // probe, so both the language and the pinned mark come out right.
    for (int i = 0; i < m_runList->count(); ++i) {
        const Run &run = m_runs[static_cast<std::size_t>(i)];
        QString name = t(run.tuning ? Id::TuneName : Id::RunName)
                               .arg(run.number)
                               .arg(millimetres(run.subject.geometry.probeLength),
                                    millimetres(run.subject.geometry.probeDistance));
        if (i == m_pinned)
            name = t(Id::Pinned).arg(name);
        m_runList->item(i)->setText(name);
    }
    updateButtons();
    check();
    fitInputs();
}

void FeedWindow::setLanguage(Language language)
{
    m_language = language;
    retranslate();
    // Only a status that says nothing about a run is replaced. The line of a run in progress or of
    // one that ended with a result stays as it was written.
    if (!isRunning() && m_runs.empty())
        setStatus(texts::text(Id::Ready, m_language));
}

bool FeedWindow::isRunning() const
{
    return m_run->isRunning();
}

QString FeedWindow::figuresText() const
{
    return m_table;
}

QString FeedWindow::statusText() const
{
    return m_status->text();
}

QString FeedWindow::problemText() const
{
    return m_problem;
}

// The estimate is not worked out until the window is completely built, so it is built here first;
// that is why this getter is not const.
QString FeedWindow::estimateText()
{
    finishBuilding();
    return m_estimate->text();
}

void FeedWindow::setStatus(const QString &text)
{
    m_status->setText(text);
    m_status->setAccessibleName(text);
}

// The fields that still follow the rule take its values for the frequency and diameter typed.
void FeedWindow::fillFromRule()
{
    const Input &f = m_inputs[index(Field::Frequency)];
    const Input &d = m_inputs[index(Field::Diameter)];
    // Works from what check() has just read, so it has to be called after the frequency and the
    // diameter and before the fields it may rewrite. With either wrong, the last values stand.
    if (!f.problem.isEmpty() || !d.problem.isEmpty())
        return;
    const auto frequency = frequencyOf();
    const auto rule = frequency ? ruleOf(*frequency, d.value) : std::nullopt;
    if (!rule)
        return;
    // check() calls this function, and each setText() below would call check() again through
    // textChanged. The flag breaks that circle.
    m_filling = true;
    const std::array<std::pair<Field, double>, 3> ruled = {
            {{Field::Length, rule->minimumCanLength},
             {Field::ProbeLength, rule->probeLength},
             {Field::ProbeDistance, rule->probeDistance}}};
    for (const auto &[field, value] : ruled) {
        // A field the user has typed in has lost its fromRule and keeps its value, while the
        // others go on following: with the probe length typed, a new diameter still moves the
        // can's length and the probe's distance.
        Input &input = m_inputs[index(field)];
        if (input.fromRule)
            input.edit->setText(number(value));
    }
    m_filling = false;
}

void FeedWindow::onEdited(Field field)
{
    Input &input = m_inputs[index(field)];
    // From here on the field no longer takes the rule's value. A diameter typed by hand is also no
    // longer the chosen can's, so the can's list goes back to its first item.
    input.fromRule = false;
    if (field == Field::Diameter)
        m_can->setCurrentIndex(0);
    check();
}

// A can of the table: its inside diameter from its outside less the two walls.
void FeedWindow::onCanChosen()
{
    const int chosen = m_can->currentIndex();
    // Item 0 means that the diameter is typed, and there is nothing to fill in.
    if (chosen <= 0)
        return;
    const calc::CanSize &can = calc::kStandardCans[static_cast<std::size_t>(chosen - 1)];
    const auto outside = calc::canCodeDiameter(can.code);
    if (!outside)
        return;
    // The wall has to be judged for the can just chosen before its value is used below, since
    // check() tests it against that can's outside diameter.
    check();
    const Input &wall = m_inputs[index(Field::Wall)];
    // A can 99 mm outside with a wall of 0.2 mm gives 99 - 0.4 = 98.6 mm inside. Where the wall's
    // field is wrong, the default wall stands in, so choosing a can still gives a diameter.
    const double walls = wall.problem.isEmpty() ? 2.0 * wall.value : 2.0 * calc::kDefaultWall;
    Input &d = m_inputs[index(Field::Diameter)];
    d.fromRule = false;
    // setText() does not send textEdited, so onEdited() is not called and the can stays chosen.
    d.edit->setText(number(calc::text::trimmedValue(*outside - walls, calc::text::kLengthDecimals)));
    check();
}

// Every field checked with the command line's checks and words; the rule's values follow the
// frequency and the diameter where the user left them.
void FeedWindow::check()
{
    // Text set by the program in several fields is checked once, after the last of them.
    if (m_filling)
        return;
    const calc::text::NumberReader reader(m_separator);
    const auto read = [&](Field field) {
        Input &input = m_inputs[index(field)];
        // Cleared first, so a problem from the pass before, including the one about the wave added
        // further down, does not outlive its cause.
        input.problem.clear();
        const std::string text = input.edit->text().toStdString();
        if (field == Field::Frequency) {
            // A channel or a band comes from a list and needs no reading. The typed value stays in
            // its field for when the user returns to it.
            if (m_kind->currentIndex() != static_cast<int>(Kind::Frequency))
                return;
            if (!reader.read(text, input.value)) {
                input.problem = fromStd(calc::checks::notANumber(text, reader));
                return;
            }
            if (const auto problem = calc::checks::frequencyProblem(input.value))
                input.problem = fromStd(*problem);
            return;
        }
        calc::text::Length length;
        // The text may be more than a bare number; what is kept is its value in millimetres, the
        // measure in which the geometry is built. On a failure input.value keeps the last good
        // reading, so it is to be used only where the problem is empty.
        if (!reader.readLength(text, length)) {
            input.problem = fromStd(calc::checks::notALength(text, reader));
            return;
        }
        input.value = length.millimetres;
        std::optional<std::string> problem;
        switch (field) {
        case Field::Diameter:
            problem = calc::checks::diameterProblem(input.value);
            break;
        case Field::Wall:
            // With a can chosen, the wall is judged against that can's outside diameter, from
            // which it is subtracted twice; without one it is judged by itself.
            if (m_can->currentIndex() > 0) {
                const calc::CanSize &can
                        = calc::kStandardCans[static_cast<std::size_t>(m_can->currentIndex() - 1)];
                problem = calc::checks::canWallProblem(input.value,
                                                       calc::canCodeDiameter(can.code).value_or(0));
            } else {
                problem = calc::checks::wallProblem(input.value);
            }
            break;
        // The can's length, the probe's two measures and the wire are checked singly here. Whether
        // they go together is left to geometryProblems() below.
        default:
            problem = calc::checks::lengthProblem(input.value);
            break;
        }
        if (problem)
            input.problem = fromStd(*problem);
    };
    // The order carries the result: the rule needs a frequency and a diameter already judged, and
    // it may rewrite the length and the probe's measures, which are therefore read after it.
    read(Field::Frequency);
    read(Field::Diameter);
    fillFromRule();
    for (const Field field :
         {Field::Wall, Field::Length, Field::ProbeLength, Field::ProbeDistance, Field::Wire})
        read(field);

    // The wave itself: a frequency at or below the cut-off gives no feed.
    Input &f = m_inputs[index(Field::Frequency)];
    const Input &d = m_inputs[index(Field::Diameter)];
    const auto frequency = frequencyOf();
    // The TE11 wave in a 100 mm can cuts off near 1757 MHz, so 1500 MHz ends here while 2450 MHz
    // passes. The problem is put on the frequency for a channel or a band too. bandOf() does not
    // look at it for those, and it is m_problem that keeps the run from starting.
    if (frequency && d.problem.isEmpty() && !ruleOf(*frequency, d.value))
        f.problem = fromStd(std::string(calc::checks::kNoWave));

    // Holds one problem, by rank: the first wrong field in the order of m_inputs, then the
    // geometry as a whole, then an estimate too big for the memory. Empty means that a run may
    // start, and updateButtons() relies on that.
    m_problem.clear();
    const QString fromRule = texts::text(Id::FromRule, m_language);
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        Input &input = m_inputs[i];
        // The frequency and the diameter are what the rule starts from, so they do not carry its
        // note even while their fromRule is set.
        const bool ruled = input.fromRule && i != index(Field::Frequency)
                           && i != index(Field::Diameter);
        input.note->setText(!input.problem.isEmpty() ? input.problem
                                                     : (ruled ? fromRule : QString()));
        // Its letters' fractions rounded up, as the wrapping lays them out.
        input.note->setMinimumWidth(
                qCeil(QFontMetricsF(input.note->font()).horizontalAdvance(fromRule)) + 2);
        input.note->setStyleSheet(input.problem.isEmpty() ? QString()
                                                          : QStringLiteral("color: #c00000"));
        // "from the rule" stands beside its field; a problem is a sentence, read under the field
        // across its width rather than wrapped a word a line in the note's narrow column.
        if (const bool below = !input.problem.isEmpty(); below != input.noteBelow) {
            // The note is moved only when it changes between its two places, not at each
            // keystroke. It has to leave the grid before it is added again, or the layout would
            // hold it twice.
            m_inputGrid->removeWidget(input.note);
            if (below)
                m_inputGrid->addWidget(input.note, input.row + 1, 1, 1, 3);
            else
                m_inputGrid->addWidget(input.note, input.row, 3);
            input.noteBelow = below;
        }
        // The same words go to the screen reader, which would not connect a separate label with
        // the field.
        input.edit->setAccessibleDescription(input.note->text());
        if (m_problem.isEmpty() && !input.problem.isEmpty())
            m_problem = input.caption->text() + QLatin1Char(' ') + input.problem;
    }
    QString geometryProblem;
    // The parts are tested together only once each is right by itself; design() would return
    // nothing otherwise.
    if (m_problem.isEmpty()) {
        if (const auto whole = design()) {
            const auto problems = sim::geometryProblems(whole->geometry);
            if (!problems.empty())
                geometryProblem = fromStd(answer::problemsJoined(problems));
        }
    }
    m_geometryProblem->setText(geometryProblem);
    m_geometryProblem->setVisible(!geometryProblem.isEmpty());
    m_geometryProblem->setStyleSheet(QStringLiteral("color: #c00000"));
    if (m_problem.isEmpty())
        m_problem = geometryProblem;
    // The estimate may itself set m_problem when the memory is short, so it comes before the
    // buttons are updated.
    if (m_built)
        updateEstimate();
    updateButtons();
}

// The design frequency as typed, of the channel or the band's centre; none where it is wrong.
std::optional<double> FeedWindow::frequencyOf() const
{
    const auto design = bandOf();
    if (!design)
        return std::nullopt;
    return design->frequency;
}

// Fills the frequencies of a Design and leaves the geometry and the quality to design(). That
// split lets the rule ask for a frequency while other fields are still wrong.
std::optional<FeedWindow::Design> FeedWindow::bandOf() const
{
    Design d;
    const auto kind = static_cast<Kind>(m_kind->currentIndex());
    const Input &f = m_inputs[index(Field::Frequency)];
    switch (kind) {
    case Kind::Frequency:
        if (!f.problem.isEmpty())
            return std::nullopt;
        // A single frequency is a band without width: 2450 gives 2450 for the lower and the upper
        // edge as well, so later code can use the edges without asking for the kind.
        d.frequency = d.lower = d.upper = f.value;
        break;
    case Kind::Channel:
        d.frequency = d.lower = d.upper = m_channel->currentData().toDouble();
        break;
    case Kind::Band: {
        const calc::Band &band = calc::kBands[static_cast<std::size_t>(m_band->currentIndex())];
        d.frequency = band.centre();
        d.lower = band.lower;
        d.upper = band.upper;
        d.band = true;
        break;
    }
    }
    return d;
}

std::optional<FeedWindow::Design> FeedWindow::design() const
{
    auto band = bandOf();
    if (!band)
        return std::nullopt;
    Design d = *band;
    // Starts at 1 to pass over the frequency, which bandOf() has judged; a leftover problem in the
    // typed field must not block a channel or a band.
    for (std::size_t i = 1; i < m_inputs.size(); ++i)
        if (!m_inputs[i].problem.isEmpty())
            return std::nullopt;
    const auto value = [this](Field field) { return m_inputs[index(field)].value; };
    d.geometry.diameter = value(Field::Diameter);
    d.geometry.wall = value(Field::Wall);
    d.geometry.length = value(Field::Length);
    d.geometry.probeLength = value(Field::ProbeLength);
    d.geometry.probeDistance = value(Field::ProbeDistance);
    d.geometry.wire = value(Field::Wire);
    // A combo box with nothing selected has index -1, which is raised to 0 and so means the draft
    // quality.
    d.quality = kQualityOrder[static_cast<std::size_t>(std::max(0, m_quality->currentIndex()))];
    return d;
}

// Depends on the design alone, so onFinished() can call it again for the stored design and get the
// range the run was given.
sim::Setup FeedWindow::setupOf(const Design &design) const
{
    sim::Setup setup;
    setup.geometry = design.geometry;
    setup.s11Range = sim::defaultRange(design.geometry.diameter, design.lower, design.upper);
    setup.patternFrequency = design.frequency;
    setup.quality = design.quality;
    return setup;
}

answer::Subject FeedWindow::subjectOf(const Design &design) const
{
    answer::Subject subject;
    subject.frequency = design.frequency;
    // The points at which figures are reported: the design frequency, and for a band its two edges
    // as well. A single frequency has edges equal to itself, and listing them would repeat it.
    subject.points.emplace_back("the frequency", design.frequency);
    if (design.band) {
        subject.points.emplace_back("lower edge", design.lower);
        subject.points.emplace_back("upper edge", design.upper);
    }
    subject.geometry = design.geometry;
    return subject;
}

// The feed's pattern and its best f/D, as the command line gives them without a dish.
answer::Subject FeedWindow::onDish(const answer::Subject &subject, const sim::Result &result) const
{
    answer::Subject withFeed = subject;
    const dish::FeedPattern pattern = answer::simulatedPattern(result);
    // A run without usable cuts gives the subject back unchanged. Its feed stays empty, which
    // saveTo() later takes as having no pattern to write.
    if (pattern.theta.empty() || !dish::patternProblems(pattern).empty())
        return withFeed;
    std::optional<std::complex<double>> s11;
    // S11 is read at the pattern's frequency only if the sweep covers it; otherwise it stays
    // unknown rather than being taken from beyond the ends.
    if (rf::withinRange(result.s11, result.patternFrequency))
        s11 = rf::s11At(result.s11, result.patternFrequency).s11;
    const sim::Geometry &g = subject.geometry;
    try {
        // The shadow is that of the can's outside: 100 mm inside with a 0.2 mm wall makes 100 + 2
        // x 0.2 = 100.4 mm. No dish is passed, so the answer concerns the feed by itself.
        withFeed.feed = answer::feedOnDish(std::nullopt,
                                           {g.diameter + 2.0 * g.wall, g.length},
                                           pattern,
                                           s11);
    } catch (const std::invalid_argument &) {
        // The figures stand without the feed's.
    }
    return withFeed;
}

// What the run will take, before it starts; one that would not fit in memory is refused, with
// what would fit.
void FeedWindow::updateEstimate()
{
    // Set again from nothing at each pass, since a shorter can or a lower quality may have made
    // the run fit.
    m_tooBig = false;
    const auto checked = design();
    if (!checked || !m_problem.isEmpty()) {
        m_estimate->clear();
        return;
    }
    const auto t = [this](Id id) { return texts::text(id, m_language); };
    const sim::Setup setup = setupOf(*checked);
    sim::Estimate estimate;
    try {
        estimate = sim::estimate(setup);
    } catch (const std::invalid_argument &error) {
        m_estimate->setText(fromStd(error.what()));
        return;
    }
    // Kept for the question before a long run, and for the time left until the engine first
    // reports.
    m_expectedSeconds = estimate.seconds;
    const QString cells = fromStd(answer::cellCount(estimate.cells, m_separator));
    std::string memory;
    calc::text::appendBytes(memory, estimate.memoryBytes, m_separator);
    const auto free = sim::availableMemory();
    // Where the free memory cannot be learnt there is nothing to compare with, and the run is not
    // refused.
    if (free && estimate.memoryBytes > *free) {
        m_tooBig = true;
        std::string freeText;
        calc::text::appendBytes(freeText, *free, m_separator);
        QString text = t(Id::TooBig).arg(cells, fromStd(memory), fromStd(freeText));
        sim::Setup draft = setup;
        draft.quality = sim::Quality::Draft;
        // Keeping the can and lowering the quality is tried first. If the quality is already
        // draft, or draft would not fit either, a shorter can is looked for at the quality chosen.
        if (setup.quality != sim::Quality::Draft && sim::estimate(draft).memoryBytes <= *free) {
            text += QLatin1Char(' ') + t(Id::FitsAtDraft);
        } else {
            // The longest can that fits, halving between the shortest the probe allows and this.
            double low = setup.geometry.probeDistance + setup.geometry.wire;
            double high = setup.geometry.length;
            sim::Setup trial = setup;
            trial.geometry.length = low;
            if (sim::estimate(trial).memoryBytes > *free) {
                text += QLatin1Char(' ') + t(Id::FitsNothing);
            } else {
                constexpr int kHalvings = 30;
                // low is a length that fits and high one that does not, and each halving replaces
                // one of them by the middle. From 30 and 300 mm the gap of 270 mm falls below 1 mm
                // after nine halvings; the count is an upper limit for very long cans.
                for (int i = 0; i < kHalvings && high - low > 1.0; ++i) {
                    trial.geometry.length = 0.5 * (low + high);
                    (sim::estimate(trial).memoryBytes <= *free ? low : high) = trial.geometry.length;
                }
                // Rounded down from low, the end known to fit, so the length offered is not longer
                // than one that was tried.
                text += QLatin1Char(' ') + t(Id::FitsShorter).arg(number(std::floor(low)));
            }
        }
        m_estimate->setText(text);
        // Being a problem like the others, this text turns Simulate and Tune off and becomes their
        // tooltip. check() has cleared the old one before, so it goes when the run fits.
        m_problem = text;
        return;
    }
    const QString time = fromStd(answer::duration(estimate.seconds, m_separator));
    // Counts a tuning as its greatest number of rounds, each as long as one simulation, hence the
    // words "up to".
    const QString tuning = fromStd(
            answer::duration(sim::kTuneRounds * estimate.seconds, m_separator));
    m_estimate->setText(t(Id::Estimate).arg(cells, fromStd(memory), time) + QStringLiteral(". ")
                        + t(Id::EstimateTune).arg(tuning).arg(sim::kTuneRounds));
}

void FeedWindow::updateButtons()
{
    const bool running = isRunning();
    // Inputs may be edited during a run, so being free of problems is not enough: a second run
    // must wait for the first to end.
    const bool ready = !running && m_problem.isEmpty();
    m_simulate->setEnabled(ready);
    m_tune->setEnabled(ready);
    const QString why = m_problem.isEmpty() ? QString()
                                            : texts::text(Id::FixFirst, m_language).arg(m_problem);
    m_simulate->setToolTip(why);
    m_tune->setToolTip(why);
    m_cancel->setEnabled(running);
    const bool shown = m_shown >= 0;
    m_save->setEnabled(shown);
    m_pin->setEnabled(shown);
    // The same button pins and unpins, and its word tells which, by whether the run shown is the
    // one pinned.
    m_pin->setText(texts::text(shown && m_shown == m_pinned ? Id::Unpin : Id::Pin, m_language));
    // Needs a tuning on view. During a run it is off, even though the run in progress has its own
    // copy of the design.
    m_useTuned->setEnabled(!running && shown && m_runs[static_cast<std::size_t>(m_shown)].tuning);
}

bool FeedWindow::confirmLongRun(double seconds)
{
    // Exactly 600 s starts without a question; anything longer asks.
    if (seconds <= kLongRun)
        return true;
    QMessageBox box(QMessageBox::Question,
                    texts::text(Id::LongRunTitle, m_language),
                    texts::text(Id::LongRun, m_language)
                            .arg(fromStd(answer::duration(seconds, m_separator))),
                    QMessageBox::Yes | QMessageBox::No,
                    this);
    // No is the default, so pressing Enter by habit does not start a long run.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool FeedWindow::startRun(bool tuning)
{
    // Builds the rest first: the check after it then works out the estimate, on which the question
    // and the progress depend, and showRun() will find its panels when the run ends.
    finishBuilding();
    check();
    const auto checked = design();
    if (isRunning() || !checked || !m_problem.isEmpty())
        return false;
    // A tuning is asked about for its rounds together, so one may need an answer where a single
    // simulation of the same can would not.
    if (!confirmLongRun((tuning ? sim::kTuneRounds : 1) * m_expectedSeconds))
        return false;
    const sim::Setup setup = setupOf(*checked);
    // The fields can change while the engine works. onFinished() describes the result by this
    // copy, not by what the fields say by then.
    m_runDesign = checked;
    m_runTuning = tuning;
    // onRound() counts up from here; the first round's signal, sent for a lone simulation too,
    // makes it 1.
    m_round = 0;
    m_runProgress.restart();
    m_runProgress.expect(m_expectedSeconds);
    m_progress->setValue(0);
    setStatus(texts::text(Id::Starting, m_language));
    m_runClock.start();
    m_tick->start();
    // For a single frequency both ends of the tuner's band are that frequency.
    const bool started = tuning ? m_run->tune(setup, {checked->lower, checked->upper})
                                : m_run->simulate(setup);
    updateButtons();
    return started;
}

void FeedWindow::simulate()
{
    startRun(false);
}

void FeedWindow::tuneProbe()
{
    startRun(true);
}

void FeedWindow::cancelRun()
{
    m_run->cancel();
}

void FeedWindow::onRound(int first, int last, int atMost)
{
    // The window keeps its own count of rounds and does not use the numbers sent. The progress
    // starts afresh because the new round's steps begin again from zero.
    ++m_round;
    m_runProgress.restart();
    Q_UNUSED(first);
    Q_UNUSED(last);
    Q_UNUSED(atMost);
}

void FeedWindow::onProgress(const sim::Progress &progress)
{
    m_runProgress.update(progress);
    showProgress();
}

// The engine reports every 4 s of its own: until it first does, the estimate tells the time left.
void FeedWindow::onTick()
{
    // Once the engine has reported, its own reports refresh the line, and the timer's calls have
    // nothing to add.
    if (!m_runProgress.started())
        showProgress();
}

void FeedWindow::showProgress()
{
    const auto t = [this](Id id) { return texts::text(id, m_language); };
    const sim::Progress &shown = m_runProgress.shown();
    // The status is put together from the parts known so far: the round for a tuning, the step
    // after the first report, the change of S11 where there is one, and the time left.
    QStringList parts;
    if (m_runTuning)
        parts << t(Id::Round).arg(m_round).arg(sim::kTuneRounds);
    if (m_runProgress.started())
        parts << t(Id::Step).arg(shown.timestep).arg(shown.maxTimesteps);
    // A change that is not finite or not above zero is no measure of settling yet, so it is left
    // out rather than shown.
    if (std::isfinite(shown.s11Change) && shown.s11Change > 0.0 && shown.s11Tolerance > 0.0) {
        std::string change;
        std::string tolerance;
        calc::text::appendRounded(change, shown.s11Change, 4, m_separator);
        calc::text::appendRounded(tolerance, shown.s11Tolerance, 4, m_separator);
        parts << t(Id::Settling).arg(fromStd(change), fromStd(tolerance));
    }
    const double elapsed = static_cast<double>(m_runClock.elapsed()) / 1000.0;
    const bool reported = m_runProgress.started();
    // Before the first report this is the estimate less the time gone by. A run slower than
    // estimated makes it negative, and then no time is shown instead of a wrong one.
    const double left = reported ? m_runProgress.left() : m_expectedSeconds - elapsed;
    if (left > 0.0 && std::isfinite(left))
        parts << t(Id::TimeLeft).arg(fromStd(answer::duration(left, m_separator)));
    if (!parts.isEmpty())
        setStatus(parts.join(QStringLiteral(", ")));
    // Short of the engine's report, no more than nine tenths from the estimate alone.
    constexpr double kEstimatedAtMost = 0.9;
    // With 200 s estimated, 50 s gone gives 0.25 and the bar stands at 250 of 1000. From 180 s on
    // it waits at 900 until the engine reports. An estimate of zero gives 0 rather than a division
    // by zero.
    const double done = reported ? m_runProgress.done()
                                 : std::min(kEstimatedAtMost,
                                            m_expectedSeconds > 0.0 ? elapsed / m_expectedSeconds
                                                                    : 0.0);
    m_progress->setValue(static_cast<int>(std::lround(1000.0 * done)));
}

void FeedWindow::onFinished(const RunEnd &end)
{
    const auto t = [this](Id id) { return texts::text(id, m_language); };
    const QString message = fromStd(end.message);
    m_tick->stop();
    m_progress->setValue(0);
    // Failures and a cancel change only the status line, so the run shown before stays on view.
    // The two kinds with a result go on to make a Run.
    switch (end.kind) {
    case RunEnd::Kind::Cancelled:
        setStatus(t(Id::Cancelled));
        break;
    case RunEnd::Kind::EngineMissing:
        setStatus(t(Id::EngineMissing).arg(message));
        break;
    case RunEnd::Kind::OutOfSpace:
        setStatus(t(Id::OutOfSpace).arg(message));
        break;
    case RunEnd::Kind::EngineCrashed:
        setStatus(t(Id::EngineCrashed).arg(message));
        break;
    case RunEnd::Kind::FolderFailed:
        setStatus(t(Id::FolderFailed).arg(message));
        break;
    case RunEnd::Kind::EngineFailed:
        setStatus(t(Id::EngineFailed).arg(message));
        break;
    case RunEnd::Kind::Simulated:
    case RunEnd::Kind::Tuned: {
        Run run;
        // The design as it was when the run started; startRun() sets it before the thread begins,
        // so it is there whenever a result arrives.
        const Design &d = *m_runDesign;
        run.quality = d.quality;
        run.bandLower = d.lower;
        run.bandUpper = d.upper;
        run.band = d.band;
        run.range = setupOf(d).s11Range;
        run.textbook = subjectOf(d);
        run.tuning = end.kind == RunEnd::Kind::Tuned;
        bool converged = true;
        if (run.tuning) {
            // A tuning keeps two designs: run.textbook with the geometry it started from and
            // run.subject with the best one found. Its result is the best design's, so the plots
            // and the panels show the tuned probe.
            run.tuned = end.tuning;
            run.result = end.tuning.bestResult;
            answer::Subject tuned = run.textbook;
            tuned.geometry = end.tuning.best;
            run.subject = onDish(tuned, run.result);
            answer::appendTuningTable(run.table,
                                      run.textbook,
                                      tuned,
                                      end.tuning,
                                      d.quality,
                                      m_separator,
                                      d.band);
            // The table compares the two designs, so both simulations have to have converged for
            // its figures to count.
            converged = end.tuning.textbookResult.converged && end.tuning.bestResult.converged;
        } else {
            run.result = end.result;
            run.subject = onDish(run.textbook, run.result);
            answer::appendSimulationTable(run.table, run.subject, run.result, d.quality, m_separator);
            converged = run.result.converged;
        }
        // Each warning goes on a line of its own, which tableHtml() turns into a row under the
        // figures.
        for (const std::string &warning : run.result.warnings)
            run.table += "\nwarning: " + warning;
        run.data = answer::plotData(run.subject, run.result, d.lower, d.upper);
        std::string seconds;
        calc::text::appendRounded(seconds, run.result.engineSeconds, 1, m_separator);
        // A run that did not converge is added like the others, and it is the status line that
        // says its figures are not a result.
        setStatus(converged ? t(Id::Finished).arg(fromStd(seconds)) : t(Id::NotAResult));
        addRun(std::move(run));
        break;
    }
    }
    // FeedRun clears its running state before it sends finished(), so this is where Simulate and
    // Tune come on again and Cancel goes off.
    updateButtons();
    emit runEnded();
}

void FeedWindow::addRun(Run run)
{
    // Numbers start at 1: the first run finds m_runs empty and gets 0 + 1.
    run.number = static_cast<int>(m_runs.size()) + 1;
    const sim::Geometry &g = run.subject.geometry;
    const QString name = texts::text(run.tuning ? Id::TuneName : Id::RunName, m_language)
                                 .arg(run.number)
                                 .arg(millimetres(g.probeLength), millimetres(g.probeDistance));
    run.data.name = name.toStdString();
    // The run has to be in m_runs before its row is made current, because setCurrentRow() calls
    // showRun() through the list's signal, and that looks the run up by the row.
    m_runs.push_back(std::move(run));
    m_runList->addItem(name);
    m_runList->setCurrentRow(m_runList->count() - 1);
}

void FeedWindow::showRun(int index)
{
    if (index < 0 || index >= static_cast<int>(m_runs.size()))
        return;
    // Set before the panels are given the run: their signals may call showPlots() in the meantime,
    // which reads m_shown.
    m_shown = index;
    const Run &run = m_runs[static_cast<std::size_t>(index)];
    m_table = fromStd(run.table);
    // Choosing a run ends the stay of a pattern opened from a file, and the cuts are the run's own
    // again.
    m_patternData.reset();
    // These panels are made by finishBuilding(), which startRun() has called before a run could
    // reach the list.
    m_dishPanel->setFrequency(run.subject.frequency);
    m_dishPanel->setRun(run.result, run.subject.geometry);
    SimulatedFeed feed;
    feed.geometry = run.subject.geometry;
    feed.s11Range = run.range;
    feed.quality = run.quality;
    feed.frequency = run.subject.frequency;
    // The band is passed on only for a run made over one; for a single frequency or a channel the
    // field keeps its default.
    if (run.band)
        feed.band = {run.bandLower, run.bandUpper};
    feed.s11 = run.result.s11;
    m_measurePanel->setSimulatedFeed(feed);
    m_figures->setHtml(tableHtml(run.table));
    showPlots();
    updateButtons();
}

void FeedWindow::showPlots()
{
    // With neither a run nor an opened pattern, the dish's efficiency is the one plot that can
    // have something to show, and the others are left as they are.
    if (m_shown < 0 && !m_patternData) {
        for (PlotView *view : m_plots)
            if (view->panel() == Panel::Dish && !m_dishCurve.fOverD.empty()) {
                plot::Data data;
                data.dish = m_dishCurve;
                view->setData(data);
            }
        return;
    }
    // A copy, so the pattern, the dish's curve and the measured points added below do not get into
    // the stored run.
    plot::Data data = m_shown >= 0 ? m_runs[static_cast<std::size_t>(m_shown)].data
                                   : *m_patternData;
    // A pattern from a file replaces the cuts and their frequency and nothing else: the S11 and
    // Smith plots still show the run's reflection.
    if (m_patternData) {
        data.angle = m_patternData->angle;
        data.ePlaneDbi = m_patternData->ePlaneDbi;
        data.hPlaneDbi = m_patternData->hPlaneDbi;
        data.patternFrequency = m_patternData->patternFrequency;
    }
    data.dish = m_dishCurve;
    data.measured = m_measured;
    // A run is not compared with itself, so while the pinned run is the one shown there is no
    // second curve.
    const plot::Data *compared = m_pinned >= 0 && m_pinned != m_shown
                                         ? &m_runs[static_cast<std::size_t>(m_pinned)].data
                                         : nullptr;
    for (PlotView *view : m_plots) {
        // The dish's view is emptied without a curve and the S11 and Smith views without S11
        // points, as happens when only a pattern's file is open. The cuts get their data in every
        // case.
        if ((view->panel() == Panel::Dish && data.dish.fOverD.empty())
            || (view->panel() != Panel::Dish && view->panel() != Panel::Cuts && data.s11.empty()))
            view->clear();
        else
            view->setData(data, compared);
    }
}

// A pattern's file takes the run's place on the cuts and on the dish.
void FeedWindow::onPatternOpened(const QString &path, const dish::FeedPattern &pattern)
{
    answer::Subject subject;
    subject.frequency = pattern.frequency;
    subject.patternFile = path.toStdString();
    try {
        // A file tells nothing about a can, so no shadow and no S11 are given. If the pattern
        // cannot be used, the return below leaves the plots and m_patternData as they were.
        subject.feed = answer::feedOnDish(std::nullopt, {}, pattern, std::nullopt);
    } catch (const std::invalid_argument &) {
        return;
    }
    m_patternData = answer::patternPlotData(subject);
    showPlots();
}

void FeedWindow::pinSelected()
{
    if (m_shown < 0)
        return;
    // Pressing it on the pinned run unpins it, and on another run moves the pin there, so no more
    // than one run is pinned.
    m_pinned = m_pinned == m_shown ? -1 : m_shown;
    // The list's names carry the pinned mark and the button its word, and both are written again
    // here.
    retranslate();
    showPlots();
}

void FeedWindow::useTunedProbe()
{
    // Only a tuning has the tuned design, and a simulation on view is left without effect even
    // when this is called other than by its button.
    if (m_shown < 0 || !m_runs[static_cast<std::size_t>(m_shown)].tuned)
        return;
    const sim::Geometry &best = m_runs[static_cast<std::size_t>(m_shown)].tuned->best;
    for (const auto &[field, value] : {std::pair{Field::ProbeLength, best.probeLength},
                                       std::pair{Field::ProbeDistance, best.probeDistance}}) {
        Input &input = m_inputs[index(field)];
        // Cut loose from the rule first, or the check set off by setText() would put the rule's
        // value back in place of the tuned one.
        input.fromRule = false;
        input.edit->setText(number(calc::text::trimmedValue(value, 1)));
    }
    check();
}

// Written whole or not at all: QSaveFile writes a temporary file beside the file and renames it
// over the file only once everything is written.
QString FeedWindow::saveTo(SaveKind kind, const QString &path) const
{
    // An empty text returned means that the file was written; anything else is the reason it was
    // not, ready for the status line. Nothing is written before the bytes are complete.
    if (m_shown < 0)
        return texts::text(Id::NoResult, m_language);
    const Run &run = m_runs[static_cast<std::size_t>(m_shown)];
    QByteArray bytes;
    try {
        std::string text;
        switch (kind) {
        case SaveKind::Touchstone: {
            // ORLENZA_VERSION is joined to the literal before it by the compiler, so it has to be
            // defined as a string literal. A failure comes back as text and not as an exception,
            // and is passed on as it is.
            const answer::TouchstoneText touchstone
                    = answer::touchstoneOf("orlenza-feed " ORLENZA_VERSION,
                                           run.quality,
                                           run.subject,
                                           run.result);
            if (touchstone.failure)
                return fromStd(*touchstone.failure);
            text = touchstone.text;
            break;
        }
        case SaveKind::Json:
            // A tuning is written with both of its designs, the one it started from and the tuned
            // one.
            text = run.tuned
                           ? answer::tuningJson(run.textbook, run.subject, *run.tuned, run.quality)
                           : answer::simulationJson(run.subject, run.result, run.quality);
            break;
        case SaveKind::Csv:
            if (run.tuned)
                answer::appendTuningCsv(text, run.subject, *run.tuned);
            else
                answer::appendSimulationCsv(text, run.subject, run.result, false);
            break;
        case SaveKind::PlotSvg:
        case SaveKind::PlotPng: {
            // The dish's curve is the panel's present one, added to a copy of the run's data. The
            // pinned run and the measured points are not drawn in a saved plot.
            plot::Data data = run.data;
            data.dish = m_dishCurve;
            text = plot::svg(data);
            break;
        }
        case SaveKind::Pattern:
            // onDish() left the feed empty for a run without a usable pattern.
            if (!run.subject.feed)
                return texts::text(Id::NoPattern, m_language);
            text = dish::patternText(run.subject.feed->pattern);
            break;
        }
        bytes = QByteArray::fromStdString(text);
    } catch (const std::exception &error) {
        return fromStd(error.what());
    }
    if (kind == SaveKind::PlotPng) {
        // The PNG is painted from the SVG text just made, so the two files show the same drawing.
        // At twice the size, a plot of 800 by 600 becomes 1600 by 1200 pixels.
        QSvgRenderer renderer(bytes);
        const QSize size = renderer.defaultSize() * 2;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined content, and the drawing need not cover it completely.
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter);
        // Ended before the image is saved, so the painting is complete and nothing still holds the
        // image.
        painter.end();
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return QStringLiteral("PNG");
    }
    QSaveFile file(path);
    // The three steps stop at the first that fails, and a short write counts as a failure.
    // commit() does the renaming, so without it the file at the path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // Read before cancelWriting(), so the text tells of the step that failed.
        QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    return {};
}

void FeedWindow::saveWithDialog(SaveKind kind)
{
    // Found by the value of SaveKind, so the order has to be that of the enum: Touchstone, JSON,
    // CSV, SVG, PNG, and CSV again for the pattern.
    static constexpr std::array<const char *, 6> kFilters = {"Touchstone (*.s1p)",
                                                             "JSON (*.json)",
                                                             "CSV (*.csv)",
                                                             "SVG (*.svg)",
                                                             "PNG (*.png)",
                                                             "CSV (*.csv)"};
    const QString filter = QString::fromLatin1(kFilters[static_cast<std::size_t>(kind)]);
    const QString path = QFileDialog::getSaveFileName(this, m_save->text(), QString(), filter);
    // The path is empty when the dialog was dismissed, which is no failure, so the status line
    // keeps its words.
    if (path.isEmpty())
        return;
    const QString failure = saveTo(kind, path);
    const QString name = QFileInfo(path).fileName();
    setStatus(failure.isEmpty() ? texts::text(Id::Saved, m_language).arg(name)
                                : texts::text(Id::SaveFailed, m_language).arg(name, failure));
}

// Closing during a run cancels it and waits for the engine to end and its folder to go.
void FeedWindow::closeEvent(QCloseEvent *event)
{
    m_run->stopAndWait();
    // A window closed before it was completely built has no measurement panel to cancel.
    if (m_measurePanel != nullptr)
        m_measurePanel->cancelTrim();
    QWidget::closeEvent(event);
}

} // namespace orlenza::feed
