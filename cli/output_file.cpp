#include "output_file.h"
#include "options.h"

#include "failure.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace cli {
namespace {

namespace fs = std::filesystem;

std::string reason(int error)
{
    return std::strerror(error);
}

} // namespace

namespace {

// The file's folder and name: "dir/plot.svg" as "dir/" and "plot.svg"; "plot.svg" as "" and it.
std::pair<std::string, std::string> splitPath(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The bits of a new file's mode that the process's mask leaves: those open() gives a file it makes.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

OutputFile::OutputFile(std::string_view option, std::string path)
    : m_option(option)
    , m_path(std::move(path))
{
    const auto refuse = [this](int error) {
        throw Failure{kCannotCreate, m_option + ": cannot write " + m_path + ": " + reason(error)};
    };
    struct stat status = {};
    const bool exists = ::lstat(m_path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT)
        refuse(errno);
    if (exists && S_ISDIR(status.st_mode))
        refuse(EISDIR);
    // Not blocking: a pipe with no reader is refused rather than waited for.
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
    if (exists) {
        m_fd = ::open(m_path.c_str(), kFlags);
        if (m_fd < 0)
            refuse(errno);
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        // A file of several names keeps them all.
        if (!S_ISREG(status.st_mode) || status.st_nlink > 1)
            return;
    }
    const auto [folder, name] = splitPath(m_path);
    std::string temporary = folder + "." + name + ".XXXXXX";
    const int made = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (made < 0) {
        if (m_fd >= 0)
            return; // in place
        refuse(errno);
    }
    // The mode of the file it replaces, or the one a new file gets; the owner too, where this
    // process may give it (root, replacing another's file).
    ::fchmod(made, exists ? (status.st_mode & 07777) : newFileMode());
    const int owned = exists ? ::fchown(made, status.st_uid, status.st_gid) : 0;
    static_cast<void>(owned);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = made;
    m_temporary = temporary;
}

OutputFile::~OutputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

std::optional<std::string> OutputFile::write(std::string_view text)
{
    const auto failed = [this](int error) {
        return m_option + ": cannot write " + m_path + ": " + reason(error);
    };
    if (m_fd < 0)
        return failed(EBADF);
    struct stat status = {};
    const bool regular = ::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode);
    if (m_temporary.empty() && regular
        && (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0))
        return failed(errno);
    while (!text.empty()) {
        const ssize_t count = ::write(m_fd, text.data(), text.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return failed(count < 0 ? errno : EIO);
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    // A file system may tell of a full disc only as the data reach it.
    const int synced = regular ? ::fsync(m_fd) : 0;
    const int syncError = errno;
    const int closed = ::close(m_fd);
    const int closeError = errno;
    m_fd = -1;
    if (synced != 0 || closed != 0)
        return failed(synced != 0 ? syncError : closeError);
    if (!m_temporary.empty()) {
        if (::rename(m_temporary.c_str(), m_path.c_str()) != 0)
            return failed(errno);
        m_temporary.clear();
    }
    return std::nullopt;
}

namespace {

// Whether the folder of the handle holds nothing; an error where it cannot be read.
std::optional<int> emptyFolderError(int handle, bool &empty)
{
    DIR *listing = ::fdopendir(::fcntl(handle, F_DUPFD_CLOEXEC, 0));
    if (listing == nullptr)
        return errno;
    ::rewinddir(listing);
    empty = true;
    errno = 0;
    while (const dirent *entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    const int error = errno;
    ::closedir(listing);
    return error != 0 ? std::optional<int>(error) : std::nullopt;
}

bool sameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

KeptFolder::KeptFolder(std::string path)
    : m_path(std::move(path))
{
    const auto refuse = [this](const std::string &why) {
        close();
        throw Failure{kCannotCreate,
                      option::kKeep + ": cannot keep the run in " + m_path + ": " + why};
    };
    std::error_code error;
    const fs::file_status status = fs::status(m_path, error);
    if (fs::exists(status)) {
        if (!fs::is_directory(status))
            refuse("it is a file, not a folder");
    } else if (fs::is_symlink(fs::symlink_status(m_path, error))) {
        // Made, the folder would be wherever the link points.
        refuse("it is a symbolic link to " + fs::read_symlink(m_path, error).string()
               + ", which does not exist");
    } else {
        m_made = fs::create_directories(m_path, error);
        if (error || !m_made)
            refuse(error ? error.message() : "it cannot be made");
    }
    // Checked through the handle the run is written through.
    m_handle = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_handle < 0)
        refuse(reason(errno));
    bool empty = false;
    if (const auto failed = emptyFolderError(m_handle, empty))
        refuse(reason(*failed));
    if (!empty)
        refuse("the folder holds files already, which the run's would overwrite; give a new or "
               "an empty folder");
    if (::faccessat(m_handle, ".", W_OK | X_OK, 0) != 0)
        refuse(reason(errno));
}

KeptFolder::~KeptFolder()
{
    close();
}

void KeptFolder::close()
{
    if (m_handle < 0)
        return;
    // Only the folder made here, where its path still leads, and only while it is empty.
    bool empty = false;
    struct stat held = {};
    struct stat named = {};
    if (m_made && !emptyFolderError(m_handle, empty) && empty && ::fstat(m_handle, &held) == 0
        && ::lstat(m_path.c_str(), &named) == 0 && sameFile(held, named))
        ::rmdir(m_path.c_str());
    ::close(m_handle);
    m_handle = -1;
}

std::optional<double> KeptFolder::freeBytes() const
{
    struct statvfs status = {};
    if (::fstatvfs(m_handle, &status) != 0)
        return std::nullopt;
    return static_cast<double>(status.f_bavail) * static_cast<double>(status.f_frsize);
}

bool KeptFolder::sharesFileSystemWith(const std::string &other) const
{
    struct stat mine = {};
    struct stat theirs = {};
    return ::fstat(m_handle, &mine) == 0 && ::stat(other.c_str(), &theirs) == 0
           && mine.st_dev == theirs.st_dev;
}

} // namespace cli
