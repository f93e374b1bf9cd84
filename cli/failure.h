// How orlenza-cli ends when it cannot do what it was asked: an exit code of sysexits.h and a
// message for standard error.
#pragma once

#include <string>
#include <string_view>

namespace cli {

inline constexpr int kUsageError = 64;    // EX_USAGE: the command line is not one of the forms
inline constexpr int kDataError = 65;     // EX_DATAERR: a value that is not a number, no wave
inline constexpr int kNoInput = 66;       // EX_NOINPUT: a file to read cannot be read
inline constexpr int kSoftwareError = 70; // EX_SOFTWARE: what should never happen
inline constexpr int kIoError = 74;       // EX_IOERR: standard output cannot be written

struct Failure
{
    int exitCode;
    std::string message; // says what was wrong and what is accepted
};

[[noreturn]] inline void usageError(std::string message)
{
    throw Failure{kUsageError, std::move(message)};
}

[[noreturn]] inline void dataError(std::string message)
{
    throw Failure{kDataError, std::move(message)};
}

// The text in quotes for a message, cut short where it is long: a message quotes what was typed
// so that it can be found, not to echo an argument of any size.
std::string quote(std::string_view text);

} // namespace cli
