// Small helpers of calc's own sources.
#pragma once

#include <algorithm>
#include <string_view>

namespace calc::detail {

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The row of a table whose name is the text; none where no row has it.
template<class Table>
const typename Table::value_type *findByName(const Table &table, std::string_view name)
{
    const auto found = std::find_if(table.begin(), table.end(), [name](const auto &row) {
        return row.name == name;
    });
    return found == table.end() ? nullptr : &*found;
}

} // namespace calc::detail
