#include "bands.h"

#include "detail.h"

namespace calc {

// Wi-Fi: the channel numbering of IEEE 802.11, centre = starting frequency + 5 * n MHz; the
// 2.4 GHz channels are 22 MHz wide, so the band runs from 2412 - 11 to 2484 + 11 MHz.
// The 5 GHz sub-bands are U-NII-1 to U-NII-3 (US 47 CFR 15.407; U-NII-2C as in ETSI EN 301 893,
// 5470 to 5725 MHz). The others are allocations of the ITU Radio Regulations, Article 5: the ISM
// bands of footnote 5.150, the amateur 23, 13, 6 and 3 cm bands of all Regions, and the 9 cm
// band of Regions 2 and 3. The rows for dish feeds say their own sources.
const std::array<Band, 15> kBands = {{
        {"wifi-2.4",
         2401,
         2495,
         "Wi-Fi 2.4 GHz: from the lower edge of channel 1 to the upper of 14"},
        {"wifi-5", 5150, 5850, "Wi-Fi 5 GHz: all four sub-bands, U-NII-1 to U-NII-3"},
        {"wifi-5.2", 5150, 5250, "Wi-Fi 5 GHz, U-NII-1: channels 36 to 48"},
        {"wifi-5.3", 5250, 5350, "Wi-Fi 5 GHz, U-NII-2A: channels 52 to 64"},
        {"wifi-5.6", 5470, 5725, "Wi-Fi 5 GHz, U-NII-2C: channels 100 to 140"},
        {"wifi-5.8", 5725, 5850, "Wi-Fi 5 GHz, U-NII-3: channels 149 to 165"},
        {"ism-2.4", 2400, 2500, "ISM band at 2.4 GHz"},
        {"ism-5.8", 5725, 5875, "ISM band at 5.8 GHz"},
        // Article 5: amateur (secondary) and amateur-satellite (Earth-to-space) in all Regions.
        {"23cm", 1240, 1300, "amateur 23 cm band"},
        // Article 5 and its footnote 5.340: all emissions are prohibited from 1400 to 1427 MHz,
        // which holds the hydrogen line at 1420.405752 MHz.
        {"hi-1420",
         1400,
         1427,
         "radio astronomy: the protected band of the 1420.4 MHz hydrogen line"},
        {"13cm", 2300, 2450, "amateur 13 cm band"},
        // The uplinks of the amateur transponders of the geostationary satellite at 25.9 degrees
        // east, as its operators publish them: narrowband 2400.000 to 2400.500 MHz, wideband
        // 2401.500 to 2409.500 MHz.
        {"qo100-up",
         2400.0,
         2409.5,
         "uplink of the geostationary amateur satellite transponder at 25.9 degrees E"},
        {"9cm", 3300, 3500, "amateur 9 cm band (Regions 2 and 3; parts of it in Region 1)"},
        {"6cm", 5650, 5850, "amateur 6 cm band"},
        // Article 5: amateur (secondary) in all Regions, 10.00 to 10.50 GHz.
        {"3cm", 10000, 10500, "amateur 3 cm band"},
}};

// Channels in use: 2.4 GHz 1 to 13 at 2407 + 5n and 14 at 2484 (Japan, 802.11b only); 5 GHz
// 20 MHz channels at 5000 + 5n.
const std::array<ChannelRule, 6> kChannelRules = {{
        {1, 13, 1, 2407, 5},
        {14, 14, 1, 2484, 0},
        {36, 48, 4, 5000, 5},
        {52, 64, 4, 5000, 5},
        {100, 144, 4, 5000, 5},
        {149, 165, 4, 5000, 5},
}};

const Band *findBand(std::string_view name)
{
    return detail::findByName(kBands, name);
}

std::optional<double> channelFrequency(int channel)
{
    for (const ChannelRule &rule : kChannelRules) {
        if (channel >= rule.first && channel <= rule.last && (channel - rule.first) % rule.step == 0)
            return rule.base + rule.spacing * channel;
    }
    return std::nullopt;
}

} // namespace calc
