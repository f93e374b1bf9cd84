#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace orlenza {

// A label that reports a click: a left press and release inside it.
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            event->accept();
        else
            QLabel::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
        else
            QLabel::mouseReleaseEvent(event);
    }
};

} // namespace orlenza
