/*
 * Turns the table of controls into live widgets on the main window. For each row, build creates
 * the widget, stores it in Controls, places it, styles it through applyLook and binds its texts;
 * label buddies are joined once the loop is done. The slots in Controls are the shared state: a
 * row with a container reads its parent from there. The form runs this before drawing::build,
 * which takes Frame1 and the window labels from the same slots.
 */
#include "layout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace orlenza::layout {

// Default leaves the switch and shares the last return, so it gives Sans 8.25, the same size as
// Result but without the extra flag.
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

// The kind of widget decides which of the row's properties apply.
void applyLook(QWidget &widget, const Control &control)
{
    widget.setFont(fontOf(control.font));
    // Works on a copy of the widget's palette: roles not set below keep their colours, and nothing
    // shows until setPalette at the end.
    QPalette palette = widget.palette();
    const QColor text = colourOf(control.textColour);
    const QColor background = colourOf(control.background);
    // Each widget class paints from its own pair of palette roles, hence a branch per class. A
    // label without a picture falls through to the last one.
    if (auto *box = qobject_cast<QLineEdit *>(&widget)) {
        box->setAlignment(Qt::AlignCenter);
        // No length limit (the default cuts at 32,767 characters): what is typed or pasted is kept
        // whole.
        box->setMaxLength(std::numeric_limits<int>::max());
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Text, text);
    } else if (auto *button = qobject_cast<QPushButton *>(&widget)) {
        // Neither button is the default: Enter and Escape start nothing.
        button->setAutoDefault(false);
        button->setDefault(false);
        palette.setColor(QPalette::Button, background);
        palette.setColor(QPalette::ButtonText, text);
    } else if (auto *label = qobject_cast<QLabel *>(&widget); label && control.picture) {
        label->setPixmap(bundledPicture(QString::fromLatin1(control.picture)));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Transparent around the flag.
        return;
    } else {
        if (label)
            label->setAlignment(alignmentOf(control.align));
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, text);
        // A child widget does not paint its Window colour by itself; without this the parent would
        // show through.
        widget.setAutoFillBackground(true);
    }
    widget.setPalette(palette);
}

} // namespace

void build(QWidget &form, Controls &controls, texts::TextTargets &texts)
{
    for (const Control &control : layout::controls) {
        // A container's own row must come before the rows inside it, as its slot is filled only
        // when that row is built.
        QWidget *parent = control.container ? control.container.get(controls) : &form;
        QWidget *widget = control.control.create(parent);
        control.control.store(controls, widget);
        widget->setObjectName(QString::fromLatin1(control.name));
        // Left and top count from the parent's corner, so a control in a container moves with it.
        widget->setGeometry(twipsRect(control.left, control.top, control.width, control.height));
        applyLook(*widget, control);
        if (control.pointer == Pointer::Hand)
            widget->setCursor(handCursor());
        if (control.caption)
            texts.bind(*control.caption, *widget, texts::Property::Caption);
        if (control.toolTip)
            texts.bind(*control.toolTip, *widget, texts::Property::ToolTip);
        if (control.accessibleName) {
            // The flag's name also says whose picture it shows.
            texts.bind(*control.accessibleName,
                       *widget,
                       *control.accessibleName == texts::Id::Flag
                               ? texts::Property::Flag
                               : texts::Property::AccessibleName);
        }
    }
    // Needs a second pass, since a label and its box must both exist. The cast is unchecked: the
    // first slot of each pair must hold a QLabel.
    for (const auto &[label, box] : buddies)
        static_cast<QLabel *>(label.get(controls))->setBuddy(box.get(controls));
}

} // namespace orlenza::layout
