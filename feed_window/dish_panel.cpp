#include "dish_panel.h"

#include "length_text.h"
#include "number_text.h"
#include "pattern_file.h"
#include "s11.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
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

QString pick(Language language, const char *italian, const char *english)
{
    return QString::fromUtf8(language == Language::Italian ? italian : english);
}

std::string regionalSeparator()
{
    return QString(QLocale::system().decimalPoint()).toStdString();
}

// The figures in the locale's separator, rounded as the command line rounds them.
QString decimals(double value, int count)
{
    if (!std::isfinite(value))
        return QStringLiteral("-");
    std::string text;
    calc::text::appendRounded(text, value, count, regionalSeparator());
    return QString::fromStdString(text);
}

double decibels(double factor)
{
    return 10.0 * std::log10(factor);
}

// |S11| in dB, a null as -200 dB.
double s11Db(double magnitude)
{
    constexpr double kLeast = 1e-10;
    return 20.0 * std::log10(std::max(magnitude, kLeast));
}

// "'.' or ','": the separators a typed number may use.
QString separatorsAccepted()
{
    const QString regional = QLocale::system().decimalPoint();
    return regional == QStringLiteral(".") ? QStringLiteral("'.'")
                                           : QStringLiteral("'.' or '%1'").arg(regional);
}

// A typed number or length: its value, or what to write instead. Both '.' and the locale's
// separator are read, as the command line reads them.
struct Typed
{
    std::optional<double> value;
    QString problem;
};

Typed readLength(const QString &typed)
{
    const std::string text = typed.trimmed().toStdString();
    calc::text::Length length;
    if (calc::text::readLength(text, regionalSeparator(), length)
        || calc::text::readLength(text, ".", length))
        return {length.millimetres, {}};
    return {std::nullopt,
            QStringLiteral(
                    "'%1' is not a length; write millimetres (85, 85mm, 95.5) or inches (3.35in, "
                    "3 3/8in, 15/16in), with %2 as the decimal separator")
                    .arg(typed.trimmed(), separatorsAccepted())};
}

Typed readNumber(const QString &typed)
{
    const std::string text = typed.trimmed().toStdString();
    double value = 0.0;
    if (calc::text::readNumber(text, regionalSeparator(), value)
        || calc::text::readNumber(text, ".", value))
        return {value, {}};
    return {std::nullopt,
            QStringLiteral("'%1' is not a number; write digits with %2 as the decimal separator, "
                           "such as 0.4")
                    .arg(typed.trimmed(), separatorsAccepted())};
}

QString joined(const std::vector<std::string> &problems)
{
    QStringList list;
    for (const std::string &problem : problems)
        list << QString::fromStdString(problem);
    return list.join(QStringLiteral("; "));
}

// The two-column layout of the command line's table: each label, then its value at one column
// past the longest label, the command line's own column in English.
class Table
{
public:
    void line(const QString &label, const QString &value)
    {
        m_rows.push_back({label, value, false});
    }
    void blank() { m_rows.push_back({{}, {}, true}); }

    QString text() const
    {
        constexpr qsizetype kLeastLabel = 19;
        qsizetype width = kLeastLabel;
        for (const Row &row : m_rows)
            width = std::max(width, row.label.size());
        QString text;
        for (const Row &row : m_rows) {
            if (!row.blank) {
                QString line = row.label.leftJustified(width) + QLatin1Char(' ') + row.value;
                while (line.endsWith(QLatin1Char(' ')))
                    line.chop(1);
                text += line;
            }
            text += QLatin1Char('\n');
        }
        return text;
    }

private:
    struct Row
    {
        QString label;
        QString value;
        bool blank = false;
    };
    std::vector<Row> m_rows;
};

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
    buildLayout();
    retranslate();
    connect(m_kind, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (!checked)
            return;
        m_offset = m_offsetDish->isChecked();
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

    m_kind->addButton(m_primeFocus, 0);
    m_kind->addButton(m_offsetDish, 1);
    m_primeFocus->setChecked(true);
    m_sizeLabel->setBuddy(m_width);
    m_problem->setWordWrap(true);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_source->setWordWrap(true);
    // A file's name is shown as it is, never as markup.
    m_source->setTextFormat(Qt::PlainText);
    QFont bold = m_gain->font();
    bold.setBold(true);
    m_gain->setFont(bold);
    m_gain->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_answer->setReadOnly(true);
    m_answer->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_answer->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_answer->setMinimumHeight(fontMetrics().height() * 12);
    for (QLineEdit *edit : {m_width, m_height, m_value})
        edit->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);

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
    grid->addWidget(m_problem, 1, 2, 2, 2);
    auto *source = new QHBoxLayout;
    source->addWidget(m_openPattern);
    source->addWidget(m_source, 1);
    grid->addLayout(source, 3, 0, 1, 4);
    grid->addWidget(m_gain, 4, 0, 1, 4);
    grid->addWidget(m_answer, 5, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);
}

