// What the feed window's panels share: their two languages' words, and the command line's
// figures in the locale's decimal separator.
#pragma once

#include "panel_language.h"

#include <QString>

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

} // namespace orlenza::feed
