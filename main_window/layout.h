#pragma once

#include "look.h"

#include <QRgb>
#include <QWidget>

#include <array>

namespace orlenza::layout {

// The author's site: the link label opens it and the window title ends with it.
inline constexpr const char *homePage = ORLENZA_HOME_PAGE;
inline constexpr const char *siteName = ORLENZA_SITE_NAME;
inline constexpr const char *startupTitlePrefix = "Orlenza by  Dravelli  - ";

// The window's client area as laid out, and the height the load step leaves visible.
inline constexpr int formWidth = 9540;
inline constexpr int formDesignHeight = 6495;
inline constexpr int formVisibleHeight = 5580;

enum class Kind { Panel, Label, Clickable, TextBox, Button, Picture, ClickablePicture };
enum class Font { Default, Entry, Result, Link };
enum class Align { Left, Right, Center };
enum class Pointer { Standard, Hand };

struct Colour
{
    bool fixed;
    SystemColor role;
    QRgb value;
};
constexpr Colour role(SystemColor systemRole)
{
    return {false, systemRole, 0};
}
constexpr Colour rgb(QRgb value)
{
    return {true, SystemColor::WindowText, value};
}

struct Control
{
    const char *name;
    Kind kind;
    const char *container;        // nullptr: the window itself
    int left, top, width, height; // twips
    const char *text;             // caption, or the picture's resource for pictures (UTF-8)
    Font font;
    Colour textColour;
    Colour background;
    Align align;
    Pointer pointer;
    const char *toolTip;
    const char *accessibleName; // for pictures, which have no text of their own
};

inline constexpr const char *ukFlag = ":/orlenza/flag-uk-32.png";
inline constexpr const char *italianFlag = ":/orlenza/flag-it-32.png";

using enum Kind;
using enum Font;
using enum Align;
using enum Pointer;
using enum SystemColor;

// Every control of the window that is not a shape of the drawing, in design order.
inline constexpr std::array controls{
        // clang-format off
//       name          kind          container  left  top   width height text                          font     text colour            background                 align   pointer   tool tip               accessible name
Control{"Frame1",      Panel,        nullptr,   0,    0,    9555, 4965, "",                           Default, role(WindowText),    role(WindowFrame),       Left,   Standard, nullptr,               nullptr},
Control{"Label5(0)",   Label,        nullptr,   60,   5130, 1995, 255,  "Frequenza Centro Banda :",   Default, role(ButtonText),    role(ButtonFace),        Right,  Standard, nullptr,               nullptr},
Control{"Text1",       TextBox,      nullptr,   2100, 5070, 795,  315,  "2450",                       Entry,   role(WindowText),    rgb(0xFFFFFF),           Center, Standard, nullptr,               nullptr},
Control{"Label11(0)",  Label,        nullptr,   2940, 5130, 405,  285,  "MHz",                        Default, role(ButtonText),    role(ButtonFace),        Left,   Standard, nullptr,               nullptr},
Control{"Label5(1)",   Label,        nullptr,   3660, 5130, 1425, 255,  "Diametro Barattolo :",       Default, role(ButtonText),    role(ButtonFace),        Right,  Standard, nullptr,               nullptr},
Control{"Text2",       TextBox,      nullptr,   5130, 5070, 675,  315,  "100",                        Entry,   role(WindowText),    rgb(0xFFFFFF),           Center, Standard, " Valori da 90 a 110",  nullptr},
Control{"Label11(1)",  Label,        nullptr,   5850, 5130, 405,  285,  "mm",                         Default, role(ButtonText),    role(ButtonFace),        Left,   Standard, nullptr,               nullptr},
Control{"Command1",    Button,       nullptr,   6720, 5070, 1005, 315,  "Calcola",                    Default, role(ButtonText),    role(ButtonFace),        Center, Standard, nullptr,               nullptr},
Control{"Command2",    Button,       nullptr,   7890, 5070, 795,  315,  "Foto",                       Default, role(ButtonText),    role(ButtonFace),        Center, Standard, nullptr,               nullptr},
Control{"Image3",      ClickablePicture, nullptr,   8850, 4980, 480,  480,  ukFlag,                       Default, role(ButtonText),    role(ButtonFace),        Center, Hand,     nullptr,               "English"},
Control{"Label1",      Label,        "Frame1",  3300, 1440, 855,  255,  "",                           Result,  rgb(0xFF0000),       role(WindowText),        Center, Standard, nullptr,               nullptr},
Control{"Label2",      Label,        "Frame1",  6150, 1920, 825,  255,  "",                           Result,  rgb(0xFF0000),       role(WindowFrame),       Center, Standard, nullptr,               nullptr},
Control{"Label3",      Label,        "Frame1",  6030, 2640, 1185, 285,  "",                           Result,  rgb(0xFF0000),       role(WindowFrame),       Center, Standard, nullptr,               nullptr},
Control{"Label4",      Label,        "Frame1",  5070, 1560, 795,  315,  "",                           Result,  rgb(0xFF0000),       role(WindowFrame),       Center, Standard, nullptr,               nullptr},
Control{"Label10",     Clickable,    "Frame1",  6600, 210,  2505, 375,  siteName,                     Link,    rgb(0xFFFF00),       role(MenuText),          Left,   Hand,     "Home Page",           nullptr},
Control{"Label12",     Label,        nullptr,   5610, 5790, 3615, 525,  "Can antenna installata su una parabola rovesciata", Default, role(ButtonText), role(ButtonFace), Left, Standard, nullptr, nullptr},
Control{"Image1",      Picture,      nullptr,   3060, 5970, 480,  480,  ukFlag,                       Default, role(ButtonText),    role(ButtonFace),        Center, Standard, nullptr,               "English"},
Control{"Image2",      Picture,      nullptr,   4620, 5880, 480,  480,  italianFlag,                  Default, role(ButtonText),    role(ButtonFace),        Center, Standard, nullptr,               "Italiano"},
        // clang-format on
};

// Keyboard order; the first takes the focus when the window opens.
inline constexpr std::array tabOrder{"Text1", "Command1", "Command2", "Text2"};

// Text boxes named by the caption beside them, for screen readers.
inline constexpr std::array<std::array<const char *, 2>, 2> buddies{{
        {"Label5(0)", "Text1"},
        {"Label5(1)", "Text2"},
}};

QFont fontOf(Font font);
QColor colourOf(Colour colour);

// Creates every control of the table inside form, with the table's properties.
void buildControls(QWidget &form);

} // namespace orlenza::layout
