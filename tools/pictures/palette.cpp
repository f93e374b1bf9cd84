/*
 * Reduces a drawing to sixteen fixed colours with hard edges, matching by squared RGB distance on
 * a cleared canvas.
 */
#include "palette.h"

namespace pictures {

QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // QImage leaves new pixels uninitialised, and toPalette16 relies on this fill for those it
    // skips.
    image.fill(Qt::transparent);
    return image;
}

QImage toPalette16(const QImage &image)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage result = transparentImage(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            // Alpha 127 stays clear; 128 comes out opaque, as the palette entries have alpha 255.
            if (qAlpha(pixel) < 128) {
                continue;
            }
            QRgb best = kPalette16[0];
            int bestDistance = std::numeric_limits<int>::max();
            for (const QRgb candidate : kPalette16) {
                const int dr = qRed(pixel) - qRed(candidate);
                const int dg = qGreen(pixel) - qGreen(candidate);
                const int db = qBlue(pixel) - qBlue(candidate);
                const int distance = dr * dr + dg * dg + db * db;
                // Strict, so a tie keeps the earlier entry: (64, 0, 0) is 4096 from both black and
                // 0xff800000 and becomes black.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = candidate;
                }
            }
            result.setPixel(x, y, best);
        }
    }
    return result;
}

} // namespace pictures
