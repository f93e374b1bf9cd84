/*
 * Reads a measured S11 file, sets its figures beside those of the simulated feed, and runs a trim
 * on a worker thread that ends in advice on the built probe. A file comes in through the dialog or
 * a drop, and openMeasurement puts it in place once its checks have passed. A trim needs both that
 * measurement and a simulated feed, and works on its own copies in a shared job. Replacing either
 * input cancels a running trim first. Both a finished and a cancelled trim close in trimEnded,
 * which shows the outcome and frees the thread.
 */
#include "measure_panel.h"
#include "panel_common.h"

#include "answer_formats.h"
#include "feed_answer.h"
#include "text_layout.h"
#include "touchstone.h"
#include "trim.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string>
#include <variant>

namespace orlenza::feed {

namespace {

// The trim's advice in a sentence, in the command line's words, and what it expects of the new
// probe, or the match as it is where it proposes none.
QString adviceOf(const sim::TrimAnswer &answer)
{
    const std::string separator = regionalSeparator();
    QString text = fromStd(answer::trimAdvice(answer, separator));
    // The outcome goes on a second line as "label: value". With no outcome the advice stands
    // alone.
    if (const std::optional<answer::TrimOutcome> outcome = answer::trimOutcome(answer, separator))
        text += QLatin1Char('\n') + fromStd(outcome->label) + QStringLiteral(": ")
                + fromStd(outcome->value);
    return text;
}

// A failure in red; what the reader says of a good file in the text's colour.
void showMessage(QLabel &label, const QString &text, bool failure)
{
    // Set on each call, for good news too, so that notes shown after an error do not keep its red.
    showFailure(label, failure);
    label.setText(text);
}

} // namespace

// The trim's run, shared by the panel and its thread: the thread writes the answer or the
// failure, then the panel reads them once the thread has finished.
struct MeasurePanel::TrimJob
{
    // The panel sets this to 1 to ask for a stop. The setup holds a pointer to it, so the job must
    // stay at one address while the trim runs; the thread's own shared pointer to the job sees to
    // that.
    volatile std::sig_atomic_t stop = 0;
    sim::TrimSetup setup;
    // Filled when the trim returns normally. After an exception it stays empty, and the two fields
    // below tell a stop from a failure.
    std::optional<sim::TrimAnswer> answer;
    QString failure;
    bool cancelled = false;
    // Not null means a trim is running: isTrimming tests this, and trimEnded sets it back to null.
    // The job itself is kept afterwards for its answer.
    QThread *thread = nullptr;
};

MeasurePanel::MeasurePanel(QWidget *parent)
    : QWidget(parent)
    , m_open(new QPushButton(this))
    , m_file(new QLabel(this))
    , m_messageLabel(new QLabel(this))
    , m_figures(new QPlainTextEdit(this))
    , m_trim(new QPushButton(this))
    , m_cancel(new QPushButton(this))
    , m_progress(new QProgressBar(this))
    , m_adviceLabel(new QLabel(this))
{
    buildLayout();
    retranslate();
    connect(m_open, &QPushButton::clicked, this, &MeasurePanel::chooseFile);
    connect(m_trim, &QPushButton::clicked, this, &MeasurePanel::startTrim);
    connect(m_cancel, &QPushButton::clicked, this, &MeasurePanel::cancelTrim);
    showFigures();
    // Runs after retranslate, which sets the trim button's tooltip too. With no feed yet, the text
    // left on it is the one asking for a simulation.
    updateButtons();
}

// The thread object is a child of the panel, and Qt does not allow a running QThread to be
// destroyed, so the stop is asked for and waited out here. trimEnded is left out: no signal goes
// out from a panel being destroyed.
MeasurePanel::~MeasurePanel()
{
    if (m_job && m_job->thread != nullptr) {
        m_job->stop = 1;
        m_job->thread->wait();
    }
}

void MeasurePanel::buildLayout()
{
    setObjectName(QStringLiteral("MeasurePanel"));
    setAcceptDrops(true);
    m_open->setObjectName(QStringLiteral("openMeasurement"));
    m_file->setObjectName(QStringLiteral("measuredFile"));
    m_messageLabel->setObjectName(QStringLiteral("measureMessage"));
    m_figures->setObjectName(QStringLiteral("measuredFigures"));
    m_trim->setObjectName(QStringLiteral("trim"));
    m_cancel->setObjectName(QStringLiteral("cancelTrim"));
    m_progress->setObjectName(QStringLiteral("trimProgress"));
    m_adviceLabel->setObjectName(QStringLiteral("trimAdvice"));

    // A file's name and a reader's quote of it are shown as they are, never as markup.
    for (QLabel *label : {m_file, m_messageLabel, m_adviceLabel})
        showPlain(*label);
    m_messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    showAsTable(*m_figures, 8);
    m_progress->setVisible(false);
    m_progress->setTextVisible(true);
    showBold(*m_adviceLabel);

    auto *grid = new QGridLayout(this);
    auto *open = new QHBoxLayout;
    open->addWidget(m_open);
    open->addWidget(m_file, 1);
    grid->addLayout(open, 0, 0);
    grid->addWidget(m_messageLabel, 1, 0);
    grid->addWidget(m_figures, 2, 0);
    auto *trim = new QHBoxLayout;
    trim->addWidget(m_trim);
    trim->addWidget(m_cancel);
    trim->addWidget(m_progress, 1);
    // Takes the free width while the progress bar is hidden, which keeps the two buttons at the
    // left.
    trim->addStretch();
    grid->addLayout(trim, 3, 0);
    grid->addWidget(m_adviceLabel, 4, 0);
    grid->setRowStretch(2, 1);
}

void MeasurePanel::setLanguage(Language language)
{
    if (language == m_language)
        return;
    m_language = language;
    retranslate();
    // The figures' box holds a translated hint while there is no measurement, so its text is built
    // again too.
    showFigures();
    if (m_job && m_job->answer)
        m_advice = adviceOf(*m_job->answer);
    m_adviceLabel->setText(m_advice);
}

void MeasurePanel::retranslate()
{
    const Language l = m_language;
    m_open->setText(pick(l, "Apri una misura…", "Open a measurement…"));
    m_open->setToolTip(pick(l,
                            "Un file .s1p o il CSV di un analizzatore; puoi anche trascinarlo qui",
                            "An .s1p file or an analyser's CSV; it can also be dropped here"));
    m_trim->setText(pick(l, "Rifila", "Trim"));
    m_trim->setToolTip(pick(l,
                            "Quanto tagliare la sonda costruita, dalla misura e dal modello",
                            "How much to cut the built probe, from the measurement and the model"));
    m_cancel->setText(pick(l, "Annulla", "Cancel"));
    m_figures->setAccessibleName(
            pick(l, "Cifre misurate e simulate", "Measured and simulated figures"));
    m_messageLabel->setAccessibleName(pick(l, "Problema della misura", "Measurement problem"));
    m_adviceLabel->setAccessibleName(pick(l, "Consiglio di rifilatura", "Trim advice"));
    m_progress->setAccessibleName(pick(l, "Avanzamento della rifilatura", "Trim progress"));
}

// The old trim is ended before the feed changes, since its answer would belong to the former feed.
// The call blocks until the thread has stopped, and trimFinished goes out while the old feed is
// still in place.
void MeasurePanel::setSimulatedFeed(const SimulatedFeed &feed)
{
    cancelTrim();
    m_feed = feed;
    showFigures();
    updateButtons();
}

// The measurement stays: the figures go back to its own values, and the trim button is disabled
// until another feed comes.
void MeasurePanel::clearSimulatedFeed()
{
    cancelTrim();
    m_feed.reset();
    showFigures();
    updateButtons();
}

// Returns whether the file was taken. Until both checks have passed, the message is all that
// changes, so a refused file leaves the former measurement, its figures and even a running trim as
// they were.
bool MeasurePanel::openMeasurement(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const rf::MeasurementRead read = rf::readMeasurement(path.toStdString());
    // A bad file says why, with its line; what was read before stays.
    if (const auto *error = std::get_if<rf::TextError>(&read)) {
        m_message = QString::fromStdString(rf::describe(*error, name.toStdString()));
        showMessage(*m_messageLabel, m_message, true);
        return false;
    }
    const rf::Measurement &measurement = std::get<rf::Measurement>(read);
    const std::vector<rf::S11Point> &points = measurement.s11;
    answer::RangeCheck check;
    // With no feed or no points there are no two ranges to compare. The check then keeps its empty
    // notice, and nothing is added to the notes below.
    if (m_feed && !points.empty()) {
        // A file that shares no frequency with the simulation is no measurement of it.
        check = answer::checkMeasuredRange(name.toStdString(),
                                           measurement,
                                           m_feed->s11Range,
                                           regionalSeparator());
        const QString refusal = check.refusal ? fromStd(*check.refusal) : QString();
        if (!refusal.isEmpty()) {
            m_message = refusal;
            showMessage(*m_messageLabel, m_message, true);
            return false;
        }
    }
    // Must come before the fields are replaced: it passes through trimEnded, which may write
    // advice or a failure from the old measurement. Done later, that text would stand beside the
    // new file.
    cancelTrim();
    m_measured = points;
    m_measuredName = name;
    m_measuredForm = QString::fromStdString(measurement.form);
    // One line for each note, with its kind in front: a notice and a warning give two lines. A
    // file with none gives an empty text, which also clears an earlier error.
    QStringList notes;
    for (const std::string &notice : measurement.notices)
        notes << QStringLiteral("notice: ") + QString::fromStdString(notice);
    for (const std::string &warning : measurement.warnings)
        notes << QStringLiteral("warning: ") + QString::fromStdString(warning);
    // One that shares a small part of the range gives a trim little to go on.
    if (check.notice)
        notes << QStringLiteral("notice: ") + fromStd(*check.notice);
    m_message = notes.join(QLatin1Char('\n'));
    showMessage(*m_messageLabel, m_message, false);
    m_advice.clear();
    m_adviceLabel->clear();
    showFigures();
    updateButtons();
    // Sent last, so that a listener finds the panel's figures and buttons already up to date.
    emit measurementChanged(m_measured);
    return true;
}

void MeasurePanel::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(
            this,
            pick(m_language, "Apri la misura", "Open the measurement"),
            QString(),
            pick(m_language,
                 "Misure (*.s1p *.s2p *.csv *.txt);;Tutti i file (*)",
                 "Measurements (*.s1p *.s2p *.csv *.txt);;All files (*)"));
    // A dismissed dialog gives an empty path, and nothing changes.
    if (!path.isEmpty())
        openMeasurement(path);
}

