/*
 * Gathers output in a buffer and writes it in blocks, turning a failed write into a Failure with
 * the system's reason.
 */
#include "failure.h"
#include "output.h"

#include <cerrno>
#include <cstring>

namespace cli {
namespace {

constexpr std::size_t kBlock = 1 << 16;

[[noreturn]] void writeFailed(int error)
{
    throw Failure{kIoError,
                  "cannot write to standard output: " + std::string(std::strerror(error)),
                  error};
}

} // namespace

void writeAll(std::FILE *stream, std::string_view text)
{
    // Cleared so that an older error is not reported; EIO stands in where the library sets none.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() || std::fflush(stream) != 0)
        writeFailed(errno != 0 ? errno : EIO);
}

Sink::Sink(std::FILE *stream)
    : m_stream(stream)
{
    // Room for a block plus the text that fills it, without reallocating.
    m_buffer.reserve(kBlock * 2);
}

void Sink::flushWhenFull()
{
    if (m_buffer.size() >= kBlock)
        flush();
}

void Sink::flush()
{
    // Flushed each time, before any notice on the other stream.
    writeAll(m_stream, m_buffer);
    m_buffer.clear();
}

} // namespace cli
