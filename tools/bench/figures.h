// Printing the benchmarks' figures: numbers through to_chars, never the C locale, and one line
// a figure.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace figures {

inline std::string fixed(double value, int decimals)
{
    std::array<char, 64> buffer{};
    const char *end = std::to_chars(buffer.data(),
                                    buffer.data() + buffer.size(),
                                    value,
                                    std::chars_format::fixed,
                                    decimals)
                              .ptr;
    return std::string(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

// "  label      figure", the figure from the given column on (or two blanks after the label).
inline void line(std::string_view label, std::string_view figure, std::size_t column = 48)
{
    std::string text = "  ";
    text.append(label);
    text.append(text.size() + 2 < column ? column - text.size() : 2, ' ');
    text.append(figure);
    text.push_back('\n');
    std::fputs(text.c_str(), stdout);
}

} // namespace figures
