// The files and folders a simulation writes after its run, opened or made before the run, so that
// a path that cannot be written costs no run, and what the run found is never lost to one.
#pragma once

#include "exit_codes.h"

#include <optional>
#include <utility>

#include <string>
#include <string_view>
#include <sys/types.h>

namespace cli {

// A file to be written after the run, checked before it. It is written whole to a file beside
// it that has no name until then, and takes the path's name only once complete: until then the
// path holds what it held, or nothing, and a write that fails leaves it so; a run that ends
// before, however it ends, leaves nothing beside it. Where the file system has no unnamed files,
// a hidden one beside the path is made as the text is written. Where no file can be made beside
// it, a file that is there is written in place, as are a file of several names, a device, a pipe
// and a link (such as /dev/stdout).
class OutputFile
{
public:
    // A Failure with kCannotCreate that names the option, the path and the system's reason where
    // the path cannot be written.
    OutputFile(std::string_view option, std::string path);
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile();

    // Replaces what the path holds with the text; where that fails, what to tell ("--plot: cannot
    // write /dev/full: No space left on device").
    std::optional<std::string> write(std::string_view text);

private:
    enum class Way {
        Unnamed, // m_fd is a file beside the path without a name
        Hidden,  // a hidden file beside the path is made as the text is written
        InPlace, // m_fd is the path's own file
    };
    std::optional<int> writeUnnamed(std::string_view text);
    std::optional<int> writeHidden(std::string_view text);
    std::optional<int> writeInPlace(std::string_view text);

    std::string m_option;
    std::string m_path;
    Way m_way = Way::InPlace;
    int m_fd = -1;
    // What the file gets: the mode of the one it replaces, or a new file's; its owner and group,
    // where this process may give them (root, replacing another's file).
    mode_t m_mode = 0;
    std::optional<std::pair<uid_t, gid_t>> m_owner;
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
