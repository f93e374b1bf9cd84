#include "touchstone.h"

#include "number_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace rf {
namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::size_t npos = std::string_view::npos;

void appendNumber(std::string &text, double value)
{
    calc::text::appendShortest(text, value, ".");
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t begin = text.find_first_not_of(kBlanks);
    if (begin == npos)
        return {};
    return text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
}

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool sameLetters(std::string_view a, std::string_view b)
{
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
        pos = text.find_first_not_of(kBlanks, end);
    }
    return result;
}

// A piece of the text, a word or a field, and where it is: its line, and its column in the line.
struct Token
{
    std::string_view text;
    std::size_t line = 0;
    std::size_t column = 0;
};

// The piece, which lies within the line, where it is.
Token tokenIn(std::string_view line, std::size_t number, std::string_view piece)
{
    const auto offset = static_cast<std::size_t>(piece.data() - line.data());
    return {piece, number, characters(line.substr(0, offset)) + 1};
}

// What stops the reading: bad data, where and what was expected there.
struct Stop
{
    TextError error;
};

[[noreturn]] void stop(std::size_t line, std::size_t column, std::string what, std::string expected)
{
    throw Stop{{TextError::Kind::BadData, line, column, std::move(what), std::move(expected)}};
}

[[noreturn]] void stop(const Token &token, std::string what, std::string expected)
{
    stop(token.line, token.column, std::move(what), std::move(expected));
}

// A number of the file; with a decimal comma, where the file's fields are apart by ';', its one
// comma is the decimal point.
double numberAt(const Token &token,
                int shift,
                const std::string &expected,
                bool decimalComma = false)
{
    double value = 0.0;
    const bool comma = token.text.find(',') != npos;
    bool read = false;
    if (decimalComma && comma && token.text.find('.') == npos
        && token.text.find(',') == token.text.rfind(',')) {
        std::string text(token.text);
        text[text.find(',')] = '.';
        read = readNumber(text, value, shift);
    } else {
        read = readNumber(token.text, value, shift);
    }
    if (!read)
        stop(token,
             quoted(token.text) + " is not a number",
             expected + (comma && !decimalComma ? ", with '.' as the decimal separator" : ""));
    return value;
}

// How S11's two numbers give it.
enum class Parts { RealImaginary, MagnitudeAngle, DecibelsAngle };

struct PartsRow
{
    Parts parts;
    std::string_view touchstone; // the option line's name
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
    return *std::find_if(kParts.begin(), kParts.end(), [parts](const PartsRow &row) {
        return row.parts == parts;
    });
}

// The angle's unit: degrees, as Touchstone has it, or radians where a CSV's header says so.
enum class Angle { Degrees, Radians };

std::complex<double> complexOf(Parts parts, double a, double b, Angle unit = Angle::Degrees)
{
    if (parts == Parts::RealImaginary)
        return {a, b};
    const double magnitude = parts == Parts::MagnitudeAngle ? a : std::pow(10.0, a / 20.0);
    const double angle = unit == Angle::Radians ? b : b * std::numbers::pi / 180.0;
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
    if (reference == kReference)
        return s11;
    const double g = (kReference - reference) / (kReference + reference);
    return ((s11 - g) * (1.0 - g * s22) + g * s12 * s21)
           / ((1.0 - g * s11) * (1.0 - g * s22) - g * g * s12 * s21);
}

// The points in the order read, each checked against the one before.
class Points
{
public:
    Points(std::string_view unit, int shift, bool decimalComma = false)
        : m_unit(unit)
        , m_shift(shift)
        , m_decimalComma(decimalComma)
    { }

