#include "drawing.h"

namespace orlenza {

DrawingWidgets buildDrawing(QWidget &frame)
{
    DrawingWidgets widgets;
    widgets.label8 = new QLabel(&frame);
    widgets.label8->setObjectName(QStringLiteral("Label8"));
    widgets.label9 = new QLabel(&frame);
    widgets.label9->setObjectName(QStringLiteral("Label9"));
    widgets.image4 = new QWidget(&frame);
    widgets.image4->setObjectName(QStringLiteral("Image4"));
    widgets.image5 = new QWidget(&frame);
    widgets.image5->setObjectName(QStringLiteral("Image5"));
    return widgets;
}

void setAutoSizeCaption(QLabel &label, const QString &text)
{
    label.setText(text);
    label.adjustSize();
}

} // namespace orlenza
