// Numbers as a builder types them, on the command line and in the feed window: with '.' always,
// and with the regional separator as well.
#pragma once

#include "length_text.h"

#include <string>
#include <string_view>

namespace calc::text {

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
    bool readLength(std::string_view text, Length &length) const;

    const std::string &regionalSeparator() const { return m_regional; }

private:
    std::string m_regional;
};

} // namespace calc::text
