#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// While it lives, answers the first modal window that opens by running `answer` on it from
// inside the window's own event loop (found by polling QApplication::activeModalWidget()).
class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<void(QWidget *)> answer)
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                m_timer.stop();
                m_seen = true;
                m_answer(modal);
            }
        });
        m_timer.start(10);
    }

    bool seen() const { return m_seen; }

private:
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    bool m_seen = false;
};
