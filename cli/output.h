// The calculation's writers, in its three formats: a readable table, CSV and JSON; standard
// output and the one dispatch over the formats.
#pragma once

#include "calculation.h"
#include "notices.h"
#include "request.h"
#include "row.h"

#include "cans.h"
#include "modes.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Writes the whole text to the stream and flushes it; a failed write is a Failure with kIoError,
// so that a full disc or a closed pipe ends the program rather than passing for success.
void writeAll(std::FILE *stream, std::string_view text);

// Standard output, written in blocks of 64 KiB: a sweep's CSV is to cost at most twice a loop
// that writes the same numbers with to_chars (tools/bench/bench_cli), which a write per row
// would not.
class Sink
{
public:
    explicit Sink(std::FILE *stream);
    Sink(const Sink &) = delete;
    Sink &operator=(const Sink &) = delete;

    std::string &text() { return m_buffer; }
    // Writes out what has gathered once it is a block.
    void flushWhenFull();
    void flush();

private:
    std::FILE *m_stream;
    std::string m_buffer;
};

// The can finder's word where a band is too wide for any can.
inline constexpr std::string_view kNoSingleModeDiameter
        = "none: no diameter is single-mode over the whole band";

// The can finder's answer for a band or a frequency.
struct FindResult
{
    std::optional<calc::DiameterWindow> window; // in tenths of a mm, checked; none if none fits
    std::vector<calc::CanFit> cans;
};

class Writer
{
public:
    virtual ~Writer() = default;

    // A calculation: begin, each point with its row and notices, end.
    virtual void begin() = 0;
    virtual void point(const Point &point, const PointTexts &row, const Notices &notices) = 0;
    virtual void end() = 0;

    virtual void find(const FindResult &result) = 0;
    virtual void bands() = 0;
};

std::unique_ptr<Writer> makeTableWriter(const Request &request, Sink &sink);
std::unique_ptr<Writer> makeCsvWriter(const Request &request, Sink &sink);
std::unique_ptr<Writer> makeJsonWriter(const Request &request, Sink &sink);

// The one dispatch over the formats: a family's maker of the writer for the format, from its
// makers in the order of Format.
template<class Maker>
Maker forFormat(Format format, const std::array<Maker, kFormats> &makers)
{
    return makers[static_cast<std::size_t>(format)];
}
static_assert(static_cast<std::size_t>(Format::S1p) + 1 == kFormats);

} // namespace cli