void DishPanel::setLanguage(Language language)
{
    if (language == m_language)
        return;
    m_language = language;
    retranslate();
    recompute();
}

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
    m_height->setVisible(m_offset);

    // The shape's measures the dish takes, the one chosen kept where the other kind has it too.
    const QVariant chosen = m_measure->currentData();
    const QSignalBlocker blocker(m_measure);
    m_measure->clear();
    if (!m_offset)
        m_measure->addItem(QStringLiteral("f/D"), static_cast<int>(dish::Measure::FOverD));
    m_measure->addItem(pick(l, "Profondità (mm)", "Depth (mm)"),
                       static_cast<int>(dish::Measure::Depth));
    m_measure->addItem(pick(l, "Lunghezza focale (mm)", "Focal length (mm)"),
                       static_cast<int>(dish::Measure::Focal));
    const int index = m_measure->findData(chosen);
    m_measure->setCurrentIndex(index >= 0 ? index : 0);
    m_measure->setAccessibleName(pick(l, "Misura della forma del disco", "Dish shape measure"));
    m_value->setAccessibleName(m_measure->currentText());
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

void DishPanel::setFrequency(double frequency)
{
    m_frequency = frequency;
    recompute();
}

void DishPanel::setRun(const sim::Result &result, const sim::Geometry &geometry)
{
    std::vector<dish::SphericalCut> cuts;
    for (const sim::FieldCut &cut : result.fields)
        cuts.push_back({cut.phi, cut.theta, cut.eTheta, cut.ePhi});
    const dish::FeedPattern pattern = dish::patternFromCuts(result.patternFrequency,
                                                            cuts,
                                                            sim::kEPlanePhi);
    if (pattern.theta.empty()) {
        clearPattern();
        return;
    }
    std::optional<std::complex<double>> s11;
    if (rf::withinRange(result.s11, result.patternFrequency))
        s11 = rf::s11At(result.s11, result.patternFrequency).s11;
    setPattern(pattern, s11, geometry.diameter + 2.0 * geometry.wall, geometry.length);
}

void DishPanel::setPattern(const dish::FeedPattern &pattern,
                           std::optional<std::complex<double>> s11,
                           double canOutside,
                           double canLength)
{
    m_pattern = pattern;
    m_options = {};
    m_options.s11 = s11;
    m_options.feedDiameter = canOutside;
    m_options.feedLength = canLength;
    m_patternSource.clear();
    m_patternError.clear();
    if (m_frequency <= 0.0)
        m_frequency = pattern.frequency;
    recompute();
}

void DishPanel::clearPattern()
{
    m_pattern.reset();
    m_patternSource.clear();
    m_patternError.clear();
    recompute();
}

