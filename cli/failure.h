// How orlenza-cli ends when it cannot do what it was asked: an exit code of sysexits.h and a
// message for standard error.
#pragma once

#include <string>

namespace cli {

inline constexpr int kUsageError = 64;    // EX_USAGE: the command line is not one of the forms
inline constexpr int kDataError = 65;     // EX_DATAERR: a value that is not a number, no wave
inline constexpr int kSoftwareError = 70; // EX_SOFTWARE: what should never happen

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

} // namespace cli
