#include "number_text.h"

#include "detail.h"
#include "number_detail.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

// Every result of the window's calculation is read and written here, and its goal is to cost at
// most 1.5 times the floor of its work: two from_chars, the arithmetic and four to_chars
// (tools/bench/bench_calc measures it). Hence the rounding on the digits that to_chars wrote, the
// texts written in place, and no allocation but the result's strings.
namespace calc::text {
namespace {

using detail::isDigit;

constexpr int kSignificantDigits = 15;

// The parts of a text in the accepted notation.
struct DecimalText
{
    bool negative = false;
    bool plusSign = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
};

// Takes the text apart; false when it is no such number. This comes before from_chars, which
// would take "inf", "nan", exponents and hexadecimal, and a '.' where it is not the separator.
bool splitNumber(std::string_view text, std::string_view separator, DecimalText &number)
{
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        number.negative = text[pos] == '-';
        number.plusSign = !number.negative;
        ++pos;
    }
    const std::size_t integerBegin = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    number.integerDigits = text.substr(integerBegin, pos - integerBegin);
    if (!separator.empty() && text.substr(pos).starts_with(separator)) {
        pos += separator.size();
        const std::size_t fractionBegin = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        number.fractionDigits = text.substr(fractionBegin, pos - fractionBegin);
    }
    return pos == text.size() && !(number.integerDigits.empty() && number.fractionDigits.empty());
}

// Texts this short have too few digits to leave the double range on either side.
constexpr std::size_t kShortText = 64;

// A short text goes to from_chars as it is, or copied with '.' for its separator.
bool readShort(std::string_view text,
               std::string_view separator,
               const DecimalText &number,
               double &value)
{
    std::array<char, kShortText> buffer; // NOLINT(*-member-init): written below
    std::string_view plain = text;
    if (number.plusSign)
        plain.remove_prefix(1);
    if (separator != ".") {
        char *out = buffer.data();
        if (number.negative)
            *out++ = '-';
        std::copy_n(number.integerDigits.data(), number.integerDigits.size(), out);
        out += number.integerDigits.size();
        if (!number.fractionDigits.empty()) {
            *out++ = '.';
            std::copy_n(number.fractionDigits.data(), number.fractionDigits.size(), out);
            out += number.fractionDigits.size();
        }
        plain = std::string_view(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
    }
    const char *const end = plain.data() + plain.size();
    const auto [last, error] = std::from_chars(plain.data(), end, value, std::chars_format::fixed);
    return error == std::errc{} && last == end;
}

// Digit strings beyond this length are cut, and a final 1 stands for what was cut (which ends
// in a nonzero digit). That keeps the rounding exact: every halfway point between two doubles
// has fewer significant digits (at most 767).
constexpr std::size_t kMaxSignificantDigits = 800;
// Decimal exponents beyond these bounds are far outside the double range on either side.
constexpr std::ptrdiff_t kMaxExponent = 310;
constexpr std::ptrdiff_t kMinExponent = -400;

// A text of any length: its significant digits go to from_chars as "d.ddde-5", in a buffer of
// bounded size on the stack, so that even a text of a million digits needs no allocation.
bool readLong(const DecimalText &number, double &value)
{
    const double zero = number.negative ? -0.0 : 0.0;
    // Significant digits run from the first nonzero digit to the last one, in two pieces
    // (head, tail) around the separator; exponent is the decimal exponent of the first.
    std::string_view head;
    std::string_view tail;
    std::ptrdiff_t exponent = 0;
    if (const auto first = number.integerDigits.find_first_not_of('0');
        first != std::string_view::npos) {
        head = number.integerDigits.substr(first);
        tail = number.fractionDigits;
        exponent = static_cast<std::ptrdiff_t>(head.size()) - 1;
    } else if (const auto firstFraction = number.fractionDigits.find_first_not_of('0');
               firstFraction != std::string_view::npos) {
        head = number.fractionDigits.substr(firstFraction);
        exponent = -static_cast<std::ptrdiff_t>(firstFraction) - 1;
    } else {
        value = zero;
        return true;
    }
    tail = tail.substr(0, tail.find_last_not_of('0') + 1);
    if (tail.empty())
        head = head.substr(0, head.find_last_not_of('0') + 1);

    if (exponent > kMaxExponent)
        return false;
    if (exponent < kMinExponent) {
        value = zero;
        return true;
    }

    std::array<char, kMaxSignificantDigits + 32> buffer; // NOLINT(*-member-init): written below
    char *out = buffer.data();
    if (number.negative)
        *out++ = '-';
    *out++ = head.front();
    head.remove_prefix(1);
    const std::size_t count = head.size() + tail.size();
    if (count > 0) {
        *out++ = '.';
        const std::size_t kept = std::min(count, kMaxSignificantDigits - 1);
        const std::size_t fromHead = std::min(head.size(), kept);
        std::copy_n(head.data(), fromHead, out);
        std::copy_n(tail.data(), kept - fromHead, out + fromHead); // tail may be null
        out += kept;
        if (kept < count)
            *out++ = '1';
    }
    *out++ = 'e';
    out = std::to_chars(out, buffer.data() + buffer.size(), exponent).ptr;

    const auto [end, error] = std::from_chars(buffer.data(),
                                              out,
                                              value,
                                              std::chars_format::scientific);
    if (error == std::errc::result_out_of_range && exponent < 0) {
        // Below half the smallest subnormal: the nearest double is a zero. (from_chars calls
        // that out of range, though it is no failure here.)
        value = zero;
        return true;
    }
    return error == std::errc{} && end == out && std::isfinite(value);
}

// A value rounded to one decimal: ten times its magnitude is the digits followed by
// trailingZeros zeros. The digits have no leading zero, except the lone "0" of zero.
//
// They are kept where to_chars wrote them, in "d.dddddddddddddde+ddd", whose first digit is
// moved over the point so that the 15 lie together from position 1; position 0 takes the
// carry of a rounding such as 99.96 to 100.0.
struct OneDecimal
{
    std::array<char, 32> form; // NOLINT(*-member-init): written by to_chars
    std::size_t first = 1;
    std::size_t length = 1;
    std::size_t trailingZeros = 0;
    bool negative = false;

    const char *digits() const { return form.data() + first; }
};

// Rounds to 15 significant digits (by to_chars, as the floor of the work does), then that
// decimal form to one decimal, halves away from zero; on the digits as text.
OneDecimal roundToOneDecimal(double value)
{
    OneDecimal rounded;
    if (value == 0.0) {
        rounded.form[1] = '0';
        return rounded; // also -0.0: no "-0.0", see the header
    }

    char *const form = rounded.form.data();
    const char *const end = std::to_chars(form,
                                          form + rounded.form.size(),
                                          std::fabs(value),
                                          std::chars_format::scientific,
                                          kSignificantDigits - 1)
                                    .ptr;
    const char *p = form + kSignificantDigits + 2; // past the 'e'
    const bool negativeExponent = *p++ == '-';
    int exponent = 0;
    for (; p != end; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (negativeExponent)
        exponent = -exponent;
    form[1] = form[0];

    // The digits down to the first decimal.
    const int kept = exponent + 2;
    if (kept >= kSignificantDigits) {
        rounded.length = kSignificantDigits;
        rounded.trailingZeros = static_cast<std::size_t>(kept - kSignificantDigits);
    } else if (kept <= 0) {
        // below 0.1; from 0.05 it rounds up
        form[1] = kept == 0 && form[1] >= '5' ? '1' : '0';
    } else {
        rounded.length = static_cast<std::size_t>(kept);
        if (form[1 + rounded.length] >= '5') {
            char *digit = form + rounded.length;
            while (digit != form && *digit == '9')
                *digit-- = '0';
            if (digit == form) { // 99.96 becomes 100.0: one digit more
                *digit = '1';
                rounded.first = 0;
                ++rounded.length;
            } else {
                ++*digit;
            }
        }
    }
    rounded.negative = std::signbit(value) && rounded.digits()[0] != '0';
    return rounded;
}

// writeText writes up to this many bytes past the end of its text.
constexpr std::size_t kWriteSlack = 16;

std::size_t textLength(const OneDecimal &rounded, std::size_t separatorLength, Unit unit)
{
    const std::size_t integerLength = rounded.length + rounded.trailingZeros - 1;
    return (rounded.negative ? 1 : 0) + std::max<std::size_t>(integerLength, 1) + separatorLength
           + 1 + (unit == Unit::Millimetres ? kMillimetres.size() : 0);
}

// Writes "-123.4" (and " mm") at out, which has textLength plus kWriteSlack bytes of room.
void writeText(char *out, const OneDecimal &rounded, std::string_view separator, Unit unit)
{
    if (rounded.negative)
        *out++ = '-';
    char decimal = '0';
    if (rounded.trailingZeros == 0) {
        const std::size_t integerLength = rounded.length - 1;
        if (integerLength == 0)
            *out++ = '0';
        std::memcpy(out, rounded.digits(), kSignificantDigits);
        out += integerLength;
        decimal = rounded.digits()[integerLength];
    } else {
        std::memcpy(out, rounded.digits(), kSignificantDigits);
        out += rounded.length;
        std::memset(out, '0', rounded.trailingZeros - 1);
        out += rounded.trailingZeros - 1;
    }
    if (separator.size() == 1) {
        *out++ = separator.front();
    } else {
        std::memcpy(out, separator.data(), separator.size());
        out += separator.size();
    }
    *out++ = decimal;
    if (unit == Unit::Millimetres)
        std::memcpy(out, kMillimetres.data(), kMillimetres.size());
}

void assignText(std::string &text, const OneDecimal &rounded, std::string_view separator, Unit unit)
{
    const std::size_t length = textLength(rounded, separator.size(), unit);
    constexpr std::size_t kShort = 48;
    if (length <= kShort) {
        std::array<char, kShort + kWriteSlack> buffer; // NOLINT(*-member-init): written below
        writeText(buffer.data(), rounded, separator, unit);
        text.assign(buffer.data(), length);
    } else {
        text.resize(length + kWriteSlack);
        writeText(text.data(), rounded, separator, unit);
        text.resize(length);
    }
}

// The value of the text writeText writes, as ParseNumber reads it: where one correctly rounded
// operation on exact operands gives that same double, without writing the text.
bool readBack(const OneDecimal &rounded, std::string_view separator, double &value)
{
    std::uint64_t digits = 0; // below 10^15 < 2^53: exact as a double
    for (std::size_t i = 0; i < rounded.length; ++i)
        digits = digits * 10 + static_cast<std::uint64_t>(rounded.digits()[i] - '0');
    const std::size_t zeros = rounded.trailingZeros;
    if (zeros == 0) {
        value = static_cast<double>(digits) / 10.0;
    } else if (zeros - 1 < kExactPowersOfTen.size()) {
        value = static_cast<double>(digits) * kExactPowersOfTen[zeros - 1];
    } else {
        std::string text;
        assignText(text, rounded, separator, Unit::None);
        return readNumber(text, separator, value);
    }
    if (rounded.negative)
        value = -value;
    return true;
}

// Room for any finite double in plain notation with up to 17 decimals: 309 integer digits, or a
// subnormal's 324 zeros after the point and its 17 significant digits.
constexpr std::size_t kPlainRoom = 400;

// Appends a to_chars text in '.' notation with the separator in place of the '.', and without
// the minus of a text of zeros; trimmed, also without the zeros that end the decimals.
void appendPlain(std::string &text,
                 const char *begin,
                 const char *end,
                 std::string_view separator,
                 bool trimmed)
{
    const char *point = std::find(begin, end, '.');
    if (trimmed && point != end) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            end = point;
    }
    if (*begin == '-' && std::all_of(begin + 1, end, [](char c) { return c == '0' || c == '.'; }))
        ++begin;
    text.append(begin, point);
    if (point != end) {
        text.append(separator);
        text.append(point + 1, end);
    }
}

void appendFormatted(
        std::string &text, double value, int decimals, std::string_view separator, bool trimmed)
{
    std::array<char, kPlainRoom> buffer; // NOLINT(*-member-init): written by to_chars
    const char *end = std::to_chars(buffer.data(),
                                    buffer.data() + buffer.size(),
                                    value,
                                    std::chars_format::fixed,
                                    decimals)
                              .ptr;
    appendPlain(text, buffer.data(), end, separator, trimmed);
}

} // namespace

bool readNumber(std::string_view text, std::string_view separator, double &value)
{
    DecimalText number;
    if (!splitNumber(text, separator, number))
        return false;
    if (text.size() <= kShortText)
        return readShort(text, separator, number, value);
    return readLong(number, value);
}

// Each result of the calculation goes through these two; with the rounding and the writing folded
// into them, a result costs one call.
[[gnu::flatten]] void writeOneDecimal(std::string &text,
                                      double value,
                                      std::string_view separator,
                                      Unit unit)
{
    assignText(text, roundToOneDecimal(value), separator, unit);
}

[[gnu::flatten]] bool displayedValue(double value, std::string_view separator, double &displayed)
{
    return readBack(roundToOneDecimal(value), separator, displayed);
}

std::string nonFiniteText(double value)
{
    std::array<char, 8> text; // NOLINT(*-member-init): written by to_chars
    const char *end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), static_cast<std::size_t>(end - text.data()));
}

