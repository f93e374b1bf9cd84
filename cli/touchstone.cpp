/*
 * Writes a simulated S11 sweep as Touchstone text, and reads a measured one from a Touchstone 1.x
 * file or an analyser's CSV. Reading starts by loading the whole file, then splits it into lines
 * and lets the first line with content choose the reader. Both readers turn pairs of numbers into
 * a complex S11 and hand it to one collector, which converts frequencies to MHz and insists that
 * they ascend. Words and fields are views into the loaded text, which must therefore live until
 * parsing ends. Unusable input stops the reading with a message naming the file and, where there
 * is one, the line.
 */
#include "touchstone.h"

#include "failure.h"

#include "number_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace cli {
namespace {

constexpr double kReference = 50.0; // ohm: the simulation's port, and the analysers'
// No '\n', as the text is split into lines before anything is trimmed.
constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::size_t npos = std::string_view::npos;

void appendNumber(std::string &text, double value)
{
    // Always '.', whatever the locale: the file is for other programs, and readNumber() takes
    // nothing else.
    calc::text::appendShortest(text, value, ".");
}

std::string_view trimmed(std::string_view text)
{
    // A text of blanks alone has no first character to keep and gives an empty view, which callers
    // take as an empty line.
    const std::size_t begin = text.find_first_not_of(kBlanks);
    if (begin == npos)
        return {};
    return text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
}

char lower(char c)
{
    // std::tolower is undefined for negative values, and a char from 0x80 up may be negative;
    // hence the cast.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool sameLetters(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal is given no end for the second text and
    // would read beyond a shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> result;
    std::size_t pos = text.find_first_not_of(kBlanks);
    while (pos != npos) {
        const std::size_t end = text.find_first_of(kBlanks, pos);
        result.push_back(text.substr(pos, end == npos ? end : end - pos));
        // After the last word end is npos; searching from there finds nothing and ends the loop.
        pos = text.find_first_not_of(kBlanks, end);
    }
    return result;
}

// A text from the file in quotes, its control characters shown as '?': a binary file's bytes
// would otherwise reach the terminal.
std::string shown(std::string_view text)
{
    // Bytes from 0x80 up are left as they are, so that names in UTF-8 stay readable.
    std::string printable(text);
    std::replace_if(
            printable.begin(),
            printable.end(),
            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; },
            '?');
    return quote(printable);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number a text writes, in plain or exponent notation with '.', times 10^shift: the shift
// goes into the decimal exponent, so that the value is rounded once and "2.4" GHz is 2400 MHz
// exactly. False where the text is no such number or lies beyond the double range. This comes
// before from_chars, which would also take "inf", "nan" and hexadecimal.
bool readNumber(std::string_view text, int shift, double &value)
{
    // from_chars takes a '-' but no '+'.
    if (text.starts_with('+') && !text.substr(1).starts_with('-'))
        text.remove_prefix(1);
    // A '-' stays part of the mantissa. "+-5" has kept its '+' above, so the scan finds no digit
    // and the text is refused.
    std::size_t pos = text.starts_with('-') ? 1 : 0;
    // Digits on both sides of the point count together: "5." and ".5" are numbers, while "." and
    // "-" are not.
    std::size_t digits = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos)
        ++digits;
    if (pos < text.size() && text[pos] == '.')
        for (++pos; pos < text.size() && isDigit(text[pos]); ++pos)
            ++digits;
    // This is where "inf", "nan" and an empty text are refused.
    if (digits == 0)
        return false;
    const std::string_view mantissa = text.substr(0, pos);
    int exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::string_view power = text.substr(pos + 1);
        if (power.starts_with('+') && !power.substr(1).starts_with('-'))
            power.remove_prefix(1);
        const auto [end, error] = std::from_chars(power.data(),
                                                  power.data() + power.size(),
                                                  exponent);
        // Refuses "1e" with nothing after it, "1e5x" with something left over, and an exponent too
        // large for an int.
        if (error != std::errc() || end != power.data() + power.size())
            return false;
    } else if (pos != text.size()) {
        // Anything after the mantissa other than an exponent: "0x10" stops at the 'x', and "2,4"
        // at the comma.
        return false;
    }
    // Beyond this the value is 0 or infinite whatever its digits: from_chars says which.
    constexpr int kFar = 100000;
    // The clamp comes before the sum, as an exponent near the limit of int would overflow when the
    // shift is added.
    exponent = std::clamp(exponent, -kFar, kFar) + shift;
    std::string plain(mantissa);
    // The number is written again with the new exponent: "2.4" with shift 3 becomes "2.4e3", and
    // "2412000000" with shift -6 becomes "2412000000e-6", which is 2412.
    plain.push_back('e');
    // Large enough for the longest exponent possible here, "-100006" with its 7 characters.
    std::array<char, 16> power{};
    const auto written = std::to_chars(power.data(), power.data() + power.size(), exponent);
    plain.append(power.data(), written.ptr);
    // The only conversion to binary. It must use up the whole text, and a result out of range, as
    // for "1e400", counts as no number.
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    return error == std::errc() && end == plain.data() + plain.size() && std::isfinite(value);
}

