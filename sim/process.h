// Running the engine's programs as child processes: found on PATH, started in the run's folder,
// their output read line by line, and ended at once when the stop flag rises.
#pragma once

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The program's full path in the first folder of PATH that holds it as an executable file; where
// PATH is not set, the system's standard folders, as execvp searches them. A folder that PATH
// names relative to the current one (or empty, for it) is taken from the current folder now, as
// the program runs in a folder of its own.
std::optional<std::string> findOnPath(std::string_view name);

// How a program ended.
struct Ending
{
    int status = 0; // its exit status; 128 + the signal's number where one ended it
    // SIGKILL ended it, and the kernel's log or this process's control group tells of the
    // out-of-memory killer.
    bool outOfMemory = false;
};

// Runs the program in the folder with LC_ALL=C, its standard output and error both to onLine,
// a line at a time, and whileRunning (where given) every few tens of milliseconds; returns how it
// ended, once it has, which may be after its output has closed. It inherits no descriptor but
// its three streams. Throws Cancelled once *stop is non-zero, after the child and everything it
// started are gone; EngineFailed where it cannot be started, read or waited for.
Ending runProgram(const std::string &path,
                  const std::vector<std::string> &arguments,
                  const std::string &folder,
                  const std::function<void(std::string_view)> &onLine,
                  const volatile std::sig_atomic_t *stop,
                  const std::function<void()> &whileRunning = {});

// The signal that ended a program, from its status; nothing for an exit status.
std::optional<int> endingSignal(int status);

// A signal in words: "segmentation fault", "aborted", "signal 40"; SIGKILL as the out-of-memory
// killer's where that is known.
std::string signalName(int signal, bool outOfMemory = false);

// The processors this process may run on.
int usableProcessors();

} // namespace sim
