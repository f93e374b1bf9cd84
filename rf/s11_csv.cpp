/*
 * Turns one S11 point into a line of CSV text, computing dB and VSWR from the complex value; the
 * header row is left to the caller.
 */
#include "s11_csv.h"

#include "number_text.h"

#include <cmath>

namespace rf {

double hertzRounded(double megahertz)
{
    constexpr double kHertz = 1e6;
    return std::round(megahertz * kHertz) / kHertz;
}

void appendS11CsvRow(std::string &text, std::string_view label, const S11Point &point)
{
    if (!label.empty())
        text.append(label).push_back(',');
    const double values[] = {hertzRounded(point.frequency),
                             s11Db(point.s11),
                             point.s11.real(),
                             point.s11.imag(),
                             vswr(point.s11),
                             point.impedance.real(),
                             point.impedance.imag()};
    for (const double value : values) {
        // S11 = 0 gives minus infinity in dB; the comma still follows, so later columns keep their
        // place.
        if (std::isfinite(value))
            calc::text::appendShortest(text, value, ".");
        text.push_back(',');
    }
    // The comma after the last value becomes the line end.
    text.back() = '\n';
}

} // namespace rf