// Where a text's number goes, for messages.
struct Place
{
    std::string_view name; // the file's
    std::size_t line = 0;  // from 1
};

[[noreturn]] void badLine(const Place &place, const std::string &what)
{
    // Builds "name:line: message". It does not return, so the callers need no path for going on
    // after a bad line.
    dataError(std::string(place.name) + ":" + std::to_string(place.line) + ": " + what);
}

// The text expected completes the message's sentence, so callers pass a phrase such as "the
// frequency in GHz".
double numberAt(const Place &place, std::string_view text, int shift, const std::string &expected)
{
    double value = 0.0;
    if (!readNumber(text, shift, value)) {
        std::string what = shown(text) + " is not a number; expected " + expected;
        // A comma suggests a file written with a decimal comma, so the message then says which
        // separator is needed.
        if (text.find(',') != npos)
            what += ", with '.' as the decimal separator";
        badLine(place, what);
    }
    return value;
}

// How S11's two numbers give it.
enum class Parts { RealImaginary, MagnitudeAngle, DecibelsAngle };

struct PartsRow
{
    Parts parts;
    std::string_view touchstone; // the option line's name
    // In the order in which the file gives the two numbers, which is also the order of
    // complexOf()'s arguments.
    std::array<std::string_view, 2> names;
    std::string_view together; // for the CSV's form
};
constexpr std::array<PartsRow, 3> kParts{{
        {Parts::RealImaginary, "RI", {"real part", "imaginary part"}, "real and imaginary parts"},
        {Parts::MagnitudeAngle, "MA", {"magnitude", "angle in degrees"}, "magnitude and angle"},
        {Parts::DecibelsAngle, "DB", {"magnitude in dB", "angle in degrees"}, "dB and angle"},
}};

const PartsRow &partsRow(Parts parts)
{
    // The result is dereferenced without a check: every value of Parts must have its row in
    // kParts.
    return *std::find_if(kParts.begin(), kParts.end(), [parts](const PartsRow &row) {
        return row.parts == parts;
    });
}

std::complex<double> complexOf(Parts parts, double a, double b)
{
    if (parts == Parts::RealImaginary)
        return {a, b};
    // The dB figure is of an amplitude, hence 20 and not 10: -20 dB is a magnitude of 0.1.
    const double magnitude = parts == Parts::MagnitudeAngle ? a : std::pow(10.0, a / 20.0);
    const double angle = b * std::numbers::pi / 180.0;
    return {magnitude * std::cos(angle), magnitude * std::sin(angle)};
}

// S11 against 50 ohm, of a file's S-parameters against a reference resistance R at every port.
// One port: the impedance is Z = R (1 + S) / (1 - S), and against 50 ohm S' = (Z - 50) / (Z + 50),
// that is S' = (S - g) / (1 - g S) with g = (50 - R) / (50 + R). Every port alike:
// S' = (S - g I) (I - g S)^-1 (Kurokawa, "Power waves and the scattering matrix", IEEE Trans.
// MTT-13, 1965, with equal real references), whose S'11 for two ports is below; S21 = S12 = 0
// gives the one port's.
std::complex<double> renormalised(std::complex<double> s11,
                                  std::complex<double> s21,
                                  std::complex<double> s12,
                                  std::complex<double> s22,
                                  double reference)
{
    // Nothing to convert, so S11 comes through without any rounding.
    if (reference == kReference)
        return s11;
    // For R = 75 ohm, g = -25 / 125 = -0.2. A one-port S11 of 0, which is 75 ohm, becomes 0.2, the
    // same as (75 - 50) / (75 + 50). The reference is above 0, as readOptions() checks, so the
    // denominator is too.
    const double g = (kReference - reference) / (kReference + reference);
    return ((s11 - g) * (1.0 - g * s22) + g * s12 * s21)
           / ((1.0 - g * s11) * (1.0 - g * s22) - g * g * s12 * s21);
}