// Takes exactly one local file: two files at once, or a link to a web page, are not accepted.
void MeasurePanel::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile())
        event->acceptProposedAction();
}

// A drop also works during a trim, when the open button is disabled; openMeasurement then cancels
// that trim if the file is good. Its result is not needed here, because it shows its own message.
void MeasurePanel::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    openMeasurement(urls.front().toLocalFile());
}

void MeasurePanel::showFigures()
{
    const Language l = m_language;
    if (m_measured.empty()) {
        m_file->setText(pick(l, "Nessuna misura", "No measurement"));
        m_figures->setPlainText(pick(
                l,
                "Apri o trascina qui il file .s1p o CSV del tuo analizzatore: le cifre misurate "
                "vanno accanto a quelle simulate.",
                "Open or drop your analyser's .s1p or CSV file here: the measured figures go "
                "beside the simulated ones."));
        return;
    }
    m_file->setText(m_measuredName + QStringLiteral(": ") + m_measuredForm);
    std::string text;
    // Zero stands for no feed, and leads to the measurement's own figures below. A feed without
    // S11 points ends there too.
    const double frequency = m_feed ? m_feed->frequency : 0.0;
    const std::vector<rf::S11Point> simulated = m_feed ? m_feed->s11 : std::vector<rf::S11Point>{};
    if (simulated.empty() || frequency <= 0.0)
        // Without a simulation, the measurement's own figures.
        answer::appendMeasurementFigures(text, m_measured, regionalSeparator());
    else
        answer::appendMeasuredComparison(text, m_measured, frequency, simulated, regionalSeparator());
    m_figures->setPlainText(fromStd(text));
}

