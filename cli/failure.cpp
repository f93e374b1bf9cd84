/*
 * Turns a file's reading error into a Failure, its exit code chosen by the error's kind.
 */
#include "failure.h"

namespace cli {

Failure fileFailure(const rf::TextError &error, std::string_view path)
{
    return {error.kind == rf::TextError::Kind::Unreadable ? kNoInput : kDataError,
            rf::describe(error, path)};
}

} // namespace cli