    // The frequency in the file's unit, and S11 against 50 ohm.
    void add(const Token &frequencyText, std::complex<double> s11)
    {
        const double frequency = numberAt(frequencyText,
                                          m_shift,
                                          "the frequency in " + std::string(m_unit),
                                          m_decimalComma);
        const std::string given = "the frequency " + quoted(frequencyText.text) + " "
                                  + std::string(m_unit);
        if (frequency < 0.0)
            stop(frequencyText, given + " is negative", "0 or above");
        if (!m_points.empty() && !(frequency > m_points.back().frequency))
            stop(frequencyText,
                 given + " is not above the one before it, " + quoted(m_previous.text) + " on line "
                         + std::to_string(m_previous.line),
                 "ascending frequencies");
        // A level in dB beyond a double's range, or a reflection renormalised past it.
        if (!std::isfinite(s11.real()) || !std::isfinite(s11.imag()))
            stop(frequencyText.line,
                 0,
                 "S11 at " + given + " lies beyond any number",
                 "a reflection of |S11| up to 1, or not far above it");
        m_previous = frequencyText;
        m_points.push_back({frequency, s11, impedanceOf(s11)});
        // A passive feed reflects no more than it receives: the first point that does is named.
        constexpr double kRounding = 1e-12;
        if (!m_above && std::abs(s11) > 1.0 + kRounding)
            m_above = "line " + std::to_string(frequencyText.line) + ": |S11| is "
                      + decimalsOf(std::abs(s11)) + " at " + quoted(frequencyText.text) + " "
                      + std::string(m_unit)
                      + ", above 1, which a passive feed cannot reflect; the calibration or the "
                        "file's format may be wrong";
    }

    std::vector<S11Point> take(std::string_view expected)
    {
        if (m_points.empty())
            stop(0, 0, "no data", std::string(expected));
        return std::move(m_points);
    }

    // What the points warn of.
    std::vector<std::string> warnings() const
    {
        return m_above ? std::vector<std::string>{*m_above} : std::vector<std::string>{};
    }

private:
    static std::string decimalsOf(double value)
    {
        constexpr double kThousandths = 1000.0;
        std::string text;
        calc::text::appendShortest(text, std::round(value * kThousandths) / kThousandths, ".");
        return text;
    }

    std::string_view m_unit;
    int m_shift;
    bool m_decimalComma;
    std::vector<S11Point> m_points;
    Token m_previous;
    std::optional<std::string> m_above;
};

struct UnitRow
{
    std::string_view name;
    int shift; // the power of ten from the unit to MHz
};
constexpr std::array<UnitRow, 4> kUnits{{{"Hz", -6}, {"kHz", -3}, {"MHz", 0}, {"GHz", 3}}};

constexpr std::string_view kOptionForm = "'# <Hz|kHz|MHz|GHz> S <RI|MA|DB> R <ohms>'";

// The option line; Touchstone 1.1 gives the defaults of what it leaves out.
struct OptionLine
{
    UnitRow unit = kUnits[3];
    Parts parts = Parts::MagnitudeAngle;
    double reference = kReference;
    std::string_view referenceText = "50";
};

// The option line's words, after its '#'.
OptionLine readOptionLine(const std::vector<Token> &tokens)
{
    const std::string optionLine = "the option line " + std::string(kOptionForm);
    OptionLine options;
    bool unit = false;
    bool parameter = false;
    bool parts = false;
    bool reference = false;
    const auto once = [&](bool &seen, const Token &token, std::string_view what) {
        if (seen)
            stop(token,
                 quoted(token.text) + " gives the " + std::string(what) + " a second time",
                 optionLine);
        seen = true;
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view word = tokens[i].text;
        const auto unitRow = std::find_if(kUnits.begin(), kUnits.end(), [word](const UnitRow &row) {
            return sameLetters(row.name, word);
        });
        const auto partsRow = std::find_if(kParts.begin(),
                                           kParts.end(),
                                           [word](const PartsRow &row) {
                                               return sameLetters(row.touchstone, word);
                                           });
        if (unitRow != kUnits.end()) {
            once(unit, tokens[i], "frequency unit");
            options.unit = *unitRow;
        } else if (partsRow != kParts.end()) {
            once(parts, tokens[i], "format");
            options.parts = partsRow->parts;
        } else if (sameLetters(word, "S")) {
            once(parameter, tokens[i], "parameter");
        } else if (word.size() == 1 && std::string_view("yzhg").find(lower(word[0])) != npos) {
            stop(tokens[i],
                 "the file holds " + quoted(word) + " parameters",
                 "S-parameters ('S' in the option line)");
        } else if (sameLetters(word, "R")) {
            once(reference, tokens[i], "reference impedance");
            if (i + 1 == tokens.size() || !readNumber(tokens[i + 1].text, options.reference)
                || !(options.reference > 0.0))
                stop(tokens[i],
                     "'R' without a resistance above 0 ohm after it",
                     "the reference impedance, such as 'R 50'");
            options.referenceText = tokens[++i].text;
        } else {
            stop(tokens[i], quoted(word) + " is not an option", optionLine);
        }
    }
    return options;
}