// The points in the order read, each checked against the one before.
class Points
{
public:
    Points(std::string_view unit, int shift)
        : m_unit(unit)
        , m_shift(shift)
    { }

    // The frequency's text in the file's unit, and S11 against 50 ohm.
    void add(const Place &place, std::string_view frequencyText, std::complex<double> s11)
    {
        // The shift turns the file's unit into MHz while the text is read, so all frequencies kept
        // here are in MHz.
        const double frequency = numberAt(place,
                                          frequencyText,
                                          m_shift,
                                          "the frequency in " + std::string(m_unit));
        if (frequency < 0.0)
            badLine(place,
                    "the frequency " + shown(frequencyText) + " " + std::string(m_unit)
                            + " is negative; expected 0 or above");
        // Equal frequencies are refused as well as falling ones. The first point has nothing to be
        // compared with.
        if (!m_points.empty() && !(frequency > m_points.back().frequency))
            badLine(place,
                    "the frequency " + shown(frequencyText) + " " + std::string(m_unit)
                            + " is not above the one before it, " + shown(m_previousText)
                            + " on line " + std::to_string(m_previousLine)
                            + "; expected ascending frequencies");
        // Kept as written, so that the message on the next point can quote the file instead of a
        // converted number. It is a view into the file's text.
        m_previousText = frequencyText;
        m_previousLine = place.line;
        // The impedance that S11 stands for at 50 ohm: an S11 of 0 gives 50 ohm, and 1/3 gives 100
        // ohm.
        const std::complex<double> impedance = kReference * (1.0 + s11) / (1.0 - s11);
        m_points.push_back({frequency, s11, impedance});
    }

    std::vector<sim::S11Point> take(std::string_view name, std::string_view expected)
    {
        // Called once, after the last line: it moves the points out. A file with a heading but no
        // figures ends here as an error and not as an empty sweep.
        if (m_points.empty())
            dataError(std::string(name) + ": no data; expected " + std::string(expected));
        return std::move(m_points);
    }

private:
    std::string_view m_unit;
    int m_shift;
    std::vector<sim::S11Point> m_points;
    std::string_view m_previousText;
    std::size_t m_previousLine = 0;
};

struct UnitRow
{
    std::string_view name;
    int shift; // the power of ten from the unit to MHz
};
// The order matters: the Touchstone default is kUnits[3], GHz, and the CSV default is kUnits[0],
// Hz.
constexpr std::array<UnitRow, 4> kUnits{{{"Hz", -6}, {"kHz", -3}, {"MHz", 0}, {"GHz", 3}}};

constexpr std::string_view kOptionForm = "'# <Hz|kHz|MHz|GHz> S <RI|MA|DB> R <ohms>'";

// The option line; Touchstone 1.1 gives the defaults of what it leaves out.
struct Options
{
    // Together these make a bare '#' line mean "# GHz S MA R 50".
    UnitRow unit = kUnits[3];
    Parts parts = Parts::MagnitudeAngle;
    double reference = kReference;
    std::string_view referenceText = "50";
};

