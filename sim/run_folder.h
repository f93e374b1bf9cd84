// The run's own folder under TMPDIR: made only where TMPDIR has room for what the run writes,
// gone however the run ends, and copied where the run is to be kept.
#pragma once

#include "unique_handle.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct Setup;

// What the run's folder saw that its caller reports: a file system that filled up, or a kept
// copy that failed.
struct FolderReport
{
    std::optional<std::string> fullTmpdir; // TMPDIR as named in messages, where it filled up
    std::optional<std::string> keepFailure;
};

// Throws FolderFailed where the folder cannot be made or TMPDIR has less room than neededBytes.
// Where the run fails while the file system is (nearly) full, the report says so, for that is
// why.
class RunFolder
{
public:
    RunFolder(double neededBytes, FolderReport &report);
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;
    ~RunFolder();

    const std::string &path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }

private:
    void remove() const;

    FolderReport &m_report;
    double m_needed;
    int m_exceptions;
    std::string m_tmpdir;
    std::string m_named;
    std::string m_path;
};

// The folder where a run is kept, held open from the run's start: Setup::keepFolder's handle
// where the caller opened it before, or the folder opened (made where missing) here. However the
// run ends, the run's folder is copied into it through that handle as the run's folder goes, so
// that a path replaced by a link meanwhile is not followed. Each file is made new, never through
// a link: one that appeared there during the run is left as it is, but for those this process
// kept there itself (the tuner's runs share the folder). What was not kept, and why, goes to the
// report.
class Keeper
{
public:
    Keeper(const RunFolder &folder, const Setup &setup, FolderReport &report);
    Keeper(const Keeper &) = delete;
    Keeper &operator=(const Keeper &) = delete;
    ~Keeper();

private:
    const RunFolder &m_folder;
    FolderReport &m_report;
    std::optional<std::string> m_path; // as given, for messages
    std::string m_openFailure;
    UniqueHandle<int, ::close> m_opened; // where the caller gave no handle
    int m_handle;
};

// Throws EngineFailed where the file cannot be written.
void writeFile(const std::string &path, const std::string &text);

} // namespace sim
