#include "notices.h"

#include "number_text.h"

#include <algorithm>
#include <cstdio>

namespace cli {
namespace {

std::string megahertz(double value, std::string_view separator)
{
    std::string text;
    calc::text::appendShortest(text, value, separator);
    return text + " MHz";
}

} // namespace

void writeMessage(std::FILE *stream, std::string_view message)
{
    std::string line = "orlenza-cli: ";
    line.append(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stream);
}

Notices::Notices(const Point &point, const Request &request)
{
    const auto set = [this](Notice notice, bool value) {
        m_has[static_cast<std::size_t>(notice)] = value;
    };
    const calc::Verdict verdict = point.modes.check.verdict;
    set(Notice::Clamped, point.clamped());
    set(Notice::BelowCutOff, !point.propagating);
    set(Notice::LowerEdgeBelowCutOff,
        point.propagating && request.band != nullptr && verdict == calc::Verdict::BelowCutOff);
    set(Notice::Multimode, verdict == calc::Verdict::Multimode);
}

bool Notices::any() const
{
    return std::any_of(m_has.begin(), m_has.end(), [](bool has) { return has; });
}

std::vector<std::string> Notices::texts(const Point &point,
                                        const Row &row,
                                        std::string_view separator) const
{
    std::vector<std::string> texts;
    if (has(Notice::Clamped))
        texts.push_back("the diameter " + point.typedDiameterText
                        + " mm lies outside the window's range and is replaced by "
                        + point.diameterText + " mm, the nearer bound; --any-diameter keeps it");
    if (has(Notice::BelowCutOff))
        texts.push_back("at " + point.frequencyText + " MHz a can of " + point.diameterText
                        + " mm is at or below its TE11 cut-off, " + row[Column::CutOffTE11]
                        + " MHz: it carries no wave");
    if (has(Notice::LowerEdgeBelowCutOff))
        texts.push_back("at the band's lower edge, " + megahertz(point.lower, separator)
                        + ", the can is at or below its TE11 cut-off, " + row[Column::CutOffTE11]
                        + " MHz: it carries no wave there");
    if (has(Notice::Multimode)) {
        const calc::Mode mode = *point.modes.check.unwanted;
        texts.push_back(std::string(calc::modeRow(mode).name) + " propagates above its cut-off, "
                        + row[cutOffColumn(mode)] + " MHz: at "
                        + (point.upper == point.frequency ? point.frequencyText + " MHz"
                                                          : megahertz(point.upper, separator))
                        + " the can is multimode, and its pattern is no longer TE11's alone");
    }
    return texts;
}

void NoticeCount::add(const Notices &notices)
{
    for (std::size_t i = 0; i < kNoticeCount; ++i)
        m_counts[i] += notices.has(static_cast<Notice>(i)) ? 1 : 0;
}

void NoticeCount::report(std::size_t points, std::FILE *stream) const
{
    constexpr std::array<std::string_view, kNoticeCount> kWhat = {
            "the diameter lies outside the window's range and is replaced by the nearer bound "
            "(--any-diameter keeps it)",
            "the can is at or below its TE11 cut-off and carries no wave; those points have no "
            "dimensions",
            "the band's lower edge is at or below the can's TE11 cut-off",
            "the can is multimode: a mode above TE11 propagates",
    };
    const std::string total = std::to_string(points);
    for (std::size_t i = 0; i < kNoticeCount; ++i) {
        if (m_counts[i] > 0)
            writeMessage(stream,
                         "at " + std::to_string(m_counts[i]) + " of " + total + " points, "
                                 + std::string(kWhat[i]));
    }
}

} // namespace cli