constexpr std::array<std::string_view, 4> kTwoPortParameters = {"S11", "S21", "S12", "S22"};

// The Touchstone reader's state from one line to the next, as scikit-rf's reader keeps its own:
// the option line and the points so far. Touchstone 1.x puts a one-port's and a two-port's
// frequency on one line: every line of data has the numbers that the ports give.
struct ParserState
{
    std::string_view name;
    int ports = 0;      // 0 until the file's name or its first line of data says
    bool named = false; // the ports are the name's, .s1p or .s2p
    std::optional<OptionLine> options;
    std::optional<Points> points;
    Measurement measurement;

    std::size_t count() const { return 1 + 2 * static_cast<std::size_t>(ports * ports); }

    std::string expected() const
    {
        const PartsRow &row = partsRow(options->parts);
        return std::to_string(count()) + " a line in a " + (ports == 1 ? "one" : "two")
               + "-port file" + (named ? ports == 1 ? " (.s1p)" : " (.s2p)" : "")
               + ": the frequency in " + std::string(options->unit.name) + ", then "
               + (ports == 1 ? std::string("S11") : std::string("S11, S21, S12 and S22")) + " as "
               + std::string(row.names[0]) + " and " + std::string(row.names[1]);
    }

    // A frequency's numbers, all there.
    void record(const std::vector<Token> &numbers)
    {
        const PartsRow &row = partsRow(options->parts);
        std::array<std::complex<double>, 4> s{};
        for (std::size_t p = 0; 2 * p + 2 < numbers.size(); ++p) {
            std::array<double, 2> part{};
            for (std::size_t k = 0; k < 2; ++k)
                part[k] = numberAt(numbers[1 + 2 * p + k],
                                   0,
                                   "the " + std::string(row.names[k]) + " of "
                                           + std::string(kTwoPortParameters[p]));
            s[p] = complexOf(options->parts, part[0], part[1]);
        }
        // A two-port file's S21, S12 and S22 enter S11 only where it is renormalised.
        points->add(numbers.front(), renormalised(s[0], s[1], s[2], s[3], options->reference));
    }

    void read(std::string_view raw, std::size_t number)
    {
        const std::string_view line = trimmed(raw.substr(0, raw.find('!')));
        if (line.empty())
            return;
        std::vector<Token> tokens;
        for (const std::string_view word : words(line.front() == '#' ? line.substr(1) : line))
            tokens.push_back(tokenIn(raw, number, word));
        if (line.front() == '#') {
            if (options)
                measurement.notices.push_back("line " + std::to_string(number)
                                              + ": a second option line, ignored as Touchstone "
                                                "1.1 has it");
            else
                options = readOptionLine(tokens);
            return;
        }
        if (line.front() == '[')
            stop(tokens.front(),
                 quoted(tokens.front().text) + " is a keyword of Touchstone 2",
                 "a Touchstone 1.x file");
        if (!options)
            stop(number,
                 0,
                 "data before the option line",
                 "the option line first, such as '# GHz S MA R 50'");
        if (!points)
            points.emplace(options->unit.name, options->unit.shift);
        if (ports == 0) {
            // No .s1p or .s2p: the first line says.
            if (tokens.size() != 3 && tokens.size() != 9)
                stop(number,
                     0,
                     std::to_string(tokens.size()) + " numbers",
                     "3 a line for one port (the frequency and S11) or 9 for two ports");
            ports = tokens.size() == 3 ? 1 : 2;
        }
        if (tokens.size() != count())
            stop(number, 0, std::to_string(tokens.size()) + " numbers", expected());
        record(tokens);
    }

