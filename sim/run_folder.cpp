/*
 * Gives a run a temporary folder whose lifetime is that of one object. The constructor makes the
 * folder and measures the free space, while the destructor looks at the space again if an
 * exception is passing through, then deletes everything. A destructor cannot hand back a result,
 * so what it finds goes into the caller's FolderReport, which must outlive the folder. A copy to
 * be kept has to be made before the folder object is destroyed.
 */
#include "run_folder.h"

#include "sim.h"

#include "number_text.h"

#include <stdlib.h> // mkdtemp
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace sim {
namespace {

// A size for a message.
std::string byteText(double bytes)
{
    std::string text;
    calc::text::appendBytes(text, bytes, ".");
    return text;
}

// The bytes that those who are not root may still write where the path lies.
std::optional<double> freeBytes(const std::string &path)
{
    struct statvfs status = {};
    if (::statvfs(path.c_str(), &status) != 0)
        return std::nullopt;
    // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 are 4096000 bytes.
    return static_cast<double>(status.f_bavail) * static_cast<double>(status.f_frsize);
}

} // namespace

// The count of exceptions in flight is stored so that the destructor can tell a failure during the
// run from one already under way at construction.
RunFolder::RunFolder(double neededBytes, FolderReport &report)
    : m_report(report)
    , m_needed(neededBytes)
    , m_exceptions(std::uncaught_exceptions())
{
    const char *tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as not set.
    const bool set = tmp != nullptr && *tmp != '\0';
    m_tmpdir = set ? tmp : "/tmp";
    m_named = "TMPDIR (" + m_tmpdir + (set ? ")" : ", as TMPDIR is not set)");
    std::string pattern = m_tmpdir + "/orlenza-sim-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern then holds the real path; the message drops
    // those six characters.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw FolderFailed(m_named + " cannot hold the run's folder: cannot make "
                           + pattern.substr(0, pattern.size() - 6) + "...: " + std::strerror(errno));
    m_path = pattern;
    const auto free = freeBytes(m_path);
    // Where the free space cannot be read, the run goes ahead.
    if (free && *free < neededBytes) {
        // The destructor does not run for an object whose constructor throws, so the folder is
        // removed here.
        remove();
        throw FolderFailed(m_named + " has " + byteText(*free) + " free, and the run writes "
                           + "about " + byteText(neededBytes)
                           + " there: free some room, or point TMPDIR elsewhere");
    }
}

RunFolder::~RunFolder()
{
    // A failure with the file system full: whatever failed, that is the reason. Its last file is
    // one the engine could not write, rarely more than a quarter of its output.
    constexpr double kFullMargin = 1 << 20;
    if (std::uncaught_exceptions() > m_exceptions) {
        const auto free = freeBytes(m_path);
        // For a need of 40 MiB the threshold is 10 MiB; below 4 MiB the 1 MiB floor holds. The
        // space is measured before remove() frees it.
        if (free && *free < std::max(kFullMargin, 0.25 * m_needed))
            m_report.fullTmpdir = m_named;
    }
    remove();
}

void RunFolder::remove() const
{
    std::error_code error;
    // The error_code form reports a failure without throwing, which matters in a destructor; the
    // error is dropped.
    std::filesystem::remove_all(m_path, error);
}

// Files of the same name in the destination are overwritten, and its other files stay.
void keep(const RunFolder &folder, const std::string &destination)
{
    std::error_code error;
    std::filesystem::create_directories(destination, error);
    std::filesystem::copy(folder.path(),
                          destination,
                          std::filesystem::copy_options::recursive
                                  | std::filesystem::copy_options::overwrite_existing,
                          error);
    if (error)
        throw EngineFailed("cannot keep the run in " + destination + ": " + error.message());
}

void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    // The text may still be buffered, so flushing brings out a full disk here; a file that did not
    // open fails this test too.
    if (!file.flush())
        throw EngineFailed("cannot write " + path + ": " + std::strerror(errno));
}

} // namespace sim
