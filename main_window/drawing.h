// The drawing of the can antenna on the main window's black panel: every item of the panel, the
// painted shapes and the labels among them, in the order in which they are stacked.
#pragma once

#include "controls.h"
#include "look.h"
#include "texts.h"

#include <QLabel>
#include <QString>

#include <array>
#include <optional>

namespace orlenza::drawing {

enum class Kind {
    Rectangle,
    Oval, // the ellipse inscribed in its box
    Line,
    Note,        // a label created with the drawing
    WindowLabel, // a label of the window's layout, already in the panel
    HoverArea,   // invisible; carries a tool tip and the what's-this pointer
};

enum class Style { Solid, DashDot };

enum class Interior { Transparent, Filled, Hatched };

enum class Caption {
    NoCaption,
    Centred,
    AutoSized, // left-aligned, the box takes the size of the caption on one line
};

struct Item
{
    int layer;
    const char *name;
    Kind kind;
    // Twips. Left, top, width and height of a box; X1, Y1, X2, Y2 of a line. Window labels get
    // theirs from the window's layout.
    std::array<int, 4> geometry;
    std::optional<Colour> ink; // outline, line or text colour
    int width;                 // of the outline or line, in pixels
    Style style;
    Interior interior;
    std::optional<Colour> ground; // fill, ground under the hatch, or a note's background
    std::optional<Colour> hatch;  // colour of the upward diagonal lines
    Caption caption;
    std::optional<texts::Id> text; // caption of a note, or tool tip of a hover area
    ControlSlot control;           // the note, hover area or window label in Controls
};

// Every item of the panel, in layer order: each covers the ones before it where they overlap.
inline constexpr std::array<Item, 50> items = [] {
    using enum Kind;
    using enum Style;
    using enum Interior;
    using enum Caption;
    using enum Colour;
    using enum texts::Id;
    // clang-format off
    return std::array<Item, 50>{{
// layer name         kind         geometry (twips)          ink               width style    interior     ground            hatch  caption    text            control
{1,  "Shape10(0)", Oval,        {360, 780, 645, 1515},    WindowBackground, 2, Solid,   Filled,      WindowText,       {},    NoCaption, {},             {}},
{2,  "Label2",     WindowLabel, {},                       {},               0, Solid,   Transparent, {},               {},    NoCaption, {},             slot<&Controls::Label2>},
{3,  "Line13",     Line,        {4920, 2520, 4920, 3000}, WindowBackground, 1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{4,  "Line14",     Line,        {8340, 2520, 8340, 3000}, WindowBackground, 1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{5,  "Line15",     Line,        {4960, 2760, 8340, 2760}, WindowBackground, 1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{6,  "Label3",     WindowLabel, {},                       {},               0, Solid,   Transparent, {},               {},    NoCaption, {},             slot<&Controls::Label3>},
{7,  "Label4",     WindowLabel, {},                       {},               0, Solid,   Transparent, {},               {},    NoCaption, {},             slot<&Controls::Label4>},
{8,  "Shape4(0)",  Oval,        {4980, 2730, 45, 75},     WindowBackground, 1, Solid,   Filled,      White,            {},    NoCaption, {},             {}},
{9,  "Shape4(5)",  Oval,        {8280, 2730, 45, 75},     WindowBackground, 1, Solid,   Filled,      White,            {},    NoCaption, {},             {}},
{10, "Line29",     Line,        {4710, 4320, 5100, 4320}, WindowText,       1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{11, "Label8",     Note,        {120, 4320, 3075, 315},   Cyan,             0, Solid,   Filled,      WindowFrame,      {},    Centred,   ConnectorNote,  slot<&Controls::Label8>},
{12, "Label9",     Note,        {5430, 4020, 3900, 195},  Cyan,             0, Solid,   Filled,      ButtonText,       {},    AutoSized, WireNote,       slot<&Controls::Label9>},
{13, "Shape5(0)",  Rectangle,   {1140, 2280, 255, 45},    WindowBackground, 1, Solid,   Filled,      WindowBackground, {},    NoCaption, {},             {}},
{14, "Shape4(14)", Oval,        {3660, 780, 70, 40},      WindowBackground, 1, Solid,   Filled,      White,            {},    NoCaption, {},             {}},
{15, "Label10",    WindowLabel, {},                       {},               0, Solid,   Transparent, {},               {},    NoCaption, {},             slot<&Controls::Label10>},
{16, "Line2",      Line,        {3690, 750, 3690, 2280},  WindowBackground, 1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{17, "Shape4(1)",  Oval,        {3660, 2220, 75, 45},     WindowBackground, 1, Solid,   Filled,      White,            {},    NoCaption, {},             {}},
{18, "Line4(0)",   Line,        {3600, 2280, 3780, 2280}, WindowBackground, 1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{19, "Line4(1)",   Line,        {3600, 750, 3780, 750},   WindowBackground, 1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{20, "Label1",     WindowLabel, {},                       {},               0, Solid,   Transparent, {},               {},    NoCaption, {},             slot<&Controls::Label1>},
{21, "Shape1(0)",  Rectangle,   {1200, 2310, 135, 165},   WindowBackground, 1, Solid,   Filled,      WindowBackground, {},    NoCaption, {},             {}},
{22, "Shape6",     Rectangle,   {4920, 750, 3435, 1515},  WindowBackground, 1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{23, "Shape11",    Rectangle,   {4980, 810, 3375, 1395},  WindowBackground, 1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{24, "Line1",      Line,        {4320, 1470, 8850, 1470}, WindowBackground, 1, DashDot, Transparent, {},               {},    NoCaption, {},             {}},
{25, "Line20(1)",  Line,        {5910, 1890, 5910, 2190}, MenuBackground,   3, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{26, "Shape5(1)",  Rectangle,   {5790, 2250, 255, 45},    WindowBackground, 1, Solid,   Filled,      WindowBackground, {},    NoCaption, {},             {}},
{27, "Shape1(1)",  Rectangle,   {5850, 2280, 135, 165},   WindowBackground, 1, Solid,   Filled,      WindowBackground, {},    NoCaption, {},             {}},
{28, "Shape12",    Rectangle,   {5880, 2160, 75, 105},    WindowBackground, 1, Solid,   Filled,      WindowBackground, {},    NoCaption, {},             {}},
{29, "Image4",     HoverArea,   {5220, 1050, 2925, 915},  {},               0, Solid,   Transparent, {},               {},    NoCaption, SectionToolTip, slot<&Controls::Image4>},
{30, "Line3",      Line,        {5030, 1800, 5880, 1800}, CaptionText,      1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{31, "Shape4(2)",  Oval,        {5040, 1770, 45, 75},     WindowBackground, 1, Solid,   Filled,      White,            {},    NoCaption, {},             {}},
{32, "Shape4(3)",  Oval,        {5820, 1770, 45, 75},     WindowBackground, 1, Solid,   Filled,      White,            {},    NoCaption, {},             {}},
{33, "Line5",      Line,        {6090, 1890, 6090, 2160}, CaptionText,      1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{34, "Shape4(4)",  Oval,        {6060, 1910, 75, 45},     WindowBackground, 1, Solid,   Filled,      White,            {},    NoCaption, {},             {}},
{35, "Shape4(6)",  Oval,        {6060, 2100, 75, 45},     WindowBackground, 1, Solid,   Filled,      White,            {},    NoCaption, {},             {}},
{36, "Image5",     HoverArea,   {660, 870, 2415, 1335},   {},               0, Solid,   Transparent, {},               {},    NoCaption, OutsideToolTip, slot<&Controls::Image5>},
{37, "Shape2",     Rectangle,   {690, 780, 2265, 1515},   WindowBackground, 1, Solid,   Filled,      WindowFrame,      {},    NoCaption, {},             {}},
{38, "Shape10(1)", Oval,        {2640, 780, 645, 1515},   WindowBackground, 2, Solid,   Filled,      WindowText,       {},    NoCaption, {},             {}},
{39, "Line6",      Line,        {690, 810, 690, 2280},    WindowText,       1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{40, "Line20(0)",  Line,        {1260, 1980, 1260, 2280}, Silver,           3, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{41, "Shape3",     Rectangle,   {3450, 4200, 555, 585},   WindowText,       1, Solid,   Hatched,     WindowBackground, Black, NoCaption, {},             {}},
{42, "Shape7",     Rectangle,   {3120, 4020, 1215, 195},  WindowBackground, 1, Solid,   Filled,      WindowBackground, {},    NoCaption, {},             {}},
{43, "Line7",      Line,        {3750, 2820, 3750, 3840}, WindowBackground, 8, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{44, "Line8",      Line,        {1470, 2430, 3000, 3960}, WindowBackground, 1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{45, "Shape9",     Rectangle,   {2940, 3900, 75, 75},     WindowBackground, 1, Solid,   Filled,      WindowBackground, {},    NoCaption, {},             {}},
{46, "Line9",      Line,        {3990, 3630, 5490, 3630}, WindowBackground, 1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
{47, "Shape13",    Oval,        {4020, 3600, 45, 75},     WindowBackground, 1, Solid,   Filled,      WindowBackground, {},    NoCaption, {},             {}},
{48, "Shape8",     Rectangle,   {3600, 3840, 285, 195},   WindowBackground, 1, Solid,   Filled,      WindowBackground, {},    NoCaption, {},             {}},
{49, "Shape14",    Oval,        {3630, 3630, 225, 225},   Silver,           1, Solid,   Filled,      Silver,           {},    NoCaption, {},             {}},
{50, "Line10",     Line,        {5490, 3630, 5760, 3900}, WindowBackground, 1, Solid,   Transparent, {},               {},    NoCaption, {},             {}},
    }};
    // clang-format on
}();

constexpr bool isPainted(const Item &item)
{
    return item.kind == Kind::Rectangle || item.kind == Kind::Oval || item.kind == Kind::Line;
}

// Creates the notes, the hover areas and the painted shapes inside the panel Frame1, and stacks
// them together with the labels already in it (Label1 to Label4 and Label10) in layer order.
void build(Controls &controls, texts::TextTargets &texts);

// Label9 sizes itself to its caption on one line, from its fixed left and top edges.
void setAutoSizeCaption(QLabel &label, const QString &text);

} // namespace orlenza::drawing
