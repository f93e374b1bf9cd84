/*
 * Borrows the user's numeric locale just long enough to copy its decimal separator.
 */
#include "regional.h"

#include <clocale>

namespace cli {

// Returns to "C" on both paths, as other number code expects.
std::string systemDecimalSeparator()
{
    std::string separator;
    if (std::setlocale(LC_NUMERIC, "") != nullptr)
        separator = std::localeconv()->decimal_point;
    std::setlocale(LC_NUMERIC, "C");
    return separator;
}

} // namespace cli
