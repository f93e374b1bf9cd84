/*
 * Brings a file or an open stream into memory and breaks its text down for parsers. readTextFile
 * only opens the path and hands over to readTextStream, which returns either the bytes or a
 * TextError. withoutByteOrderMark and splitLines copy nothing: their views point into the caller's
 * text, which must outlive them. readNumber then converts single fields and reports bad input by
 * its return value.
 */
#include "text_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace rf {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string describe(const TextError &error, std::string_view path)
{
    if (error.kind == TextError::Kind::Unreadable)
        return error.message;
    std::string text(path);
    if (error.line > 0) {
        text += ":" + std::to_string(error.line);
        if (error.column > 0)
            text += ":" + std::to_string(error.column);
    }
    text += ": " + error.message;
    if (!error.expected.empty())
        text += "; expected " + error.expected;
    return text;
}

std::variant<std::string, TextError> readTextStream(std::FILE *stream, std::string_view holding)
{
    std::string text;
    std::array<char, 65536> block{};
    for (std::size_t n = 0; (n = std::fread(block.data(), 1, block.size(), stream)) > 0;) {
        text.append(block.data(), n);
        // Checked after each block, so the text outgrows the limit by one block at the most; a
        // file of exactly kLargestFile bytes passes.
        if (text.size() > kLargestFile)
            return TextError{TextError::Kind::BadData,
                             0,
                             0,
                             "larger than 64 MiB",
                             std::string(holding)};
    }
    // fread returns 0 at the end and on an error alike; only ferror tells a complete text from one
    // cut short.
    if (std::ferror(stream) != 0)
        return TextError{TextError::Kind::Unreadable, 0, 0, std::strerror(errno), {}};
    return text;
}

std::variant<std::string, TextError> readTextFile(const std::string &path, std::string_view holding)
{
    // Binary mode keeps the line ends as they are in the file, and the pointer closes it on every
    // return.
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"),
                                                                  std::fclose);
    if (!file)
        return TextError{TextError::Kind::Unreadable, 0, 0, std::strerror(errno), {}};
    return readTextStream(file.get(), holding);
}

std::string_view withoutByteOrderMark(std::string_view text)
{
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t begin = 0; begin < text.size();) {
        // Where no line end follows, find_first_of gives npos, and min makes that the end of the
        // text.
        const std::size_t end = std::min(text.find_first_of("\r\n", begin), text.size());
        lines.push_back(text.substr(begin, end - begin));
        // CRLF is skipped as one end, so "a\r\n\r\nb" gives "a", an empty line and "b", and line
        // numbers stay true.
        begin = end + (text.substr(end).starts_with("\r\n") ? 2 : 1);
    }
    return lines;
}

// This comes before from_chars, which would also take "inf", "nan" and hexadecimal.
bool readNumber(std::string_view text, double &value, int shift)
{
    // from_chars takes a '-' but no '+'.
    if (text.starts_with('+') && !text.substr(1).starts_with('-'))
        text.remove_prefix(1);
    std::size_t pos = text.starts_with('-') ? 1 : 0;
    std::size_t digits = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos)
        ++digits;
    if (pos < text.size() && text[pos] == '.')
        for (++pos; pos < text.size() && isDigit(text[pos]); ++pos)
            ++digits;
    // "5." and ".5" pass with one digit each; "", "-" and "." stop here.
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
        // Refuses an 'e' without digits, anything after the exponent, and an exponent too large
        // for an int.
        if (error != std::errc() || end != power.data() + power.size())
            return false;
    } else if (pos != text.size()) {
        return false;
    }
    // Beyond this the value is 0 or infinite whatever its digits: from_chars says which.
    constexpr int kFar = 100000;
    // Clamped before the shift is added, so that a huge exponent cannot overflow the sum.
    exponent = std::clamp(exponent, -kFar, kFar) + shift;
    // The number is written anew with the shifted exponent: "433.92e6" with shift -6 becomes
    // "433.92e0".
    std::string plain(mantissa);
    plain.push_back('e');
    std::array<char, 16> power{};
    const auto written = std::to_chars(power.data(), power.data() + power.size(), exponent);
    plain.append(power.data(), written.ptr);
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    return error == std::errc() && end == plain.data() + plain.size() && std::isfinite(value);
}

} // namespace rf
