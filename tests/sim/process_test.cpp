// The engine's programs as child processes: their ending learned or failed, never taken for
// success, the stop flag heeded until they have ended, and nothing of ours left open in them.
#include "process.h"
#include "sim.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string &script, int *status = nullptr)
{
    std::vector<std::string> lines;
    const int ended = sim::runProgram(
            "/bin/sh",
            {"-c", script},
            "/",
            [&lines](std::string_view line) { lines.emplace_back(line); },
            nullptr);
    if (status != nullptr)
        *status = ended;
    return lines;
}

TEST(RunProgram, GivesTheExitStatusAndTheSignalThatEndedIt)
{
    int status = -1;
    EXPECT_EQ(linesOf("echo one; echo two; exit 3", &status),
              (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(status, 3);
    linesOf("kill -SEGV $$", &status);
    EXPECT_EQ(status, 128 + SIGSEGV);
    EXPECT_EQ(sim::endingSignal(status), SIGSEGV);
}

// Where SIGCHLD is ignored, the system reaps the child itself and waitpid fails with ECHILD:
// its ending is unknown, and no status is made up for it.
TEST(RunProgram, AChildThatCannotBeWaitedForIsAFailure)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous = {};
    sigaction(SIGCHLD, &ignore, &previous);
    EXPECT_THROW(linesOf("exit 0"), sim::EngineFailed);
    sigaction(SIGCHLD, &previous, nullptr);
}

// The descriptors this process hands on to every program it starts, open and not closed on exec.
std::set<int> inheritable()
{
    std::set<int> descriptors;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
            descriptors.insert(fd);
    }
    return descriptors;
}

// The program's descriptors: its input, /dev/null, its output and errors on our pipe, and none
// of this process's own but those that every program it starts inherits.
TEST(RunProgram, LeavesTheChildItsThreeStreamsAndNothingOfOurs)
{
    // The shell's descriptors, listed by programs of its own.
    std::vector<std::string> lines = linesOf("readlink /proc/$$/fd/0; ls /proc/$$/fd");
    ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines.front(), "/dev/null");
    std::set<int> allowed = inheritable();
    allowed.insert({0, 1, 2});
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(allowed.count(std::stoi(lines[i])) == 1) << "descriptor " << lines[i];
}

// A program that closes its output and goes on running is still stopped by the flag.
TEST(RunProgram, TheStopFlagEndsAProgramThatClosedItsOutput)
{
    static volatile std::sig_atomic_t stop = 0;
    stop = 0;
    std::thread raise([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = 1;
    });
    EXPECT_THROW(sim::runProgram(
                         "/bin/sh",
                         {"-c", "exec >/dev/null 2>&1; sleep 10"},
                         "/",
                         [](std::string_view) {},
                         &stop),
                 sim::Cancelled);
    raise.join();
}

} // namespace
