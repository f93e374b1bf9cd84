// The feed window: the can and its probe typed and checked, the simulation and the tuner run in
// the background with their progress, the figures and the four plots, the runs compared, the
// dish and the measurement beside them, and every answer saved whole.
#pragma once

#include "feed_run.h"
#include "feed_texts.h"
#include "plot_view.h"

#include "feed_answer.h"
#include "plot.h"
#include "run_progress.h"
#include "sim.h"
#include "tune.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;

namespace orlenza::feed {

class DishPanel;
class MeasurePanel;

// What the window starts with: the frequency and the diameter (none: the window's own), and
// whether they are the main window's last good values rather than what it had typed.
struct StartValues
{
    std::optional<double> frequency; // MHz
    std::optional<double> diameter;  // mm, inside
    bool lastGood = false;
};

// The fields of the can and its probe, by their role.
enum class Field { Frequency, Diameter, Wall, Length, ProbeLength, ProbeDistance, Wire };
inline constexpr std::size_t kFields = 7;

// What a saving writes.
enum class SaveKind { Touchstone, Json, Csv, PlotSvg, PlotPng, Pattern };

class FeedWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FeedWindow(const StartValues &start, Language language, QWidget *parent = nullptr);
    ~FeedWindow() override;

    void setLanguage(Language language);
    Language language() const { return m_language; }

    // What is shown, for the screen reader's names and the tests.
    bool isRunning() const;
    QString figuresText() const; // the figures of the run shown, as the command line's table
    QString statusText() const;  // the progress, the end or the failure in words
    QString problemText() const; // why Simulate is disabled; empty where it is not
    QString estimateText();
    std::size_t runCount() const { return m_runs.size(); }

    DishPanel *dishPanel();
    MeasurePanel *measurePanel();

    // Writes the shown run's answer: empty, or why it was not written (the file then untouched).
    QString saveTo(SaveKind kind, const QString &path) const;

public slots:
    void simulate();
    void tuneProbe();
    void cancelRun();
    void useTunedProbe();

signals:
    // A run has ended, however: with its results, cancelled or failed.
    void runEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A run since the window opened: its subject on the dish, its results and what is shown of it.
    struct Run
    {
        int number = 0;
        bool tuning = false;
        answer::Subject subject; // the tuned design's, for a tuning
        answer::Subject textbook;
        sim::Result result; // the tuned design's, for a tuning
        std::optional<sim::TuneResult> tuned;
        sim::Quality quality = sim::Quality::Draft;
        double bandLower = 0.0;
        double bandUpper = 0.0;
        bool band = false;
        sim::Range range; // S11's
        plot::Data data;
        std::string table; // in the window's decimal separator
    };

    struct Input
    {
        QLabel *caption = nullptr;
        QLineEdit *edit = nullptr;
        QLabel *unit = nullptr;
        QLabel *note = nullptr;
        texts::Id captionId{};
        bool fromRule = true;
        QString problem;
        double value = 0.0;
        int row = 0;            // the field's row of the inputs' grid; its problem goes below
        bool noteBelow = false; // where the note stands now
    };

    // What the fields give, checked: the subject, the setup and the band, where all are right.
    struct Design
    {
        double frequency = 0.0;
        double lower = 0.0;
        double upper = 0.0;
        bool band = false;
        sim::Geometry geometry;
        sim::Quality quality = sim::Quality::Draft;
    };

    void buildLayout();
    void fitInputs();
    void finishBuilding();
    void addInput(Field field, texts::Id caption, const QString &unit, int row);
    void retranslate();
    void fillFromRule();
    void onEdited(Field field);
    void onCanChosen();
    void check();
    void updateEstimate();
    void updateButtons();
    std::optional<Design> bandOf() const;
    std::optional<double> frequencyOf() const;
    std::optional<Design> design() const;
    sim::Setup setupOf(const Design &design) const;
    answer::Subject subjectOf(const Design &design) const;
    answer::Subject onDish(const answer::Subject &subject, const sim::Result &result) const;
    bool confirmLongRun(double seconds);
    bool startRun(bool tuning);

    void onProgress(const sim::Progress &progress);
    void onTick();
    void showProgress();
    void onRound(int first, int last, int atMost);
    void onFinished(const RunEnd &end);
    void addRun(Run run);
    void showRun(int index);
    void showPlots();
    void pinSelected();
    void onPatternOpened(const QString &path, const dish::FeedPattern &pattern);
    void saveWithDialog(SaveKind kind);
    void setStatus(const QString &text);
    QString number(double value) const;
    QString millimetres(double value) const; // one decimal, as the table gives them

    Language m_language;
    StartValues m_start;
    std::string m_separator; // the locale's decimal separator
    std::array<Input, kFields> m_inputs{};
    QComboBox *m_kind = nullptr;
    QStackedWidget *m_frequencyStack = nullptr;
    QComboBox *m_channel = nullptr;
    QComboBox *m_band = nullptr;
    QLabel *m_channelCaption = nullptr;
    QComboBox *m_can = nullptr;
    QLabel *m_canCaption = nullptr;
    QComboBox *m_quality = nullptr;
    QLabel *m_qualityCaption = nullptr;
    QLabel *m_kindCaption = nullptr;
    QLabel *m_geometryProblem = nullptr;
    QLabel *m_lastGood = nullptr;
    QGridLayout *m_inputGrid = nullptr; // the inputs' rows, where a field's note moves
    QLabel *m_estimate = nullptr;
    QPushButton *m_flag = nullptr;
    QPushButton *m_simulate = nullptr;
    QPushButton *m_tune = nullptr;
    QPushButton *m_cancel = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_runsCaption = nullptr;
    QListWidget *m_runList = nullptr;
    QPushButton *m_pin = nullptr;
    QPushButton *m_useTuned = nullptr;
    QPushButton *m_save = nullptr;
    std::array<QAction *, 6> m_saveActions{};
    std::array<PlotView *, 4> m_plots{};
    QWidget *m_plotsArea = nullptr;
    std::array<QWidget *, 2> m_panelPages{}; // the dish's and the measurement's tabs
    bool m_built = false;                    // the plots, the panels and the estimate made
    QLabel *m_readout = nullptr;
    QTabWidget *m_tabs = nullptr;
    QScrollArea *m_inputsScroll = nullptr;
    QSplitter *m_splitter = nullptr;
    QTextEdit *m_figures = nullptr;
    QString m_table; // the figures as the command line's table
    DishPanel *m_dishPanel = nullptr;
    MeasurePanel *m_measurePanel = nullptr;
    std::vector<rf::S11Point> m_measured;    // the built feed's, beside every run's
    std::optional<plot::Data> m_patternData; // a pattern's file in place of the run's cuts

    FeedRun *m_run = nullptr;
    bool m_runTuning = false;
    std::optional<Design> m_runDesign;
    double m_expectedSeconds = 0.0;
    int m_round = 0;
    answer::RunProgress m_runProgress;
    QElapsedTimer m_runClock;
    QTimer *m_tick = nullptr; // the estimate's time left, until the engine's first report
    std::vector<Run> m_runs;
    int m_shown = -1;
    int m_pinned = -1;
    plot::Data::DishCurve m_dishCurve;
    QString m_problem; // why Simulate is disabled
    bool m_tooBig = false;
    bool m_filling = false; // the rule writes the fields: no edit of the user's
};

} // namespace orlenza::feed
