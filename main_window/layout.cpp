#include "layout.h"

#include "accessibility.h"
#include "click_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orlenza::layout {

QFont fontOf(Font font)
{
    switch (font) {
    case Font::Entry:
        return designFont(FontFace::Sans, 9.75);
    case Font::Result:
        return designFont(FontFace::Sans, 8.25, true);
    case Font::Link:
        return designFont(FontFace::Link, 14.25, true, true);
    case Font::Default:
        break;
    }
    return designFont(FontFace::Sans, 8.25);
}

QColor colourOf(Colour colour)
{
    return colour.fixed ? QColor::fromRgb(colour.value) : systemColor(colour.role);
}

namespace {

Qt::Alignment alignmentOf(Align align)
{
    // Captions stand at the top of their boxes.
    switch (align) {
    case Align::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

QLabel *newLabel(const Control &control, const QString &text, QWidget *parent)
{
    // Below the visible height a label only stores its value.
    if (control.top >= formVisibleHeight)
        return new StoredLabel(text, parent);
    return new QLabel(text, parent);
}

QWidget *create(const Control &control, QWidget *parent)
{
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
    case Kind::Panel:
        return new QWidget(parent);
    case Kind::Label:
        return newLabel(control, text, parent);
    case Kind::Clickable:
        return new ClickLabel(text, parent);
    case Kind::TextBox: {
        auto *box = new QLineEdit(text, parent);
        box->setAlignment(Qt::AlignCenter);
        return box;
    }
    case Kind::Button: {
        auto *button = new QPushButton(text, parent);
        // Neither button is the default: Enter and Escape start nothing.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    case Kind::Picture:
    case Kind::ClickablePicture: {
        QLabel *picture = control.kind == Kind::Picture ? newLabel(control, QString(), parent)
                                                        : new ClickLabel(parent);
        picture->setPixmap(bundledPicture(text));
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return picture;
    }
    }
    return nullptr;
}

void applyColours(QWidget &widget, const Control &control)
{
    QPalette palette = widget.palette();
    const QColor text = colourOf(control.textColour);
    const QColor background = colourOf(control.background);
    switch (control.kind) {
    case Kind::TextBox:
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Text, text);
        break;
    case Kind::Button:
        palette.setColor(QPalette::Button, background);
        palette.setColor(QPalette::ButtonText, text);
        break;
    case Kind::Picture:
    case Kind::ClickablePicture:
        // Transparent around the flag.
        return;
    case Kind::Panel:
    case Kind::Label:
    case Kind::Clickable:
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, text);
        widget.setAutoFillBackground(true);
        break;
    }
    widget.setPalette(palette);
}

} // namespace

void buildControls(QWidget &form)
{
    for (const Control &control : controls) {
        QWidget *parent = &form;
        if (control.container)
            parent = form.findChild<QWidget *>(QString::fromLatin1(control.container));
        QWidget *widget = create(control, parent);
        widget->setObjectName(QString::fromLatin1(control.name));
        widget->setGeometry(twipsRect(control.left, control.top, control.width, control.height));
        widget->setFont(fontOf(control.font));
        applyColours(*widget, control);
        if (auto *label = qobject_cast<QLabel *>(widget);
            label && control.kind != Kind::Picture && control.kind != Kind::ClickablePicture)
            label->setAlignment(alignmentOf(control.align));
        if (control.pointer == Pointer::Hand)
            widget->setCursor(handCursor());
        if (control.toolTip)
            widget->setToolTip(QString::fromUtf8(control.toolTip));
        if (control.accessibleName)
            widget->setAccessibleName(QString::fromUtf8(control.accessibleName));
    }
    for (const auto &[label, box] : buddies) {
        form.findChild<QLabel *>(QString::fromLatin1(label))
                ->setBuddy(form.findChild<QWidget *>(QString::fromLatin1(box)));
    }
}

} // namespace orlenza::layout