// Returns whether a trim was started. A missing input or a trim already running gives a plain
// false, while too few measured frequencies also show a message.
bool MeasurePanel::startTrim()
{
    if (isTrimming() || !m_feed || m_measured.empty())
        return false;
    if (m_measured.size() < answer::kTrimLeastFrequencies) {
        m_message = fromStd(answer::tooFewFrequencies(
                m_measuredName.toStdString(),
                m_measured.size(),
                "the trim compares the measured best match, which takes three or more"));
        showMessage(*m_messageLabel, m_message, true);
        return false;
    }
    // The feed's values and the measured points are copied into the job, so the thread works
    // without reading the panel's fields.
    auto job = std::make_shared<TrimJob>();
    job->setup.setup.geometry = m_feed->geometry;
    job->setup.setup.s11Range = m_feed->s11Range;
    job->setup.setup.patternFrequency = m_feed->frequency;
    job->setup.setup.quality = m_feed->quality;
    job->setup.setup.farField = false;
    job->setup.setup.stop = &job->stop;
    job->setup.frequency = m_feed->frequency;
    job->setup.band = m_feed->band;
    job->setup.measured = m_measured;
    // The rounds are told on the panel's thread; the panel outlives the thread.
    QPointer<MeasurePanel> self(this);
    job->setup.onRound = [self](int first, int last, int atMost) {
        QMetaObject::invokeMethod(
                self.data(),
                [self, first, last, atMost] {
                    if (self.isNull())
                        return;
                    self->m_progress->setRange(0, atMost);
                    // The bar counts the runs before this round. For runs 4 to 6 of at most 9 it
                    // stands at 3 of 9 while the text names the round.
                    self->m_progress->setValue(first - 1);
                    self->m_round = pick(self->m_language,
                                         "simulazioni %1 a %2 di al più %3",
                                         "runs %1 to %2 of at most %3")
                                            .arg(first)
                                            .arg(last)
                                            .arg(atMost);
                    self->m_progress->setFormat(self->m_round);
                },
                Qt::QueuedConnection);
    };
    // The engine's own word, every few seconds: how far the round's runs have got.
    job->setup.setup.progress = [self](const sim::Progress &progress) {
        const qint64 step = progress.timestep;
        QMetaObject::invokeMethod(
                self.data(),
                [self, step] {
                    // The step is added to the round's text, so a report that comes before any
                    // round has been told is dropped.
                    if (self.isNull() || self->m_round.isEmpty())
                        return;
                    self->m_progress->setFormat(
                            self->m_round
                            + pick(self->m_language, ", passo %1", ", time step %1").arg(step));
                },
                Qt::QueuedConnection);
    };
    // The lambda holds the job, which therefore outlives its use by the thread even if the panel
    // moves on to another. A stop is caught apart from other exceptions, so that it is not shown
    // as a failure.
    job->thread = QThread::create([job] {
        try {
            job->answer = sim::trimBuiltFeed(job->setup);
        } catch (const sim::Cancelled &) {
            job->cancelled = true;
        } catch (const std::exception &error) {
            job->failure = QString::fromUtf8(error.what());
        }
    });
    job->thread->setParent(this);
    // A cancelled trim has ended already; its thread's late word must not end the next one.
    connect(job->thread, &QThread::finished, this, [this, ran = std::weak_ptr<TrimJob>(job)] {
        if (ran.lock() == m_job)
            trimEnded();
    });
    m_job = job;
    m_advice.clear();
    m_adviceLabel->setText(pick(m_language, "Rifilatura in corso…", "Trimming…"));
    // An equal minimum and maximum make Qt show a busy bar, until the first round gives a real
    // range.
    m_progress->setRange(0, 0);
    m_progress->setFormat(QString());
    m_round.clear();
    m_progress->setVisible(true);
    m_message.clear();
    m_messageLabel->clear();
    // Started after the connection is made and m_job is set, so that even a trim that ends at once
    // is recognised as the current one.
    job->thread->start();
    updateButtons();
    emit trimStarted();
    return true;
}

