/*
 * Decides which warnings apply to a calculated point and words them. The constructor of Notices
 * sets one flag per Notice; texts() turns the flags of one point into full sentences with its
 * figures. For many points, NoticeCount adds the flags up and report() writes one line per kind
 * with its count, so a long sweep does not repeat a sentence at every point. Flags, counts and the
 * report's sentences share one index, the value of the Notice.
 */
#include "notices.h"
#include "options.h"
#include "writing.h"

#include "number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cli {

// The line is put together first and handed over in one call, so prefix, message and line break go
// out together.
void writeMessage(std::FILE *stream, std::string_view message)
{
    std::string line = "orlenza-cli: ";
    line.append(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stream);
}

// The two cut-off notices exclude each other: the first needs a design frequency that does not
// propagate, the second one that does, with the band's lower edge failing. The near and thin
// notices are held back below cut-off, where they would only add noise to the stronger message.
Notices::Notices(const Point &point, const Request &request)
    : m_request(request)
{
    const auto set = [this](Notice notice, bool value) {
        m_has[static_cast<std::size_t>(notice)] = value;
    };
    const calc::ModeAnalysis &modes = point.modes;
    const calc::Verdict verdict = modes.check.verdict;
    set(Notice::Clamped, point.clamped());
    set(Notice::BelowCutOff, !point.propagating);
    set(Notice::LowerEdgeBelowCutOff,
        point.propagating && request.band != nullptr && verdict == calc::Verdict::BelowCutOff);
    set(Notice::Multimode, verdict == calc::Verdict::Multimode);
    // Where the can carries a wave at all, at the band's lower edge.
    set(Notice::NearCutOff,
        verdict != calc::Verdict::BelowCutOff
                && point.lower / modes.cutOffs.front() < calc::kNearCutOffRatio);
    set(Notice::ThinMargin,
        verdict != calc::Verdict::BelowCutOff
                && std::fabs(modes.tm01MarginPercent) < calc::kThinMarginPercent);
    set(Notice::ShortCan, point.stackedCans > 1);
}

// Lets a writer skip texts() for a point with nothing to tell.
bool Notices::any() const
{
    return std::any_of(m_has.begin(), m_has.end(), [](bool has) { return has; });
}

