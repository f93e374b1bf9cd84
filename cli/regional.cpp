#include "regional.h"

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

} // namespace cli
