// Printing the benchmarks' figures: numbers as calc writes them, never through the C locale, and
// one line a figure.
#pragma once

#include "number_text.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace figures {

inline std::string fixed(double value, int decimals)
{
    std::string text;
    calc::text::appendRounded(text, value, decimals, ".");
    return text;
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
