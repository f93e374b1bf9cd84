// The built feed measured: an analyser's file opened or dropped, its figures beside the
// simulation's, and the trim that says how much to cut, run in the background.
#pragma once

#include "panel_language.h"

#include "s11.h"
#include "sim.h"

#include <QString>
#include <QWidget>

#include <csignal>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace orlenza::feed {

// The feed the window simulated, which the measurement is compared with and the trim starts
// from: its geometry, range and quality, the frequency (and band, both 0 for the frequency
// alone) where the match is wanted, and its S11 over the range.
struct SimulatedFeed
{
    sim::Geometry geometry;
    sim::Range s11Range;
    sim::Quality quality = sim::Quality::Draft;
    double frequency = 0.0;
    sim::Range band;
    std::vector<rf::S11Point> s11;
};

class MeasurePanel : public QWidget
{
    Q_OBJECT
public:
    explicit MeasurePanel(QWidget *parent = nullptr);
    ~MeasurePanel() override; // a trim still running is stopped and waited for

    void setLanguage(Language language);

    // The feed to compare with and to trim from; a trim running on the feed before is stopped.
    void setSimulatedFeed(const SimulatedFeed &feed);
    void clearSimulatedFeed();

    // Reads an .s1p (.s2p) or an analyser's CSV: true with its figures shown; false with the
    // reader's message, its line included, and the measurement before kept.
    bool openMeasurement(const QString &path);

    // Runs the trim in the background; false where there is no measurement or no simulated feed,
    // or one is running. cancelTrim() raises its stop flag.
    bool startTrim();
    void cancelTrim();
    bool isTrimming() const;

    // What is shown, for the screen reader and the tests.
    const std::vector<rf::S11Point> &measured() const { return m_measured; }
    QString figuresText() const; // the measured figures beside the simulated ones
    // A bad file's message or the trim's failure; else the notices and warnings of the file read.
    QString messageText() const;
    QString adviceText() const; // the trim's sentence and the new probe's expected S11

signals:
    // A good file was read: the measured curve for the |S11| plot and the Smith chart.
    void measurementChanged(const std::vector<rf::S11Point> &measured);
    void trimStarted();
    // The trim ended: its advice, or why there is none; cancelled where it was stopped.
    void trimFinished(bool cancelled);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct TrimJob;
    void buildLayout();
    void retranslate();
    void showFigures();
    void chooseFile();
    void trimEnded();
    void updateButtons();

    Language m_language = Language::Italian;
    std::optional<SimulatedFeed> m_feed;
    std::vector<rf::S11Point> m_measured;
    QString m_measuredName;
    QString m_measuredForm;
    QString m_message;
    QString m_advice;
    QString m_round; // the trim's round, as its progress says it
    std::shared_ptr<TrimJob> m_job;

    QPushButton *m_open;
    QLabel *m_file;
    QLabel *m_messageLabel;
    QPlainTextEdit *m_figures;
    QPushButton *m_trim;
    QPushButton *m_cancel;
    QProgressBar *m_progress;
    QLabel *m_adviceLabel;
};

} // namespace orlenza::feed
