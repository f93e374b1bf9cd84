// The main window: the drawing with the four results, the input strip and, below the visible
// height, the hidden strip whose controls hold the photo title and the two flags.
#pragma once

#include "controls.h"
#include "feed_launcher.h"
#include "form2.h"
#include "texts.h"

#include <QAction>
#include <QWidget>

#include <memory>

namespace orlenza {

// Its controls are members by their design names, as a form built from a designer file has
// them.
class Form1 : public QWidget, public Controls
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // The one photo window, or nullptr while it does not exist.
    Form2 *photoWindow() const { return m_form2.get(); }

    // How the context menu finds and starts the feed window.
    void setFeedLauncher(std::unique_ptr<FeedLauncher> launcher);

public slots:
    void Command1_Click();
    void Command2_Click();
    void Image3_Click();
    void Label10_Click();
    void SimulateFeed_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void Form_Unload();
    void createPhotoWindow();
    void showValueError();
    bool italianShowing() const;
    bool feedWindowThere() const;

    texts::TextTargets m_texts;
    std::unique_ptr<Form2> m_form2;
    bool m_framePlaced = false;
    QAction *m_simulateFeed = nullptr;
    std::unique_ptr<FeedLauncher> m_feedLauncher;
    // The values of the last calculation that succeeded, or the start-up values: the feed window
    // opens with them when the boxes do not calculate.
    double m_goodFrequency = 0.0;
    double m_goodDiameter = 0.0;
};

} // namespace orlenza
