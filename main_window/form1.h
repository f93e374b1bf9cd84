#pragma once

#include "click_label.h"
#include "drawing.h"
#include "form2.h"
#include "language.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <memory>

namespace orlenza {

// The main window: the drawing with the four results, the input strip and, below the visible
// height, the hidden strip whose controls hold the photo title and the two flags.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // The one photo window, or nullptr while it does not exist.
    Form2 *photoWindow() const { return m_form2.get(); }

    QWidget *Frame1 = nullptr;
    std::array<QLabel *, 2> Label5{};
    std::array<QLabel *, 2> Label11{};
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    ClickLabel *Image3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    ClickLabel *Label10 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    DrawingWidgets drawing;

public slots:
    void Command1_Click();
    void Command2_Click();
    void Image3_Click();
    void Label10_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void Form_Unload();
    void createPhotoWindow();
    void write(const language::Row &row, const char *text);
    void showValueError();

    std::unique_ptr<Form2> m_form2;
};

} // namespace orlenza
