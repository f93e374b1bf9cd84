#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPixmap>
#include <QRect>

namespace orlenza {

// Layout tables are written in twips; 15 twips are one logical pixel. A value between two pixels
// goes to the nearer one, negative values alike, as on the design's platform (whole twips never
// fall halfway). Qt scales logical pixels on high-density screens.
constexpr int twips(int value)
{
    return value >= 0 ? (value + 7) / 15 : -((-value + 7) / 15);
}
static_assert(twips(70) == 5 && twips(40) == 3 && twips(37) == 2 && twips(-30) == -2
              && twips(-37) == -2 && twips(-38) == -3);

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// Every colour of the windows. The design's system colours (Windows index in the comments) are
// fixed at the standard scheme, so the program looks the same on every desktop theme.
enum class Colour {
    MenuBackground,   // 4
    WindowBackground, // 5
    WindowFrame,      // 6
    MenuText,         // 7
    WindowText,       // 8
    CaptionText,      // 9
    ButtonFace,       // 15
    ButtonText,       // 18
    // fixed colours
    Black,  // #000000
    Red,    // #FF0000
    Yellow, // #FFFF00
    Cyan,   // #00FFFF
    Silver, // #C0C0C0
    White,  // #FFFFFF
};

QColor colourOf(Colour colour);

// The bundled faces: a narrow humanist sans for the design's small bitmap face, and an
// Arial-metric face for the link label.
enum class FontFace { Sans, Link };
QFont designFont(FontFace face, qreal pointSize, bool bold = false, bool italic = false);

// A picture of the resources (":/orlenza/...png" or ".jpg"), decoded by the format its name ends
// in without probing the image plugins. Use it for every picture needed at start-up: one load
// through QPixmap's or QIcon's own path brings all image plugins in.
QPixmap bundledPicture(const QString &resourcePath);

// The pointing hand used by the flag and the link label.
QCursor handCursor();

// Fusion style, the standard-scheme palette and the bundled fonts. Call once, before any window
// is created.
void installLook();

} // namespace orlenza
