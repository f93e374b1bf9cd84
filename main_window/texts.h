// Every text of the main window and of the photo window's title: what each shows at start-up and,
// for those the language switch changes, what it writes in Italian and in English. The layout
// and the drawing name a text by its Id; the switch writes its rows through TextTargets.
#pragma once

#include <QAction>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>

namespace orlenza::texts {

enum class Id {
    // written by the language switch, in this order
    PhotoButton,
    Flag, // the accessible name of the flag, whose picture is that of the holder of that name
    FrequencyCaption,
    DiameterCaption,
    CalculateButton,
    SectionToolTip,
    OutsideToolTip,
    DiameterToolTip,
    ConnectorNote,
    WireNote,
    MainTitle,
    PhotoTitle,
    SimulateFeed, // the context menu's item
    // one form only
    Frequency,
    FrequencyUnit,
    Diameter,
    DiameterUnit,
    SiteName,
    LinkToolTip,
    PhotoTitleSource,
    EnglishFlag,
    ItalianFlag,
    ErrorTitle,
    ErrorPrompt,
};

struct Row
{
    Id id;
    const char *startup; // UTF-8; nullptr where the window sets it itself
    const char *italian; // what the switch writes; nullptr where the switch leaves the text
    const char *english;
};

// The author's site: the link label opens it and the window title ends with it.
inline constexpr const char *homePage = ORLENZA_HOME_PAGE;
inline constexpr const char *siteName = ORLENZA_SITE_NAME;

// Texts of more than one row. The flag takes its picture from the hidden flag of the same name.
inline constexpr const char *englishName = "English";
inline constexpr const char *italianName = "Italiano";
inline constexpr const char *italianPhotoTitle
        = "Can antenna installata su una parabola rovesciata";

inline constexpr std::array rows{
        // clang-format off
Row{Id::PhotoButton,      "Foto",                      "Foto",                              "Picture"},
Row{Id::Flag,             englishName,                 englishName,                         italianName},
Row{Id::FrequencyCaption, "Frequenza Centro Banda :",  "Frequenza minima inferiore :",      "Lower frequency :"},
Row{Id::DiameterCaption,  "Diametro Barattolo :",      "Diametro barattolo :",              "Can diameter :"},
Row{Id::CalculateButton,  "Calcola",                   "Calcola",                           "Calculate"},
Row{Id::SectionToolTip,   "Barattolo in trasparenza",  "Barattolo in trasparenza",          "Can in trasparence"},
Row{Id::OutsideToolTip,   "Barattolo tipo caffè",      "Barattolo metallico tipo caffè",    "Metal coffie can"},
Row{Id::DiameterToolTip,  " Valori da 90 a 110",       "Valori da 90 a 110",                "Values 90 to 110"},
Row{Id::ConnectorNote,    "Connettore passante tipo F, N o SMA",
                          "Connettore passante tipo F, N o SMA",
                          "Pass through connector type F, N or SMA"},
Row{Id::WireNote,         "Filo in rame da 2 a 4 mm da saldare sul connettore",
                          "Filo in rame da 2 ~ 4 mm da saldare sul connettore",
                          "Copper wire 2 ~ 4 mm to weld on connector"},
Row{Id::MainTitle,        "Orlenza by  Dravelli  - " ORLENZA_HOME_PAGE,
                          "Orlenza by Dravelli  - " ORLENZA_HOME_PAGE,
                          "Orlenza by Dravelli  - " ORLENZA_HOME_PAGE},
// The photo window takes its title from PhotoTitleSource when it is created.
Row{Id::PhotoTitle,       nullptr,                     italianPhotoTitle,
                                                       "Can antenna installed on a reversed dish"},
Row{Id::SimulateFeed,     "Simula l'illuminatore…",    "Simula l'illuminatore…",            "Simulate the feed…"},
Row{Id::Frequency,        "2450",                      nullptr,                             nullptr},
Row{Id::FrequencyUnit,    "MHz",                       nullptr,                             nullptr},
Row{Id::Diameter,         "100",                       nullptr,                             nullptr},
Row{Id::DiameterUnit,     "mm",                        nullptr,                             nullptr},
Row{Id::SiteName,         ORLENZA_SITE_NAME,           nullptr,                             nullptr},
Row{Id::LinkToolTip,      "Home Page",                 nullptr,                             nullptr},
Row{Id::PhotoTitleSource, italianPhotoTitle,           nullptr,                             nullptr},
Row{Id::EnglishFlag,      englishName,                 nullptr,                             nullptr},
Row{Id::ItalianFlag,      italianName,                 nullptr,                             nullptr},
Row{Id::ErrorTitle,       "Valore errato",             nullptr,                             nullptr},
Row{Id::ErrorPrompt,      "I valori sono errati ?",    nullptr,                             nullptr},
        // clang-format on
};

constexpr const Row &row(Id id)
{
    return rows[static_cast<std::size_t>(id)];
}

QString startup(Id id);

// How a text is shown.
enum class Property {
    Caption,
    AutoSizedCaption, // a label that takes the size of its caption on one line
    ToolTip,
    Title,
    AccessibleName,
    Flag, // the accessible name, and the picture of the holder whose accessible name it is
};

// Where each text is shown. A target that is gone (the photo window after it was closed) takes
// nothing until it is bound again.
class TextTargets
{
public:
    void bind(Id id, QWidget &widget, Property property);
    void bind(Id id, QAction &action); // its text
    void write(Id id, const QString &text) const;
    // Writes every bound target's start-up text.
    void writeStartupTexts() const;

private:
    struct Target
    {
        QPointer<QObject> object;
        Property property = Property::Caption;
    };
    const Target &target(Id id) const { return m_targets[static_cast<std::size_t>(id)]; }

    std::array<Target, rows.size()> m_targets;
};

} // namespace orlenza::texts
