#pragma once

#include <QLabel>
#include <QWidget>

namespace orlenza {

// The photo window: a fixed tool window that shows the photograph.
class Form2 : public QWidget
{
    Q_OBJECT
public:
    // The load step takes the window's title from titleSource's caption.
    explicit Form2(const QLabel &titleSource);

    QLabel *Image1 = nullptr;

    void setVisible(bool visible) override;

signals:
    // Emitted once, when the window is first closed (by the user or by the program).
    void closed();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_closed = false;
};

} // namespace orlenza
