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

// The program's path in the first folder of PATH that holds it as an executable file; where
// PATH is not set, the system's standard folders, as execvp searches them.
std::optional<std::string> findOnPath(std::string_view name);

// Runs the program in the folder with LC_ALL=C, its standard output and error both to onLine,
// a line at a time, and whileRunning (where given) every few tens of milliseconds; returns its
// exit status (128 + the signal's number where one ended it), once it has ended, which may be
// after its output has closed. Throws Cancelled once *stop is non-zero, after the child and
// everything it started are gone; EngineFailed where it cannot be started, read or waited for.
int runProgram(const std::string &path,
               const std::vector<std::string> &arguments,
               const std::string &folder,
               const std::function<void(std::string_view)> &onLine,
               const volatile std::sig_atomic_t *stop,
               const std::function<void()> &whileRunning = {});

// The signal that ended a program, from runProgram's status; nothing for an exit status.
std::optional<int> endingSignal(int status);

// A signal in words: "segmentation fault", "aborted", "signal 40".
std::string signalName(int signal);

// The processors this process may run on.
int usableProcessors();

} // namespace sim
