// The decimal separator of the readable table, and the reader of the numbers on the command line.
#pragma once

#include "number_reader.h"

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
using NumberReader = calc::text::NumberReader;

} // namespace cli
