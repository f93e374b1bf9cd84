/*
 * Words the refusals for input that can't be used. The functions ending in Problem return nothing
 * for an acceptable value and the message otherwise; notANumber() and notALength() judge nothing
 * and only build the text, naming the separators that the given reader accepts.
 */
#include "checks.h"

#include "quoted_text.h"

namespace calc::checks {
namespace {

// "'.'" or "'.' or ','".
std::string separatorsAccepted(const text::NumberReader &reader)
{
    std::string text = "'.'";
    // Without this test a reader whose regional separator is '.' would have it named twice.
    if (reader.regionalSeparator() != ".")
        text += " or " + text::quoted(reader.regionalSeparator());
    return text;
}

} // namespace

std::optional<std::string> frequencyProblem(double frequency)
{
    // Written as a negation so that NaN is refused too; it would pass the upper limit below, which
    // accepts kMaxFrequency itself.
    if (!(frequency > 0.0))
        return "the frequency must be above 0 MHz";
    if (frequency > kMaxFrequency)
        return "the frequency must be at most 1000000 MHz (1 THz); above it a can's dimensions are "
               "fractions of a millimetre, and soon 0.0 mm";
    return std::nullopt;
}

std::string notANumber(std::string_view text, const text::NumberReader &reader)
{
    return text::quoted(text) + " is not a number; write digits with " + separatorsAccepted(reader)
           + " as the decimal separator, such as 2450 or 2412.5";
}

std::string notALength(std::string_view text, const text::NumberReader &reader)
{
    return text::quoted(text)
           + " is not a length; write millimetres (85, 85mm, 95.5) or inches (3.35in, 3 3/8in, "
             "15/16in), with "
           + separatorsAccepted(reader) + " as the decimal separator";
}

std::optional<std::string> diameterProblem(double diameter)
{
    if (!(diameter > 0.0))
        return "the inside diameter must be above 0 mm";
    return std::nullopt;
}

std::optional<std::string> lengthProblem(double length)
{
    if (!(length > 0.0))
        return "the length must be above 0 mm";
    return std::nullopt;
}

std::optional<std::string> wallProblem(double wall)
{
    // Zero is accepted here, unlike for a diameter or a length.
    if (!(wall >= 0.0))
        return "the wall must be 0 mm or more";
    return std::nullopt;
}

std::optional<std::string> canWallProblem(double wall, double outside)
{
    // The inside diameter left must be above zero: for 60 mm outside, a wall of 29.5 leaves 1 mm
    // and passes, while 30 leaves 0 and is refused.
    if (!(wall >= 0.0) || !(outside - 2.0 * wall > 0.0))
        return "the wall must be 0 mm or more, and less than half the can's outside diameter";
    return std::nullopt;
}

} // namespace calc::checks