// Takes the words after '#' in any order and in either case, each kind at most once. Whatever is
// not given keeps its default from Options.
Options readOptions(const Place &place, std::string_view text)
{
    Options options;
    bool unit = false;
    bool parameter = false;
    bool parts = false;
    bool reference = false;
    // Marks a kind of option as seen and refuses a second one, as it would be unclear which of the
    // two holds.
    const auto once = [&place](bool &seen, std::string_view word, std::string_view what) {
        if (seen)
            badLine(place,
                    shown(word) + " gives the " + std::string(what)
                            + " a second time; expected the option line "
                            + std::string(kOptionForm));
        seen = true;
    };
    const std::vector<std::string_view> tokens = words(text);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view word = tokens[i];
        const auto unitRow = std::find_if(kUnits.begin(), kUnits.end(), [word](const UnitRow &row) {
            return sameLetters(row.name, word);
        });
        const auto partsRow = std::find_if(kParts.begin(),
                                           kParts.end(),
                                           [word](const PartsRow &row) {
                                               return sameLetters(row.touchstone, word);
                                           });
        if (unitRow != kUnits.end()) {
            once(unit, word, "frequency unit");
            options.unit = *unitRow;
        } else if (partsRow != kParts.end()) {
            once(parts, word, "format");
            options.parts = partsRow->parts;
        } else if (sameLetters(word, "S")) {
            // Only noted, to catch a repeat: S is the one parameter accepted, so there is nothing
            // to store.
            once(parameter, word, "parameter");
        } else if (word.size() == 1 && std::string_view("yzhg").find(lower(word[0])) != npos) {
            // Y, Z, H and G are valid in Touchstone but hold other quantities, so they get a
            // message of their own and not the one for an unknown word.
            badLine(place,
                    "the file holds " + shown(word)
                            + " parameters; expected S-parameters ('S' in the option line)");
        } else if (sameLetters(word, "R")) {
            once(reference, word, "reference impedance");
            // That a word follows is checked before it is read. Zero and negative resistances are
            // refused, as renormalised() relies on a positive one.
            if (i + 1 == tokens.size() || !readNumber(tokens[i + 1], 0, options.reference)
                || !(options.reference > 0.0))
                badLine(place,
                        "'R' without a resistance above 0 ohm after it; expected the reference "
                        "impedance, such as 'R 50'");
            // Steps over the resistance as well, or the loop would take it for an option of its
            // own.
            options.referenceText = tokens[++i];
        } else {
            badLine(place,
                    shown(word) + " is not an option; expected the option line "
                            + std::string(kOptionForm));
        }
    }
    return options;
}

// A word from the file and the line it is on.
struct Token
{
    std::string_view text;
    // Each number keeps its own line, as the numbers of one frequency may be spread over several.
    std::size_t line = 0;
};

// The order in which a two-port file lists them and in which record() fills its array. A one-port
// file uses only the first.
constexpr std::array<std::string_view, 4> kTwoPortParameters = {"S11", "S21", "S12", "S22"};

