// The feed on a dish: a prime-focus or offset dish as a builder measures it, and what it gives
// with the run's pattern or one read from a file, recomputed as the dish is typed.
#pragma once

#include "panel_language.h"

#include "dish.h"
#include "feed_answer.h"
#include "feed_pattern.h"
#include "plot.h"
#include "sim.h"

#include <QString>
#include <QWidget>

#include <complex>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace orlenza::feed {

class DishPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DishPanel(QWidget *parent = nullptr);
    ~DishPanel() override;

    void setLanguage(Language language);

    // The frequency (MHz) a pattern read from a file is taken at: the window's.
    void setFrequency(double frequency);

    // The run's pattern, from its far-field cuts, with its S11 at the pattern's frequency and the
    // can's shadow; a run without cuts leaves the panel without a pattern.
    void setRun(const sim::Result &result, const sim::Geometry &geometry);
    // A pattern given as it is, with the can's S11 there where known and the can's outside
    // diameter and length behind the mouth (0: no shadow).
    void setPattern(const dish::FeedPattern &pattern,
                    std::optional<std::complex<double>> s11 = std::nullopt,
                    double canOutside = 0.0,
                    double canLength = 0.0);
    void clearPattern();

    // Reads a pattern's CSV in place of the run's; false, with the reader's message shown,
    // where it cannot, and the pattern before kept.
    bool openPattern(const QString &path);

    // What is shown: the dish's report, none without a pattern or with a field wrong.
    const std::optional<dish::Report> &report() const { return m_report; }
    bool isOffset() const;
    // The figures' texts as shown, for the screen reader and the tests: the gain's line, and the
    // whole answer.
    QString gainText() const;
    QString answerText() const;
    // Why the last pattern's file was not read (the reader's message, with its line), empty
    // where it was or none was opened since a pattern was given.
    QString patternError() const { return m_patternError; }
    // The words beside a field where it is wrong, empty where it is not (the rim, the other
    // rim's extent for an offset dish, and the shape's measure).
    QString problemText() const;

signals:
    // The efficiency against f/D for the window's plot: empty where there is no dish's answer.
    void dishCurveChanged(const plot::Data::DishCurve &curve);
    // A pattern from a file took the run's place (its cuts for the window's plot).
    void patternOpened(const QString &path, const dish::FeedPattern &pattern);

private:
    void buildLayout();
    void retranslate();
    void recompute();
    void showAnswer();
    void choosePatternFile();

    Language m_language = Language::Italian;
    double m_frequency = 0.0;
    std::optional<dish::FeedPattern> m_pattern;
    dish::Options m_options;
    QString m_patternSource; // the file's name, empty for the run's pattern
    QString m_patternError;  // why the last file was not read, until a pattern is given
    std::optional<dish::Report> m_report;
    std::optional<answer::FeedOnDish> m_feed; // what the answer says, with or without the dish
    bool m_offset = false;

    QRadioButton *m_primeFocus;
    QRadioButton *m_offsetDish;
    QButtonGroup *m_kind;
    QLabel *m_sizeLabel;
    QLineEdit *m_width;
    QLabel *m_times;
    QLineEdit *m_height;
    QComboBox *m_measure;
    QLineEdit *m_value;
    QLabel *m_problem;
    QPushButton *m_openPattern;
    QLabel *m_source;
    QLabel *m_gain;
    QPlainTextEdit *m_answer;
};

} // namespace orlenza::feed
