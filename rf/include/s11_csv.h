// An S11 curve as CSV, for scripts and spreadsheets: one row a frequency, S11 in dB, as its real
// and imaginary parts and as VSWR, and the impedance, with '.' as the decimal separator whatever
// the locale. And the frequencies of every file written of a curve, to the hertz.
#pragma once

#include "s11.h"

#include <string>
#include <string_view>

namespace rf {

// A frequency in MHz to the hertz: the points of a range are sums of steps, and
// "2080.7999999999997" tells no more than "2080.8".
double hertzRounded(double megahertz);

// The header row of the columns.
inline constexpr std::string_view kS11CsvHeader = "frequency_mhz,s11_db,s11_real,s11_imag,vswr,"
                                                  "impedance_real_ohm,impedance_imag_ohm\n";

// Appends the point's row, after a first column of the label where the label is not empty (the
// curve it belongs to: "simulated", "measured"); a value that is not finite is left empty.
void appendS11CsvRow(std::string &text, std::string_view label, const S11Point &point);

} // namespace rf
