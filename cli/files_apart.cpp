#include "files_apart.h"

#include "failure.h"
#include "options.h"

#include "text_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

namespace fs = std::filesystem;

// A file as the system tells it apart: its device and inode where it is there; and its path with
// the links of the part that is there resolved. A device or a pipe, written in place, may be
// written by any number (/dev/null, /dev/stdout into a pipe).
struct Identity
{
    std::optional<std::pair<dev_t, ino_t>> node;
    fs::path resolved;
    bool shared = false;

    bool operator==(const Identity &other) const
    {
        if (shared || other.shared)
            return false;
        return (node && node == other.node) || resolved == other.resolved;
    }
};

Identity identityOf(const std::string &path)
{
    Identity identity;
    struct stat status = {};
    if (::stat(path.c_str(), &status) == 0) {
        identity.node = {status.st_dev, status.st_ino};
        identity.shared = !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
    }
    std::error_code error;
    identity.resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error)
        identity.resolved = fs::absolute(path, error).lexically_normal();
    return identity;
}

// Whether the path lies in the folder, at any depth.
bool inside(const fs::path &path, const fs::path &folder)
{
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && path != folder;
}

struct Named
{
    std::string_view option;
    std::string path;
    Identity identity;
};

std::string named(const Named &file)
{
    return std::string(file.option) + " " + rf::quoted(file.path);
}

} // namespace

void requireFilesApart(const Request &request)
{
    const Request::Simulation &given = request.simulation;
    std::vector<Named> inputs;
    if (given.measured)
        inputs.push_back({option::kMeasured, *given.measured, identityOf(*given.measured)});
    std::vector<Named> outputs;
    const std::pair<std::string_view, const std::optional<std::string> *> files[] = {
            {option::kPlot, &given.plot},
            {option::kTouchstone, &given.touchstone},
            {option::kPatternOut, &request.patternOut},
            {option::kKeep, &given.keep},
    };
    for (const auto &[option, path] : files)
        if (*path)
            outputs.push_back({option, **path, identityOf(**path)});
    // A standard stream sent to a file is an output too; a terminal, a pipe or /dev/null may be
    // written by both.
    std::vector<Named> streams;
    for (const auto &[stream, name] : {std::pair{STDOUT_FILENO, "standard output"},
                                       std::pair{STDERR_FILENO, "standard error"}}) {
        struct stat status = {};
        if (::fstat(stream, &status) == 0 && S_ISREG(status.st_mode))
            streams.push_back({name, "", {std::pair{status.st_dev, status.st_ino}, {}, false}});
    }

    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const Named &output = outputs[i];
        for (const Named &input : inputs)
            if (output.identity == input.identity)
                usageError(named(output) + " is the file of " + named(input)
                           + ": the run would write over what it reads; give "
                           + std::string(output.option) + " another file");
        for (std::size_t j = 0; j < i; ++j)
            if (output.identity == outputs[j].identity)
                usageError(named(outputs[j]) + " and " + named(output)
                           + " are one file: the one would replace the other; give each its own");
        for (const Named &stream : streams)
            if (output.identity == stream.identity)
                usageError(named(output) + " is the file that " + std::string(stream.option)
                           + " goes to: the one would replace the other; give "
                           + std::string(output.option) + " another file");
    }
    if (!given.keep)
        return;
    const Named &kept = outputs.back();
    for (const Named &output : outputs)
        if (inside(output.identity.resolved, kept.identity.resolved))
            usageError(named(output) + " lies in the folder of " + named(kept)
                       + ", which holds the run's own files: give " + std::string(output.option)
                       + " a file outside it");
}

} // namespace cli
