#include "regional.h"

#include <array>

#include <windows.h>

namespace cli {

// The regional format's decimal symbol, in UTF-8. Windows keeps it apart from the C library's
// locale, which would give it in the ANSI code page, and only after setlocale.
std::string systemDecimalSeparator()
{
    std::array<wchar_t, 16> symbol{}; // at most four with its end, says Windows
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT,
                                       LOCALE_SDECIMAL,
                                       symbol.data(),
                                       static_cast<int>(symbol.size()));
    std::array<char, 64> utf8{};
    const int size = length > 1 ? WideCharToMultiByte(CP_UTF8,
                                                      0,
                                                      symbol.data(),
                                                      length - 1,
                                                      utf8.data(),
                                                      static_cast<int>(utf8.size()),
                                                      nullptr,
                                                      nullptr)
                                : 0;
    return size > 0 ? std::string(utf8.data(), static_cast<std::size_t>(size)) : std::string();
}

} // namespace cli
