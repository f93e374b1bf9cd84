/*
 * Shows what a feed's pattern gives on a dish the user types in. Changes to the fields, the
 * frequency, the language or the pattern in use lead to recompute(), which reads the fields,
 * builds the dish, has the answer worked out, and passes it on through showAnswer() and
 * dishCurveChanged. The pattern comes from a simulation or from a CSV file, the later one
 * replacing the earlier; a file that fails leaves the pattern in use and only changes the source
 * line. retranslate() also refills the list of measures, so it has to run before recompute() reads
 * that list.
 */
#include "dish_panel.h"
#include "panel_common.h"

#include "answer_formats.h"
#include "answer_plot.h"
#include "checks.h"
#include "length_text.h"
#include "number_reader.h"
#include "number_text.h"
#include "pattern_file.h"
#include "quoted_text.h"
#include "s11.h"
#include "text_layout.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace orlenza::feed {

namespace {

// A typed number or length: its value, or what to write instead. Both '.' and the locale's
// separator are read, as the command line reads them.
struct Typed
{
    // Empty exactly when problem has words, so recompute() may test either.
    std::optional<double> value;
    QString problem;
};

// The value comes back in millimetres, whatever unit was typed.
Typed readLength(const QString &typed)
{
    const std::string text = typed.trimmed().toStdString();
    const calc::text::NumberReader reader(regionalSeparator());
    calc::text::Length length;
    if (reader.readLength(text, length))
        return {length.millimetres, {}};
    return {std::nullopt, fromStd(calc::checks::notALength(text, reader))};
}

// An f/D: the command line's words for a number, but with an f/D as the example.
Typed readNumber(const QString &typed)
{
    const std::string text = typed.trimmed().toStdString();
    const calc::text::NumberReader reader(regionalSeparator());
    double value = 0.0;
    if (reader.read(text, value))
        return {value, {}};
    // The point is accepted in any case, so the message names a second separator only where the
    // locale has another: "'.'" or "'.' or ','".
    const QString regional = QLocale::system().decimalPoint();
    const QString accepted = regional == QStringLiteral(".")
                                     ? QStringLiteral("'.'")
                                     : QStringLiteral("'.' or '%1'").arg(regional);
    // Both arguments go into one arg call, which replaces them in a single pass; with two calls, a
    // "%2" in the typed text would itself be replaced.
    return {std::nullopt,
            QStringLiteral("%1 is not a number; write digits with %2 as the decimal separator, "
                           "such as 0.4")
                    .arg(fromStd(calc::text::quoted(text)), accepted)};
}

QString joined(const std::vector<std::string> &problems)
{
    return fromStd(answer::problemsJoined(problems));
}

} // namespace

DishPanel::DishPanel(QWidget *parent)
    : QWidget(parent)
    , m_primeFocus(new QRadioButton(this))
    , m_offsetDish(new QRadioButton(this))
    , m_kind(new QButtonGroup(this))
    , m_sizeLabel(new QLabel(this))
    , m_width(new QLineEdit(this))
    , m_times(new QLabel(QStringLiteral("×"), this))
    , m_height(new QLineEdit(this))
    , m_measure(new QComboBox(this))
    , m_value(new QLineEdit(this))
    , m_problem(new QLabel(this))
    , m_openPattern(new QPushButton(this))
    , m_source(new QLabel(this))
    , m_gain(new QLabel(this))
    , m_answer(new QPlainTextEdit(this))
{
    // The widgets are set up and the list of measures filled before any signal is connected, so
    // none of this starts a recompute() on a half-built panel. The call at the end works out the
    // first state.
    buildLayout();
    retranslate();
    connect(m_kind, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A change of kind arrives twice, once for the button that goes off and once for the one
        // that goes on; only the second is acted on.
        if (!checked)
            return;
        m_offset = m_offsetDish->isChecked();
        // The other kind has other labels and measures, and recompute() reads the chosen measure
        // from the refilled list.
        retranslate();
        recompute();
    });
    for (QLineEdit *edit : {m_width, m_height, m_value})
        connect(edit, &QLineEdit::textChanged, this, &DishPanel::recompute);
    connect(m_measure, &QComboBox::currentIndexChanged, this, &DishPanel::recompute);
    connect(m_openPattern, &QPushButton::clicked, this, &DishPanel::choosePatternFile);
    recompute();
}

DishPanel::~DishPanel() = default;

