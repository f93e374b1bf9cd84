// How orlenza-cli ends when it cannot do what it was asked: an exit code (exit_codes.h) and a
// message for standard error.
#pragma once

#include "exit_codes.h"

#include "text_file.h"

#include <string>
#include <string_view>

namespace cli {

struct Failure
{
    int exitCode;
    std::string message; // says what was wrong and what is accepted
    int error = 0;       // the system's errno, for a write that failed
};

[[noreturn]] inline void usageError(std::string message)
{
    throw Failure{kUsageError, std::move(message)};
}

[[noreturn]] inline void dataError(std::string message)
{
    throw Failure{kDataError, std::move(message)};
}

// A file that cannot be read (66) or goes wrong at a line (65), the file named by its path.
Failure fileFailure(const rf::TextError &error, std::string_view path);

} // namespace cli
