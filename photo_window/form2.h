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

signals:
    // Emitted when the window has been closed (by the user or by the program).
    void closed();
};

} // namespace orlenza
