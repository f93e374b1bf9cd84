// JSON as Orlenza writes it, on the command line and from the feed window: the library's object
// in the order of its keys, and its text.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace answer {

using Json = nlohmann::ordered_json;

// An object shown whole, as a calculation's or a simulation's answer, is indented by this.
inline constexpr int kIndent = 2;

// The text, indented by `indent` (-1: on one line), with what is no UTF-8 replaced: a path or a
// file's words may hold any bytes.
inline std::string jsonText(const Json &json, int indent)
{
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace answer