    Measurement finish()
    {
        if (!points)
            stop(0, 0, "no data", "a line for each frequency after the option line");
        measurement.warnings = points->warnings();
        measurement.s11 = points->take("a line for each frequency");
        measurement.form = "Touchstone, " + std::string(ports == 1 ? "one-port" : "two-port") + ", "
                           + std::string(options->unit.name) + ", "
                           + std::string(partsRow(options->parts).touchstone) + ", R "
                           + std::string(options->referenceText)
                           + (options->reference == kReference ? "" : " renormalised to 50 ohm");
        if (ports == 2)
            measurement.notices.emplace_back(
                    "a two-port file: its S11 is read, with port 2 ended in 50 ohm; S21, S12 and "
                    "S22 are left aside");
        return std::move(measurement);
    }
};

// The letters of a CSV header's field, in lower case, in runs: "S11 Re (dB)" gives "s", "re",
// "db".
std::vector<std::string> letterRuns(std::string_view field)
{
    std::vector<std::string> runs;
    std::string run;
    for (const char c : field) {
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            run.push_back(lower(c));
        } else if (!run.empty()) {
            runs.push_back(run);
            run.clear();
        }
    }
    if (!run.empty())
        runs.push_back(run);
    return runs;
}

enum class Column { Other, Real, Imaginary, Decibels, Magnitude, Angle };

Column columnOf(std::string_view field)
{
    const std::vector<std::string> runs = letterRuns(field);
    const auto has = [&runs](std::initializer_list<std::string_view> names) {
        return std::any_of(runs.begin(), runs.end(), [names](const std::string &run) {
            return std::find(names.begin(), names.end(), run) != names.end();
        });
    };
    if (has({"re", "real"}))
        return Column::Real;
    if (has({"im", "imag", "imaginary"}))
        return Column::Imaginary;
    if (has({"db", "logmag"}))
        return Column::Decibels;
    if (has({"mag", "magnitude", "linmag", "lin"}))
        return Column::Magnitude;
    if (has({"ang", "angle", "deg", "degree", "degrees", "phase", "arg"}))
        return Column::Angle;
    return Column::Other;
}

// A CSV field without its blanks and its quotes, a doubled quote within them one quote.
std::string fieldText(std::string_view field)
{
    field = trimmed(field);
    if (field.size() < 2 || field.front() != '"' || field.back() != '"')
        return std::string(field);
    std::string text;
    const std::string_view inside = field.substr(1, field.size() - 2);
    for (std::size_t i = 0; i < inside.size(); ++i) {
        text.push_back(inside[i]);
        if (inside[i] == '"' && i + 1 < inside.size() && inside[i + 1] == '"')
            ++i;
    }
    return std::string(trimmed(text));
}

// Where the delimiter parts the line's fields: at each one outside double quotes.
std::vector<std::string_view> rawFields(std::string_view line, char delimiter)
{
    std::vector<std::string_view> result;
    bool quoted = false;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == delimiter && !quoted) {
            result.push_back(line.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    result.push_back(line.substr(begin));
    return result;
}

// The first of the delimiters outside double quotes; none where there is none.
std::size_t firstDelimiter(std::string_view line)
{
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (!quoted && std::string_view(",;\t").find(line[i]) != npos)
            return i;
    }
    return npos;
}

// Where a CSV's figures are, from its header.
struct CsvLayout
{
    char delimiter = ',';
    UnitRow unit = kUnits[0];
    Parts parts = Parts::RealImaginary;
    Angle angle = Angle::Degrees;
    std::array<std::size_t, 2> columns{}; // S11's two parts
    std::vector<std::string> names;       // the header's
};

// Whether the line is a CSV header: fields, the first of them a frequency.
bool isCsvHeader(std::string_view line)
{
    const std::size_t delimiter = firstDelimiter(line);
    if (delimiter == npos)
        return false;
    const std::vector<std::string> first = letterRuns(fieldText(line.substr(0, delimiter)));
    return std::any_of(first.begin(), first.end(), [](const std::string &run) {
        return run.starts_with("freq");
    });
}

