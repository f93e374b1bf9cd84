// The files and folders a simulation writes after its run, opened or made before the run, so that
// a path that cannot be written costs no run, and what the run found is never lost to one.
#pragma once

#include "exit_codes.h"

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// A file to be written after the run, checked before it. A file is written whole to a temporary
// file beside it, which then takes its name: until then the path holds what it held, or nothing,
// and a write that fails leaves it so. Where no file can be made beside it, a file that is there
// is written in place, as are a file of several names, a device, a pipe and a link (such as
// /dev/stdout).
class OutputFile
{
public:
    // A Failure with kCannotCreate that names the option, the path and the system's reason where
    // the path cannot be written.
    OutputFile(std::string_view option, std::string path);
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    // A temporary file never completed is removed.
    ~OutputFile();

    // Replaces what the path holds with the text; where that fails, what to tell ("--plot: cannot
    // write /dev/full: No space left on device").
    std::optional<std::string> write(std::string_view text);

private:
    std::string m_option;
    std::string m_path;
    std::string m_temporary; // beside the path, while it is not yet complete; else empty
    int m_fd = -1;           // the temporary file, or the path's own file written in place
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
