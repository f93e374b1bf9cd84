#include "quoted_text.h"

#include <algorithm>

namespace calc::text {
namespace {

bool continuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

// The length of the UTF-8 sequence at the start of the text; 0 where it is none (a stray
// continuation byte, a sequence cut short, an overlong or surrogate form).
std::size_t sequenceLength(std::string_view text)
{
    const auto byte = static_cast<unsigned char>(text.front());
    if (byte < 0x80U)
        return 1;
    std::size_t length = 0;
    unsigned int least = 0;
    if (byte >= 0xC2U && byte <= 0xDFU) {
        length = 2;
    } else if ((byte & 0xF0U) == 0xE0U) {
        length = 3;
        least = 0x800U;
    } else if (byte >= 0xF0U && byte <= 0xF4U) {
        length = 4;
        least = 0x10000U;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    unsigned int code = byte & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if (!continuation(next))
            return 0;
        code = (code << 6U) | (next & 0x3FU);
    }
    if (code < least || (code >= 0xD800U && code <= 0xDFFFU) || code > 0x10FFFFU)
        return 0;
    return length;
}

// C0, DEL and, as the two bytes of UTF-8 that write them, C1.
bool control(std::string_view sequence)
{
    const auto first = static_cast<unsigned char>(sequence.front());
    if (sequence.size() == 1)
        return first < 0x20U || first == 0x7FU;
    return sequence.size() == 2 && first == 0xC2U
           && static_cast<unsigned char>(sequence[1]) <= 0x9FU;
}

} // namespace

std::size_t characters(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return !continuation(static_cast<unsigned char>(c));
    }));
}

// A message quotes what was found so that it can be found, not to echo a text of any size.
std::string quoted(std::string_view text)
{
    constexpr std::size_t kLongest = 60;
    constexpr std::size_t kKept = 50;
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = sequenceLength(text);
        const std::string_view sequence = text.substr(0, std::max<std::size_t>(length, 1));
        if (length == 0 || control(sequence))
            shown.push_back('?');
        else
            shown.append(sequence);
        text.remove_prefix(sequence.size());
    }
    if (shown.size() <= kLongest)
        return "'" + shown + "'";
    std::size_t end = kKept;
    // Not within a UTF-8 sequence.
    while (end > 0 && continuation(static_cast<unsigned char>(shown[end])))
        --end;
    return "'" + shown.substr(0, end) + "...' (" + std::to_string(characters(shown))
           + " characters)";
}

} // namespace calc::text
