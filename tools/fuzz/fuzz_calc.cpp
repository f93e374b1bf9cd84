// libFuzzer target for the calculation and the command line over it.
//
// An input is an optional separator ("\u066B", "," or "."; "." when none), the frequency text, a
// newline and the diameter text. It runs the four operations of the window, the same with the
// classic constants of the command line, and the readers of lengths and can codes, and aborts
// where one of their promises does not hold.
//
// An input that starts with "orlenza-cli" and a newline is a command line instead, one argument
// to a line: channels, bands, inches, can codes, sweeps and the table, CSV and JSON. It runs as
// orlenza-cli would, with ',' as the locale's separator, and the exit code and both streams must
// be what the program promises: 0 with output, or 64 or 65 with a message and no output; CSV
// with as many fields in every row as in its header, JSON that parses.
#include "cans.h"
#include "detail.h"
#include "length_text.h"
#include "modes.h"
#include "number_text.h"
#include "run.h"
#include "waveguide.h"

#include "promise.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

constexpr std::array<std::string_view, 3> kSeparators = {"\u066B", ",", "."};
constexpr std::string_view kUnit = " mm";
// The largest double whose display text reads back; the four above it are written as
// 1.79769313486232e308, beyond the range.
constexpr double kLargestReadBack = 1.7976931348623149e308;

using fuzz::require;

template<class T>
const T *success(const calc::Outcome<T> &outcome)
{
    return std::get_if<T>(&outcome);
}

// A display text: '-' or none, integer digits, the separator, one decimal; it reads back, and
// writing what it reads gives it again. Returns its value.
double checkDisplayText(std::string_view text, const calc::RegionalSettings &regional)
{
    const std::string_view separator = regional.decimalSeparator;
    require(text.size() >= separator.size() + 2 && calc::detail::isDigit(text.back())
                    && text.substr(text.size() - 1 - separator.size(), separator.size())
                               == separator,
            "a display text ends in the separator and one decimal");
    const auto back = calc::ParseNumber(text, regional);
    const double *value = success(back);
    require(value != nullptr, "a display text reads back");
    require(calc::FormatOneDecimal(*value, regional) == text, "a display text reads back to itself");
    require(!text.starts_with("-0" + std::string(separator) + "0"), "no negative zero is written");
    return *value;
}

void checkNumber(double value, const calc::RegionalSettings &regional)
{
    require(std::isfinite(value), "a number read is finite");
    const std::string text = calc::FormatOneDecimal(value, regional);
    if (std::fabs(value) > kLargestReadBack) {
        require(std::holds_alternative<calc::CalculationFailure>(calc::ParseNumber(text, regional)),
                "the display form of the top of the range lies beyond it");
        return;
    }
    const double rounded = checkDisplayText(text, regional);
    // Half a decimal, the 15-digit step and the rounding of the difference itself.
    const double tolerance = 0.05 * (1 + 1e-12) + std::fabs(value) * 1e-14;
    require(std::fabs(rounded - value) <= tolerance, "a display text is its value rounded");
}

void checkDimensions(std::string_view frequencyText,
                     std::string_view diameterText,
                     const calc::RegionalSettings &regional,
                     bool numbersRead)
{
    const auto outcome = calc::ComputeDimensions(frequencyText, diameterText, regional);
    const calc::DimensionTexts *texts = success(outcome);
    if (texts == nullptr)
        return;
    require(numbersRead, "dimensions come only from two numbers");
    require(texts->Diameter == std::string(diameterText) + std::string(kUnit),
            "the diameter is the text followed by \" mm\"");
    std::array<double, 3> values{};
    const std::array fields = {&texts->ProbeLength, &texts->MinimumCanLength, &texts->ProbeDistance};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view field = *fields[i];
        require(field.ends_with(kUnit), "every dimension ends in \" mm\"");
        values[i] = checkDisplayText(field.substr(0, field.size() - kUnit.size()), regional);
    }
    const double minimumCanLength = values[1];
    const double probeDistance = values[2];
    require(minimumCanLength >= 0 && probeDistance >= 0, "guide lengths are not negative");
    // Both come from the same rounded guide wavelength: three quarters and one quarter of it.
    require(std::fabs(minimumCanLength - 3 * probeDistance)
                    <= 0.2 * (1 + 1e-12) + minimumCanLength * 1e-14,
            "the can is three times the probe distance long");
}

// The command line's classic constants give the window's texts, success and failure alike.
void checkClassicConstants(std::string_view frequencyText,
                           std::string_view diameterText,
                           const calc::RegionalSettings &regional)
{
    const auto window = calc::ComputeDimensions(frequencyText, diameterText, regional);
    const auto classic = calc::dimensionsWithConstants(frequencyText,
                                                       diameterText,
                                                       regional,
                                                       calc::kConstantSets.front());
    const calc::DimensionTexts *a = success(window);
    const calc::DimensionTexts *b = success(classic);
    require((a == nullptr) == (b == nullptr), "the classic set fails where the window fails");
    if (a != nullptr)
        require(a->Diameter == b->Diameter && a->ProbeLength == b->ProbeLength
                        && a->MinimumCanLength == b->MinimumCanLength
                        && a->ProbeDistance == b->ProbeDistance,
                "the classic set gives the window's texts");
}

