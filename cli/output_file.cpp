#include "output_file.h"
#include "options.h"

#include "failure.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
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

// The signals that end a program from outside, held back while a file beside the path has a name
// of its own, so that none ends the program with it there; they come once it is gone.
class HeldSignals
{
public:
    HeldSignals()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal :
             {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2})
            sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    HeldSignals(const HeldSignals &) = delete;
    HeldSignals &operator=(const HeldSignals &) = delete;

private:
    sigset_t m_previous{};
};

// The whole text into the file, then onto its disc: a file system may tell of a full disc only as
// the data reach it. The system's error where it fails.
std::optional<int> writeWhole(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t count = ::write(fd, text.data(), text.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return count < 0 ? errno : EIO;
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    struct stat status = {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::fsync(fd) != 0)
        return errno;
    return std::nullopt;
}

// Closes the descriptor; the system's error where that tells of a failed write.
std::optional<int> closed(int &fd)
{
    const int result = ::close(fd);
    fd = -1;
    return result != 0 ? std::optional<int>(errno) : std::nullopt;
}

// A hidden name beside the path, not yet taken: ".plot.svg.3fK9aZ".
std::string hiddenName(const std::string &folder, const std::string &name)
{
    static constexpr std::string_view kLetters
            = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string hidden = folder + "." + name + ".";
    for (int i = 0; i < 6; ++i)
        hidden += kLetters[pick(random)];
    return hidden;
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
        m_owner = {status.st_uid, status.st_gid};
    }
    m_mode = exists ? (status.st_mode & 07777) : newFileMode();
    const auto [folder, name] = splitPath(m_path);
    int made = ::open(folder.empty() ? "." : folder.c_str(),
                      O_TMPFILE | O_WRONLY | O_CLOEXEC,
                      m_mode);
    // EISDIR from a kernel that knows no O_TMPFILE.
    if (made < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
        // One made and removed tells that the hidden file can be made after the run.
        std::string hidden = folder + "." + name + ".XXXXXX";
        made = ::mkostemp(hidden.data(), O_CLOEXEC);
        if (made >= 0) {
            ::unlink(hidden.c_str());
            ::close(made);
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
            m_way = Way::Hidden;
            return;
        }
    }
    if (made < 0) {
        if (m_fd >= 0)
            return; // in place
        refuse(errno);
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = made;
    m_way = Way::Unnamed;
}

OutputFile::~OutputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<std::string> OutputFile::write(std::string_view text)
{
    std::optional<int> error = EBADF;
    if (m_way == Way::Unnamed && m_fd >= 0)
        error = writeUnnamed(text);
    else if (m_way == Way::Hidden)
        error = writeHidden(text);
    else if (m_fd >= 0)
        error = writeInPlace(text);
    if (!error)
        return std::nullopt;
    return m_option + ": cannot write " + m_path + ": " + reason(*error);
}

std::optional<int> OutputFile::writeUnnamed(std::string_view text)
{
    ::fchmod(m_fd, m_mode);
    if (m_owner)
        static_cast<void>(::fchown(m_fd, m_owner->first, m_owner->second));
    if (const auto failed = writeWhole(m_fd, text))
        return failed;
    // The whole file takes a hidden name beside the path, then the path's: a name of its own for
    // no longer than two calls, with the signals held back.
    const auto [folder, name] = splitPath(m_path);
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    const HeldSignals held;
    std::string hidden;
    int linked = -1;
    for (int attempt = 0; attempt < 100 && linked != 0; ++attempt) {
        hidden = hiddenName(folder, name);
        linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno != EEXIST)
            break;
    }
    if (linked != 0) {
        // Without /proc, the file is written again under a hidden name.
        static_cast<void>(closed(m_fd));
        return writeHidden(text);
    }
    if (const auto failed = closed(m_fd)) {
        ::unlink(hidden.c_str());
        return failed;
    }
    if (::rename(hidden.c_str(), m_path.c_str()) != 0) {
        const int failed = errno;
        ::unlink(hidden.c_str());
        return failed;
    }
    return std::nullopt;
}

std::optional<int> OutputFile::writeHidden(std::string_view text)
{
    const auto [folder, name] = splitPath(m_path);
    const HeldSignals held;
    std::string hidden = folder + "." + name + ".XXXXXX";
    int fd = ::mkostemp(hidden.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::fchmod(fd, m_mode);
    if (m_owner)
        static_cast<void>(::fchown(fd, m_owner->first, m_owner->second));
    std::optional<int> failed = writeWhole(fd, text);
    const std::optional<int> notClosed = closed(fd);
    failed = failed ? failed : notClosed;
    if (!failed && ::rename(hidden.c_str(), m_path.c_str()) != 0)
        failed = errno;
    if (failed)
        ::unlink(hidden.c_str());
    return failed;
}

std::optional<int> OutputFile::writeInPlace(std::string_view text)
{
    struct stat status = {};
    if (::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode)
        && (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0))
        return errno;
    const std::optional<int> failed = writeWhole(m_fd, text);
    const std::optional<int> notClosed = closed(m_fd);
    return failed ? failed : notClosed;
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
