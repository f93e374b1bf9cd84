#include "font_fallback.h"

// Windows finds faces for characters itself: Qt's Windows font database asks the system for the
// faces that fill in for a family, and draws a character the bundled faces lack with one of them.
// The system's faces are known without reading any configuration at start-up.

namespace orlenza {

void useOnlyBundledFonts() { }

void coverCharacters(const QString &) { }

void installFontFallback() { }

} // namespace orlenza
