// Reading a length as a builder writes it: millimetres, or inches in decimals or as a fraction.
#pragma once

#include <string_view>

namespace calc::text {

// The international inch, exactly (the yard and pound agreement of 1959).
inline constexpr double kMillimetresPerInch = 25.4;

// Millimetres from inches and can codes are written with up to six decimals: exact for every
// fraction of an inch down to 1/64 and every decimal inch of four decimals, which millimetres of
// three or four decimals would round (4 1/16 in is 103.1875 mm).
inline constexpr int kLengthDecimals = 6;

enum class LengthUnit { Millimetres, Inches };

struct Length
{
    double millimetres = 0.0;
    LengthUnit unit = LengthUnit::Millimetres;
    // For millimetres, the number as written, without its unit: "95.50" of "95.50mm".
    std::string_view number;
};

// Reads "85", "85mm", "3.35in", "3 3/8in" or "15/16in": a number in the notation of readNumber,
// in millimetres or followed by "mm" or "in", or whole inches, one blank and a fraction of
// digits followed by "in". Nothing else: no other blanks, no fraction of millimetres, no zero
// denominator. False when the text is none of these or its value lies beyond the double range.
bool readLength(std::string_view text, std::string_view separator, Length &length);

} // namespace calc::text
