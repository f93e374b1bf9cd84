#pragma once

#include <QString>

namespace orlenza {

// Makes the bundled faces, registered next, the only ones the program knows at start-up. Call
// once, before the first font is used.
void useOnlyBundledFonts();

// The bundled faces cover the Latin texts of the design, and only they are known at start-up.
// A character they lack (the decimal separator of an Arabic or Persian locale, digits or letters
// typed in another script) is drawn with one of the desktop's faces instead: the desktop's font
// configuration is read, and the faces that cover the character are added, the first time such a
// character is met.
void coverCharacters(const QString &text);

// Covers whatever is typed, pasted or dropped into the program. Call once, after the bundled
// faces are registered; texts the program writes itself are covered with coverCharacters().
void installFontFallback();

} // namespace orlenza
