// Helpers shared by the calculation tests.
#pragma once

#include "waveguide.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

namespace calc_test {

struct Separator
{
    std::string_view name; // for test names
    std::string_view text;
};

// The separators every table runs under: the two common ones and a multi-byte one.
inline constexpr std::array kSeparators = {
        Separator{"dot", "."},
        Separator{"comma", ","},
        Separator{"arabic", "\u066B"},
};

inline std::ostream &operator<<(std::ostream &out, const Separator &separator)
{
    return out << '"' << separator.text << '"';
}

// Names the cases of a table combined with kSeparators: "row3_comma".
inline constexpr auto rowAndSeparatorName = [](const auto &info) {
    return "row" + std::to_string(info.index / kSeparators.size()) + "_"
           + std::string(std::get<1>(info.param).name);
};

inline calc::RegionalSettings regionalWith(std::string_view separator)
{
    return calc::RegionalSettings{std::string(separator)};
}

// The tables are written with "."; this puts the regional separator in its place.
inline std::string withSeparator(std::string_view text, std::string_view separator)
{
    std::string result;
    for (const char c : text) {
        if (c == '.')
            result += separator;
        else
            result += c;
    }
    return result;
}

inline std::string zeros(std::size_t count)
{
    return std::string(count, '0');
}

// A test over the rows of a table, each under every separator of kSeparators. The table's texts
// are written with "."; text() puts the separator under test in its place.
template<class Row>
class EachSeparatorTest : public testing::TestWithParam<std::tuple<Row, Separator>>
{
protected:
    const Row &row() const { return std::get<0>(this->GetParam()); }
    std::string_view separator() const { return std::get<1>(this->GetParam()).text; }
    calc::RegionalSettings regional() const { return regionalWith(separator()); }
    std::string text(std::string_view dotted) const { return withSeparator(dotted, separator()); }
};

// The parameters of such a test: every row of the table under every separator.
template<class Table>
auto eachRowUnderEachSeparator(const Table &table)
{
    return testing::Combine(testing::ValuesIn(table), testing::ValuesIn(kSeparators));
}

// The shortest plain text of a value, with '.': what a user could type for it.
inline std::string plainText(double value)
{
    std::array<char, 400> buffer{};
    const auto end = std::to_chars(buffer.data(),
                                   buffer.data() + buffer.size(),
                                   value,
                                   std::chars_format::fixed)
                             .ptr;
    return std::string(buffer.data(), end);
}

template<class T>
bool isFailure(const calc::Outcome<T> &outcome)
{
    return std::holds_alternative<calc::CalculationFailure>(outcome);
}

} // namespace calc_test
