/*
 * Reads numbers and lengths by trying the point first and the regional separator only when that
 * fails, so "1.5" reads alike in every region.
 */
#include "number_reader.h"

#include "number_text.h"

#include <utility>

namespace calc::text {

NumberReader::NumberReader(std::string regionalSeparator)
    : m_regional(std::move(regionalSeparator))
{ }

bool NumberReader::read(std::string_view text,
                        double &value,
                        std::string *inSeparator,
                        std::string_view separator) const
{
    std::string_view written = ".";
    if (!readNumber(text, written, value)) {
        written = m_regional;
        // A regional "." would only repeat the reading that just failed.
        if (written == "." || !readNumber(text, written, value))
            return false;
    }
    // A failed reading has returned by now, leaving inSeparator untouched.
    if (inSeparator != nullptr) {
        // The notation has at most one separator, and nothing else in it is a digit or a sign.
        inSeparator->assign(text);
        // With "." asked for, "2,5" becomes "2.5"; "25" stays as it is.
        if (const auto at = inSeparator->find(written); at != std::string::npos)
            inSeparator->replace(at, written.size(), separator);
    }
    return true;
}

bool NumberReader::readLength(std::string_view text, Length &length) const
{
    // Qualified, because the member's own name hides the free function.
    return text::readLength(text, ".", length)
           || (m_regional != "." && text::readLength(text, m_regional, length));
}

} // namespace calc::text