// Whether a header's field names one of S21, S12 and S22, and not S11.
bool namesAnother(std::string_view name)
{
    std::string text(name);
    std::transform(text.begin(), text.end(), text.begin(), lower);
    return text.find("s11") == npos
           && (text.find("s21") != npos || text.find("s12") != npos || text.find("s22") != npos);
}

constexpr std::string_view kCsvExpected = "a header naming the frequency, then S11 as real and "
                                          "imaginary parts or as dB and angle";

// The layout of a CSV header: the frequency first, then S11's parts, from the columns that name
// S11 where some do; none where they are not there. A header whose columns name only S21, S12
// or S22 is no measurement of S11.
std::optional<CsvLayout> csvLayout(std::string_view line, std::size_t number)
{
    CsvLayout layout;
    layout.delimiter = line[firstDelimiter(line)];
    for (const std::string_view field : rawFields(line, layout.delimiter))
        layout.names.push_back(fieldText(field));
    const std::vector<std::string> first = letterRuns(layout.names.front());
    for (const UnitRow &unit : kUnits)
        if (std::any_of(first.begin(), first.end(), [&unit](const std::string &run) {
                return sameLetters(run, unit.name);
            }))
            layout.unit = unit;

    const auto namesS11 = [](std::string_view name) {
        std::string text(name);
        std::transform(text.begin(), text.end(), text.begin(), lower);
        return text.find("s11") != npos;
    };
    const bool someNameS11 = std::any_of(layout.names.begin() + 1, layout.names.end(), namesS11);
    if (!someNameS11
        && std::any_of(layout.names.begin() + 1, layout.names.end(), [&](const std::string &n) {
               return namesAnother(n);
           }))
        stop(number,
             0,
             quoted(line) + " names no column of S11, only another S-parameter's",
             std::string(kCsvExpected));
    const auto find = [&](Column column) -> std::optional<std::size_t> {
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
        if (!a || !b)
            continue;
        layout.parts = parts;
        layout.columns = {*a, *b};
        if (parts != Parts::RealImaginary) {
            // The angle's unit as its header gives it: degrees unless it names radians.
            const std::vector<std::string> runs = letterRuns(layout.names[*b]);
            const auto has = [&runs](std::initializer_list<std::string_view> names) {
                return std::any_of(runs.begin(), runs.end(), [&](const std::string &run) {
                    return std::find(names.begin(), names.end(), run) != names.end();
                });
            };
            if (has({"rad", "rads", "radian", "radians"}))
                layout.angle = Angle::Radians;
        }
        return layout;
    }
    return std::nullopt;
}

