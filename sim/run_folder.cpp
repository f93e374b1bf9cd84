/*
 * Gives a run a temporary folder of its own, copies what is in it to a folder the caller chose,
 * and deletes it. The copy and the deletion happen in destructors, so a Keeper has to be declared
 * after its RunFolder, as runModel does: it is then destroyed first, while the files still exist.
 * Neither destructor can throw, so both leave what went wrong in the shared FolderReport, which
 * must outlive them and which simulateWith reads afterwards. The copying works on open handles
 * rather than paths, and replaces only files that this process itself put there.
 */
#include "run_folder.h"

#include "sim.h"
#include "unique_handle.h"

#include "number_text.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h> // mkdtemp
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace sim {
namespace {

using Descriptor = UniqueHandle<int, ::close>;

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
    // The product is taken in double, so a huge file system cannot overflow an integer: 1,000,000
    // available blocks of 4096 bytes give 4.096e9.
    return static_cast<double>(status.f_bavail) * static_cast<double>(status.f_frsize);
}

} // namespace

// The count of exceptions in flight is stored so that the destructor can tell unwinding from a
// normal end, even when the folder is itself made during another unwinding.
RunFolder::RunFolder(double neededBytes, FolderReport &report)
    : m_report(report)
    , m_needed(neededBytes)
    , m_exceptions(std::uncaught_exceptions())
{
    const char *tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as not set; otherwise the folder would be made directly under the
    // root.
    const bool set = tmp != nullptr && *tmp != '\0';
    m_tmpdir = set ? tmp : "/tmp";
    m_named = "TMPDIR (" + m_tmpdir + (set ? ")" : ", as TMPDIR is not set)");
    std::string pattern = m_tmpdir + "/orlenza-sim-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards; the
    // message cuts those six characters off.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw FolderFailed(m_named + " cannot hold the run's folder: cannot make "
                           + pattern.substr(0, pattern.size() - 6) + "...: " + std::strerror(errno));
    m_path = pattern;
    const auto free = freeBytes(m_path);
    // Where the free space cannot be read, the run goes ahead unchecked.
    if (free && *free < neededBytes) {
        // A constructor that throws gets no destructor call, so the new folder has to be removed
        // here.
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
    // A higher count than at construction means a failure is unwinding through this scope. The
    // margin is a quarter of the expected output, but at least 1 MiB: for 100 MB it is 25 MB, for
    // 2 MB the floor applies.
    if (std::uncaught_exceptions() > m_exceptions) {
        const auto free = freeBytes(m_path);
        if (free && *free < std::max(kFullMargin, 0.25 * m_needed))
            m_report.fullTmpdir = m_named;
    }
    // Removal comes after the measurement, since deleting the run's files would free the very
    // space whose lack is being looked for.
    remove();
}

void RunFolder::remove() const
{
    std::error_code error;
    // The error code form keeps this from throwing out of the destructor; a folder that cannot be
    // deleted is left behind silently.
    std::filesystem::remove_all(m_path, error);
}

namespace {

std::string reason(int error)
{
    return std::strerror(error);
}

// The files this process has kept, by device and inode: the only ones a later run may replace
// where it keeps its own. Runs side by side keep theirs one at a time.
std::mutex keeping;
// Guarded by the mutex above, and kept until the process ends, so that later runs can recognise
// the files of earlier ones.
std::set<std::pair<dev_t, ino_t>> keptFiles;

// The run's folder copied into the kept one, from handle to handle; what could not be, in words.
class Copier
{
public:
    std::vector<std::string> problems;

