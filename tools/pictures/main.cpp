// Draws the program's pictures: the window icon (the embedded 16 and 32 pixel images and the
// larger ones for the desktop), the two language flags, the hand pointer and the photograph of
// the antenna. The build compiles this tool but never runs it; its output is committed under
// resources/pictures. To redraw the pictures after a change here:
//
//     cmake --build <build-dir> --target draw_pictures
//     <build-dir>/tools/pictures/draw_pictures resources/pictures
//
// The output depends on nothing but this code: no clock, no random device; the photograph's
// noise comes from fixed seeds.

#include "pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <functional>

namespace {

bool save(const QDir &directory, const char *name, const QImage &image, int quality = -1)
{
    const QString path = directory.filePath(QString::fromLatin1(name));
    QImageWriter writer(path);
    writer.setQuality(quality);
    // A plain baseline JPEG, with the standard Huffman tables, as a small camera writes it.
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(image)) {
        std::fprintf(stderr,
                     "draw_pictures: cannot write %s: %s\n",
                     qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Only for the image format plugins (JPEG); nothing is shown.
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures <output-dir>\n");
        return 2;
    }
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    if (!directory.exists()) {
        std::fprintf(stderr, "draw_pictures: no such directory: %s\n", argv[1]);
        return 2;
    }

    bool ok = true;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QByteArray name = "icon-" + QByteArray::number(size) + ".png";
        ok = save(directory, name.constData(), pictures::drawIcon(size)) && ok;
    }
    for (const int size : {16, 32}) {
        const QByteArray suffix = "-" + QByteArray::number(size) + ".png";
        ok = save(directory, ("flag-uk" + suffix).constData(), pictures::drawFlagUk(size)) && ok;
        ok = save(directory, ("flag-it" + suffix).constData(), pictures::drawFlagItaly(size)) && ok;
    }
    ok = save(directory, "hand.png", pictures::drawHand()) && ok;
    // A baseline JPEG at an ordinary camera quality.
    ok = save(directory, "photo.jpg", pictures::drawPhoto(), 85) && ok;
    return ok ? 0 : 1;
}
