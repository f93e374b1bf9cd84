// The main window's own kinds of label.
#pragma once

#include "accessibility.h"

#include <QLabel>
#include <QMouseEvent>

namespace orlenza {

// A label that reports a click: a left press and release inside it. A double click is a click
// and then a double-click event, which the label does not answer, so it acts once.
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
        if (event->button() == Qt::LeftButton) {
            m_pressed = true;
            event->accept();
        } else {
            QLabel::mousePressEvent(event);
        }
    }

    // The second press of a double click; QWidget would take it for a press.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            event->accept();
        else
            QLabel::mouseDoubleClickEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton) {
            QLabel::mouseReleaseEvent(event);
            return;
        }
        const bool click = m_pressed && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (click)
            emit clicked();
    }

private:
    bool m_pressed = false;
};

// A label or picture that only stores a value, below the visible part of its window.
class StoredLabel : public QLabel
{
    Q_OBJECT
public:
    explicit StoredLabel(QWidget *parent)
        : QLabel(parent)
    {
        hideFromScreenReaders(*this);
    }
};

} // namespace orlenza