bool DishPanel::openPattern(const QString &path)
{
    const double frequency = m_frequency > 0.0 ? m_frequency
                                               : (m_pattern ? m_pattern->frequency : 0.0);
    if (frequency <= 0.0) {
        m_patternError = pick(m_language,
                              "Un diagramma da file vuole la frequenza della finestra",
                              "A pattern from a file needs the window's frequency");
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
    m_patternSource = QFileInfo(path).fileName();
    m_patternError.clear();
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
    m_value->setAccessibleName(m_measure->currentText());
    m_report.reset();
    QStringList problems;
    std::optional<dish::Dish> built;

    const bool noDish = m_width->text().trimmed().isEmpty()
                        && (!m_offset || m_height->text().trimmed().isEmpty())
                        && m_value->text().trimmed().isEmpty();
    if (!noDish) {
        const Typed width = readLength(m_width->text());
        const Typed height = m_offset ? readLength(m_height->text()) : Typed{0.0, {}};
        const auto measure = static_cast<dish::Measure>(m_measure->currentData().toInt());
        const Typed value = measure == dish::Measure::FOverD ? readNumber(m_value->text())
                                                             : readLength(m_value->text());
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
        if (problems.isEmpty()) {
            if (!(*width.value > 0.0) || (m_offset && !(*height.value > 0.0)))
                problems << (m_offset
                                     ? QStringLiteral("the width and the height must be above 0 mm")
                                     : QStringLiteral("the length must be above 0 mm"));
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
            if (found.empty() && m_frequency > 0.0)
                found = dish::sizeProblems(build.dish, m_frequency);
            if (found.empty())
                built = build.dish;
            else
                problems << joined(found);
        }
    }
    if (built && m_pattern) {
        const dish::FeedPattern pattern = dish::inDirectivity(*m_pattern);
        const std::vector<std::string> found = dish::analysisProblems(pattern, *built, m_options);
        if (found.empty()) {
            try {
                m_report = dish::report(pattern, *built, m_options);
            } catch (const std::invalid_argument &error) {
                problems << QString::fromUtf8(error.what());
            }
        } else {
            problems << QStringLiteral("the pattern does not serve this dish: ") + joined(found);
        }
    }
    m_problem->setText(problems.join(QStringLiteral("; ")));
    showAnswer();

    plot::Data::DishCurve curve;
    if (m_report) {
        for (const dish::CurvePoint &point : m_report->curve) {
            const dish::Efficiency &e = point.efficiency;
            curve.fOverD.push_back(point.fOverD);
            curve.efficiency.push_back(100.0 * e.total());
            curve.spillover.push_back(100.0 * e.spillover);
            curve.illumination.push_back(100.0 * e.taper);
            curve.rest.push_back(100.0 * e.phase * e.crossPolar * e.blockage);
        }
        curve.chosenFOverD = m_report->result.figures.fOverD;
        curve.chosenEfficiency = 100.0 * m_report->result.efficiency.total();
    }
    emit dishCurveChanged(curve);
}

// The command line's answer for the feed on the dish: the dish, where the can goes, the budget
// and the gain, the best f/D and what the dish does to the match.
void DishPanel::showAnswer()
{
    const Language l = m_language;
    const std::string separator = regionalSeparator();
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
    m_source->setStyleSheet(m_patternError.isEmpty() ? QString()
                                                     : QStringLiteral("color: #c00000;"));

    if (!m_report) {
        m_gain->clear();
        Table table;
        if (m_pattern && dish::patternProblems(*m_pattern).empty()) {
            // The feed alone: its own best f/D on a prime-focus dish.
            const dish::FeedPattern pattern = dish::inDirectivity(*m_pattern);
            if (const auto best = dish::bestPrimeFocus(pattern))
                table.line(QStringLiteral("best f/D"),
                           QStringLiteral(
                                   "%1 on a prime-focus dish, %2 % aperture efficiency without the "
                                   "can's shadow")
                                   .arg(decimals(best->fOverD, 2),
                                        decimals(100.0 * best->efficiency.total(), 1)));
        }
        m_answer->setPlainText(table.text());
        return;
    }
    const dish::Report &report = *m_report;
    const dish::DishResult &r = report.result;
    const dish::DishFigures &f = r.figures;
    const auto mm = [&](double value, int places) { return decimals(value, places) + " mm"; };
    const auto degrees = [&](double value) {
        return decimals(value, 1) + QStringLiteral(" degrees");
    };
    const bool atMost = r.patternEnd.has_value();
    Table table;
    const auto line = [&](const QString &label, const QString &value) { table.line(label, value); };

    if (r.phaseCentre) {
        const dish::PhaseCentre &c = *r.phaseCentre;
        line(QStringLiteral("phase centre"),
             QStringLiteral("%1 (E-plane %2, H-plane %3 mm), over the dish")
                     .arg(QString::fromStdString(dish::positionWords(c.both, 0, separator)),
                          decimals(c.ePlane, 0),
                          decimals(c.hPlane, 0)));
        table.blank();
    }
    if (m_offset)
        line(QStringLiteral("dish"),
             QStringLiteral("offset, %1 x %2 mm, focal length %3, depth %4, f/D %5 of the width")
                     .arg(decimals(report.dish.width, 0),
                          decimals(f.height, 0),
                          mm(f.focal, 1),
                          mm(f.depth, 1),
                          decimals(f.fOverD, 2)));
    else
        line(QStringLiteral("dish"),
             QStringLiteral("prime focus, %1 mm, f/D %2, focal length %3, depth %4")
                     .arg(decimals(report.dish.width, 0),
                          decimals(f.fOverD, 2),
                          mm(f.focal, 1),
                          mm(f.depth, 1)));
    if (m_offset) {
        line(QStringLiteral("focus to the rim"),
             QStringLiteral("%1 mm to the lower edge, %2 mm to the upper edge")
                     .arg(decimals(f.lowerEdgeDistance, 0), decimals(f.upperEdgeDistance, 0)));
        line(QStringLiteral("aim the can"),
             QStringLiteral("%1 from the dish's axis towards the upper edge: at the point of its "
                            "centre line "
                            "%2 mm from the lower edge (%3 mm from the upper)")
                     .arg(degrees(r.aimAngle),
                          decimals(r.aimFromLowerEdge, 0),
                          decimals(r.aimFromUpperEdge, 0)));
    }
    line(QStringLiteral("rim seen from focus"),
         degrees(f.subtendedHalfAngle) + QStringLiteral(" half-angle"));
    line(QStringLiteral("edge illumination"),
         m_offset ? QStringLiteral("%1 dB lower edge, %2 dB upper, %3 dB sides")
                            .arg(decimals(r.edge.lower, 1),
                                 decimals(r.edge.upper, 1),
                                 decimals(r.edge.side, 1))
                  : QStringLiteral("%1 dB in the E-plane, %2 dB in the H-plane")
                            .arg(decimals(r.edge.upper, 1), decimals(r.edge.side, 1)));
    if (r.phaseCentre)
        line(QStringLiteral("place the can"),
             QString::fromStdString(dish::mouthPlacementWords(r.phaseCentre->both, 0, separator)));
    table.blank();
    const auto row = [&](const QString &label, const QString &percent, const QString &db) {
        line(label, percent.rightJustified(7) + QLatin1Char(' ') + db.rightJustified(8));
    };
    const QString most = atMost ? QStringLiteral(" at most") : QString();
    row(QStringLiteral("efficiency"), QStringLiteral("%"), QStringLiteral("dB"));
    struct Factor
    {
        QString label;
        double value;
    };
    std::vector<Factor> factors = {{QStringLiteral("spillover") + most, r.efficiency.spillover},
                                   {QStringLiteral("illumination"), r.efficiency.taper},
                                   {QStringLiteral("phase"), r.efficiency.phase},
                                   {QStringLiteral("cross-polar"), r.efficiency.crossPolar}};
    if (r.shadowed)
        factors.push_back({QStringLiteral("blockage"), r.efficiency.blockage});
    factors.push_back({QStringLiteral("aperture") + most, r.efficiency.total()});
    for (const Factor &factor : factors)
        row(QStringLiteral("  ") + factor.label,
            decimals(100.0 * factor.value, 1),
            decimals(decibels(factor.value), 2));
    const QString gain = (atMost ? QStringLiteral("at most ") : QString())
                         + QStringLiteral("%1 dBi, beamwidth -3 dB %2 x %3 degrees")
                                   .arg(decimals(r.gainDbi, 1),
                                        decimals(r.beamwidthAlongHeight, 1),
                                        decimals(r.beamwidthAcrossHeight, 1));
    line(QStringLiteral("gain"), gain);
    m_gain->setText(QStringLiteral("Gain: %1").arg(gain));
    if (atMost)
        line(QStringLiteral("pattern's end"),
             QStringLiteral("at %1: nothing beyond is counted as spilled; were it as strong as at "
                            "the end, "
                            "%2 dB, the aperture would give %3 % and %4 dBi")
                     .arg(degrees(r.patternEnd->angle),
                          decimals(r.patternEnd->level, 1),
                          decimals(100.0 * r.patternEnd->efficiency, 1),
                          decimals(r.patternEnd->gainDbi, 1)));
    if (report.best)
        line(QStringLiteral("best f/D"),
             QStringLiteral("%1 for this feed,%2 %3 % aperture efficiency")
                     .arg(decimals(report.best->fOverD, 2),
                          most,
                          decimals(100.0 * report.best->efficiency.total(), 1)));

    const dish::Match &m = r.match;
    table.blank();
    line(QStringLiteral("on the dish"),
         m.vertexOnDish
                 ? QStringLiteral(
                           "its vertex sends %1 of the wave back into the can (G lambda / 4 pi "
                           "f)")
                           .arg(decimals(m.reflection, 3))
                 : QStringLiteral("its vertex lies off the dish: little comes back into the can"));
    if (m.canS11) {
        if (m.vertexOnDish)
            line(QStringLiteral("S11 %1 %2 MHz")
                         .arg(QStringLiteral("at"), decimals(m_pattern->frequency, 0)),
                 QStringLiteral(
                         "%1 to %2 dB on the dish, by where the can sits; the can alone %3 dB")
                         .arg(decimals(s11Db(m.s11.least), 1),
                              decimals(s11Db(m.s11.most), 1),
                              decimals(s11Db(*m.canS11), 1)));
        if (r.realizedGainDbi)
            line(QStringLiteral("realized gain"),
                 (atMost ? QStringLiteral("at most ") : QString())
                         + (m.vertexOnDish ? QStringLiteral("%1 to %2")
                                                     .arg(decimals(r.realizedGainDbi->least, 1),
                                                          decimals(r.realizedGainDbi->most, 1))
                                           : decimals(r.realizedGainDbi->most, 1))
                         + QStringLiteral(" dBi, with the mismatch"));
    } else {
        line(QString(), QStringLiteral("the pattern's file has no S11: the mismatch is not known"));
    }
    if (m.vertexOnDish) {
        if (m.canS11)
            line(QString(), QStringLiteral("the match figures above the dish are the can's alone"));
        line(QString(),
             QStringLiteral(
                     "a plate at the vertex or a small tilt of the dish keeps this wave from the "
                     "can;"));
        line(QString(),
             QStringLiteral("moving the can along its axis changes the gain and the match more "
                            "than these"));
        line(QString(), QStringLiteral("figures show: set its place on the dish by measuring"));
    }
    m_answer->setPlainText(table.text());
}

} // namespace orlenza::feed
