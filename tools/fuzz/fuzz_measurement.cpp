// libFuzzer target for the measurement's readers: Touchstone 1.x of one or two ports and the
// analysers' CSV.
//
// An input is a file's name on its first line (its .s1p or .s2p gives the ports; any other is
// read as the first line tells), then the file's text. The reader must either take it or say
// where it goes wrong; what it takes must be a curve the figures can be worked from, and written
// as Touchstone it must read back to the same points.
#include "s11.h"
#include "text_file.h"
#include "touchstone.h"

#include "promise.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using fuzz::require;

bool finite(std::complex<double> value)
{
    return std::isfinite(value.real()) && std::isfinite(value.imag());
}

void checkError(const rf::TextError &error, std::string_view text)
{
    require(error.kind == rf::TextError::Kind::BadData, "text is bad data, never unreadable");
    require(!error.message.empty(), "a bad file says what is wrong");
    require(error.line <= rf::splitLines(rf::withoutByteOrderMark(text)).size() + 1,
            "the line of an error lies within the file, or just past its end");
}

// Within the curve, or on its ends.
bool within(double frequency, const std::vector<rf::S11Point> &s11)
{
    return frequency >= s11.front().frequency && frequency <= s11.back().frequency;
}

void checkFigures(const std::vector<rf::S11Point> &s11)
{
    const rf::Match best = rf::bestMatch(s11);
    require(within(best.frequency, s11), "the best match lies within the curve");
    require(!std::isnan(best.s11Db), "the best match has a depth, if none finite");
    for (const auto &band : {rf::bandwidth10Db(s11), rf::bandwidth10DbAt(s11, best.frequency)}) {
        if (!band)
            continue;
        require(std::isfinite(band->lower) && std::isfinite(band->upper),
                "a band's edges are finite");
        require(within(band->lower, s11) && within(band->upper, s11) && band->lower <= band->upper,
                "a band lies within the curve, its edges in order");
    }
    const double middle = 0.5 * (s11.front().frequency + s11.back().frequency);
    require(finite(rf::s11At(s11, middle).s11), "S11 between the points is finite");
}

void checkMeasurement(const rf::Measurement &measurement)
{
    const std::vector<rf::S11Point> &s11 = measurement.s11;
    require(!s11.empty(), "a measurement has a point");
    require(!measurement.form.empty(), "a measurement says what was read");
    for (std::size_t i = 0; i < s11.size(); ++i) {
        require(std::isfinite(s11[i].frequency) && s11[i].frequency >= 0.0,
                "a frequency is finite and not negative");
        require(i == 0 || s11[i].frequency > s11[i - 1].frequency, "the frequencies ascend");
        require(finite(s11[i].s11), "S11 is finite");
    }
    checkFigures(s11);

    // Written as Touchstone, the same points read back exactly.
    std::string written;
    rf::appendTouchstone(written, s11, {"fuzzed"});
    const rf::MeasurementRead back = rf::parseMeasurement(written, "back.s1p");
    const auto *read = std::get_if<rf::Measurement>(&back);
    require(read != nullptr, "a measurement written as Touchstone reads back");
    require(read->s11.size() == s11.size(), "as many points read back as were written");
    for (std::size_t i = 0; i < s11.size(); ++i)
        require(read->s11[i].frequency == s11[i].frequency && read->s11[i].s11 == s11[i].s11,
                "each point reads back to its digits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view name = input.substr(0, newline);
    const std::string_view text = newline == std::string_view::npos ? std::string_view()
                                                                    : input.substr(newline + 1);
    const rf::MeasurementRead read = rf::parseMeasurement(text, name);
    if (const auto *error = std::get_if<rf::TextError>(&read))
        checkError(*error, text);
    else
        checkMeasurement(std::get<rf::Measurement>(read));
    return 0;
}
