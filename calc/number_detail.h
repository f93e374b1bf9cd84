// What calc's own number texts share, beside the forms it offers.
#pragma once

#include <string>
#include <string_view>

namespace calc::text {

// The value that readNumber gives for the text writeOneDecimal writes: the value as the window
// displays it, mostly without writing it; false where that text lies beyond the double range.
bool displayedValue(double value, std::string_view separator, double &displayed);

// "inf", "-inf" or "nan".
std::string nonFiniteText(double value);

// Appends the value with the given number of decimals (0 to 17), rounded to the nearest as
// to_chars rounds the exact binary value, with the separator and no digit grouping: "1.393",
// "-6.3". A text of zeros alone carries no minus. The value is finite.
void appendFixed(std::string &text, double value, int decimals, std::string_view separator);

} // namespace calc::text
