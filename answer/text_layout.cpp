/*
 * Builds the parts of plain-text answers: cells padded to columns, table lines, numbers with their
 * units, and joined lists. The functions share no state; they append to the caller's string or
 * return a new one.
 */
#include "text_layout.h"

#include "number_text.h"
#include "quoted_text.h"
#include "s11.h"

#include <cmath>

namespace answer {

std::size_t width(std::string_view text)
{
    return calc::text::characters(text);
}

// A cell that fills the column still gets one space, so the next cell can't touch it: with 20
// columns, a label of 14 gets 6 spaces and one of 25 gets 1. Comparing before subtracting keeps
// the unsigned difference from wrapping.
void padRight(std::string &text, std::string_view cell, std::size_t columns)
{
    text.append(cell);
    text.append(columns > width(cell) ? columns - width(cell) : 1, ' ');
}

void padLeft(std::string &text, std::string_view cell, std::size_t columns)
{
    text.append(columns > width(cell) ? columns - width(cell) : 0, ' ');
    text.append(cell);
}

void appendTableLine(std::string &text, std::string_view label, std::string_view value)
{
    constexpr std::size_t kLabelWidth = 20;
    padRight(text, label, kLabelWidth);
    text.append(value).push_back('\n');
}

std::string twoColumns(std::string_view first, std::string_view second, std::size_t columns)
{
    std::string text;
    padRight(text, first, columns);
    return text.append(second);
}

std::string decimals(double value, int count, std::string_view separator)
{
    if (!std::isfinite(value))
        return "-";
    std::string text;
    calc::text::appendRounded(text, value, count, separator);
    return text;
}

std::string s11Decibels(double value, int count, std::string_view separator)
{
    // NaN fails this comparison and reaches decimals(), which gives "-".
    if (value < rf::kFloorDb)
        return "below " + decimals(rf::kFloorDb, 0, separator);
    return decimals(value, count, separator);
}

std::string megahertz(double value, std::string_view separator)
{
    std::string text;
    calc::text::appendShortest(text, value, separator);
    return text + " MHz";
}

std::string listed(std::span<const std::string> items, std::string_view last)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With " and " as the last separator, three items give "a, b and c"; a single item gets no
        // separator.
        if (i > 0)
            text += i + 1 == items.size() ? last : ", ";
        text += items[i];
    }
    return text;
}

std::string problemsJoined(const std::vector<std::string> &problems)
{
    std::string text;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        if (i > 0)
            text += "; ";
        text += problems[i];
    }
    return text;
}

double micrometreRounded(double millimetres)
{
    constexpr double kMicrometres = 1e3;
    // 85.1234 mm becomes 85123.4, rounds to 85123 and returns as 85.123.
    return std::round(millimetres * kMicrometres) / kMicrometres;
}

} // namespace answer
