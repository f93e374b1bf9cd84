// The run's own folder under TMPDIR: made only where TMPDIR has room for what the run writes,
// gone however the run ends, and copied where the run is to be kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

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

// The folder's files copied into the destination, made where missing; throws EngineFailed
// saying why where that fails.
void keep(const RunFolder &folder, const std::string &destination);

// Throws EngineFailed where the file cannot be written.
void writeFile(const std::string &path, const std::string &text);

} // namespace sim
