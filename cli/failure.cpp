/*
 * Shortens an argument for an error message by bytes, but gives its length in characters.
 */
#include "failure.h"

#include <algorithm>

namespace cli {

std::string quote(std::string_view text)
{
    constexpr std::size_t kLongest = 60;
    constexpr std::size_t kKept = 50;
    if (text.size() <= kLongest)
        return "'" + std::string(text) + "'";
    std::size_t end = kKept;
    // Not within a UTF-8 sequence.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U)
        --end;
    // Continuation bytes, 10xxxxxx, are not counted: 40 two-byte letters are cut to 50 bytes and
    // told as 40 characters.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    });
    return "'" + std::string(text.substr(0, end)) + "...' (" + std::to_string(characters)
           + " characters)";
}

} // namespace cli
