// The engine's programs as child processes: their ending learned or failed, never taken for
// success, the stop flag heeded until they have ended, and nothing of ours left open in them.
#include "process.h"
#include "sim.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string &script, sim::Ending *ending = nullptr)
{
    std::vector<std::string> lines;
    const sim::Ending ended = sim::runProgram(
            "/bin/sh",
            {"-c", script},
            "/",
            [&lines](std::string_view line) { lines.emplace_back(line); },
            nullptr);
    if (ending != nullptr)
        *ending = ended;
    return lines;
}

TEST(RunProgram, GivesTheExitStatusAndTheSignalThatEndedIt)
{
    sim::Ending ending;
    EXPECT_EQ(linesOf("echo one; echo two; exit 3", &ending),
              (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(ending.status, 3);
    linesOf("kill -SEGV $$", &ending);
    EXPECT_EQ(ending.status, 128 + SIGSEGV);
    EXPECT_EQ(sim::endingSignal(ending.status), SIGSEGV);
    // A SIGKILL that the out-of-memory killer did not send.
    linesOf("kill -KILL $$", &ending);
    EXPECT_EQ(ending.status, 128 + SIGKILL);
    EXPECT_FALSE(ending.outOfMemory);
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

// The program's descriptors: its input /dev/null, its output and errors on our pipe, and nothing
// of this process's own, not even what it leaves open across exec.
TEST(RunProgram, LeavesTheChildItsThreeStreamsAndNothingOfOurs)
{
    const int inheritable = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inheritable, 3);
    // The shell's descriptors, listed by programs of its own.
    const std::vector<std::string> lines = linesOf("readlink /proc/$$/fd/0; ls /proc/$$/fd");
    ::close(inheritable);
    EXPECT_EQ(lines, (std::vector<std::string>{"/dev/null", "0", "1", "2"}));
}

// A folder of PATH relative to the current one, or empty for it, is the current folder's at once:
// the program runs in a folder of its own, where the relative path names nothing.
TEST(FindOnPath, TakesRelativeAndEmptyFoldersFromTheCurrentOne)
{
    namespace fs = std::filesystem;
    const fs::path here = fs::temp_directory_path()
                          / ("orlenza-find-" + std::to_string(::getpid()));
    fs::create_directories(here / "bin");
    for (const fs::path &program : {here / "bin/engine", here / "engine"}) {
        std::ofstream(program) << "#!/bin/sh\necho found\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    const fs::path previous = fs::current_path();
    const char *given = std::getenv("PATH");
    const std::string path = given != nullptr ? given : "/usr/bin:/bin";
    fs::current_path(here);
    const std::string folder = here.string();
    const std::vector<std::pair<std::string, std::string>> cases = {
            {"bin:/usr/bin", folder + "/bin/engine"},
            {"./bin", folder + "/./bin/engine"},
            {":/usr/bin", folder + "/engine"},
            {"/usr/bin:", folder + "/engine"},
            {"/usr/bin::/bin", folder + "/engine"},
    };
    for (const auto &[entries, found] : cases) {
        ::setenv("PATH", entries.c_str(), 1);
        const auto program = sim::findOnPath("engine");
        EXPECT_EQ(program.value_or("none"), found) << "PATH=" << entries;
        if (program) {
            std::vector<std::string> lines;
            sim::runProgram(
                    *program,
                    {},
                    "/",
                    [&lines](std::string_view line) { lines.emplace_back(line); },
                    nullptr);
            EXPECT_EQ(lines, std::vector<std::string>{"found"}) << "PATH=" << entries;
        }
    }
    ::setenv("PATH", path.c_str(), 1);
    fs::current_path(previous);
    fs::remove_all(here);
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
