// The notices of a calculation on standard error: the clamp, a can below its cut-off, a second
// mode, thin margins, a can too short. JSON also lists them with each point.
#pragma once

#include "calculation.h"
#include "request.h"
#include "row.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Writes "orlenza-cli: " and the message as a line to the stream (standard error).
void writeMessage(std::FILE *stream, std::string_view message);

enum class Notice : std::size_t {
    Clamped,
    BelowCutOff,
    LowerEdgeBelowCutOff,
    Multimode,
    NearCutOff,
    ThinMargin,
    ShortCan,
};
inline constexpr std::size_t kNoticeCount = 7;

class Notices
{
public:
    Notices(const Point &point, const Request &request);
    bool has(Notice notice) const { return m_has[static_cast<std::size_t>(notice)]; }
    bool any() const;
    // The notices in words, with the figures of the row and the request's separator.
    std::vector<std::string> texts(const Point &point, const PointTexts &row) const;

private:
    const Request &m_request;
    std::array<bool, kNoticeCount> m_has{};
};

// A sweep's notices, counted over its points and told once each at the end.
class NoticeCount
{
public:
    void add(const Notices &notices);
    void report(std::size_t points, std::FILE *stream) const;

private:
    std::array<std::size_t, kNoticeCount> m_counts{};
};

} // namespace cli