// One body: the notices in the order they are told, one short case each.
std::vector<std::string> Notices::texts(const Point &point, const PointTexts &row) const
{
    const std::string_view separator = m_request.separator;
    // The design frequency as the calculation read it, or an edge of the band.
    const auto at = [&](double frequency) {
        // The comparison is exact on purpose: an edge that is the design frequency itself takes
        // the text already made for it, and another is formatted with the request's separator.
        return frequency == point.frequency ? point.frequencyText + " MHz"
                                            : megahertz(frequency, separator);
    };
    std::vector<std::string> texts;
    if (has(Notice::Clamped))
        texts.push_back("the diameter " + point.typedDiameterText
                        + " mm lies outside the window's range and is replaced by "
                        + point.diameterText + " mm, the nearer bound; " + option::kAnyDiameter
                        + " keeps it");
    if (has(Notice::BelowCutOff))
        texts.push_back("at " + point.frequencyText + " MHz a can of " + point.diameterText
                        + " mm is at or below its TE11 cut-off, " + row[Column::CutOffTE11]
                        + " MHz: it carries no wave");
    if (has(Notice::LowerEdgeBelowCutOff))
        texts.push_back("at the band's lower edge, " + megahertz(point.lower, separator)
                        + ", the can is at or below its TE11 cut-off, " + row[Column::CutOffTE11]
                        + " MHz: it carries no wave there");
    if (has(Notice::Multimode)) {
        // The two lists are filled in step, so the nth cut-off belongs to the nth mode named.
        std::vector<std::string> names;
        std::vector<std::string> cutOffs;
        for (const calc::Mode mode : point.modes.check.allUnwanted()) {
            names.emplace_back(calc::modeRow(mode).name);
            cutOffs.push_back(row[cutOffColumn(mode)]);
        }
        // Changes the grammar alone: one mode "propagates above its cut-off", several "propagate
        // above their cut-offs".
        const bool one = names.size() == 1;
        texts.push_back(
                listed(names, " and ")
                + (one ? " propagates above its cut-off, " : " propagate above their cut-offs, ")
                + listed(cutOffs, " and ") + " MHz: at " + at(point.upper)
                + " the can is multimode, and its pattern is no longer TE11's alone");
    }
    if (has(Notice::NearCutOff)) {
        std::string ratio;
        appendRatio(ratio, point.lower / point.modes.cutOffs.front(), separator);
        std::string text = "at " + at(point.lower) + " f/fc TE11 is " + ratio + ", below ";
        calc::text::appendShortest(text, calc::kNearCutOffRatio, separator);
        text += ": so near its cut-off the can grows long";
        // The length is empty where the point has no dimensions; the sentence then does without
        // the brackets.
        if (!row[Column::MinimumCanLength].empty())
            text += " (" + row[Column::MinimumCanLength] + " mm here)";
        texts.push_back(text + ", and its dimensions change fast with the diameter");
    }
    if (has(Notice::ThinMargin)) {
        // The sign becomes a word and the figures are printed without it. A margin of -3.25 MHz
        // means that TM01 cuts off 3.25 MHz below the highest frequency, so the can is already
        // multimode and a narrower one would help; a positive margin warns of a wider one.
        const double margin = point.modes.tm01MarginMhz;
        std::string text = "the TM01 cut-off, " + row[Column::CutOffTM01] + " MHz, lies only ";
        calc::text::appendRounded(text, std::fabs(margin), 2, separator);
        text += " MHz (";
        calc::text::appendRounded(text, std::fabs(point.modes.tm01MarginPercent), 2, separator);
        text += " %) " + std::string(margin > 0.0 ? "above " : "below ") + at(point.upper) + ": "
                + (margin > 0.0 ? "a can a little wider than measured is multimode"
                                : "a can a little narrower would be single-mode");
        texts.push_back(text);
    }
    // Dereferences canCode without a test, so a count of stacked cans above 1 must come only with
    // a can code in the request.
    if (has(Notice::ShortCan)) {
        std::string height;
        calc::text::appendOneDecimal(height, m_request.canHeight, separator);
        texts.push_back("one can " + *m_request.canCode + " is " + height
                        + " mm tall, shorter than the minimum can length, "
                        + row[Column::MinimumCanLength] + " mm: stack "
                        + std::to_string(point.stackedCans) + " such cans");
    }
    return texts;
}

// Call once per point; a point with several notices counts under each of them, so the counts may
// add up to more than the number of points.
void NoticeCount::add(const Notices &notices)
{
    for (std::size_t i = 0; i < kNoticeCount; ++i)
        m_counts[i] += notices.has(static_cast<Notice>(i)) ? 1 : 0;
}

void NoticeCount::report(std::size_t points, std::FILE *stream) const
{
    // These figures use '.' whatever the request's separator, unlike the sentences of texts().
    const auto figure = [](double value) {
        std::string text;
        calc::text::appendShortest(text, value, ".");
        return text;
    };
    // The order must be that of the Notice values, since the count at i is told with the sentence
    // at i. A sentence left out would not fail to compile but leave an empty text at the end.
    const std::array<std::string, kNoticeCount> what = {
            "the diameter lies outside the window's range and is replaced by the nearer bound ("
                    + option::kAnyDiameter + " keeps it)",
            "the can is at or below its TE11 cut-off and carries no wave; those points have no "
            "dimensions",
            "the band's lower edge is at or below the can's TE11 cut-off",
            "the can is multimode: a mode above TE11 propagates",
            "f/fc TE11 is below " + figure(calc::kNearCutOffRatio)
                    + ": the can is long, and its dimensions change fast with the diameter",
            "the TM01 cut-off lies within " + figure(calc::kThinMarginPercent)
                    + " % of the highest frequency",
            "one can is shorter than the minimum can length: such cans must be stacked",
    };
    const std::string total = std::to_string(points);
    // Kinds that did not occur are passed over; with 3 hits in 200 points a line begins "at 3 of
    // 200 points, ".
    for (std::size_t i = 0; i < kNoticeCount; ++i) {
        if (m_counts[i] > 0)
            writeMessage(stream,
                         "at " + std::to_string(m_counts[i]) + " of " + total + " points, "
                                 + what[i]);
    }
}

} // namespace cli
