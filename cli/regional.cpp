#include "regional.h"

#include "number_text.h"

#include <utility>

namespace cli {
namespace {

// What calc accepts as a separator: not empty, no digit, no sign.
bool usable(std::string_view separator)
{
    return !separator.empty() && separator.find_first_of("0123456789+-") == std::string_view::npos;
}

} // namespace

std::string localeDecimalSeparator()
{
    std::string separator = systemDecimalSeparator();
    return usable(separator) ? separator : ".";
}

NumberReader::NumberReader(std::string regionalSeparator)
    : m_regional(std::move(regionalSeparator))
{ }

bool NumberReader::read(std::string_view text,
                        double &value,
                        std::string *inSeparator,
                        std::string_view separator) const
{
    std::string_view written = ".";
    if (!calc::text::readNumber(text, written, value)) {
        written = m_regional;
        if (written == "." || !calc::text::readNumber(text, written, value))
            return false;
    }
    if (inSeparator != nullptr) {
        // The notation has at most one separator, and nothing else in it is a digit or a sign.
        inSeparator->assign(text);
        if (const auto at = inSeparator->find(written); at != std::string::npos)
            inSeparator->replace(at, written.size(), separator);
    }
    return true;
}

bool NumberReader::readLength(std::string_view text, calc::text::Length &length) const
{
    return calc::text::readLength(text, ".", length)
           || (m_regional != "." && calc::text::readLength(text, m_regional, length));
}

} // namespace cli