// Sets what does not depend on the language or the kind of dish; the wording and the height's
// visibility are left to retranslate().
void DishPanel::buildLayout()
{
    setObjectName(QStringLiteral("DishPanel"));
    m_primeFocus->setObjectName(QStringLiteral("primeFocus"));
    m_offsetDish->setObjectName(QStringLiteral("offsetDish"));
    m_width->setObjectName(QStringLiteral("dishWidth"));
    m_height->setObjectName(QStringLiteral("dishHeight"));
    m_measure->setObjectName(QStringLiteral("dishMeasure"));
    m_value->setObjectName(QStringLiteral("dishValue"));
    m_problem->setObjectName(QStringLiteral("dishProblem"));
    m_openPattern->setObjectName(QStringLiteral("openPattern"));
    m_source->setObjectName(QStringLiteral("patternSource"));
    m_gain->setObjectName(QStringLiteral("dishGain"));
    m_answer->setObjectName(QStringLiteral("dishAnswer"));

    // The ids only tell the buttons apart: the handler asks the offset button itself whether it is
    // checked.
    m_kind->addButton(m_primeFocus, 0);
    m_kind->addButton(m_offsetDish, 1);
    m_primeFocus->setChecked(true);
    m_sizeLabel->setBuddy(m_width);
    // A typed text and a file's name are shown as they are, never as markup.
    showPlain(*m_problem);
    showFailure(*m_problem, true);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    showPlain(*m_source);
    showBold(*m_gain);
    showAsTable(*m_answer, 12);
    // Room for about ten digits in the panel's font.
    for (QLineEdit *edit : {m_width, m_height, m_value})
        edit->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);

    // Given the panel as parent, the grid becomes its layout; the rows made below without one get
    // theirs when they are added to the grid.
    auto *grid = new QGridLayout(this);
    auto *kind = new QHBoxLayout;
    kind->addWidget(m_primeFocus);
    kind->addWidget(m_offsetDish);
    kind->addStretch();
    grid->addLayout(kind, 0, 0, 1, 4);
    grid->addWidget(m_sizeLabel, 1, 0);
    auto *size = new QHBoxLayout;
    size->addWidget(m_width);
    size->addWidget(m_times);
    size->addWidget(m_height);
    size->addStretch();
    grid->addLayout(size, 1, 1);
    grid->addWidget(m_measure, 2, 0);
    grid->addWidget(m_value, 2, 1, Qt::AlignLeft);
    // Spans the rows of the size and of the measure, to the right of both, as its message may
    // concern either.
    grid->addWidget(m_problem, 1, 2, 2, 2);
    auto *source = new QHBoxLayout;
    source->addWidget(m_openPattern);
    source->addWidget(m_source, 1);
    grid->addLayout(source, 3, 0, 1, 4);
    grid->addWidget(m_gain, 4, 0, 1, 4);
    grid->addWidget(m_answer, 5, 0, 1, 4);
    // Column 2 and row 5 take the spare room, so the fields keep their width and the answer's
    // table grows with the window.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);
}

// The same language again changes nothing, and then no curve is sent out either.
void DishPanel::setLanguage(Language language)
{
    if (language == m_language)
        return;
    m_language = language;
    retranslate();
    recompute();
}

