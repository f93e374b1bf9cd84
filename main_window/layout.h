// The main window's controls that are not shapes of the drawing: where each stands and how it
// looks, one row per control in the order of the design.
#pragma once

#include "controls.h"
#include "look.h"
#include "texts.h"

#include <QFont>
#include <QWidget>

#include <array>
#include <optional>

namespace orlenza::layout {

// The window's client area as laid out, and the height the load step leaves visible.
inline constexpr int formWidth = 9540;
inline constexpr int formDesignHeight = 6495;
inline constexpr int formVisibleHeight = 5580;

enum class Font { Default, Entry, Result, Link };
enum class Align { Left, Right, Center };
enum class Pointer { Standard, Hand };

struct Control
{
    const char *name;             // the objectName
    ControlSlot control;          // the member of Controls; its type is the widget's class
    ControlSlot container;        // empty: the window itself
    int left, top, width, height; // twips
    std::optional<texts::Id> caption;
    const char *picture; // resource of a picture, or nullptr
    Font font;
    Colour textColour;
    Colour background;
    Align align;
    Pointer pointer;
    std::optional<texts::Id> toolTip;
    std::optional<texts::Id> accessibleName; // for pictures, which have no text of their own
};

inline constexpr const char *ukFlag = ":/orlenza/flag-uk-32.png";
inline constexpr const char *italianFlag = ":/orlenza/flag-it-32.png";

inline constexpr std::array controls = [] {
    using enum Font;
    using enum Align;
    using enum Pointer;
    using enum Colour;
    using enum texts::Id;
    constexpr ControlSlot form{};
    constexpr ControlSlot frame = slot<&Controls::Frame1>;
    // clang-format off
    return std::array{
//       name          control                        container left  top   width height caption           picture      font     text colour  background   align   pointer   tool tip         accessible name
Control{"Frame1",      slot<&Controls::Frame1>,       form,     0,    0,    9555, 4965, {},               nullptr,     Default, WindowText,  WindowFrame, Left,   Standard, {},              {}},
Control{"Label5(0)",   element<&Controls::Label5, 0>, form,     60,   5130, 1995, 255,  FrequencyCaption, nullptr,     Default, ButtonText,  ButtonFace,  Right,  Standard, {},              {}},
Control{"Text1",       slot<&Controls::Text1>,        form,     2100, 5070, 795,  315,  Frequency,        nullptr,     Entry,   WindowText,  White,       Center, Standard, {},              {}},
Control{"Label11(0)",  element<&Controls::Label11, 0>, form,    2940, 5130, 405,  285,  FrequencyUnit,    nullptr,     Default, ButtonText,  ButtonFace,  Left,   Standard, {},              {}},
Control{"Label5(1)",   element<&Controls::Label5, 1>, form,     3660, 5130, 1425, 255,  DiameterCaption,  nullptr,     Default, ButtonText,  ButtonFace,  Right,  Standard, {},              {}},
Control{"Text2",       slot<&Controls::Text2>,        form,     5130, 5070, 675,  315,  Diameter,         nullptr,     Entry,   WindowText,  White,       Center, Standard, DiameterToolTip, {}},
Control{"Label11(1)",  element<&Controls::Label11, 1>, form,    5850, 5130, 405,  285,  DiameterUnit,     nullptr,     Default, ButtonText,  ButtonFace,  Left,   Standard, {},              {}},
Control{"Command1",    slot<&Controls::Command1>,     form,     6720, 5070, 1005, 315,  CalculateButton,  nullptr,     Default, ButtonText,  ButtonFace,  Center, Standard, {},              {}},
Control{"Command2",    slot<&Controls::Command2>,     form,     7890, 5070, 795,  315,  PhotoButton,      nullptr,     Default, ButtonText,  ButtonFace,  Center, Standard, {},              {}},
Control{"Image3",      slot<&Controls::Image3>,       form,     8850, 4980, 480,  480,  {},               ukFlag,      Default, ButtonText,  ButtonFace,  Center, Hand,     {},              Flag},
Control{"Label1",      slot<&Controls::Label1>,       frame,    3300, 1440, 855,  255,  {},               nullptr,     Result,  Red,         WindowText,  Center, Standard, {},              {}},
Control{"Label2",      slot<&Controls::Label2>,       frame,    6150, 1920, 825,  255,  {},               nullptr,     Result,  Red,         WindowFrame, Center, Standard, {},              {}},
Control{"Label3",      slot<&Controls::Label3>,       frame,    6030, 2640, 1185, 285,  {},               nullptr,     Result,  Red,         WindowFrame, Center, Standard, {},              {}},
Control{"Label4",      slot<&Controls::Label4>,       frame,    5070, 1560, 795,  315,  {},               nullptr,     Result,  Red,         WindowFrame, Center, Standard, {},              {}},
Control{"Label10",     slot<&Controls::Label10>,      frame,    6600, 210,  2505, 375,  SiteName,         nullptr,     Link,    Yellow,      MenuText,    Left,   Hand,     LinkToolTip,     {}},
Control{"Label12",     slot<&Controls::Label12>,      form,     5610, 5790, 3615, 525,  PhotoTitleSource, nullptr,     Default, ButtonText,  ButtonFace,  Left,   Standard, {},              {}},
Control{"Image1",      slot<&Controls::Image1>,       form,     3060, 5970, 480,  480,  {},               ukFlag,      Default, ButtonText,  ButtonFace,  Center, Standard, {},              EnglishFlag},
Control{"Image2",      slot<&Controls::Image2>,       form,     4620, 5880, 480,  480,  {},               italianFlag, Default, ButtonText,  ButtonFace,  Center, Standard, {},              ItalianFlag},
    };
    // clang-format on
}();

// Keyboard order; the first takes the focus when the window opens.
inline constexpr std::array tabOrder{
        slot<&Controls::Text1>,
        slot<&Controls::Command1>,
        slot<&Controls::Command2>,
        slot<&Controls::Text2>,
};

// Text boxes named by the caption beside them, for screen readers.
inline constexpr std::array<std::array<ControlSlot, 2>, 2> buddies{{
        {element<&Controls::Label5, 0>, slot<&Controls::Text1>},
        {element<&Controls::Label5, 1>, slot<&Controls::Text2>},
}};

QFont fontOf(Font font);

// Creates every control of the table inside form, with the table's properties, and binds their
// texts.
void build(QWidget &form, Controls &controls, texts::TextTargets &texts);

} // namespace orlenza::layout
