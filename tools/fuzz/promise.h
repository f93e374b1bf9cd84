// What a fuzz target checks besides memory: a promise of the code under test, which, broken,
// ends the run so that libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void require(bool condition, const char *promise)
{
    if (condition)
        return;
    std::fputs("broken: ", stderr);
    std::fputs(promise, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

} // namespace fuzz