// Sets all that depends on the language or on m_offset, and so runs when either changes. The texts
// typed into the fields are left alone.
void DishPanel::retranslate()
{
    const Language l = m_language;
    m_primeFocus->setText(pick(l, "Fuoco primario", "Prime focus"));
    m_offsetDish->setText(pick(l, "Offset", "Offset"));
    m_sizeLabel->setText(m_offset ? pick(l, "Larghezza × altezza (mm)", "Width × height (mm)")
                                  : pick(l, "Diametro (mm)", "Diameter (mm)"));
    m_width->setAccessibleName(m_offset ? pick(l, "Larghezza del disco (mm)", "Dish width (mm)")
                                        : pick(l, "Diametro del disco (mm)", "Dish diameter (mm)"));
    m_height->setAccessibleName(pick(l, "Altezza del disco (mm)", "Dish height (mm)"));
    m_width->setPlaceholderText(m_offset ? QStringLiteral("600") : QStringLiteral("900"));
    m_height->setPlaceholderText(QStringLiteral("660"));
    m_times->setVisible(m_offset);
    // A hidden height keeps its text for a return to the offset dish; until then recompute() does
    // not read it.
    m_height->setVisible(m_offset);

    // The shape's measures the dish takes, the one chosen kept where the other kind has it too.
    const QVariant chosen = m_measure->currentData();
    // Clearing and refilling the list changes its current index several times, and each change
    // would run recompute() on an unfinished list. The signals stay blocked until this function
    // ends, so the caller has to call recompute() itself, as its callers here do.
    const QSignalBlocker blocker(m_measure);
    m_measure->clear();
    // Only a prime-focus dish is offered f/D, which shifts the other measures by one place.
    if (!m_offset)
        m_measure->addItem(QStringLiteral("f/D"), static_cast<int>(dish::Measure::FOverD));
    m_measure->addItem(pick(l, "Profondità (mm)", "Depth (mm)"),
                       static_cast<int>(dish::Measure::Depth));
    m_measure->addItem(pick(l, "Lunghezza focale (mm)", "Focal length (mm)"),
                       static_cast<int>(dish::Measure::Focal));
    // Looked up by its data, as the places differ: depth is at 1 for prime focus and at 0 for
    // offset. f/D has no match in the offset list, so the index is -1 and depth, the first there,
    // is taken. The first call finds an empty list and no choice, and takes the first too.
    const int index = m_measure->findData(chosen);
    m_measure->setCurrentIndex(index >= 0 ? index : 0);
    m_measure->setAccessibleName(pick(l, "Misura della forma del disco", "Dish shape measure"));
    m_value->setAccessibleName(m_measure->currentText());
    // The example 0.4 suits only an f/D, not a length in mm.
    m_value->setPlaceholderText(m_measure->currentData().toInt()
                                                == static_cast<int>(dish::Measure::FOverD)
                                        ? QStringLiteral("0.4")
                                        : QString());
    m_problem->setAccessibleName(pick(l, "Problema del disco", "Dish problem"));
    m_openPattern->setText(pick(l, "Apri un diagramma…", "Open a pattern…"));
    m_openPattern->setToolTip(
            pick(l,
                 "Legge il diagramma dell'illuminatore da un file CSV al posto "
                 "della simulazione",
                 "Reads the feed's pattern from a CSV file in place of the run's"));
    m_gain->setAccessibleName(pick(l, "Guadagno", "Gain"));
    m_answer->setAccessibleName(pick(l, "Il disco con l'illuminatore", "The feed on the dish"));
}

// At 0 or below, the panel counts as having no frequency: the dish's size is not checked against
// it, and a file's pattern must take the frequency of the pattern already there.
void DishPanel::setFrequency(double frequency)
{
    m_frequency = frequency;
    recompute();
}

void DishPanel::setRun(const sim::Result &result, const sim::Geometry &geometry)
{
    const dish::FeedPattern pattern = answer::simulatedPattern(result);
    // A run that gives no pattern also removes the one shown before, even one from a file, so that
    // no older answer passes for the new run's.
    if (pattern.theta.empty()) {
        clearPattern();
        return;
    }
    std::optional<std::complex<double>> s11;
    // The run's S11 is used only where its sweep covers the pattern's frequency; elsewhere it
    // stays empty.
    if (rf::withinRange(result.s11, result.patternFrequency))
        s11 = rf::s11At(result.s11, result.patternFrequency).s11;
    // The can's outside counts here, so the wall is added on both sides: 100 mm with a 1 mm wall
    // gives 102.
    setPattern(pattern, s11, geometry.diameter + 2.0 * geometry.wall, geometry.length);
}

void DishPanel::setPattern(const dish::FeedPattern &pattern,
                           std::optional<std::complex<double>> s11,
                           double canOutside,
                           double canLength)
{
    m_pattern = pattern;
    // Starts from fresh options, so nothing of an earlier feed carries over.
    m_options = {};
    m_options.s11 = s11;
    m_options.feedDiameter = canOutside;
    m_options.feedLength = canLength;
    // An empty source together with a pattern is what showAnswer() reads as the simulation's own.
    m_patternSource.clear();
    m_patternError.clear();
    // A frequency already set is kept; the pattern's own is taken only where there is none, and
    // from then on it is the panel's.
    if (m_frequency <= 0.0)
        m_frequency = pattern.frequency;
    recompute();
}

// m_options keeps the can's size, with which a dish is still built and checked. Its S11 has no
// effect without a pattern, and both ways of loading one set it anew.
void DishPanel::clearPattern()
{
    m_pattern.reset();
    m_patternSource.clear();
    m_patternError.clear();
    recompute();
}

