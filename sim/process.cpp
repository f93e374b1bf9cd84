#include "process.h"

#include "sim.h"
#include "unique_handle.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

extern char **environ; // NOLINT(readability-redundant-declaration): POSIX declares it nowhere

namespace sim {
namespace {

// How often the stop flag is looked at while the child says nothing.
constexpr int kPollMilliseconds = 50;
// A child that a signal ended has this plus the signal's number for its status, as in the shell.
constexpr int kSignalStatus = 128;
// Where the system has no close_range, the child closes its descriptors up to its limit of open
// files, or this many.
constexpr long kMostDescriptors = 1 << 16;

using Descriptor = UniqueHandle<int, ::close>;

// The child's process group, killed and reaped on every way out that has not reaped it.
class Child
{
public:
    explicit Child(pid_t pid)
        : m_pid(pid)
    { }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() { end(); }

    // Killed with everything it started, and reaped.
    void end()
    {
        if (m_pid <= 0)
            return;
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

    // Its exit status (kSignalStatus + the signal's number where one ended it), without waiting
    // for it where it still runs: none then. A child that cannot be waited for (ECHILD where
    // SIGCHLD is ignored) is a failure, not a status.
    std::optional<int> ended()
    {
        int status = 0;
        pid_t reaped = 0;
        do {
            reaped = ::waitpid(m_pid, &status, WNOHANG);
        } while (reaped < 0 && errno == EINTR);
        if (reaped < 0) {
            const int error = errno;
            m_pid = -1;
            throw EngineFailed(std::string("cannot learn how the engine ended: ")
                               + std::strerror(error));
        }
        if (reaped == 0)
            return std::nullopt;
        m_pid = -1;
        if (WIFSIGNALED(status))
            return kSignalStatus + WTERMSIG(status);
        return WEXITSTATUS(status);
    }

private:
    pid_t m_pid;
};

bool stopped(const volatile std::sig_atomic_t *stop)
{
    return stop != nullptr && *stop != 0;
}

// What the child is to see once it is started, made before fork: after it, only system calls.
class ChildInput
{
public:
    ChildInput(const std::string &path, const std::vector<std::string> &arguments)
        : m_arguments{path}
    {
        m_arguments.insert(m_arguments.end(), arguments.begin(), arguments.end());
        // openEMS reads the numbers of its input through the C library, which follows the
        // locale. The rest is the user's environment, as for any program the user starts: the
        // engine is the one on the user's PATH, and the loader's variables among it (an
        // LD_LIBRARY_PATH for an openEMS built in one's home) are what loaded this program too.
        for (char **entry = environ; *entry != nullptr; ++entry)
            if (std::strncmp(*entry, "LC_", 3) != 0 && std::strncmp(*entry, "LANG=", 5) != 0)
                m_environment.emplace_back(*entry);
        m_environment.emplace_back("LC_ALL=C");
        m_argv = pointersTo(m_arguments);
        m_envp = pointersTo(m_environment);
        const long most = ::sysconf(_SC_OPEN_MAX);
        m_lastDescriptor = static_cast<int>(
                (most > 0 ? std::min(most, kMostDescriptors) : kMostDescriptors) - 1);
    }
    ChildInput(const ChildInput &) = delete;
    ChildInput &operator=(const ChildInput &) = delete;

