#include "pictures.h"

namespace pictures {

QImage drawPhoto()
{
    QImage image(288, 352, QImage::Format_RGB32);
    image.fill(QColor(200, 210, 220));
    return image;
}

} // namespace pictures
