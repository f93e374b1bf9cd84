// S11 in the files that RF tools share: a simulation written as a Touchstone 1.1 one-port file,
// and a measurement read from a Touchstone 1.x one- or two-port file or from the CSV that
// analysers' own software exports.
#pragma once

#include "sim.h"

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What the comment lines of a written file name.
struct TouchstoneSource
{
    std::string_view version; // the tool's
    double frequency = 0.0;   // MHz: the feed's
    sim::Geometry geometry;
    sim::Quality quality = sim::Quality::Normal;
};

// Appends a Touchstone 1.1 one-port file of the points: '!' comment lines naming the source, the
// option line "# MHz S RI R 50", and a line for each frequency: MHz, then S11's real and
// imaginary parts, each the shortest text that reads back to its double, with '.' whatever the
// locale. Throws std::invalid_argument where the frequencies do not ascend or a value is not
// finite: no Touchstone file can hold those.
void appendTouchstone(std::string &text,
                      const std::vector<sim::S11Point> &s11,
                      const TouchstoneSource &source);

// S11 as measured, against 50 ohm.
struct Measurement
{
    // One or more points, ascending in frequency (MHz); the impedance is S11's at 50 ohm.
    std::vector<sim::S11Point> s11;
    // What was read, for the user: "Touchstone, one-port, GHz, DB, R 75 renormalised to 50 ohm",
    // "analyser CSV, frequency in Hz, S11 as dB and angle".
    std::string form;
    // What the reader left aside, in words: a two-port file's other parameters, say.
    std::vector<std::string> notices;
};

// Reads the text, as the file named (for messages, and its .s1p or .s2p for the ports): a
// Touchstone 1.x file (Hz to GHz; RI, MA or DB; any reference impedance; '!' comments anywhere;
// a frequency's numbers may continue on the next lines) of one port, or of two, whose S11 is
// taken with a notice; or a CSV with a header, of the frequency and S11's two parts. LF or CRLF
// line ends. Throws a Failure with kDataError where the text is neither, saying where:
// "dip.s1p:7: 'O.5' is not a number; expected the real part of S11".
Measurement parseMeasurement(std::string_view text, std::string_view name);

// Reads the file as parseMeasurement does; a Failure with kNoInput where it cannot be read.
Measurement readMeasurement(const std::string &path);

} // namespace cli
