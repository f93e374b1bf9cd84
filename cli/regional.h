// The decimal separator of the readable table and the reading of the numbers on the command line.
#pragma once

#include "length_text.h"

#include <string>
#include <string_view>

namespace cli {

// The decimal separator of the user's regional settings, "." where they give none that calc
// reads: on Linux the C library's locale as LC_ALL, LC_NUMERIC and LANG choose it, as other
// command-line tools follow it, and "." where that locale is not installed; on Windows the
// decimal symbol of the user's regional format. The process's own locale stays "C".
std::string localeDecimalSeparator();
// The platform's part of it, as the system gives it, empty where it gives none
// (regional_posix.cpp, regional_windows.cpp).
std::string systemDecimalSeparator();

// Numbers as the user writes them: with "." always, and with the locale's separator as well.
class NumberReader
{
public:
    explicit NumberReader(std::string regionalSeparator);

    // The value of a number text, and the same text with the given separator in place of the
    // one it was written with (for the calculation, which takes texts); false when it is none.
    bool read(std::string_view text,
              double &value,
              std::string *inSeparator = nullptr,
              std::string_view separator = ".") const;
    bool readLength(std::string_view text, calc::text::Length &length) const;

    const std::string &regionalSeparator() const { return m_regional; }

private:
    std::string m_regional;
};

} // namespace cli
