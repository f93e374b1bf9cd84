#include "font_fallback.h"

#include "look.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QMimeData>
#include <QSet>
#include <QStringView>

#include <fontconfig/fontconfig.h>

#include <memory>
#include <vector>

namespace orlenza {

namespace {

// The bundled face of the texts that show numbers and what is typed; the link's face shows only
// the Latin site name.
bool bundledFaceHas(uint character)
{
    static const QFontMetrics metrics = [] {
        QFont font = designFont(FontFace::Sans, 8.25);
        font.setStyleStrategy(QFont::NoFontMerging);
        return QFontMetrics(font);
    }();
    return metrics.inFontUcs4(character);
}

bool needsNoGlyph(uint character)
{
    const QChar::Category category = QChar::category(character);
    return category == QChar::Other_Control || category == QChar::Other_Format
           || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

struct FcDeleter
{
    void operator()(FcConfig *config) const { FcConfigDestroy(config); }
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
    void operator()(FcCharSet *set) const { FcCharSetDestroy(set); }
    void operator()(FcFontSet *set) const { FcFontSetDestroy(set); }
};
template<class T>
using FcPointer = std::unique_ptr<T, FcDeleter>;

// The desktop's own configuration, read once, when the first missing character is met. The
// program's current configuration stays the one with the bundled faces, which the found faces
// join as the program's own.
FcConfig *desktopConfig()
{
    static const FcPointer<FcConfig> config(FcInitLoadConfigAndFonts());
    return config.get();
}

QSet<QString> &addedFiles()
{
    static QSet<QString> files;
    return files;
}

// Adds the desktop's faces that cover the characters, the best match of a sans-serif face first,
// one face per character at most.
void addDesktopFaces(const std::vector<char32_t> &missing)
{
    FcConfig *config = desktopConfig();
    if (!config)
        return;
    const FcPointer<FcCharSet> wanted(FcCharSetCreate());
    for (const char32_t character : missing)
        FcCharSetAddChar(wanted.get(), character);
    const FcPointer<FcPattern> pattern(
            FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif")));
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    const QByteArray language = QLocale::system().bcp47Name().toLatin1();
    FcPatternAddString(pattern.get(),
                       FC_LANG,
                       reinterpret_cast<const FcChar8 *>(language.constData()));
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const FcPointer<FcFontSet> fonts(FcFontSort(config, pattern.get(), FcTrue, nullptr, &result));
    if (!fonts)
        return;

    std::vector<char32_t> uncovered = missing;
    for (int i = 0; i < fonts->nfont && !uncovered.empty(); ++i) {
        FcCharSet *charset = nullptr;
        FcChar8 *file = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch
            || FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        std::vector<char32_t> still;
        for (const char32_t character : uncovered) {
            if (!FcCharSetHasChar(charset, character))
                still.push_back(character);
        }
        if (still.size() == uncovered.size())
            continue;
        uncovered = std::move(still);
        const QString path = QFile::decodeName(reinterpret_cast<const char *>(file));
        if (!addedFiles().contains(path)) {
            addedFiles().insert(path);
            QFontDatabase::addApplicationFont(path);
        }
    }
}

// Characters arrive in the program by the keyboard, an input method, the clipboard and drops;
// they are covered before the widget takes them in, so that it lays them out with the new faces.
class IncomingText : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Paste)) {
                if (const QClipboard *clipboard = QGuiApplication::clipboard())
                    coverCharacters(clipboard->text());
            } else {
                coverCharacters(key->text());
            }
            break;
        }
        case QEvent::InputMethod: {
            const auto *input = static_cast<QInputMethodEvent *>(event);
            coverCharacters(input->commitString() + input->preeditString());
            break;
        }
        case QEvent::Drop:
            if (const QMimeData *data = static_cast<QDropEvent *>(event)->mimeData())
                coverCharacters(data->text());
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

// The desktop's font configuration has nothing that the bundled faces need, and reading it (dozens
// of XML files, then every installed face) would be the largest single cost of start-up. An empty
// configuration, made current before the toolkit first asks for one, holds only the bundled faces
// (and later the fallback faces found above), so that no installed face of the same family name
// (an older Liberation Sans, say) stands in for a bundled one.
void useOnlyBundledFonts()
{
    if (FcConfig *config = FcConfigCreate()) {
        FcConfigSetCurrent(config); // takes its own reference
        FcConfigDestroy(config);
    }
}

void coverCharacters(const QString &text)
{
    // Each character is sought once, found or not.
    static QSet<uint> sought;
    std::vector<char32_t> missing;
    for (const uint character : QStringView(text).toUcs4()) {
        if (needsNoGlyph(character) || sought.contains(character) || bundledFaceHas(character))
            continue;
        sought.insert(character);
        missing.push_back(character);
    }
    if (!missing.empty())
        addDesktopFaces(missing);
}

void installFontFallback()
{
    static const bool installed = [] {
        QCoreApplication::instance()->installEventFilter(
                new IncomingText(QCoreApplication::instance()));
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace orlenza
