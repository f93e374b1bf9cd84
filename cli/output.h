// The three output formats of orlenza-cli: a readable table, CSV and JSON.
#pragma once

#include "calculation.h"
#include "notices.h"
#include "request.h"
#include "row.h"

#include "cans.h"
#include "modes.h"

#include <memory>
#include <string_view>
#include <vector>

namespace cli {

// The can finder's word where a band is too wide for any can.
inline constexpr std::string_view kNoSingleModeDiameter
        = "none: no diameter is single-mode over the whole band";

// The can finder's answer for a band.
struct FindResult
{
    calc::DiameterWindow window;
    std::vector<calc::CanFit> cans;
};

class Writer
{
public:
    virtual ~Writer() = default;

    // A calculation: begin, each point with its row and notices, end.
    virtual void begin() = 0;
    virtual void point(const Point &point, const Row &row, const Notices &notices) = 0;
    virtual void end() = 0;

    virtual void find(const FindResult &result) = 0;
    virtual void bands() = 0;
};

std::unique_ptr<Writer> makeTableWriter(const Request &request, Sink &sink);
std::unique_ptr<Writer> makeCsvWriter(const Request &request, Sink &sink);
std::unique_ptr<Writer> makeJsonWriter(const Request &request, Sink &sink);

} // namespace cli