// Gathers numbers until a frequency is complete, then records it. A ports value of 0 means that
// the name did not tell, and the first line of data decides.
Measurement readTouchstone(const std::vector<std::string_view> &lines,
                           std::string_view name,
                           int ports)
{
    Measurement measurement;
    std::optional<Options> options;
    std::optional<Points> points;
    std::vector<Token> pending; // the numbers of a frequency, read so far
    std::size_t count = 0;      // how many numbers a frequency has
    // Reads options, count and ports when it is called, not when it is made, so it may be used
    // only once all three are known.
    const auto expected = [&] {
        const PartsRow &row = partsRow(options->parts);
        return std::to_string(count) + " numbers a frequency: the frequency in "
               + std::string(options->unit.name) + ", then "
               + (ports == 1 ? std::string("S11") : std::string("S11, S21, S12 and S22")) + " as "
               + std::string(row.names[0]) + " and " + std::string(row.names[1]);
    };
    const auto record = [&] {
        const PartsRow &row = partsRow(options->parts);
        std::array<std::complex<double>, 4> s{};
        // The frequency is at index 0 and pair p at 1 + 2p and 2 + 2p. Three numbers give one turn
        // and nine give four; for one port the other S-parameters stay 0, as renormalised() needs.
        for (std::size_t p = 0; 2 * p + 2 < pending.size(); ++p) {
            std::array<double, 2> part{};
            for (std::size_t k = 0; k < 2; ++k) {
                const Token &token = pending[1 + 2 * p + k];
                part[k] = numberAt({name, token.line},
                                   token.text,
                                   0,
                                   "the " + std::string(row.names[k]) + " of "
                                           + std::string(kTwoPortParameters[p]));
            }
            s[p] = complexOf(options->parts, part[0], part[1]);
        }
        // A two-port file's S21, S12 and S22 enter S11 only where it is renormalised.
        points->add({name, pending.front().line},
                    pending.front().text,
                    renormalised(s[0], s[1], s[2], s[3], options->reference));
        // Makes room for the next frequency; without it the next line would count as surplus
        // numbers.
        pending.clear();
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Place place{name, i + 1};
        // Everything from '!' on is a comment, also after figures. Without a '!' the search gives
        // npos and the whole line is kept.
        const std::string_view line = trimmed(lines[i].substr(0, lines[i].find('!')));
        if (line.empty())
            continue;
        if (line.front() == '#') {
            // The first option line stays in force, and the user is told of the second by a
            // notice.
            if (options)
                measurement.notices.push_back("line " + std::to_string(place.line)
                                              + ": a second option line, ignored as Touchstone "
                                                "1.1 has it");
            else
                options = readOptions(place, line.substr(1));
            continue;
        }
        const std::vector<std::string_view> tokens = words(line);
        if (line.front() == '[')
            badLine(place,
                    shown(tokens.front())
                            + " is a keyword of Touchstone 2; expected a Touchstone 1.x file");
        if (!options)
            badLine(place,
                    "data before the option line; expected the option line first, such as '# GHz "
                    "S MA R 50'");
        // Made only now because the unit comes from the option line. A later option line is
        // ignored, so the unit cannot change halfway.
        if (!points)
            points.emplace(options->unit.name, options->unit.shift);
        if (ports == 0) {
            // No .s1p or .s2p: the first line says, as each port's frequency starts a line.
            if (tokens.size() != 3 && tokens.size() != 9)
                badLine(place,
                        std::to_string(tokens.size())
                                + " numbers; expected 3 a line for one port (the frequency and "
                                  "S11) or 9 for two ports");
            // Decided once: the lines that follow are held to the same number of ports.
            ports = tokens.size() == 3 ? 1 : 2;
        }
        // A frequency and two numbers for each of ports x ports parameters: 1 + 2 = 3 for one
        // port, 1 + 8 = 9 for two.
        count = 1 + 2 * static_cast<std::size_t>(ports * ports);
        for (const std::string_view token : tokens) {
            // A complete frequency is recorded at the end of its line, so a full list here means
            // that this line holds numbers beyond it.
            if (pending.size() == count)
                badLine(place,
                        "more numbers than the frequency begun on line "
                                + std::to_string(pending.front().line) + " has; expected "
                                + expected());
            pending.push_back({token, place.line});
        }
        // An incomplete frequency simply goes on with the next line, so the nine numbers of a
        // two-port file may come as 5 and 4.
        if (pending.size() == count)
            record();
    }
    // Numbers left over mean that the file stops within a frequency; dropping them silently would
    // hide a cut-off file.
    if (!pending.empty())
        badLine({name, pending.back().line},
                "the data end within the frequency begun on line "
                        + std::to_string(pending.front().line) + ", with "
                        + std::to_string(pending.size()) + " of its numbers; expected "
                        + expected());
    // Points are made only after an option line was read, so past this check the options are known
    // to be there as well.
    if (!points)
        dataError(std::string(name)
                  + ": no data; expected a line for each frequency after the "
                    "option line");
    measurement.s11 = points->take(name, "a line for each frequency");
    // For example "Touchstone, one-port, GHz, MA, R 75 renormalised to 50 ohm", with the
    // resistance as the file writes it.
    measurement.form = "Touchstone, " + std::string(ports == 1 ? "one-port" : "two-port") + ", "
                       + std::string(options->unit.name) + ", "
                       + std::string(partsRow(options->parts).touchstone) + ", R "
                       + std::string(options->referenceText)
                       + (options->reference == kReference ? "" : " renormalised to 50 ohm");
    if (ports == 2)
        measurement.notices.emplace_back(
                "a two-port file: its S11 is read, with port 2 ended in 50 ohm; S21, S12 and S22 "
                "are left aside");
    return measurement;
}

// The letters of a CSV header's field, in lower case, in runs: "S11 Re (dB)" gives "s", "re",
// "db".
std::vector<std::string> letterRuns(std::string_view field)
{
    std::vector<std::string> runs;
    std::string run;
    for (const char c : field) {
        // Digits, blanks and signs all end a run, so "Freq(MHz)" gives "freq" and "mhz".
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            run.push_back(lower(c));
        } else if (!run.empty()) {
            runs.push_back(run);
            run.clear();
        }
    }
    // A run that reaches the end of the field has no character after it to close it.
    if (!run.empty())
        runs.push_back(run);
    return runs;
}

enum class Column { Other, Real, Imaginary, Decibels, Magnitude, Angle };

Column columnOf(std::string_view field)
{
    const std::vector<std::string> runs = letterRuns(field);
    // Compares whole runs, not parts of them, so the "re" within "freq" is not taken for a real
    // part.
    const auto has = [&runs](std::initializer_list<std::string_view> names) {
        return std::any_of(runs.begin(), runs.end(), [names](const std::string &run) {
            return std::find(names.begin(), names.end(), run) != names.end();
        });
    };
    if (has({"re", "real"}))
        return Column::Real;
    if (has({"im", "imag", "imaginary"}))
        return Column::Imaginary;
    // Tested before the magnitude, so that "Mag (dB)" is read as decibels.
    if (has({"db", "logmag"}))
        return Column::Decibels;
    if (has({"mag", "magnitude", "linmag", "lin"}))
        return Column::Magnitude;
    if (has({"ang", "angle", "deg", "degree", "degrees", "phase", "arg"}))
        return Column::Angle;
    return Column::Other;
}

