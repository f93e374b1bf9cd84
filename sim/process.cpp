#include "process.h"

#include "sim.h"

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

class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    { }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { reset(); }
    int get() const { return m_fd; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// The child's process group, killed and reaped on every way out that has not reaped it.
class Child
{
public:
    explicit Child(pid_t pid)
        : m_pid(pid)
    { }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child()
    {
        if (m_pid > 0) {
            kill();
            wait();
        }
    }
    void kill() const
    {
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
    }
    int wait()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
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
    std::string_view rest = path;
    while (true) {
        const auto colon = rest.find(':');
        std::string folder(rest.substr(0, colon));
        if (folder.empty())
            folder = ".";
        std::string candidate = folder + "/" + std::string(name);
        struct stat status = {};
        if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)
            && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

int runProgram(const std::string &path,
               const std::vector<std::string> &arguments,
               const std::string &folder,
               const std::function<void(std::string_view)> &onLine,
               const volatile std::sig_atomic_t *stop,
               const std::function<void()> &whileRunning)
{
    if (stopped(stop))
        throw Cancelled("stopped before the engine started");

    // Everything the child needs is made before fork: after it, only system calls.
    std::vector<std::string> argumentTexts = {path};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    argv.reserve(argumentTexts.size() + 1);
    for (std::string &text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    // openEMS reads the numbers of its input through the C library, which follows the locale.
    std::vector<std::string> environmentTexts;
    for (char **entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "LC_", 3) != 0 && std::strncmp(*entry, "LANG=", 5) != 0)
            environmentTexts.emplace_back(*entry);
    environmentTexts.emplace_back("LC_ALL=C");
    std::vector<char *> envp;
    envp.reserve(environmentTexts.size() + 1);
    for (std::string &text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        throw EngineFailed(std::string("cannot make a pipe: ") + std::strerror(errno));
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid < 0)
        throw EngineFailed(std::string("cannot start the engine: ") + std::strerror(errno));
    if (pid == 0) {
        // Its own process group, so that one kill ends whatever it starts; and it ends with us.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(ends[1], STDOUT_FILENO) < 0
            || ::dup2(ends[1], STDERR_FILENO) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    Child child(pid);
    ::setpgid(pid, pid); // both sides set it, whichever runs first
    writeEnd.reset();

    std::string pending;
    std::array<char, 4096> buffer{};
    bool open = true;
    while (open) {
        if (stopped(stop)) {
            child.kill();
            child.wait();
            throw Cancelled("stopped while the engine ran");
        }
        pollfd poll = {readEnd.get(), POLLIN, 0};
        const int ready = ::poll(&poll, 1, kPollMilliseconds);
        if (whileRunning)
            whileRunning();
        if (ready < 0 && errno != EINTR)
            throw EngineFailed(std::string("cannot read the engine's output: ")
                               + std::strerror(errno));
        if (ready <= 0)
            continue;
        const ssize_t count = ::read(readEnd.get(), buffer.data(), buffer.size());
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
    if (stopped(stop)) {
        child.kill();
        child.wait();
        throw Cancelled("stopped while the engine ran");
    }
    return child.wait();
}

std::optional<int> endingSignal(int status)
{
    if (status > kSignalStatus && status <= kSignalStatus + SIGRTMAX)
        return status - kSignalStatus;
    return std::nullopt;
}

std::string signalName(int signal)
{
    // The signals a crashed program ends by, and the one the kernel ends the largest program with
    // when memory runs out.
    static constexpr std::array<std::pair<int, std::string_view>, 6> kNames = {{
            {SIGSEGV, "segmentation fault"},
            {SIGABRT, "aborted"},
            {SIGBUS, "bus error"},
            {SIGFPE, "arithmetic exception"},
            {SIGILL, "illegal instruction"},
            {SIGKILL, "killed, as the system does when memory runs out"},
    }};
    for (const auto &[number, name] : kNames)
        if (number == signal)
            return std::string(name);
    return "signal " + std::to_string(signal);
}

namespace {

// The whole first line of a small file, or nothing.
std::optional<std::string> firstLine(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    return line;
}

std::optional<double> wholeNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return static_cast<double>(value);
}

// "MemAvailable:   23456789 kB" of /proc/meminfo, in bytes.
std::optional<double> systemAvailable()
{
    std::ifstream file("/proc/meminfo");
    constexpr std::string_view kLabel = "MemAvailable:";
    constexpr double kKibibyte = 1024.0;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(kLabel, 0) == 0) {
            if (const auto kib = wholeNumber(std::string_view(line).substr(kLabel.size())))
                return *kib * kKibibyte;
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
    return std::max(0.0, *limitBytes - *usedBytes);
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
