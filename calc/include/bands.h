// The named frequency bands and the Wi-Fi channel numbers.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace calc {

struct Band
{
    std::string_view name;
    double lower; // MHz
    double upper; // MHz
    std::string_view description;

    double centre() const { return (lower + upper) / 2.0; }
};

extern const std::array<Band, 15> kBands;
const Band *findBand(std::string_view name);

// A run of Wi-Fi channel numbers: channel n lies at base + spacing * n MHz, for n from first to
// last in steps of step.
struct ChannelRule
{
    int first;
    int last;
    int step;
    double base;    // MHz
    double spacing; // MHz
};

extern const std::array<ChannelRule, 6> kChannelRules;

// The centre frequency in MHz of a Wi-Fi channel; none for a number that names no channel in use.
std::optional<double> channelFrequency(int channel);

} // namespace calc