void appendOneDecimal(std::string &text, double value, std::string_view separator)
{
    if (!std::isfinite(value))
        return;
    const OneDecimal rounded = roundToOneDecimal(value);
    const std::size_t begin = text.size();
    const std::size_t length = textLength(rounded, separator.size(), Unit::None);
    text.resize(begin + length + kWriteSlack);
    writeText(text.data() + begin, rounded, separator, Unit::None);
    text.resize(begin + length);
}

void appendFixedPoint(std::string &text,
                      bool negative,
                      std::uint64_t count,
                      std::size_t decimals,
                      std::string_view separator)
{
    std::array<char, 24> digits; // NOLINT(*-member-init): written by to_chars
    const char *end = std::to_chars(digits.data(), digits.data() + digits.size(), count).ptr;
    const auto length = static_cast<std::size_t>(end - digits.data());
    if (negative && count != 0)
        text.push_back('-');
    if (length > decimals)
        text.append(digits.data(), length - decimals);
    else
        text.push_back('0');
    if (decimals == 0)
        return;
    text.append(separator);
    if (length < decimals)
        text.append(decimals - length, '0');
    text.append(end - std::min(length, decimals), end);
}

void appendRounded(std::string &text, double value, int decimals, std::string_view separator)
{
    // Unless the value lies within a hair of a half at the last decimal, rounding its 15
    // significant digits goes the way rounding the value goes: one multiplication decides it,
    // and the digits of a whole number are written. A sweep writes three such figures a point.
    constexpr double kHair = 1e-13;       // relative: far above the 15-digit form's 5e-16
    constexpr double kWholeDigits = 1e15; // below it a double holds every whole number
    const std::size_t places = static_cast<std::size_t>(decimals);
    if (places < kExactPowersOfTen.size()) {
        const double scaled = std::fabs(value) * kExactPowersOfTen[places];
        const double whole = std::floor(scaled);
        const double part = scaled - whole;
        if (scaled < kWholeDigits && std::fabs(part - 0.5) > kHair * std::max(scaled, 1.0)) {
            const auto count = static_cast<std::uint64_t>(part < 0.5 ? whole : whole + 1.0);
            appendFixedPoint(text, std::signbit(value), count, places, separator);
            return;
        }
    }

    // The 15 significant digits and the exponent, "d.dddddddddddddde+ddd".
    std::array<char, 32> form; // NOLINT(*-member-init): written by to_chars
    const char *const formEnd = std::to_chars(form.data(),
                                              form.data() + form.size(),
                                              std::fabs(value),
                                              std::chars_format::scientific,
                                              kSignificantDigits - 1)
                                        .ptr;
    const char *p = form.data() + kSignificantDigits + 2; // past the 'e'
    const bool negativeExponent = *p++ == '-';
    int exponent = 0;
    for (; p != formEnd; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (negativeExponent)
        exponent = -exponent;
    const auto significant = [&](int index) { // index 0 is the first digit, of 10^exponent
        if (index < 0 || index >= kSignificantDigits)
            return '0';
        return form[static_cast<std::size_t>(index == 0 ? 0 : index + 1)];
    };

    // The digits from the highest integer place (or the units) down to the last decimal, one
    // place ahead for the carry: digit i has the place value 10^(top - i).
    const int top = std::max(exponent, 0);
    const int count = top + 1 + decimals;
    std::array<char, kPlainRoom> digits; // NOLINT(*-member-init): written below
    digits[0] = '0';
    for (int i = 0; i < count; ++i)
        digits[static_cast<std::size_t>(i) + 1] = significant(exponent - top + i);
    if (significant(exponent - top + count) >= '5') {
        std::size_t at = static_cast<std::size_t>(count);
        while (digits[at] == '9')
            digits[at--] = '0';
        ++digits[at];
    }
    const char *begin = digits.data() + (digits[0] == '0' ? 1 : 0);
    const char *const end = digits.data() + count + 1;
    const char *const point = end - decimals;
    if (std::signbit(value) && std::any_of(begin, end, [](char c) { return c != '0'; }))
        text.push_back('-');
    text.append(begin, point);
    if (decimals > 0) {
        text.append(separator);
        text.append(point, end);
    }
}

void appendFixed(std::string &text, double value, int decimals, std::string_view separator)
{
    appendFormatted(text, value, decimals, separator, false);
}

void appendTrimmed(std::string &text, double value, int maxDecimals, std::string_view separator)
{
    appendFormatted(text, value, maxDecimals, separator, true);
}

double trimmedValue(double value, int maxDecimals)
{
    std::array<char, kPlainRoom> buffer; // NOLINT(*-member-init): written by to_chars
    const char *end = std::to_chars(buffer.data(),
                                    buffer.data() + buffer.size(),
                                    value,
                                    std::chars_format::fixed,
                                    maxDecimals)
                              .ptr;
    double read = 0.0;
    std::from_chars(buffer.data(), end, read);
    return read + 0.0; // the text of a negative zero carries no minus
}

double oneDecimalValue(double value)
{
    double displayed = std::numeric_limits<double>::quiet_NaN();
    if (std::isfinite(value) && !displayedValue(value, ".", displayed))
        displayed = std::numeric_limits<double>::quiet_NaN();
    return displayed;
}

void appendShortest(std::string &text, double value, std::string_view separator)
{
    std::array<char, kPlainRoom> buffer; // NOLINT(*-member-init): written by to_chars
    const char *end = std::to_chars(buffer.data(),
                                    buffer.data() + buffer.size(),
                                    value,
                                    std::chars_format::fixed)
                              .ptr;
    appendPlain(text, buffer.data(), end, separator, false);
}

void appendBytes(std::string &text, double bytes, std::string_view separator)
{
    constexpr std::array<std::string_view, 5> kUnits = {"B", "kB", "MB", "GB", "TB"};
    constexpr double kStep = 1000.0;
    constexpr double kOneDecimalBelow = 10.0;
    std::size_t unit = 0;
    while (unit + 1 < kUnits.size() && bytes >= kStep) {
        bytes /= kStep;
        ++unit;
    }
    appendRounded(text, bytes, bytes < kOneDecimalBelow && unit > 0 ? 1 : 0, separator);
    text.push_back(' ');
    text.append(kUnits[unit]);
}

} // namespace calc::text
