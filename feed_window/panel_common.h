// What the feed window's panels share: their two languages' words, and the command line's
// figures in the locale's decimal separator.
#pragma once

#include "panel_language.h"

#include <QString>

class QLabel;
class QPlainTextEdit;

#include <string>
#include <string_view>

namespace orlenza::feed {

// The Italian or the English text, each UTF-8.
QString pick(Language language, const char *italian, const char *english);

// The locale's decimal separator, as the readable figures take it.
std::string regionalSeparator();

// A figure rounded to the decimals in the locale's separator, "-" where it is not finite.
QString decimals(double value, int count);

inline QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A label of words from a file or a reader, shown as they are (never as markup), wrapped.
void showPlain(QLabel &label);
// The panel's one figure that matters most: bold, and selectable to copy.
void showBold(QLabel &label);
// Words in red where they tell a failure, in the text's colour where not.
void showFailure(QLabel &label, bool failure);
// The readable table of the command line: read-only, fixed-width, unwrapped, `lines` high.
void showAsTable(QPlainTextEdit &view, int lines);

} // namespace orlenza::feed
