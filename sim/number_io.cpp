/*
 * Doubles become text and text becomes doubles through to_chars and from_chars, which need no
 * stream and no allocation of their own. The two writers differ in purpose: one keeps the exact
 * value, the other rounds it for reading.
 */
#include "number_io.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace sim {

void appendNumber(std::string &text, double value)
{
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room and its error code is not looked at.
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    text.append(buffer.data(), end);
}

std::string numberText(double value)
{
    std::string text;
    appendNumber(text, value);
    return text;
}

std::string decimalText(double value, int decimals)
{
    std::array<char, 64> buffer{};
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale + 0.0; // -0.0 + 0.0 is 0.0
    const auto end = std::to_chars(buffer.data(),
                                   buffer.data() + buffer.size(),
                                   rounded,
                                   std::chars_format::fixed,
                                   decimals)
                             .ptr;
    std::string text(buffer.data(), end);
    // Without a point the zeros count: 100 with no decimals stays "100", while 2.50 becomes "2.5"
    // and 3.00 becomes "3".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

std::optional<double> readEngineNumber(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // from_chars takes no plus sign, which C's writers put in exponents only.
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early is a failure too, so "1.5x" gives nothing, as do an empty text and a value
    // beyond a double's range.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace sim
