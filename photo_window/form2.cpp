#include "form2.h"

namespace orlenza {

Form2::Form2(const QLabel &titleSource)
{
    setWindowTitle(titleSource.text());
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
}

} // namespace orlenza