// A length in millimetres is its number; a can code's diameter lies within 0 to 9 15/16 in.
void checkLengthAndCan(std::string_view text, std::string_view separator)
{
    calc::text::Length length;
    if (calc::text::readLength(text, separator, length)) {
        require(std::isfinite(length.millimetres), "a length read is finite");
        if (length.unit == calc::text::LengthUnit::Millimetres) {
            double value = 0.0;
            require(calc::text::readNumber(length.number, separator, value)
                            && value == length.millimetres,
                    "a length in millimetres is the value of its number");
        }
    }
    if (const auto diameter = calc::canCodeDiameter(text))
        require(*diameter >= 0.0 && *diameter <= (9 + 15.0 / 16) * 25.4,
                "a can code gives whole inches and at most 15 sixteenths");
}

// A memory stream, read once it is closed.
class Capture
{
public:
    Capture() { m_stream = open_memstream(&m_data, &m_size); }
    ~Capture() { std::free(m_data); }
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    std::FILE *stream() const { return m_stream; }
    std::string_view close()
    {
        std::fclose(m_stream);
        return {m_data, m_size};
    }

private:
    std::FILE *m_stream = nullptr;
    char *m_data = nullptr;
    std::size_t m_size = 0;
};

// Commas outside quotes on each line, which must all be the header's.
void checkCsv(std::string_view text)
{
    std::size_t expected = 0;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        require(end != std::string_view::npos, "CSV ends in a newline");
        std::size_t commas = 0;
        bool quoted = false;
        for (const char c : text.substr(0, end)) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                ++commas;
        }
        require(first || commas == expected, "every CSV row has the header's fields");
        expected = commas;
        first = false;
        text.remove_prefix(end + 1);
    }
}

// Sweeps longer than this only cost time.
constexpr std::size_t kMaxPoints = 200;

// What orlenza-cli hands over is left out before it is asked for.
int answeredElsewhere(const cli::Request &, std::FILE *, std::FILE *)
{
    std::abort();
}

void checkCommandLine(std::string_view input)
{
    std::vector<std::string> words;
    for (std::size_t begin = 0;;) {
        const std::size_t end = input.find('\n', begin);
        words.emplace_back(input.substr(begin, end - begin));
        if (end == std::string_view::npos)
            break;
        begin = end + 1;
    }
    std::vector<const char *> argv;
    for (const std::string &word : words)
        argv.push_back(word.c_str());
    argv.push_back(nullptr);

    Capture out;
    Capture err;
    int code = 0;
    cli::Format format = cli::Format::Table;
    try {
        const auto options = cli::parseOptions(static_cast<int>(words.size()),
                                               argv.data(),
                                               out.stream());
        if (options) {
            const cli::Request request = cli::makeRequest(*options, ",");
            // A simulation runs the field solver for seconds, and a pattern's file may be any
            // file: not a fuzzer's work.
            const bool elsewhere = cli::kSimulations.has(request.task)
                                   || request.task == cli::Task::Pattern;
            if (request.sweep.count > kMaxPoints || elsewhere) {
                out.close();
                err.close();
                return;
            }
            format = request.format;
            code = cli::execute(request, out.stream(), err.stream(), answeredElsewhere);
        }
    } catch (const cli::Failure &failure) {
        code = cli::reportFailure(failure, err.stream());
    }
    const std::string_view output = out.close();
    const std::string_view messages = err.close();
    require(code == 0 || code == cli::kUsageError || code == cli::kDataError,
            "the exit code is 0, 64 or 65");
    if (code != 0) {
        require(output.empty() && !messages.empty(), "a failure writes a message and no data");
        return;
    }
    require(!output.empty(), "success writes data");
    if (format == cli::Format::Csv)
        checkCsv(output);
    if (format == cli::Format::Json)
        require(nlohmann::json::accept(output), "JSON parses");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char *>(data), size);
    if (input.starts_with("orlenza-cli\n")) {
        checkCommandLine(input);
        return 0;
    }
    calc::RegionalSettings regional;
    for (const std::string_view separator : kSeparators) {
        if (input.starts_with(separator)) {
            regional.decimalSeparator = separator;
            input.remove_prefix(separator.size());
            break;
        }
    }
    const std::size_t newline = input.find('\n');
    const std::string_view frequencyText = input.substr(0, newline);
    const std::string_view diameterText = newline == std::string_view::npos
                                                  ? std::string_view{}
                                                  : input.substr(newline + 1);

    const auto frequency = calc::ParseNumber(frequencyText, regional);
    const auto diameter = calc::ParseNumber(diameterText, regional);
    if (const double *value = success(frequency))
        checkNumber(*value, regional);
    if (const double *value = success(diameter))
        checkNumber(*value, regional);

    const auto clamped = calc::ClampDiameterText(diameterText, regional);
    const std::string *clampedText = success(clamped);
    require((clampedText == nullptr) == (success(diameter) == nullptr),
            "the clamp fails exactly where reading fails");
    if (clampedText != nullptr) {
        const double value = *success(diameter);
        const std::string_view expected = value > 110 ? "110" : value < 90 ? "90" : diameterText;
        require(*clampedText == expected, "the clamp returns its argument, \"110\" or \"90\"");
    }

    const bool numbersRead = success(frequency) != nullptr && success(diameter) != nullptr;
    if (clampedText != nullptr)
        checkDimensions(frequencyText, *clampedText, regional, numbersRead);
    checkDimensions(frequencyText, diameterText, regional, numbersRead);
    checkClassicConstants(frequencyText, diameterText, regional);
    checkLengthAndCan(diameterText, regional.decimalSeparator);
    return 0;
}