// A CSV field without its blanks and quotes.
std::string_view fieldText(std::string_view field)
{
    field = trimmed(field);
    // The length is checked so that a lone quote is not taken for both the opening and the closing
    // one.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = trimmed(field.substr(1, field.size() - 2));
    return field;
}

std::vector<std::string_view> fields(std::string_view line, char delimiter)
{
    std::vector<std::string_view> result;
    // There is always at least one field, and empty ones are kept, so that "a,,b" gives three and
    // the indices still match the header's.
    for (std::size_t begin = 0;;) {
        const std::size_t end = line.find(delimiter, begin);
        // For the last field the length is computed from npos and is far too large; substr() cuts
        // it to the end of the line.
        result.push_back(fieldText(line.substr(begin, end - begin)));
        if (end == npos)
            return result;
        begin = end + 1;
    }
}

// Where a CSV's figures are, from its header.
struct CsvLayout
{
    char delimiter = ',';
    // Holds where the header names no unit.
    UnitRow unit = kUnits[0];
    Parts parts = Parts::RealImaginary;
    // Indices into the header and into every row alike; 0 is the frequency.
    std::array<std::size_t, 2> columns{}; // S11's two parts
    std::vector<std::string_view> names;  // the header's
};

// Whether the line is a CSV header: fields, the first of them a frequency.
bool isCsvHeader(std::string_view line)
{
    // The first separator found is taken as the delimiter of the whole file.
    const std::size_t delimiter = line.find_first_of(",;\t");
    if (delimiter == npos)
        return false;
    const std::vector<std::string> first = letterRuns(fieldText(line.substr(0, delimiter)));
    return std::any_of(first.begin(), first.end(), [](const std::string &run) {
        return run.starts_with("freq");
    });
}

// The layout of a CSV header: the frequency first, then S11's parts, from the columns that name
// S11 where some do; none where they are not there.
std::optional<CsvLayout> csvLayout(std::string_view line)
{
    CsvLayout layout;
    // Relies on isCsvHeader() having found a separator; without one the index would be npos.
    layout.delimiter = line[line.find_first_of(",;\t")];
    layout.names = fields(line, layout.delimiter);
    const std::vector<std::string> first = letterRuns(layout.names.front());
    for (const UnitRow &unit : kUnits)
        if (std::any_of(first.begin(), first.end(), [&unit](const std::string &run) {
                // Whole runs are compared, so "Frequency (MHz)" matches MHz and not also Hz.
                return sameLetters(run, unit.name);
            }))
            layout.unit = unit;

    const auto namesS11 = [](std::string_view name) {
        std::string text(name);
        std::transform(text.begin(), text.end(), text.begin(), lower);
        return text.find("s11") != npos;
    };
    // A header with a separator has at least two fields, so skipping the first is valid. If one
    // column names S11, columns without it, such as those of S21, are passed over.
    const bool someNameS11 = std::any_of(layout.names.begin() + 1, layout.names.end(), namesS11);
    const auto find = [&](Column column) -> std::optional<std::size_t> {
        // Starts after the frequency, and the first matching column wins.
        for (std::size_t i = 1; i < layout.names.size(); ++i)
            if ((!someNameS11 || namesS11(layout.names[i])) && columnOf(layout.names[i]) == column)
                return i;
        return std::nullopt;
    };
    // Real and imaginary parts where there are both, as they hold S11 whole.
    const std::array<std::pair<Parts, std::array<Column, 2>>, 3> choices{{
            {Parts::RealImaginary, {Column::Real, Column::Imaginary}},
            {Parts::DecibelsAngle, {Column::Decibels, Column::Angle}},
            {Parts::MagnitudeAngle, {Column::Magnitude, Column::Angle}},
    }};
    for (const auto &[parts, columns] : choices) {
        const auto a = find(columns[0]);
        const auto b = find(columns[1]);
        // Half a pair does not give S11, so both columns must be there; otherwise the next form is
        // tried.
        if (a && b) {
            layout.parts = parts;
            layout.columns = {*a, *b};
            return layout;
        }
    }
    return std::nullopt;
}

