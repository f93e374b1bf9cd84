// Every text of the feed window in Italian and in English, one row a text. The figures, the
// checks' words and the engine's messages are the command line's own, in English in both.
#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace orlenza::feed {

// Holds the window's words as a constant table with an Italian and an English text in each row,
// looked up by an Id whose numeric value is the row's position. text() is the way in: it picks the
// row through row() and turns the language's UTF-8 into a QString. inOrder() and the static_assert
// below it check the table while compiling, so a row missing, added or out of place stops the
// build rather than showing the wrong words. Nothing here remembers the language; the caller
// passes it each time and asks again when it changes.
enum class Language { Italian, English };

namespace texts {

// The position of a name here is its row's index in the table, so a new text needs its name and
// its row put at the same place in both lists.
enum class Id {
    WindowTitle,
    Flag, // the flag's accessible name: the language it switches to
    CanGroup,
    FrequencyCaption,
    // Its text has no " :" at the end because it also serves as an accessible name; the window
    // adds the colon for the label.
    FrequencyKind,
    KindFrequency,
    KindChannel,
    KindBand,
    ChannelCaption,
    BandCaption,
    DiameterCaption,
    CanCaption,
    TypedDiameter,
    WallCaption,
    LengthCaption,
    ProbeLengthCaption,
    ProbeDistanceCaption,
    WireCaption,
    QualityCaption,
    QualityDraft,
    QualityNormal,
    QualityFine,
    // The notes beside the fields are made at least as wide as this text in the language shown, so
    // a longer wording widens the inputs' column.
    FromRule,
    LastGood,
    Simulate,
    Tune,
    Cancel,
    FixFirst,
    Estimate,
    // %1 is the time of one simulation multiplied by the number of rounds, and %2 is that number.
    EstimateTune,
    TooBig,
    FitsAtDraft,
    // %1 is a whole number of millimetres, rounded down from a length whose estimate fitted.
    FitsShorter,
    FitsNothing,
    LongRunTitle,
    LongRun,
    Ready,
    Starting,
    Step,
    Settling,
    TimeLeft,
    Round,
    Cancelled,
    Finished,
    // Takes the place of Finished in the status line when a run ended without converging; the run
    // is still kept in the list.
    NotAResult,
    EngineMissing,
    OutOfSpace,
    EngineCrashed,
    FolderFailed,
    EngineFailed,
    Figures,
    DishTab,
    MeasureTab,
    Plots,
    S11Plot,
    SmithPlot,
    CutsPlot,
    DishPlot,
    Runs,
    Pin,
    Unpin,
    RunName,
    TuneName,
    // Wraps a run's name that is already made: "run 2, probe 30.5 mm at 41.0 mm" becomes "run 2,
    // probe 30.5 mm at 41.0 mm (pinned)".
    Pinned,
    UseTuned,
    Save,
    SaveTouchstone,
    SaveJson,
    SaveCsv,
    SavePlotSvg,
    SavePlotPng,
    SavePattern,
    Saved,
    // %1 is the file's name without its folder and %2 the reason that saveTo() returned.
    SaveFailed,
    NoPattern,
    NoResult,
    // Has to stay the last name, since the static_assert below takes the table's length from it.
    Readout,
};

// The pointers go to string literals, which live as long as the program, so a row can be constexpr
// and copied freely.
struct Row
{
    Id id;
    const char *italian; // UTF-8
    const char *english;
};

// The marks %1, %2 and %3 are filled by QString::arg, so both languages of a row need the same
// marks, though they may stand in a different order. Captions of fields end in " :", and the
// window cuts exactly that ending off to make the accessible names; a caption written with another
// ending would keep it there.
inline constexpr std::array rows{
        // clang-format off
Row{Id::WindowTitle,          "Orlenza - Simulazione dell'illuminatore", "Orlenza - Feed simulation"},
Row{Id::Flag,                 "English",                   "Italiano"},
Row{Id::CanGroup,             "Il barattolo e la sonda",   "The can and its probe"},
Row{Id::FrequencyCaption,     "Frequenza :",               "Frequency :"},
Row{Id::FrequencyKind,        "Frequenza data come",       "Frequency given as"},
Row{Id::KindFrequency,        "Frequenza (MHz)",           "Frequency (MHz)"},
Row{Id::KindChannel,          "Canale Wi-Fi",              "Wi-Fi channel"},
Row{Id::KindBand,             "Banda",                     "Band"},
Row{Id::ChannelCaption,       "Canale Wi-Fi :",            "Wi-Fi channel :"},
Row{Id::BandCaption,          "Banda :",                   "Band :"},
Row{Id::DiameterCaption,      "Diametro interno :",        "Inside diameter :"},
Row{Id::CanCaption,           "Barattolo :",               "Can :"},
Row{Id::TypedDiameter,        "il diametro scritto",       "the diameter typed"},
Row{Id::WallCaption,          "Parete :",                  "Wall :"},
Row{Id::LengthCaption,        "Lunghezza barattolo :",     "Can length :"},
Row{Id::ProbeLengthCaption,   "Lunghezza sonda :",         "Probe length :"},
Row{Id::ProbeDistanceCaption, "Distanza sonda dal fondo :", "Probe distance from the closed end :"},
Row{Id::WireCaption,          "Diametro filo :",           "Wire diameter :"},
Row{Id::QualityCaption,       "Qualità :",                 "Quality :"},
Row{Id::QualityDraft,         "bozza",                     "draft"},
Row{Id::QualityNormal,        "normale",                   "normal"},
Row{Id::QualityFine,          "fine",                      "fine"},
Row{Id::FromRule,             "dalla regola",              "from the rule"},
Row{Id::LastGood,             "Il testo della finestra principale non si calcola: questi sono gli ultimi valori validi.",
                              "The main window's text did not calculate: these are the last good values."},
Row{Id::Simulate,             "Simula",                    "Simulate"},
Row{Id::Tune,                 "Ottimizza la sonda",        "Tune"},
Row{Id::Cancel,               "Annulla",                   "Cancel"},
Row{Id::FixFirst,             "Da correggere: %1",         "To be corrected: %1"},
Row{Id::Estimate,             "Stima: %1 celle, %2 di memoria, circa %3",
                              "Estimate: %1 cells, %2 of memory, about %3"},
Row{Id::EstimateTune,         "Ottimizzare: fino a %1 in %2 giri", "Tuning: up to %1 in %2 rounds"},
Row{Id::TooBig,               "Non entra in memoria: servirebbero %1 celle e %2, più dei %3 liberi.",
                              "It does not fit in memory: it would need %1 cells and %2, more than the %3 free."},
Row{Id::FitsAtDraft,          "Con la qualità bozza entra.", "At draft quality it fits."},
Row{Id::FitsShorter,          "Entra un barattolo lungo fino a circa %1 mm.", "A can up to about %1 mm long fits."},
Row{Id::FitsNothing,          "Nemmeno un barattolo corto entra: prova una frequenza più bassa.",
                              "Not even a short can fits: try a lower frequency."},
Row{Id::LongRunTitle,         "Simulazione lunga",         "Long simulation"},
Row{Id::LongRun,              "Questa simulazione dura circa %1. Avviarla?", "This simulation takes about %1. Start it?"},
Row{Id::Ready,                "Pronto",                    "Ready"},
Row{Id::Starting,             "Avvio di openEMS…",         "Starting openEMS…"},
Row{Id::Step,                 "passo %1 di al massimo %2", "time step %1 of at most %2"},
Row{Id::Settling,             "S11 varia di %1 (tolleranza %2)", "S11 moving %1 (tolerance %2)"},
Row{Id::TimeLeft,             "circa %1 rimasti",          "about %1 left"},
Row{Id::Round,                "giro %1 di al massimo %2",  "round %1 of at most %2"},
Row{Id::Cancelled,            "Annullata: nessun file rimasto.", "Cancelled: no files left behind."},
Row{Id::Finished,             "Finita in %1 s.",           "Finished in %1 s."},
Row{Id::NotAResult,           "Il motore si è fermato al limite dei passi prima del criterio di energia: queste cifre non sono un risultato; prova un'altra qualità.",
                              "The engine stopped on its time-step limit before its energy criterion: these figures are not a result; try another quality."},
Row{Id::EngineMissing,        "openEMS non è installato. Installa il pacchetto openems (sudo apt-get install openems), poi premi di nuovo Simula. (%1)",
                              "openEMS is not installed. Install the package openems (sudo apt-get install openems), then press Simulate again. (%1)"},
Row{Id::OutOfSpace,           "Il disco è pieno: %1. Libera spazio, o fai puntare TMPDIR a un disco con spazio, e riprova.",
                              "The disk is full: %1. Free some space, or point TMPDIR to a disc with room, and try again."},
Row{Id::EngineCrashed,        "openEMS si è interrotto: %1. Riprova; se si ripete, prova un'altra qualità.",
                              "openEMS crashed: %1. Try again; if it happens again, try another quality."},
Row{Id::FolderFailed,         "La cartella di lavoro non si può creare: %1. Controlla TMPDIR e lo spazio libero.",
                              "The run's folder cannot be made: %1. Check TMPDIR and its free space."},
Row{Id::EngineFailed,         "La simulazione non è riuscita: %1", "The simulation failed: %1"},
Row{Id::Figures,              "Cifre",                     "Figures"},
Row{Id::DishTab,              "Parabola",                  "Dish"},
Row{Id::MeasureTab,           "Misura e taglio",           "Measure and trim"},
Row{Id::Plots,                "Grafici",                   "Plots"},
Row{Id::S11Plot,              "Riflessione, |S11| in funzione della frequenza", "Reflection, |S11| against frequency"},
Row{Id::SmithPlot,            "Impedenza, carta di Smith", "Impedance, Smith chart"},
Row{Id::CutsPlot,             "Diagramma, tagli nei piani E e H", "Pattern, E- and H-plane cuts"},
Row{Id::DishPlot,             "Efficienza sulla parabola in funzione di f/D", "Aperture efficiency on a dish against f/D"},
Row{Id::Runs,                 "Simulazioni",               "Runs"},
Row{Id::Pin,                  "Fissa per il confronto",    "Pin to compare"},
Row{Id::Unpin,                "Togli il confronto",        "Unpin"},
Row{Id::RunName,              "simulazione %1, sonda %2 mm a %3 mm", "run %1, probe %2 mm at %3 mm"},
Row{Id::TuneName,             "ottimizzazione %1, sonda %2 mm a %3 mm", "tuning %1, probe %2 mm at %3 mm"},
Row{Id::Pinned,               "%1 (fissata)",              "%1 (pinned)"},
Row{Id::UseTuned,             "Usa la sonda ottimizzata",  "Use the tuned probe"},
Row{Id::Save,                 "Salva…",                    "Save…"},
Row{Id::SaveTouchstone,       "Touchstone (.s1p)…",        "Touchstone (.s1p)…"},
Row{Id::SaveJson,             "JSON…",                     "JSON…"},
Row{Id::SaveCsv,              "CSV…",                      "CSV…"},
Row{Id::SavePlotSvg,          "Grafico come SVG…",         "Plot as SVG…"},
Row{Id::SavePlotPng,          "Grafico come PNG…",         "Plot as PNG…"},
Row{Id::SavePattern,          "Diagramma come CSV…",       "Pattern as CSV…"},
Row{Id::Saved,                "Salvato: %1",               "Saved: %1"},
Row{Id::SaveFailed,           "%1 non è stato salvato: %2", "%1 was not saved: %2"},
Row{Id::NoPattern,            "questa simulazione non ha il campo lontano", "this run has no far field"},
Row{Id::NoResult,             "Nessun risultato ancora: premi Simula.", "No result yet: press Simulate."},
Row{Id::Readout,              "Lettura",                   "Readout"},
        // clang-format on
};

// There is no bounds check: the index is right because the static_assert below ties the ids to the
// rows. Id::Flag has the value 1 and so gives rows[1].
constexpr const Row &row(Id id)
{
    return rows[static_cast<std::size_t>(id)];
}

// The rows are in the order of their ids.
constexpr bool inOrder()
{
    // Compares each row's id with the row's own position. Two rows swapped fail at the first of
    // them, and so does a row left out of the middle, since those after it move up by one.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<std::size_t>(rows[i].id) != i)
            return false;
    return true;
}
// Both halves are needed: rows missing from the end would leave the others in order, and only the
// count shows it. Readout has the value 76, so 77 rows are asked for.
static_assert(inOrder() && rows.size() == static_cast<std::size_t>(Id::Readout) + 1);

// Gives a new QString at each call, so a label already filled does not follow a change of language
// until its text is set again. The table has letters such as "à" and "…", which is why the bytes
// are read as UTF-8.
inline QString text(Id id, Language language)
{
    const Row &r = row(id);
    return QString::fromUtf8(language == Language::Italian ? r.italian : r.english);
}

} // namespace texts
} // namespace orlenza::feed
