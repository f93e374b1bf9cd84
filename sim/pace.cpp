#include "pace.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

namespace sim {
namespace {

// The lines of a probe's header, Common/processintegral.cpp, ProcessIntegral::InitProcess: what
// it is with the time, its two corners, and its columns, each a line beginning with '%'.
constexpr std::size_t kHeaderLines = 4;
// A pipe is filled a page at a time: a write of a whole page never joins the page before, so
// that once the pipe takes no more, no line of a probe fits either.
constexpr std::size_t kPage = 4096;

int openPipe(const std::string &path)
{
    ::unlink(path.c_str());
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw EngineFailed("cannot make " + path + ": " + std::strerror(errno));
    // Read and written here, so that opening it never waits and the engine's writes always find a
    // reader.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw EngineFailed("cannot open " + path + ": " + std::strerror(errno));
    return descriptor;
}

} // namespace

Pace::Pace(const RunFolder &folder, const std::vector<Mark> &marks)
    : m_marks(marks)
{
    if (m_marks.empty()) {
        m_armed = false;
        return;
    }
    m_seen.path = folder.file(kPaceSeen);
    for (std::size_t i = 0; i < m_hold.size(); ++i)
        m_hold[i].path = folder.file(kPaceHold[i]);
    try {
        m_seen.descriptor = openPipe(m_seen.path);
        for (Pipe &pipe : m_hold)
            pipe.descriptor = openPipe(pipe.path);
    } catch (...) {
        close();
        throw;
    }
    m_oddHeaderLines = kHeaderLines * (m_marks.size() / 2);
    fill(m_hold[0]);
}

Pace::~Pace()
{
    close();
}

void Pace::close()
{
    for (Pipe *pipe : {&m_seen, &m_hold[0], &m_hold[1]}) {
        if (pipe->descriptor >= 0)
            ::close(pipe->descriptor);
        pipe->descriptor = -1;
        if (!pipe->path.empty())
            ::unlink(pipe->path.c_str());
    }
}

void Pace::drain(Pipe &pipe, bool says)
{
    std::array<char, 65536> buffer{};
    while (true) {
        const ssize_t count = ::read(pipe.descriptor, buffer.data(), buffer.size());
        if (count <= 0) {
            if (count < 0 && errno == EINTR)
                continue;
            break;
        }
        pipe.pending.append(buffer.data(), static_cast<std::size_t>(count));
    }
    std::size_t start = 0;
    for (std::size_t end = pipe.pending.find('\n'); end != std::string::npos;
         end = pipe.pending.find('\n', start)) {
        const std::string_view line = std::string_view(pipe.pending).substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue; // filling
        if (line.front() == '%') {
            ++pipe.headerLines;
            continue;
        }
        double time = 0.0;
        const auto read = std::from_chars(line.data(), line.data() + line.size(), time);
        if (says && read.ec == std::errc())
            onSample(time);
    }
    pipe.pending.erase(0, start);
}

void Pace::fill(Pipe &pipe)
{
    const std::string page(kPage, '\n');
    while (::write(pipe.descriptor, page.data(), page.size()) == static_cast<ssize_t>(kPage)) {
    }
}

// The first sample of each window: windows lie apart, and their samples come in order.
void Pace::onSample(double time)
{
    const std::size_t next = m_reached.size();
    if (next >= m_marks.size())
        return;
    const Mark &mark = m_marks[next];
    const double before = next == 0 ? mark.start : mark.start - m_marks[next - 1].end;
    if (time < mark.start - 0.5 * before)
        return; // the window before
    const double after = next + 1 < m_marks.size() ? m_marks[next + 1].start - mark.end
                                                   : mark.end - mark.start;
    if (time > mark.end + 0.5 * after) {
        disarm(); // a window without a sample: the marks are not where the engine samples
        return;
    }
    m_reached.push_back(time);
}

void Pace::wait(int milliseconds) const
{
    if (m_marks.empty())
        return;
    // Before the start, the odd marks' headers; then the marks reached.
    std::array<pollfd, 2> pipes = {
            {{m_seen.descriptor, POLLIN, 0}, {m_hold[1].descriptor, POLLIN, 0}}};
    ::poll(pipes.data(), m_started ? 1 : 2, milliseconds);
}

void Pace::service()
{
    if (m_marks.empty())
        return;
    drain(m_seen, true);
    if (!m_started) {
        drain(m_hold[1], false);
        if (m_hold[1].headerLines < m_oddHeaderLines)
            return;
        // Every probe of the odd marks has opened its pipe: full, it holds the engine at the
        // second mark; and the engine, waiting at the even marks' pipe, is let go.
        fill(m_hold[1]);
        m_started = true;
    }
    // The pipe of the mark last passed takes whatever comes until it is filled again; the held
    // one is left full.
    for (std::size_t i = 0; i < m_hold.size(); ++i)
        if (!m_armed || m_held >= m_marks.size() || i != m_held % 2)
            drain(m_hold[i], false);
}

std::optional<double> Pace::reached(std::size_t mark) const
{
    if (mark < m_reached.size())
        return m_reached[mark];
    return std::nullopt;
}

void Pace::release()
{
    if (!m_armed || m_held >= m_marks.size() || !reached(m_held))
        return;
    // The engine waits at this mark, past the window of the one before: that one's pipe takes
    // the mark after.
    Pipe &before = holding(m_held - 1);
    drain(before, false);
    fill(before);
    drain(holding(m_held), false);
    ++m_held;
}

void Pace::disarm()
{
    m_armed = false;
    m_started = true;
    for (Pipe &pipe : m_hold)
        drain(pipe, false);
}

} // namespace sim
