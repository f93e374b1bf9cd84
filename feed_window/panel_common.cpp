/*
 * Picks texts by language, formats figures with the system locale's decimal separator, read anew
 * at each call, and sets the look of labels and text views passed in by reference.
 */
#include "panel_common.h"

#include "text_layout.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>

namespace orlenza::feed {

QString pick(Language language, const char *italian, const char *english)
{
    return QString::fromUtf8(language == Language::Italian ? italian : english);
}

std::string regionalSeparator()
{
    return QString(QLocale::system().decimalPoint()).toStdString();
}

QString decimals(double value, int count)
{
    return fromStd(answer::decimals(value, count, regionalSeparator()));
}

void showPlain(QLabel &label)
{
    label.setWordWrap(true);
    label.setTextFormat(Qt::PlainText);
}

void showBold(QLabel &label)
{
    QFont bold = label.font();
    bold.setBold(true);
    label.setFont(bold);
    label.setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void showFailure(QLabel &label, bool failure)
{
    // An empty style sheet takes the red off again, so one label can serve both cases.
    label.setStyleSheet(failure ? QStringLiteral("color: #c00000;") : QString());
}

void showAsTable(QPlainTextEdit &view, int lines)
{
    view.setReadOnly(true);
    view.setLineWrapMode(QPlainTextEdit::NoWrap);
    view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The height is counted in lines of the fixed-width font, so the font has to be set first.
    view.setMinimumHeight(view.fontMetrics().height() * lines);
}

} // namespace orlenza::feed
