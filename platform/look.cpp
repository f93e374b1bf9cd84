#include "look.h"

#include "font_fallback.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QPalette>
#include <QPixmap>
#include <QResource>
#include <QStyleFactory>

#include <array>

// Start-up time is why this file goes round the toolkit's usual paths for fonts and pictures: the
// program is to start nearly as fast as an empty Qt window, the goal that
// tools/startup-bench/startup-bench.sh measures.

namespace orlenza {

namespace {

struct FontFile
{
    FontFace face;
    const char *resource;
};

// Registered once per process; the family names come from the files themselves.
constexpr std::array fontFiles{
        FontFile{FontFace::Sans, ":/orlenza/fonts/Carlito-Regular.ttf"},
        FontFile{FontFace::Sans, ":/orlenza/fonts/Carlito-Bold.ttf"},
        FontFile{FontFace::Link, ":/orlenza/fonts/LiberationSans-BoldItalic.ttf"},
};

QString &familyOf(FontFace face)
{
    static std::array<QString, 2> families;
    return families[static_cast<std::size_t>(face)];
}

// The face file in place, without the copy that registering by file name makes.
QByteArray fontData(const char *resource)
{
    const QResource file(QString::fromLatin1(resource));
    if (file.compressionAlgorithm() != QResource::NoCompression)
        return file.uncompressedData();
    return QByteArray::fromRawData(reinterpret_cast<const char *>(file.data()), file.size());
}

void registerFontsOnce()
{
    static const bool registered = [] {
        useOnlyBundledFonts();
        for (const FontFile &file : fontFiles) {
            const int id = QFontDatabase::addApplicationFontFromData(fontData(file.resource));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                familyOf(file.face) = families.constFirst();
        }
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

QColor colourOf(Colour colour)
{
    switch (colour) {
    case Colour::MenuBackground:
    case Colour::ButtonFace:
    case Colour::Silver:
        return QColor(0xC0, 0xC0, 0xC0);
    case Colour::WindowBackground:
    case Colour::CaptionText:
    case Colour::White:
        return QColor(0xFF, 0xFF, 0xFF);
    case Colour::Red:
        return QColor(0xFF, 0x00, 0x00);
    case Colour::Yellow:
        return QColor(0xFF, 0xFF, 0x00);
    case Colour::Cyan:
        return QColor(0x00, 0xFF, 0xFF);
    case Colour::WindowFrame:
    case Colour::MenuText:
    case Colour::WindowText:
    case Colour::ButtonText:
    case Colour::Black:
        break;
    }
    return QColor(0x00, 0x00, 0x00);
}

QFont designFont(FontFace face, qreal pointSize, bool bold, bool italic)
{
    registerFontsOnce();
    QFont font(familyOf(face));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    // The same metrics everywhere: no hinting differences. Characters the face lacks come from
    // the fallback faces.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPixmap bundledPicture(const QString &resourcePath)
{
    // The toolkit's own loading asks every image plugin whether it knows the format before it
    // falls back to its built-in decoders, which loads all of them (and the JPEG library) for
    // the first PNG. Naming the format and turning the probe off loads only the plugin that
    // decodes it, and none for PNG.
    QImageReader reader(resourcePath, QFileInfo(resourcePath).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QCursor handCursor()
{
    // The fingertip of the pointing hand.
    return QCursor(bundledPicture(QStringLiteral(":/orlenza/hand.png")), 12, 10);
}

void installLook()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QPalette palette;
    const QColor face = colourOf(Colour::ButtonFace);
    const QColor text = colourOf(Colour::ButtonText);
    const QColor white = colourOf(Colour::WindowBackground);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::Text, colourOf(Colour::WindowText));
        palette.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
        palette.setColor(group, QPalette::HighlightedText, white);
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Light, white);
        palette.setColor(group, QPalette::Midlight, QColor(223, 223, 223));
        palette.setColor(group, QPalette::Mid, QColor(160, 160, 160));
        palette.setColor(group, QPalette::Dark, QColor(128, 128, 128));
        palette.setColor(group, QPalette::Shadow, text);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, face);
    palette.setColor(QPalette::Disabled, QPalette::Button, face);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    QApplication::setPalette(palette);

    QApplication::setFont(designFont(FontFace::Sans, 8.25));
    installFontFallback();
}

} // namespace orlenza
