// What orlenza-cli does not answer itself: it becomes orlenza-simulate, the same command line with
// the field solver and the plot linked in, so that a calculation or a pattern's file never loads
// their libraries.
#include "failure.h"
#include "simulation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace cli {
namespace {

// Beside this program in a build, or where the package puts it, relative to this program.
std::string simulateProgram()
{
    std::string self(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0)
        return ORLENZA_SIMULATE_PATH;
    self.resize(static_cast<std::size_t>(length));
    const std::string folder = self.substr(0, self.rfind('/') + 1);
    std::string beside = folder + "orlenza-simulate";
    if (access(beside.c_str(), X_OK) == 0)
        return beside;
    return folder + ORLENZA_SIMULATE_PATH;
}

} // namespace

int handOverToSimulator(const Request &request, std::FILE *out, std::FILE *err)
{
    const std::string program = simulateProgram();
    std::vector<char *> argv;
    argv.reserve(request.arguments.size() + 1);
    for (const std::string &argument : request.arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(out);
    std::fflush(err);
    execv(program.c_str(), argv.data());
    throw Failure{kEngineMissing,
                  "cannot start the simulation, " + program + ": " + std::strerror(errno)
                          + "; reinstall orlenza"};
}

} // namespace cli