constexpr std::string_view kCsvExpected = "a header naming the frequency, then S11 as real and "
                                          "imaginary parts or as dB and angle";

Measurement readCsv(const std::vector<std::string_view> &lines,
                    std::size_t headerIndex,
                    const CsvLayout &layout,
                    std::string_view name)
{
    Measurement measurement;
    Points points(layout.unit.name, layout.unit.shift);
    // A row must reach the farther of the two columns: with columns 1 and 2 that is 3 fields.
    // Fields beyond them are ignored.
    const std::size_t needed = std::max(layout.columns[0], layout.columns[1]) + 1;
    // Describes a column for messages, with its number counted from 1 as a user would.
    const auto column = [&layout](std::size_t index) {
        return "the "
               + std::string(partsRow(layout.parts).names[index == layout.columns[0] ? 0 : 1])
               + " of S11 (column " + std::to_string(index + 1) + ", " + shown(layout.names[index])
               + ")";
    };
    for (std::size_t i = headerIndex + 1; i < lines.size(); ++i) {
        const Place place{name, i + 1};
        const std::string_view line = trimmed(lines[i]);
        if (line.empty())
            continue;
        const std::vector<std::string_view> row = fields(line, layout.delimiter);
        if (row.size() < needed)
            badLine(place,
                    std::to_string(row.size()) + " fields; expected " + std::to_string(needed)
                            + " or more: the frequency in " + std::string(layout.unit.name)
                            + ", then " + column(layout.columns[0]) + " and "
                            + column(layout.columns[1]));
        // The shift of 0 leaves S11's parts unscaled; only the frequency has a unit to convert.
        const double a = numberAt(place, row[layout.columns[0]], 0, column(layout.columns[0]));
        const double b = numberAt(place, row[layout.columns[1]], 0, column(layout.columns[1]));
        // No reference resistance is read from a CSV, so S11 is taken as being against 50 ohm and
        // is not renormalised.
        points.add(place, row.front(), complexOf(layout.parts, a, b));
    }
    measurement.s11 = points.take(name, "a line for each frequency after the header");
    measurement.form = "analyser CSV, frequency in " + std::string(layout.unit.name) + ", S11 as "
                       + std::string(partsRow(layout.parts).together);
    return measurement;
}

// The ports that the file's name gives, .s1p or .s2p; 0 where it gives none.
int portsOfName(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == npos)
        return 0;
    const std::string_view extension = name.substr(dot + 1);
    // At least three characters are needed for an 's', a number and a 'p'; the case does not
    // matter.
    if (extension.size() < 3 || lower(extension.front()) != 's' || lower(extension.back()) != 'p')
        return 0;
    const std::string_view digits = extension.substr(1, extension.size() - 2);
    int ports = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), ports);
    // The part between the letters must be a number throughout: ".step" begins and ends alike but
    // says nothing about ports.
    if (error != std::errc() || end != digits.data() + digits.size())
        return 0;
    // A name such as ".s4p" is clear about its ports, so it is refused here and not left for the
    // data to decide.
    if (ports != 1 && ports != 2)
        dataError(std::string(name) + ": a file of " + std::string(digits)
                  + " ports; expected one port (.s1p) or two (.s2p)");
    return ports;
}

} // namespace

void appendTouchstone(std::string &text,
                      const std::vector<sim::S11Point> &s11,
                      const TouchstoneSource &source)
{
    // All points are checked before anything is appended, so an exception leaves the text as it
    // was.
    for (std::size_t i = 0; i < s11.size(); ++i) {
        const sim::S11Point &point = s11[i];
        if (!std::isfinite(point.frequency) || !std::isfinite(point.s11.real())
            || !std::isfinite(point.s11.imag()))
            throw std::invalid_argument("cannot write Touchstone: a value that is not finite");
        // The same rule that Points::add() applies on reading, equal frequencies included, so that
        // the output can be read back.
        if (i > 0 && !(point.frequency > s11[i - 1].frequency))
            throw std::invalid_argument("cannot write Touchstone: the frequencies do not ascend");
    }
    const sim::Geometry &g = source.geometry;
    // The lines that begin with '!' are comments: they record how the sweep was made and are
    // skipped when the file is read.
    text.append("! orlenza-cli ").append(source.version);
    text.append(": S11 of a can feed, simulated with openEMS\n! frequency ");
    appendNumber(text, source.frequency);
    text.append(" MHz, quality ").append(sim::qualityName(source.quality));
    text.append("\n! can ");
    appendNumber(text, g.diameter);
    text.append(" mm inside, wall ");
    appendNumber(text, g.wall);
    text.append(" mm, ");
    appendNumber(text, g.length);
    text.append(" mm long\n! probe ");
    appendNumber(text, g.probeLength);
    text.append(" mm long, ");
    appendNumber(text, g.wire);
    text.append(" mm wire, ");
    appendNumber(text, g.probeDistance);
    text.append(" mm from the closed end\n"
                "! S11 at the connector against 50 ohm: MHz, real part, imaginary part\n"
                "# MHz S RI R 50\n");
    // One line for each frequency with three numbers, in the unit and form that the option line
    // just written declares.
    for (const sim::S11Point &point : s11) {
        appendNumber(text, point.frequency);
        text.push_back(' ');
        appendNumber(text, point.s11.real());
        text.push_back(' ');
        appendNumber(text, point.s11.imag());
        text.push_back('\n');
    }
}

