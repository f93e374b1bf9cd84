// A user's or a file's text quoted in a message, and its width in characters: every message
// that shows what was typed or found, on the command line and in the windows, quotes it so.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace calc::text {

// The characters of a UTF-8 text, for a column: each sequence counts once.
std::size_t characters(std::string_view text);

// The text in quotes for a message: every control character (C0, DEL and C1) and every byte
// that is no UTF-8 shown as '?', so that a file's bytes never reach a terminal as commands; cut
// short where it is long.
std::string quoted(std::string_view text);

} // namespace calc::text
