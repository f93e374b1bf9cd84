// The files and folders a simulation writes after its run, opened or made before the run, so that
// a path that cannot be written costs no run, and what the run found is never lost to one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

inline constexpr int kCannotCreate = 73; // EX_CANTCREAT: an output cannot be made

// A file opened for writing, made where missing, with what it holds left alone until write().
class OutputFile
{
public:
    // A Failure with kCannotCreate that names the option, the path and the system's reason where
    // the path cannot be opened for writing.
    OutputFile(std::string_view option, std::string path);
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    // A file made here and never written is removed again.
    ~OutputFile();

    // Replaces what the file holds with the text; where that fails, what to tell ("--plot: cannot
    // write /dev/full: No space left on device").
    std::optional<std::string> write(std::string_view text);

private:
    std::string m_option;
    std::string m_path;
    int m_fd = -1;
    bool m_made = false;
    bool m_written = false;
};

// The folder of --keep: made where missing, or an empty folder, and held open until the run has
// ended, which is written through the handle. A Failure with kCannotCreate for a path that is a
// file or a link to nothing, a folder that holds anything (the run would overwrite it), or one
// that cannot be written.
class KeptFolder
{
public:
    explicit KeptFolder(std::string path);
    KeptFolder(const KeptFolder &) = delete;
    KeptFolder &operator=(const KeptFolder &) = delete;
    // A folder made here that the run left empty is removed again.
    ~KeptFolder();

    const std::string &path() const { return m_path; }
    int handle() const { return m_handle; }
    // The bytes that may still be written there; nothing where that cannot be told.
    std::optional<double> freeBytes() const;
    // Whether it lies on the same file system as the other path.
    bool sharesFileSystemWith(const std::string &other) const;

private:
    void close();

    std::string m_path;
    int m_handle = -1;
    bool m_made = false;
};

} // namespace cli