Measurement parseMeasurement(std::string_view text, std::string_view name)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Some programs put this mark before the text. Left in place, it would hide a '#' at the start
    // of the first line.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string_view> lines;
    for (std::size_t begin = 0; begin < text.size();) {
        // Without a final line break the last line ends with the text; with one, no empty line is
        // added after it.
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        std::string_view line = text.substr(begin, end - begin);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Empty lines are kept, as messages count their line numbers from the index in this list.
        lines.push_back(line);
        begin = end + 1;
    }
    // Found before the content is looked at, so a number of ports that cannot be read is refused
    // whatever the file holds.
    const int ports = portsOfName(name);

    // The first line of content says which of the two it is.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i].substr(0, lines[i].find('!')));
        if (line.empty())
            continue;
        double number = 0.0;
        // A file that begins with figures or with '[' also goes to the Touchstone reader, which
        // then names the exact trouble: data before the option line, or a keyword of Touchstone 2.
        if (line.front() == '#' || line.front() == '[' || readNumber(words(line).front(), 0, number))
            return readTouchstone(lines, name, ports);
        // A CSV header is taken whole, as '!' begins a comment only in Touchstone.
        const std::string_view whole = trimmed(lines[i]);
        if (isCsvHeader(whole)) {
            // The header's index is passed on, so that reading starts on the line after it and
            // messages keep the file's line numbers.
            if (const std::optional<CsvLayout> layout = csvLayout(whole))
                return readCsv(lines, i, *layout, name);
            badLine({name, i + 1},
                    shown(whole) + " names no columns of S11; expected "
                            + std::string(kCsvExpected));
        }
        badLine({name, i + 1},
                shown(line) + " is neither a Touchstone option line nor a CSV header; expected "
                        + std::string(kOptionForm) + ", or " + std::string(kCsvExpected));
    }
    // Reached only when every line is blank or a comment, or the file is empty.
    dataError(std::string(name) + ": no data; expected a Touchstone file or a CSV with "
              + std::string(kCsvExpected));
}

Measurement readMeasurement(const std::string &path)
{
    // Far beyond any analyser's sweep: a path such as /dev/zero must not fill the memory.
    constexpr std::size_t kLargest = std::size_t{64} << 20U;
    // The pointer closes the file on every way out, exceptions included; for a failed open it
    // holds null and closes nothing. The binary mode leaves line ends as they are for
    // parseMeasurement() to handle.
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"),
                                                                  std::fclose);
    if (!file)
        throw Failure{kNoInput, "cannot read " + path + ": " + std::strerror(errno)};
    std::string text;
    std::array<char, 65536> block{};
    for (std::size_t n = 0; (n = std::fread(block.data(), 1, block.size(), file.get())) > 0;) {
        text.append(block.data(), n);
        // Checked after each block, so that at most 64 KiB beyond the limit are held before the
        // reading stops.
        if (text.size() > kLargest)
            dataError(path + ": larger than 64 MiB; expected a measurement of S11");
    }
    // fread() returns 0 at the end and on an error alike. This tells them apart, so that a file
    // read in part is not taken for a whole one.
    if (std::ferror(file.get()) != 0)
        throw Failure{kNoInput, "cannot read " + path + ": " + std::strerror(errno)};
    // The path also serves as the name, so its extension can give the number of ports.
    return parseMeasurement(text, path);
}

} // namespace cli