    char *const *argv() const { return m_argv.data(); }
    char *const *envp() const { return m_envp.data(); }
    // The highest descriptor to close where the system has no close_range.
    int lastDescriptor() const { return m_lastDescriptor; }

private:
    static std::vector<char *> pointersTo(std::vector<std::string> &texts)
    {
        std::vector<char *> pointers;
        pointers.reserve(texts.size() + 1);
        for (std::string &text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    std::vector<std::string> m_arguments;
    std::vector<std::string> m_environment;
    std::vector<char *> m_argv;
    std::vector<char *> m_envp;
    int m_lastDescriptor = 0;
};

// The child's side of fork: in its own process group, so that one kill ends whatever it starts,
// and ending with us; its input /dev/null, its output and errors the descriptor.
[[noreturn]] void becomeProgram(const std::string &path,
                                const ChildInput &input,
                                const std::string &folder,
                                int output,
                                pid_t parent)
{
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0
        || ::dup2(output, STDERR_FILENO) < 0 || ::chdir(folder.c_str()) != 0)
        ::_exit(127);
    // The program keeps only its three streams: not the log another run writes, nor whatever the
    // caller of this program left open.
    if (::close_range(3, ~0U, 0) != 0)
        for (int descriptor = 3; descriptor <= input.lastDescriptor(); ++descriptor)
            ::close(descriptor);
    ::execve(path.c_str(), input.argv(), input.envp());
    ::_exit(127);
}

[[noreturn]] void cancel(Child &child)
{
    child.end();
    throw Cancelled("stopped while the engine ran");
}

// The child's output, a line at a time, until it closes it.
void readLines(int output,
               Child &child,
               const std::function<void(std::string_view)> &onLine,
               const volatile std::sig_atomic_t *stop,
               const std::function<void()> &whileRunning)
{
    std::string pending;
    std::array<char, 4096> buffer{};
    bool open = true;
    while (open) {
        if (stopped(stop))
            cancel(child);
        pollfd poll = {output, POLLIN, 0};
        const int ready = ::poll(&poll, 1, kPollMilliseconds);
        if (whileRunning)
            whileRunning();
        if (ready < 0 && errno != EINTR)
            throw EngineFailed(std::string("cannot read the engine's output: ")
                               + std::strerror(errno));
        if (ready <= 0)
            continue;
        const ssize_t count = ::read(output, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            throw EngineFailed(std::string("cannot read the engine's output: ")
                               + std::strerror(errno));
        }
        if (count == 0)
            open = false;
        pending.append(buffer.data(), static_cast<std::size_t>(count));
        std::size_t start = 0;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (pending[i] == '\n' || pending[i] == '\r') {
                if (i > start)
                    onLine(std::string_view(pending).substr(start, i - start));
                start = i + 1;
            }
        }
        pending.erase(0, start);
    }
    if (!pending.empty())
        onLine(pending);
}

// A program may live on after it closes its output: it is waited for as its lines were, with the
// stop flag looked at.
int waitFor(Child &child,
            const volatile std::sig_atomic_t *stop,
            const std::function<void()> &whileRunning)
{
    while (true) {
        if (stopped(stop))
            cancel(child);
        if (const auto status = child.ended())
            return *status;
        ::poll(nullptr, 0, kPollMilliseconds);
        if (whileRunning)
            whileRunning();
    }
}

// The whole first line of a small file, or nothing.
std::optional<std::string> firstLine(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    return line;
}

std::optional<std::uint64_t> wholeNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

// The processes of this process's control group that the out-of-memory killer has ended, where
// the system counts them: "oom_kill N" in version 2's memory.events, or in version 1's
// memory.oom_control of the memory controller's group.
std::optional<std::uint64_t> groupOomKills()
{
    std::ifstream groups("/proc/self/cgroup");
    for (std::string line; std::getline(groups, line);) {
        // "0::/the/group" (version 2), "4:memory:/the/group" (version 1)
        std::vector<std::string> files;
        if (line.rfind("0::", 0) == 0) {
            files = {"/sys/fs/cgroup" + line.substr(3) + "/memory.events",
                     "/sys/fs/cgroup/unified" + line.substr(3) + "/memory.events"};
        } else if (const auto at = line.find(":memory:"); at != std::string::npos) {
            files = {"/sys/fs/cgroup/memory" + line.substr(at + 8) + "/memory.oom_control"};
        }
        for (const std::string &path : files) {
            std::ifstream file(path);
            constexpr std::string_view kLabel = "oom_kill ";
            for (std::string entry; std::getline(file, entry);)
                if (entry.rfind(kLabel, 0) == 0)
                    return wholeNumber(std::string_view(entry).substr(kLabel.size()));
        }
    }
    return std::nullopt;
}

// The kernel's log from where it stood when opened, where this process may read it.
class KernelLog
{
public:
    KernelLog()
        : m_log(::open("/dev/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        if (m_log.valid())
            ::lseek(m_log.get(), 0, SEEK_END);
    }

    // Whether it has told since of the out-of-memory killer ending the process: "Out of memory:
    // Killed process 1234 (openEMS) total-vm:...".
    bool tellsOomKill(pid_t pid) const
    {
        if (!m_log.valid())
            return false;
        const std::string killed = "Killed process " + std::to_string(pid) + " (";
        // A record a read, up to the end (EAGAIN); one overwritten meanwhile gives EPIPE, and
        // the oldest one left follows.
        std::array<char, 8192> record{};
        while (true) {
            const ssize_t count = ::read(m_log.get(), record.data(), record.size());
            if (count < 0 && (errno == EPIPE || errno == EINTR))
                continue;
            if (count <= 0)
                return false;
            if (std::string_view(record.data(), static_cast<std::size_t>(count)).find(killed)
                != std::string_view::npos)
                return true;
        }
    }

private:
    Descriptor m_log;
};

} // namespace

std::optional<std::string> findOnPath(std::string_view name)
{
    const char *path = std::getenv("PATH");
    std::string standard;
    if (path == nullptr) {
        standard.resize(::confstr(_CS_PATH, nullptr, 0));
        if (standard.empty())
            return std::nullopt;
        ::confstr(_CS_PATH, standard.data(), standard.size());
        standard.pop_back(); // the terminating null
        path = standard.c_str();
    }
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    std::string_view rest = path;
    while (true) {
        const auto colon = rest.find(':');
        std::string folder(rest.substr(0, colon));
        // Empty for the current folder, or relative to it; none where it cannot be told.
        if (folder.empty())
            folder = current;
        else if (folder.front() != '/' && current.empty())
            folder.clear();
        else if (folder.front() != '/')
            folder.insert(0, current + "/");
        std::string candidate = folder + (folder.ends_with('/') ? "" : "/") + std::string(name);
        struct stat status = {};
        if (!folder.empty() && ::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)
            && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

Ending runProgram(const std::string &path,
                  const std::vector<std::string> &arguments,
                  const std::string &folder,
                  const std::function<void(std::string_view)> &onLine,
                  const volatile std::sig_atomic_t *stop,
                  const std::function<void()> &whileRunning)
{
    if (stopped(stop))
        throw Cancelled("stopped before the engine started");
    const ChildInput input(path, arguments);
    const auto killsBefore = groupOomKills();
    const KernelLog kernelLog;
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        throw EngineFailed(std::string("cannot make a pipe: ") + std::strerror(errno));
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw EngineFailed(std::string("cannot start the engine: ") + std::strerror(errno));
    if (pid == 0)
        becomeProgram(path, input, folder, writeEnd.get(), parent);
    Child child(pid);
    ::setpgid(pid, pid); // both sides set it, whichever runs first
    writeEnd.reset();
    readLines(readEnd.get(), child, onLine, stop, whileRunning);
    Ending ending;
    ending.status = waitFor(child, stop, whileRunning);
    // A SIGKILL comes from a user as well as from the out-of-memory killer, which the kernel
    // logs, and counts in the control group, before it sends it.
    if (ending.status == kSignalStatus + SIGKILL) {
        const auto killsAfter = groupOomKills();
        ending.outOfMemory = (killsBefore && killsAfter && *killsAfter > *killsBefore)
                             || kernelLog.tellsOomKill(pid);
    }
    return ending;
}

std::optional<int> endingSignal(int status)
{
    if (status > kSignalStatus && status <= kSignalStatus + SIGRTMAX)
        return status - kSignalStatus;
    return std::nullopt;
}

std::string signalName(int signal, bool outOfMemory)
{
    if (signal == SIGKILL && outOfMemory)
        return "killed, as the system does when memory runs out";
    // The signals a crashed program ends by, and the one the kernel ends the largest program with
    // when memory runs out, which anyone may send.
    static constexpr std::array<std::pair<int, std::string_view>, 6> kNames = {{
            {SIGSEGV, "segmentation fault"},
            {SIGABRT, "aborted"},
            {SIGBUS, "bus error"},
            {SIGFPE, "arithmetic exception"},
            {SIGILL, "illegal instruction"},
            {SIGKILL, "killed (SIGKILL), as by the out-of-memory killer or a user"},
    }};
    for (const auto &[number, name] : kNames)
        if (number == signal)
            return std::string(name);
    return "signal " + std::to_string(signal);
}

namespace {

// "MemAvailable:   23456789 kB" of /proc/meminfo, in bytes.
std::optional<double> systemAvailable()
{
    std::ifstream file("/proc/meminfo");
    constexpr std::string_view kLabel = "MemAvailable:";
    constexpr double kKibibyte = 1024.0;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(kLabel, 0) == 0) {
            if (const auto kib = wholeNumber(std::string_view(line).substr(kLabel.size())))
                return static_cast<double>(*kib) * kKibibyte;
        }
    }
    return std::nullopt;
}

// What the control group (version 2) of this process may still take, where it has a limit.
std::optional<double> groupAvailable()
{
    // "0::/the/group"
    const auto group = firstLine("/proc/self/cgroup");
    if (!group || group->rfind("0::", 0) != 0)
        return std::nullopt;
    const std::string folder = "/sys/fs/cgroup" + group->substr(3);
    const auto limit = firstLine(folder + "/memory.max");
    const auto used = firstLine(folder + "/memory.current");
    if (!limit || !used || *limit == "max")
        return std::nullopt;
    const auto limitBytes = wholeNumber(*limit);
    const auto usedBytes = wholeNumber(*used);
    if (!limitBytes || !usedBytes)
        return std::nullopt;
    return std::max(0.0, static_cast<double>(*limitBytes) - static_cast<double>(*usedBytes));
}

} // namespace

std::optional<double> availableMemory()
{
    const auto system = systemAvailable();
    const auto group = groupAvailable();
    if (system && group)
        return std::min(*system, *group);
    return system ? system : group;
}

int usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

} // namespace sim