    void folder(int from, int to, const std::string &prefix)
    {
        // closedir closes the descriptor that the listing was given, so it gets a duplicate and
        // the caller's stays usable for the openat calls below. Duplicates share one read
        // position, hence the rewind. An invalid handle fails here too and is reported.
        DIR *listing = ::fdopendir(::fcntl(from, F_DUPFD_CLOEXEC, 0));
        if (listing == nullptr) {
            problems.push_back("cannot read the run's folder: " + reason(errno));
            return;
        }
        ::rewinddir(listing);
        std::vector<std::string> names;
        while (const dirent *entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
        // Sorting makes the order of copying, and so of the reported problems, independent of the
        // file system.
        std::sort(names.begin(), names.end());
        for (const std::string &name : names) {
            struct stat status = {};
            if (::fstatat(from, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // Links are not followed by the call above, so they match neither case and are
            // skipped, as are sockets and devices.
            if (S_ISREG(status.st_mode))
                file(from, to, name, prefix + name);
            else if (S_ISDIR(status.st_mode))
                subfolder(from, to, name, prefix + name);
        }
    }

private:
    void subfolder(int from, int to, const std::string &name, const std::string &shown)
    {
        const Descriptor source(
                ::openat(from, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // An existing folder is entered only if this process made it. ownedFolder reads errno, so
        // nothing may come between it and mkdirat.
        if (::mkdirat(to, name.c_str(), 0777) != 0 && !ownedFolder(to, name)) {
            refused(shown, errno);
            return;
        }
        const Descriptor target(
                ::openat(to, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!source.valid() || !target.valid()) {
            problems.push_back("cannot write " + shown + ": " + reason(errno));
            return;
        }
        remember(target.get());
        folder(source.get(), target.get(), shown + "/");
    }

    void file(int from, int to, const std::string &name, const std::string &shown)
    {
        const Descriptor source(::openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!source.valid()) {
            problems.push_back("cannot read " + shown + ": " + reason(errno));
            return;
        }
        const auto create = [&] {
            return ::openat(to,
                            name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0666);
        };
        // O_EXCL makes the creation fail on anything already there, links included. Only a file of
        // this process's own is then unlinked and created afresh; for others errno stays EEXIST,
        // which refused() words differently.
        int made = create();
        if (made < 0 && errno == EEXIST && owned(to, name, S_IFREG)
            && ::unlinkat(to, name.c_str(), 0) == 0)
            made = create();
        const Descriptor target(made);
        if (!target.valid()) {
            refused(shown, errno);
            return;
        }
        // Remembered before any data is written, so that a copy broken off halfway can still be
        // replaced by a later run.
        remember(target.get());
        std::array<char, 1 << 16> buffer{};
        while (true) {
            ssize_t count = ::read(source.get(), buffer.data(), buffer.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                problems.push_back("cannot read " + shown + ": " + reason(errno));
                return;
            }
            if (count == 0)
                break;
            // A write may take less than it was offered: of 65536 bytes read, 40000 may go first,
            // and the loop then offers the remaining 25536.
            for (const char *at = buffer.data(); count > 0;) {
                const ssize_t written = ::write(target.get(), at, static_cast<std::size_t>(count));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0) {
                    problems.push_back("cannot write " + shown + ": "
                                       + reason(written < 0 ? errno : EIO));
                    // Only this file is given up, its partial copy staying in place; the caller
                    // goes on with the next name.
                    return;
                }
                at += written;
                count -= written;
            }
        }
    }

    void refused(const std::string &shown, int error)
    {
        problems.push_back(error == EEXIST
                                   ? shown + " appeared there during the run, and is left as it is"
                                   : "cannot write " + shown + ": " + reason(error));
    }

    // Whether the entry is one of this process's own, of the type, and not a link put in its place.
    static bool owned(int folder, const std::string &name, mode_t type)
    {
        struct stat status = {};
        return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
               && (status.st_mode & S_IFMT) == type
               && keptFiles.count({status.st_dev, status.st_ino}) == 1;
    }
    static bool ownedFolder(int folder, const std::string &name)
    {
        return errno == EEXIST && owned(folder, name, S_IFDIR);
    }

    static void remember(int descriptor)
    {
        // The open handle is asked, not the name, so what is recorded is what was really opened.
        struct stat status = {};
        if (::fstat(descriptor, &status) == 0)
            keptFiles.insert({status.st_dev, status.st_ino});
    }
};

// The kept folder no longer where its path leads: where it went, as the system names it.
std::string movedAway(int handle)
{
    std::array<char, 4096> path{};
    const std::string link = "/proc/self/fd/" + std::to_string(handle);
    const ssize_t length = ::readlink(link.c_str(), path.data(), path.size() - 1);
    const std::string now = length > 0 ? std::string(path.data(), static_cast<std::size_t>(length))
                                       : std::string();
    constexpr std::string_view kDeleted = " (deleted)";
    // Linux appends this suffix to the link of a removed folder. Where the link cannot be read at
    // all, now is empty and the same message serves.
    if (now.empty() || now.ends_with(kDeleted))
        return "the folder was removed or replaced during the run";
    return "the folder was moved or replaced during the run; the run is kept where it went, in "
           + now;
}

} // namespace

namespace {

// The kept folder opened, made where missing, for a caller that gave no handle; -1, and why, where
// it cannot be.
int openKept(const Setup &setup, std::string &failure)
{
    if (!setup.keepFolder || setup.keepHandle >= 0)
        return -1;
    std::error_code error;
    std::filesystem::create_directories(*setup.keepFolder, error);
    const int handle = ::open(setup.keepFolder->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The error from making the folders is preferred because it names the cause: a parent that may
    // not be written gives a permission error there, but only a missing folder from open.
    if (handle < 0)
        failure = error ? error.message() : reason(errno);
    return handle;
}

} // namespace

// m_openFailure has to be declared before m_opened, as openKept writes into it during
// initialisation. A handle from the caller takes precedence and is not put into m_opened, so it is
// not closed through it.
Keeper::Keeper(const RunFolder &folder, const Setup &setup, FolderReport &report)
    : m_folder(folder)
    , m_report(report)
    , m_path(setup.keepFolder)
    , m_opened(openKept(setup, m_openFailure))
    , m_handle(setup.keepHandle >= 0 ? setup.keepHandle : m_opened.get())
{ }

Keeper::~Keeper()
{
    if (!m_path)
        return;
    try {
        std::vector<std::string> problems;
        if (m_handle < 0) {
            problems.push_back(m_openFailure);
        } else {
            // Written through the handle, into the folder that was checked, also where the path
            // no longer names it; but not into one removed.
            struct stat held = {};
            struct stat named = {};
            const bool there = ::fstat(m_handle, &held) == 0;
            if (there
                && (::stat(m_path->c_str(), &named) != 0 || named.st_dev != held.st_dev
                    || named.st_ino != held.st_ino))
                problems.push_back(movedAway(m_handle));
            // A removed folder has no links left, so a copy into it would be lost. One that was
            // merely moved still receives the run, although a problem is reported.
            if (there && held.st_nlink > 0) {
                const Descriptor source(
                        ::open(m_folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                Copier copier;
                {
                    // Held for the whole copy, as it covers both the set of kept files and the
                    // steps from checking a file's owner to replacing it.
                    const std::lock_guard<std::mutex> lock(keeping);
                    copier.folder(source.get(), m_handle, "");
                }
                // Copying problems go in front, so the note on where the folder went ends the
                // message.
                problems.insert(problems.begin(), copier.problems.begin(), copier.problems.end());
            }
        }
        if (!problems.empty()) {
            std::string message = "cannot keep the run in " + *m_path + ": ";
            for (std::size_t i = 0; i < problems.size(); ++i)
                message += (i > 0 ? "; " : "") + problems[i];
            m_report.keepFailure = message;
        }
    } catch (const std::exception &failed) {
        m_report.keepFailure = "cannot keep the run in " + *m_path + ": " + failed.what();
    }
}

void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Output is buffered, so a full disk may show only at the flush. simulateWith turns this
    // EngineFailed into OutOfSpace if the folder's destructor found the space used up.
    if (!file.flush())
        throw EngineFailed("cannot write " + path + ": " + std::strerror(errno));
}

} // namespace sim
