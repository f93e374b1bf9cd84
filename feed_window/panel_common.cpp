#include "panel_common.h"

#include "text_layout.h"

#include <QLocale>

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

} // namespace orlenza::feed
