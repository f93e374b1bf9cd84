// S11 in the files that RF tools share: a curve written as a Touchstone 1.1 one-port file, and a
// measurement read from a Touchstone 1.x one- or two-port file or from the CSV that analysers'
// own software exports.
#pragma once

#include "s11.h"
#include "text_file.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rf {

// Appends a Touchstone 1.1 one-port file of the points: a '!' line for each comment, one that
// names the columns, the option line "# MHz S RI R 50", and a line for each frequency: MHz, then
// S11's real and imaginary parts, each the shortest text that reads back to its double, with '.'
// whatever the locale. Throws std::invalid_argument where the frequencies do not ascend or a
// value is not finite: no Touchstone file can hold those.
void appendTouchstone(std::string &text,
                      const std::vector<S11Point> &s11,
                      const std::vector<std::string> &comments);

// S11 as measured, against 50 ohm.
struct Measurement
{
    // One or more points, ascending in frequency (MHz); the impedance is S11's at 50 ohm.
    std::vector<S11Point> s11;
    // What was read, for the user: "Touchstone, one-port, GHz, DB, R 75 renormalised to 50 ohm",
    // "analyser CSV, frequency in Hz, S11 as dB and angle".
    std::string form;
    // What the reader left aside, in words: a two-port file's other parameters, say.
    std::vector<std::string> notices;
    // What looks wrong in what was read, in words: the first line where |S11| is above 1.
    std::vector<std::string> warnings;
};

using MeasurementRead = std::variant<Measurement, TextError>;

// Reads the text, as the file named (for its .s1p or .s2p, which give the ports): a Touchstone
// 1.x file (Hz to GHz; RI, MA or DB; any reference impedance; '!' comments anywhere; a
// frequency's numbers may continue on the next lines) of one port, or of two, whose S11 is taken
// with a notice; or a CSV with a header, of the frequency and S11's two parts. Where the text is
// neither, bad data that says where and what was expected: line 7, column 6, "'O.5' is not a
// number", expected "the real part of S11".
MeasurementRead parseMeasurement(std::string_view text, std::string_view name);

// The file name that is standard input, as Unix tools have it.
inline constexpr std::string_view kStandardInput = "-";

// Reads the file, or standard input for "-", as parseMeasurement does; Unreadable, "cannot read
// PATH: why", where it cannot.
MeasurementRead readMeasurement(const std::string &path);

} // namespace rf