Measurement readCsv(const std::vector<std::string_view> &lines,
                    std::size_t headerIndex,
                    std::size_t end,
                    const CsvLayout &layout)
{
    Measurement measurement;
    // With ';' between the fields, a comma is the decimal separator, as European analysers
    // write it.
    const bool decimalComma = layout.delimiter == ';';
    bool commaRead = false;
    Points points(layout.unit.name, layout.unit.shift, decimalComma);
    const std::size_t needed = std::max(layout.columns[0], layout.columns[1]) + 1;
    const std::string_view angleUnit = layout.angle == Angle::Radians ? "angle in radians"
                                                                      : "angle in degrees";
    const auto column = [&](std::size_t index) {
        const bool first = index == layout.columns[0];
        const std::string_view part = first || layout.parts == Parts::RealImaginary
                                              ? partsRow(layout.parts).names[first ? 0 : 1]
                                              : angleUnit;
        return "the " + std::string(part) + " of S11 (column " + std::to_string(index + 1) + ", "
               + quoted(layout.names[index]) + ")";
    };
    for (std::size_t i = headerIndex + 1; i < end; ++i) {
        const std::string_view line = trimmed(lines[i]);
        if (line.empty())
            continue;
        const std::vector<std::string_view> row = rawFields(line, layout.delimiter);
        if (row.size() < needed)
            stop(i + 1,
                 0,
                 std::to_string(row.size()) + " fields",
                 std::to_string(needed) + " or more: the frequency in "
                         + std::string(layout.unit.name) + ", then " + column(layout.columns[0])
                         + " and " + column(layout.columns[1]));
        // A field's number without its blanks and quotes, where it lies on the line.
        const auto token = [&](std::size_t index) {
            std::string_view field = trimmed(row[index]);
            if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
                field = trimmed(field.substr(1, field.size() - 2));
            return tokenIn(lines[i], i + 1, field);
        };
        const double a = numberAt(token(layout.columns[0]),
                                  0,
                                  column(layout.columns[0]),
                                  decimalComma);
        const double b = numberAt(token(layout.columns[1]),
                                  0,
                                  column(layout.columns[1]),
                                  decimalComma);
        points.add(token(0), complexOf(layout.parts, a, b, layout.angle));
        for (const std::size_t index : {std::size_t{0}, layout.columns[0], layout.columns[1]})
            commaRead = commaRead || (decimalComma && row[index].find(',') != npos);
    }
    measurement.warnings = points.warnings();
    measurement.s11 = points.take("a line for each frequency after the header");
    measurement.form = "analyser CSV, frequency in " + std::string(layout.unit.name) + ", S11 as "
                       + std::string(partsRow(layout.parts).together)
                       + (layout.angle == Angle::Radians ? " in radians" : "")
                       + (commaRead ? ", with decimal commas" : "");
    return measurement;
}

// The ports that the file's name gives, .s1p or .s2p; 0 where it gives none.
int portsOfName(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == npos)
        return 0;
    const std::string_view extension = name.substr(dot + 1);
    if (extension.size() < 3 || lower(extension.front()) != 's' || lower(extension.back()) != 'p')
        return 0;
    const std::string_view digits = extension.substr(1, extension.size() - 2);
    int ports = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), ports);
    if (error != std::errc() || end != digits.data() + digits.size())
        return 0;
    if (ports != 1 && ports != 2)
        stop(0, 0, "a file of " + std::string(digits) + " ports", "one port (.s1p) or two (.s2p)");
    return ports;
}

// Whether the line's first word is the word, in any case.
bool beginsWith(std::string_view line, std::string_view word)
{
    const std::vector<std::string_view> all = words(line);
    return !all.empty() && sameLetters(all.front(), word);
}

// The CSV from its header line on, up to the end of the lines: the header as its text gives it,
// which may follow a '#'.
Measurement csvFrom(const std::vector<std::string_view> &lines,
                    std::size_t header,
                    std::string_view headerText,
                    std::size_t end)
{
    if (const std::optional<CsvLayout> layout = csvLayout(headerText, header + 1))
        return readCsv(lines, header, end, *layout);
    stop(header + 1, 0, quoted(headerText) + " names no columns of S11", std::string(kCsvExpected));
}

// An analyser's export framed as blocks, "BEGIN CH1_DATA" to "END", each a CSV: the first block
// whose header names S11, the others left aside.
Measurement framedFrom(const std::vector<std::string_view> &lines, std::size_t begin)
{
    std::vector<std::string> aside;
    std::optional<Measurement> found;
    for (std::size_t i = begin; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i]);
        if (line.empty() || line.front() == '!')
            continue;
        if (!beginsWith(line, "BEGIN"))
            stop(i + 1, 0, quoted(line) + " lies outside the blocks", "'BEGIN' and a block's name");
        const std::string_view block = trimmed(line.substr(
                line.find_first_of(kBlanks) == npos ? line.size() : line.find_first_of(kBlanks)));
        std::size_t end = i + 1;
        while (end < lines.size() && !beginsWith(trimmed(lines[end]), "END"))
            ++end;
        if (end == lines.size())
            stop(i + 1, 0, "a block with no 'END'", "'END' after the block's lines");
        std::size_t header = i + 1;
        while (header < end && trimmed(lines[header]).empty())
            ++header;
        const std::string_view headerText = header < end ? trimmed(lines[header])
                                                         : std::string_view();
        std::optional<CsvLayout> layout;
        if (!found && isCsvHeader(headerText)) {
            try {
                layout = csvLayout(headerText, header + 1);
            } catch (const Stop &) {
                // Another S-parameter's block.
            }
        }
        if (layout)
            found = readCsv(lines, header, end, *layout);
        else
            aside.push_back(block.empty() ? std::string("a block") : quoted(block));
        i = end;
    }
    if (!found)
        stop(begin + 1, 0, "no block names S11's columns", std::string(kCsvExpected));
    for (const std::string &block : aside)
        found->notices.push_back("the export's block " + block + " is left aside");
    found->form = "analyser export in blocks, " + found->form.substr(found->form.find(',') + 2);
    return std::move(*found);
}