// Blocks until the engine has noticed the flag and the thread has ended, then closes the trim
// directly instead of waiting for the finished signal. On return the panel is idle, which its
// callers rely on before they replace an input.
void MeasurePanel::cancelTrim()
{
    if (!isTrimming())
        return;
    m_job->stop = 1;
    m_job->thread->wait();
    trimEnded();
}

bool MeasurePanel::isTrimming() const
{
    return m_job && m_job->thread != nullptr;
}

void MeasurePanel::trimEnded()
{
    // A cancelled trim can get here twice, from cancelTrim and from the queued finished signal.
    // The first call clears the thread, so the second stops here and trimFinished is not sent
    // again.
    if (!m_job || m_job->thread == nullptr)
        return;
    // Deleted later rather than at once, because this can be running in answer to that thread's
    // own signal.
    m_job->thread->deleteLater();
    m_job->thread = nullptr;
    m_progress->setVisible(false);
    // An answer that was ready before the stop took effect still counts and is shown. A stop
    // without an answer is a cancellation even if the engine ended with another error, so no
    // failure is shown for it.
    const bool cancelled = m_job->cancelled || (m_job->stop != 0 && !m_job->answer);
    if (m_job->answer) {
        m_advice = adviceOf(*m_job->answer);
    } else if (cancelled) {
        m_advice.clear();
    } else {
        m_advice.clear();
        m_message = QStringLiteral("The trim failed: %1").arg(m_job->failure);
        showMessage(*m_messageLabel, m_message, true);
    }
    m_adviceLabel->setText(m_advice);
    updateButtons();
    // Sent once the thread is cleared and the buttons are set, so a listener already sees
    // isTrimming as false.
    emit trimFinished(cancelled);
}

void MeasurePanel::updateButtons()
{
    const bool trimming = isTrimming();
    m_trim->setEnabled(!trimming && m_feed && !m_measured.empty());
    // The tooltip names the first thing still needed: with neither a feed nor a measurement it
    // asks for the simulation, and once there is a feed, for the file.
    m_trim->setToolTip(
            !m_feed ? pick(m_language,
                           "Prima simula l'illuminatore costruito",
                           "Simulate the built feed first")
            : m_measured.empty()
                    ? pick(m_language, "Prima apri una misura", "Open a measurement first")
                    : pick(m_language,
                           "Quanto tagliare la sonda costruita, dalla misura e dal "
                           "modello",
                           "How much to cut the built probe, from the measurement and "
                           "the model"));
    m_cancel->setVisible(trimming);
    m_open->setEnabled(!trimming);
}

QString MeasurePanel::figuresText() const
{
    return m_figures->toPlainText();
}

// Holds an error or the notes of the last file taken; empty after a file without notes, and from
// the start of a trim.
QString MeasurePanel::messageText() const
{
    return m_message;
}

// Empty while a trim starts and runs, although the label then says that it is under way.
QString MeasurePanel::adviceText() const
{
    return m_advice;
}

} // namespace orlenza::feed