// Returns whether the file's pattern is now in use. On any failure the pattern, its source and the
// options stay as they were.
bool DishPanel::openPattern(const QString &path)
{
    // The CSV has no frequency of its own, so it takes the panel's, or else that of the pattern it
    // is to replace.
    const double frequency = m_frequency > 0.0 ? m_frequency
                                               : (m_pattern ? m_pattern->frequency : 0.0);
    if (frequency <= 0.0) {
        m_patternError = pick(m_language,
                              "Un diagramma da file vuole la frequenza della finestra",
                              "A pattern from a file needs the window's frequency");
        // Only the source line changes after a failure, so showAnswer() is enough; the dish and
        // its report still hold.
        showAnswer();
        return false;
    }
    const dish::PatternRead read = dish::readPatternFile(path.toStdString(), frequency);
    if (const auto *error = std::get_if<rf::TextError>(&read)) {
        // The reader's message with its line; the pattern before stays.
        m_patternError = QString::fromStdString(
                rf::describe(*error, QFileInfo(path).fileName().toStdString()));
        showAnswer();
        return false;
    }
    const dish::FeedPattern &pattern = std::get<dish::PatternFile>(read).pattern;
    if (const auto problems = dish::patternProblems(pattern); !problems.empty()) {
        m_patternError = QFileInfo(path).fileName() + QStringLiteral(": ") + joined(problems);
        showAnswer();
        return false;
    }
    m_pattern = pattern;
    // A file's pattern has no S11; the can's shadow stays the window's can's.
    m_options.s11.reset();
    // A source that is not empty marks the pattern as a file's.
    m_patternSource = QFileInfo(path).fileName();
    m_patternError.clear();
    // Before the signal, so that whoever receives patternOpened finds the panel already showing
    // the new answer.
    recompute();
    emit patternOpened(path, pattern);
    return true;
}

void DishPanel::choosePatternFile()
{
    const QString path
            = QFileDialog::getOpenFileName(this,
                                           pick(m_language,
                                                "Apri il diagramma dell'illuminatore",
                                                "Open the feed's pattern"),
                                           QString(),
                                           pick(m_language,
                                                "Diagrammi CSV (*.csv);;Tutti i file (*)",
                                                "CSV patterns (*.csv);;All files (*)"));
    // The path is empty when the dialog was cancelled. The result of openPattern() is not needed,
    // as it shows its own failure.
    if (!path.isEmpty())
        openPattern(path);
}

bool DishPanel::isOffset() const
{
    return m_offset;
}

QString DishPanel::gainText() const
{
    return m_gain->text();
}

QString DishPanel::answerText() const
{
    return m_answer->toPlainText();
}

QString DishPanel::problemText() const
{
    return m_problem->text();
}

