#include "cans.h"

#include "detail.h"
#include "length_text.h"
#include "number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <variant>

namespace calc {
namespace {

// The minimum can length that the calculation shows for the frequency and an inside diameter
// written as a can's is; NaN where it shows none.
double minimumCanLength(double frequency, double inside, const ConstantSet &constants)
{
    const auto outcome = feedDimensions(frequency,
                                        text::trimmedValue(inside, text::kLengthDecimals),
                                        constants);
    if (const auto *dimensions = std::get_if<FeedDimensions>(&outcome))
        return dimensions->minimumCanLength;
    return std::numeric_limits<double>::quiet_NaN();
}

constexpr double kSixteenthsPerInch = 16.0;

// "401": 4 inches and 1/16, in mm; none when it is not three digits with at most 15 sixteenths.
std::optional<double> dimension(std::string_view code)
{
    if (code.size() != 3 || !std::all_of(code.begin(), code.end(), detail::isDigit))
        return std::nullopt;
    const int inches = code[0] - '0';
    const int sixteenths = (code[1] - '0') * 10 + (code[2] - '0');
    if (sixteenths >= kSixteenthsPerInch)
        return std::nullopt;
    return (inches + sixteenths / kSixteenthsPerInch) * text::kMillimetresPerInch;
}

} // namespace

std::optional<double> canCodeDiameter(std::string_view code)
{
    const std::size_t times = code.find('x');
    if (times != std::string_view::npos && !dimension(code.substr(times + 1)))
        return std::nullopt;
    return dimension(code.substr(0, times));
}

std::optional<double> canCodeHeight(std::string_view code)
{
    const std::size_t times = code.find('x');
    if (times == std::string_view::npos || !dimension(code.substr(0, times)))
        return std::nullopt;
    return dimension(code.substr(times + 1));
}

int stackedCans(double length, double height)
{
    if (!(length > 0.0) || !(height > 0.0) || !std::isfinite(length))
        return 0;
    const double cans = std::ceil(length / height);
    return cans < std::numeric_limits<int>::max() ? static_cast<int>(cans) : 0;
}

// Common US cans, diameter x height by the can code's rule, and their trade names as US can-size
// charts give them (No. 2 is 307x409, No. 10 is 603x700).
const std::array<CanSize, 11> kStandardCans = {{
        {"211x400", "No. 1 picnic"},
        {"211x414", "No. 211 cylinder"},
        {"300x407", "No. 300"},
        {"300x509", "No. 300 cylinder"},
        {"301x411", "No. 1 tall"},
        {"303x406", "No. 303"},
        {"307x409", "No. 2"},
        {"401x411", "No. 2 1/2"},
        {"404x700", "No. 3 cylinder"},
        {"502x510", "No. 5"},
        {"603x700", "No. 10"},
}};

std::vector<CanFit> rankCans(double lower, double upper, double wall, const ConstantSet &constants)
{
    const double centre = (lower + upper) / 2.0;
    std::vector<CanFit> fits;
    fits.reserve(kStandardCans.size());
    for (const CanSize &can : kStandardCans) {
        CanFit fit;
        fit.can = &can;
        fit.outside = *canCodeDiameter(can.code);
        fit.inside = fit.outside - 2.0 * wall;
        fit.height = canCodeHeight(can.code).value_or(0.0);
        fit.check = checkModes(lower, upper, fit.inside, constants);
        fit.cutOffRatio = centre / cutOffFrequency(Mode::TE11, fit.inside, constants);
        fit.minimumLength = minimumCanLength(centre, fit.inside, constants);
        fit.stacked = stackedCans(fit.minimumLength, fit.height);
        fits.push_back(fit);
    }
    // No stack (below the cut-off) after any.
    const auto stack = [](const CanFit &fit) {
        return fit.stacked > 0 ? fit.stacked : std::numeric_limits<int>::max();
    };
    std::stable_sort(fits.begin(), fits.end(), [&](const CanFit &a, const CanFit &b) {
        const bool aFits = a.check.verdict == Verdict::SingleMode;
        const bool bFits = b.check.verdict == Verdict::SingleMode;
        if (aFits != bFits)
            return aFits;
        if (stack(a) != stack(b))
            return stack(a) < stack(b);
        return std::fabs(a.cutOffRatio - kTargetCutOffRatio)
               < std::fabs(b.cutOffRatio - kTargetCutOffRatio);
    });
    return fits;
}

} // namespace calc
