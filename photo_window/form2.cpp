#include "form2.h"

#include "look.h"
#include "window_manager.h"
#include "window_placement.h"
#include "window_state.h"

#include <QCloseEvent>
#include <QPixmap>
#include <QShowEvent>

namespace orlenza {

namespace {

// The design, in twips.
constexpr int clientWidth = 4320;
constexpr int clientHeight = 5265;
constexpr QRect image1Rect = twipsRect(0, -30, 4320, 5280);

// As the main window's: a close box, and on Windows the fixed border.
constexpr Qt::WindowFlags frameFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                       | Qt::WindowCloseButtonHint
                                       | Qt::MSWindowsFixedSizeDialogHint;

} // namespace

Form2::Form2(const QLabel &titleSource)
    : QWidget(nullptr, frameFlags)
    , Image1(new QLabel(this))
{
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(twips(clientWidth), twips(clientHeight));
    // Minimised, it would be lost, having no task-bar button to come back by.
    keepNormalState(*this);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(image1Rect);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Decoded here rather than at start-up: most runs never open this window.
    Image1->setPixmap(bundledPicture(QStringLiteral(":/orlenza/photo.jpg")));

    // Load step: the title comes from the main window's label, never from the design. The
    // picture's accessible name follows it (changeEvent).
    setWindowTitle(titleSource.text());

    // Centred on the screen of the main window. The frame does not exist yet, so the main
    // window's frame, drawn by the same window manager, stands in for this one's.
    const QWidget &mainWindow = *titleSource.window();
    centreOnScreen(*this, mainWindow.screen(), frameAround(mainWindow));
}

void Form2::setVisible(bool visible)
{
    const bool mapping = visible && !isVisible();
    QWidget::setVisible(visible);
    // Qt writes the owner while it maps the window, so it can only be taken back afterwards; the
    // window manager follows the change of the property.
    if (mapping && isVisible()) {
        windowManager::removeOwner(*this);
    }
}

void Form2::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        // Screen readers name the picture after the window, in the language of the moment.
        Image1->setAccessibleName(windowTitle());
        break;
    default:
        break;
    }
}

void Form2::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Close requests can come in pairs (a double click on the close box, two messages of the
    // window manager in a row); the window ends once.
    if (m_closed)
        return;
    m_closed = true;
    emit closed();
}

void Form2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Sent after the native window exists and before it is mapped, which is when the window
    // manager reads these hints. Qt marks a tool window as a utility window but leaves it on the
    // task bar of desktops that list utility windows. A spontaneous show event comes from an
    // already mapped window.
    if (!event->spontaneous()) {
        windowManager::skipTaskbar(*this);
        windowManager::leaveWindowGroup(*this);
    }
}

} // namespace orlenza
