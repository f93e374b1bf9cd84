// The decimal separator of the readable table and the reading of the numbers on the command line.
#pragma once

#include "length_text.h"

#include <string>
#include <string_view>

namespace cli {

// The decimal separator of the C library's locale as LC_ALL, LC_NUMERIC and LANG choose it, as
// other command-line tools follow it; "." where that locale is not installed. The process's own
// locale stays "C".
std::string localeDecimalSeparator();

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