Measurement measurementIn(std::string_view text, std::string_view name)
{
    const std::vector<std::string_view> lines = splitLines(withoutByteOrderMark(text));
    const int ports = portsOfName(name);

    // The first line of content says which it is.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i].substr(0, lines[i].find('!')));
        if (line.empty())
            continue;
        const std::string_view whole = trimmed(lines[i]);
        if (beginsWith(line, "BEGIN"))
            return framedFrom(lines, i);
        // A CSV's header after a '#', as some programs write it, is no option line.
        if (line.front() == '#' && isCsvHeader(trimmed(whole.substr(1))))
            return csvFrom(lines, i, trimmed(whole.substr(1)), lines.size());
        double number = 0.0;
        if (line.front() == '#' || line.front() == '[' || readNumber(words(line).front(), number)) {
            ParserState state;
            state.name = name;
            state.ports = ports;
            state.named = ports != 0;
            for (std::size_t j = 0; j < lines.size(); ++j)
                state.read(lines[j], j + 1);
            return state.finish();
        }
        if (isCsvHeader(whole))
            return csvFrom(lines, i, whole, lines.size());
        stop(i + 1,
             0,
             quoted(line) + " is neither a Touchstone option line nor a CSV header",
             std::string(kOptionForm) + ", or " + std::string(kCsvExpected));
    }
    stop(0, 0, "no data", "a Touchstone file or a CSV with " + std::string(kCsvExpected));
}

} // namespace

void appendTouchstone(std::string &text,
                      const std::vector<S11Point> &s11,
                      const std::vector<std::string> &comments)
{
    for (std::size_t i = 0; i < s11.size(); ++i) {
        const S11Point &point = s11[i];
        if (!std::isfinite(point.frequency) || !std::isfinite(point.s11.real())
            || !std::isfinite(point.s11.imag()))
            throw std::invalid_argument("cannot write Touchstone: a value that is not finite");
        if (i > 0 && !(point.frequency > s11[i - 1].frequency))
            throw std::invalid_argument("cannot write Touchstone: the frequencies do not ascend");
    }
    for (const std::string &comment : comments)
        text.append("! ").append(comment).push_back('\n');
    text.append("! S11 at the connector against 50 ohm: MHz, real part, imaginary part\n"
                "# MHz S RI R 50\n");
    for (const S11Point &point : s11) {
        appendNumber(text, point.frequency);
        text.push_back(' ');
        appendNumber(text, point.s11.real());
        text.push_back(' ');
        appendNumber(text, point.s11.imag());
        text.push_back('\n');
    }
}

MeasurementRead parseMeasurement(std::string_view text, std::string_view name)
{
    try {
        return measurementIn(text, name);
    } catch (const Stop &stopped) {
        return stopped.error;
    }
}

MeasurementRead readMeasurement(const std::string &path)
{
    auto read = path == kStandardInput ? readTextStream(stdin, "a measurement of S11")
                                       : readTextFile(path, "a measurement of S11");
    if (auto *error = std::get_if<TextError>(&read)) {
        if (error->kind == TextError::Kind::Unreadable)
            error->message = "cannot read " + path + ": " + error->message;
        return *error;
    }
    return parseMeasurement(std::get<std::string>(read), path);
}

} // namespace rf
