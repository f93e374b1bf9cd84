// libFuzzer target for the feed pattern's reader.
//
// An input is the file's text, read at 2450 MHz. The reader must either take it or say where it
// goes wrong; what it takes must be a pattern the dish's analysis can take, whose field scaled to
// its power is finite, and written back out it must read again.
#include "feed_pattern.h"
#include "pattern_file.h"
#include "text_file.h"

#include "promise.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace {

constexpr double kFrequency = 2450.0; // MHz

using fuzz::require;

void checkPattern(const dish::PatternFile &file)
{
    const dish::FeedPattern &pattern = file.pattern;
    require(dish::patternProblems(pattern).empty(), "a pattern read has no problems");
    require(file.lastLine >= 2, "the last angle lies below the header");
    require(dish::patternProblems(dish::inDirectivity(pattern)).empty(),
            "a pattern read scales to its power");
    require(std::isfinite(dish::tenDbAngle(pattern, true))
                    && std::isfinite(dish::tenDbAngle(pattern, false)),
            "the -10 dB angles are finite");
    const dish::PatternRead again = dish::parsePatternText(dish::patternText(pattern), kFrequency);
    const auto *back = std::get_if<dish::PatternFile>(&again);
    require(back != nullptr, "a pattern written reads again");
    require(back->pattern.theta == pattern.theta, "its angles read back to their digits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const dish::PatternRead read = dish::parsePatternText(text, kFrequency);
    if (const auto *error = std::get_if<rf::TextError>(&read)) {
        require(error->kind == rf::TextError::Kind::BadData, "text is bad data, never unreadable");
        require(!error->message.empty(), "a bad file says what is wrong");
        require(error->line <= rf::splitLines(rf::withoutByteOrderMark(text)).size() + 1,
                "the line of an error lies within the file, or just past its end");
        return 0;
    }
    checkPattern(std::get<dish::PatternFile>(read));
    return 0;
}