// Reads the fields and, where they make a dish that the pattern serves, works out its answer
// with the command line's own functions: no simulation, the pattern as it is.
void DishPanel::recompute()
{
    // Also set here because a change of measure by the user comes straight to this function, not
    // through retranslate().
    m_value->setAccessibleName(m_measure->currentText());
    // Cleared before anything can fail, so that no gain of an earlier dish stays beside a new
    // problem.
    m_report.reset();
    QStringList problems;
    std::optional<dish::Dish> built;

    // Fields that are all empty mean that no dish is wanted yet: no problem is reported, and the
    // feed is shown by itself. One field filled in is enough to ask for the rest.
    const bool noDish = m_width->text().trimmed().isEmpty()
                        && (!m_offset || m_height->text().trimmed().isEmpty())
                        && m_value->text().trimmed().isEmpty();
    if (!noDish) {
        const Typed width = readLength(m_width->text());
        // For prime focus a height of 0 stands in and counts as read, so whatever the hidden field
        // holds raises no problem.
        const Typed height = m_offset ? readLength(m_height->text()) : Typed{0.0, {}};
        const auto measure = static_cast<dish::Measure>(m_measure->currentData().toInt());
        // An f/D is a bare number; a depth or a focal length is read as a length, with its unit.
        const Typed value = measure == dish::Measure::FOverD ? readNumber(m_value->text())
                                                             : readLength(m_value->text());
        // Only fields with text are reported here, as the empty ones get their own words below.
        // "abc" as the diameter and no f/D gives two problems, the unreadable one first.
        for (const auto &[edit, typed] :
             {std::pair{m_width, &width}, std::pair{m_height, &height}, std::pair{m_value, &value}})
            if ((edit != m_height || m_offset) && !edit->text().trimmed().isEmpty() && !typed->value)
                problems << typed->problem;
        if (m_width->text().trimmed().isEmpty()
            || (m_offset && m_height->text().trimmed().isEmpty()))
            problems << (m_offset ? QStringLiteral("the dish needs its width and height")
                                  : QStringLiteral("the dish needs its diameter"));
        if (m_value->text().trimmed().isEmpty())
            problems << (m_offset ? QStringLiteral(
                                 "the dish needs its shape: its depth or focal length")
                                  : QStringLiteral("the dish needs its shape: its f/D, focal "
                                                   "length or depth"));
        // With no problem so far, the fields in use have text that was read, which is what allows
        // their values to be dereferenced from here on.
        if (problems.isEmpty()) {
            // For prime focus the words come from lengthProblem, which is dereferenced unasked and
            // so must have some for every width that is not above 0. The shape's value is left to
            // the functions that build the dish.
            if (!(*width.value > 0.0) || (m_offset && !(*height.value > 0.0)))
                problems << (m_offset
                                     ? QStringLiteral("the width and the height must be above 0 mm")
                                     : fromStd(*calc::checks::lengthProblem(*width.value)));
        }
        if (problems.isEmpty()) {
            const dish::DishBuild build = m_offset ? dish::offsetDish(*width.value,
                                                                      *height.value,
                                                                      measure,
                                                                      *value.value,
                                                                      m_options.feedDiameter)
                                                   : dish::primeFocusDish(*width.value,
                                                                          measure,
                                                                          *value.value,
                                                                          m_options.feedDiameter);
            std::vector<std::string> found = build.problems;
            // The size is judged against the frequency, so only once there is one, and only for a
            // dish that could be built.
            if (found.empty() && m_frequency > 0.0)
                found = dish::sizeProblems(build.dish, m_frequency);
            if (found.empty())
                built = build.dish;
            else
                problems << joined(found);
        }
    }
    m_feed.reset();
    if (m_pattern) {
        const answer::CanShadow can{m_options.feedDiameter, m_options.feedLength};
        if (built) {
            // A pattern that cannot serve this dish is reported by an exception. Its words join
            // the problems, m_feed stays empty, and the feed is then tried without the dish.
            try {
                m_feed = answer::feedOnDish(answer::DishChoice{*built, m_offset},
                                            can,
                                            *m_pattern,
                                            m_options.s11);
                m_report = m_feed->report->report;
            } catch (const std::invalid_argument &error) {
                problems << QString::fromUtf8(error.what());
            }
        }
        // Without a dish that it serves, the feed's own figures; a pattern that serves no dish
        // has none.
        if (!m_feed) {
            // Nothing is reported if this fails as well; m_feed stays empty and the answer is left
            // blank.
            try {
                m_feed = answer::feedOnDish(std::nullopt, can, *m_pattern, m_options.s11);
            } catch (const std::invalid_argument &) {
            }
        }
    }
    m_problem->setText(problems.join(QStringLiteral("; ")));
    showAnswer();

    // Without a report an empty curve is sent, so that a plot drops the one from the dish before.
    const plot::Data::DishCurve curve = m_report ? answer::dishCurveOf(*m_report)
                                                 : plot::Data::DishCurve{};
    emit dishCurveChanged(curve);
}

// The command line's answer for the feed on the dish: the dish, where the can goes, the budget
// and the gain, the best f/D and what the dish does to the match.
void DishPanel::showAnswer()
{
    const Language l = m_language;
    const std::string separator = regionalSeparator();
    // An error comes first, even while an earlier pattern is still in use and the answer below is
    // still that pattern's.
    if (!m_patternError.isEmpty())
        m_source->setText(m_patternError);
    else if (!m_pattern)
        m_source->setText(
                pick(l,
                     "Nessun diagramma: simula l'illuminatore o apri un diagramma da file",
                     "No pattern: simulate the feed or open a pattern from a file"));
    else if (!m_patternSource.isEmpty())
        m_source->setText(pick(l, "Diagramma da %1", "Pattern from %1").arg(m_patternSource));
    else
        m_source->setText(pick(l, "Diagramma della simulazione", "The run's pattern"));
    // Set on each call, so the look of a failure goes away again once a pattern loads.
    showFailure(*m_source, !m_patternError.isEmpty());

    // The gain needs a dish as well as a pattern, so it is cleared when the feed is shown by
    // itself.
    if (m_report)
        m_gain->setText(QStringLiteral("Gain: %1")
                                .arg(fromStd(answer::gainWords(m_report->result, separator))));
    else
        m_gain->clear();
    std::string text;
    if (m_feed)
        answer::appendDishTable(text, *m_feed, separator);
    // Without a feed the text is empty, which clears the previous answer.
    m_answer->setPlainText(fromStd(text));
}

} // namespace orlenza::feed
