#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <array>

namespace orlenza {

// The widgets of the drawing that other code writes to: the two notes and the two hover areas.
struct DrawingWidgets
{
    QLabel *label8 = nullptr;
    QLabel *label9 = nullptr;
    QWidget *image4 = nullptr;
    QWidget *image5 = nullptr;
};

// Creates the notes, the hover areas and the painted shapes inside the drawing panel, and
// stacks them together with the labels already in it (Label1 to Label4 and Label10, found by
// objectName) in layer order.
DrawingWidgets buildDrawing(QWidget &frame);

// Label9 sizes itself to its caption on one line, from its fixed left and top edges.
void setAutoSizeCaption(QLabel &label, const QString &text);

namespace drawing {

enum class Kind {
    Rectangle,
    Oval, // the ellipse inscribed in its box
    Line,
    Note,        // a label created with the drawing
    WindowLabel, // a label of the window's layout, already in the panel: found by name
    HoverArea,   // invisible; carries a tool tip and the what's-this pointer
};

enum class Ink {
    None, // not used by the item
    WindowBackground,
    WindowText,
    WindowFrame,
    CaptionText,
    MenuBackground,
    ButtonText,
    Silver,
    White,
    Black,
    Cyan,
};

enum class Style { Solid, DashDot };

enum class Interior { Transparent, Filled, Hatched };

enum class Caption {
    None,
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
    Ink ink;   // outline, line or text colour
    int width; // of the outline or line, in pixels
    Style style;
    Interior interior;
    Ink ground; // fill, ground under the hatch, or a note's background
    Ink hatch;  // colour of the upward diagonal lines
    Caption caption;
    const char *text; // start-up caption of a note, or tool tip of a hover area (UTF-8)
};

using enum Kind;
using enum Ink;
using enum Style;
using enum Interior;

// Every item of the panel, in layer order: each covers the ones before it where they overlap.
inline constexpr std::array<Item, 50> items{{
        // clang-format off
// layer name         kind         geometry (twips)           ink               width style    interior     ground            hatch  caption             text
{1,  "Shape10(0)", Oval,        {360, 780, 645, 1515},     WindowBackground, 2, Solid,   Filled,      WindowText,       None,  Caption::None,      nullptr},
{2,  "Label2",     WindowLabel, {},                        None,             0, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{3,  "Line13",     Line,        {4920, 2520, 4920, 3000},  WindowBackground, 1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{4,  "Line14",     Line,        {8340, 2520, 8340, 3000},  WindowBackground, 1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{5,  "Line15",     Line,        {4960, 2760, 8340, 2760},  WindowBackground, 1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{6,  "Label3",     WindowLabel, {},                        None,             0, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{7,  "Label4",     WindowLabel, {},                        None,             0, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{8,  "Shape4(0)",  Oval,        {4980, 2730, 45, 75},      WindowBackground, 1, Solid,   Filled,      White,            None,  Caption::None,      nullptr},
{9,  "Shape4(5)",  Oval,        {8280, 2730, 45, 75},      WindowBackground, 1, Solid,   Filled,      White,            None,  Caption::None,      nullptr},
{10, "Line29",     Line,        {4710, 4320, 5100, 4320},  WindowText,       1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{11, "Label8",     Note,        {120, 4320, 3075, 315},    Cyan,             0, Solid,   Filled,      WindowFrame,      None,  Caption::Centred,   "Connettore passante tipo F, N o SMA"},
{12, "Label9",     Note,        {5430, 4020, 3900, 195},   Cyan,             0, Solid,   Filled,      ButtonText,       None,  Caption::AutoSized, "Filo in rame da 2 a 4 mm da saldare sul connettore"},
{13, "Shape5(0)",  Rectangle,   {1140, 2280, 255, 45},     WindowBackground, 1, Solid,   Filled,      WindowBackground, None,  Caption::None,      nullptr},
{14, "Shape4(14)", Oval,        {3660, 780, 70, 40},       WindowBackground, 1, Solid,   Filled,      White,            None,  Caption::None,      nullptr},
{15, "Label10",    WindowLabel, {},                        None,             0, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{16, "Line2",      Line,        {3690, 750, 3690, 2280},   WindowBackground, 1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{17, "Shape4(1)",  Oval,        {3660, 2220, 75, 45},      WindowBackground, 1, Solid,   Filled,      White,            None,  Caption::None,      nullptr},
{18, "Line4(0)",   Line,        {3600, 2280, 3780, 2280},  WindowBackground, 1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{19, "Line4(1)",   Line,        {3600, 750, 3780, 750},    WindowBackground, 1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{20, "Label1",     WindowLabel, {},                        None,             0, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{21, "Shape1(0)",  Rectangle,   {1200, 2310, 135, 165},    WindowBackground, 1, Solid,   Filled,      WindowBackground, None,  Caption::None,      nullptr},
{22, "Shape6",     Rectangle,   {4920, 750, 3435, 1515},   WindowBackground, 1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{23, "Shape11",    Rectangle,   {4980, 810, 3375, 1395},   WindowBackground, 1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{24, "Line1",      Line,        {4320, 1470, 8850, 1470},  WindowBackground, 1, DashDot, Transparent, None,             None,  Caption::None,      nullptr},
{25, "Line20(1)",  Line,        {5910, 1890, 5910, 2190},  MenuBackground,   3, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{26, "Shape5(1)",  Rectangle,   {5790, 2250, 255, 45},     WindowBackground, 1, Solid,   Filled,      WindowBackground, None,  Caption::None,      nullptr},
{27, "Shape1(1)",  Rectangle,   {5850, 2280, 135, 165},    WindowBackground, 1, Solid,   Filled,      WindowBackground, None,  Caption::None,      nullptr},
{28, "Shape12",    Rectangle,   {5880, 2160, 75, 105},     WindowBackground, 1, Solid,   Filled,      WindowBackground, None,  Caption::None,      nullptr},
{29, "Image4",     HoverArea,   {5220, 1050, 2925, 915},   None,             0, Solid,   Transparent, None,             None,  Caption::None,      "Barattolo in trasparenza"},
{30, "Line3",      Line,        {5030, 1800, 5880, 1800},  CaptionText,      1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{31, "Shape4(2)",  Oval,        {5040, 1770, 45, 75},      WindowBackground, 1, Solid,   Filled,      White,            None,  Caption::None,      nullptr},
{32, "Shape4(3)",  Oval,        {5820, 1770, 45, 75},      WindowBackground, 1, Solid,   Filled,      White,            None,  Caption::None,      nullptr},
{33, "Line5",      Line,        {6090, 1890, 6090, 2160},  CaptionText,      1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{34, "Shape4(4)",  Oval,        {6060, 1910, 75, 45},      WindowBackground, 1, Solid,   Filled,      White,            None,  Caption::None,      nullptr},
{35, "Shape4(6)",  Oval,        {6060, 2100, 75, 45},      WindowBackground, 1, Solid,   Filled,      White,            None,  Caption::None,      nullptr},
{36, "Image5",     HoverArea,   {660, 870, 2415, 1335},    None,             0, Solid,   Transparent, None,             None,  Caption::None,      "Barattolo tipo caffè"},
{37, "Shape2",     Rectangle,   {690, 780, 2265, 1515},    WindowBackground, 1, Solid,   Filled,      WindowFrame,      None,  Caption::None,      nullptr},
{38, "Shape10(1)", Oval,        {2640, 780, 645, 1515},    WindowBackground, 2, Solid,   Filled,      WindowText,       None,  Caption::None,      nullptr},
{39, "Line6",      Line,        {690, 810, 690, 2280},     WindowText,       1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{40, "Line20(0)",  Line,        {1260, 1980, 1260, 2280},  Silver,           3, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{41, "Shape3",     Rectangle,   {3450, 4200, 555, 585},    WindowText,       1, Solid,   Hatched,     WindowBackground, Black, Caption::None,      nullptr},
{42, "Shape7",     Rectangle,   {3120, 4020, 1215, 195},   WindowBackground, 1, Solid,   Filled,      WindowBackground, None,  Caption::None,      nullptr},
{43, "Line7",      Line,        {3750, 2820, 3750, 3840},  WindowBackground, 8, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{44, "Line8",      Line,        {1470, 2430, 3000, 3960},  WindowBackground, 1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{45, "Shape9",     Rectangle,   {2940, 3900, 75, 75},      WindowBackground, 1, Solid,   Filled,      WindowBackground, None,  Caption::None,      nullptr},
{46, "Line9",      Line,        {3990, 3630, 5490, 3630},  WindowBackground, 1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
{47, "Shape13",    Oval,        {4020, 3600, 45, 75},      WindowBackground, 1, Solid,   Filled,      WindowBackground, None,  Caption::None,      nullptr},
{48, "Shape8",     Rectangle,   {3600, 3840, 285, 195},    WindowBackground, 1, Solid,   Filled,      WindowBackground, None,  Caption::None,      nullptr},
{49, "Shape14",    Oval,        {3630, 3630, 225, 225},    Silver,           1, Solid,   Filled,      Silver,           None,  Caption::None,      nullptr},
{50, "Line10",     Line,        {5490, 3630, 5760, 3900},  WindowBackground, 1, Solid,   Transparent, None,             None,  Caption::None,      nullptr},
        // clang-format on
}};

constexpr bool isPainted(const Item &item)
{
    return item.kind == Rectangle || item.kind == Oval || item.kind == Line;
}

QColor colourOf(Ink ink);

} // namespace drawing

} // namespace orlenza
