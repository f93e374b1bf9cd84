#pragma once

#include <array>

namespace orlenza::language {

// What a row of the switch writes.
enum class Target {
    Command2Caption,
    Image3Picture, // the texts name the picture holder to copy from
    Label5Caption0,
    Label5Caption1,
    Command1Caption,
    Image4ToolTip,
    Image5ToolTip,
    Text2ToolTip,
    Label8Caption,
    Label9Caption,
    Form1Title, // the home page follows the text
    Form2Title,
};

struct Row
{
    Target target;
    const char *italian; // UTF-8
    const char *english;
};

// The caption of Command2 that means the Italian texts are showing.
inline constexpr const char *italianMarker = "Foto";

// The switch writes every row, in this order, in both directions.
inline constexpr std::array<Row, 12> rows{{
        {Target::Command2Caption, "Foto", "Picture"},
        {Target::Image3Picture, "Image1", "Image2"},
        {Target::Label5Caption0, "Frequenza minima inferiore :", "Lower frequency :"},
        {Target::Label5Caption1, "Diametro barattolo :", "Can diameter :"},
        {Target::Command1Caption, "Calcola", "Calculate"},
        {Target::Image4ToolTip, "Barattolo in trasparenza", "Can in trasparence"},
        {Target::Image5ToolTip, "Barattolo metallico tipo caffè", "Metal coffie can"},
        {Target::Text2ToolTip, "Valori da 90 a 110", "Values 90 to 110"},
        {Target::Label8Caption,
         "Connettore passante tipo F, N o SMA",
         "Pass through connector type F, N or SMA"},
        {Target::Label9Caption,
         "Filo in rame da 2 ~ 4 mm da saldare sul connettore",
         "Copper wire 2 ~ 4 mm to weld on connector"},
        {Target::Form1Title, "Orlenza by Dravelli  - ", "Orlenza by Dravelli  - "},
        {Target::Form2Title,
         "Can antenna installata su una parabola rovesciata",
         "Can antenna installed on a reversed dish"},
}};

} // namespace orlenza::language
