#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

namespace orlenza {

// The widgets of the drawing that other code writes to: the two notes and the two hover areas.
struct DrawingWidgets
{
    QLabel *label8 = nullptr;
    QLabel *label9 = nullptr;
    QWidget *image4 = nullptr;
    QWidget *image5 = nullptr;
};

// Creates the notes, the hover areas and the painted shapes inside the drawing panel, and
// stacks them together with the labels already in it (Label1 to Label4 and Label10, found by
// objectName) in layer order.
DrawingWidgets buildDrawing(QWidget &frame);

// Label9 sizes itself to its caption on one line, from its fixed left and top edges.
void setAutoSizeCaption(QLabel &label, const QString &text);

} // namespace orlenza
