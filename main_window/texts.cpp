/*
 * Puts each text into the label, box, button, action or window bound to its id. Binding comes
 * first: it fills one slot per id, which write() reads to choose the setter, and a text whose slot
 * is empty is dropped. Start-up texts take the same path, so the table stays the one source of
 * wording.
 */
#include "texts.h"

#include "drawing.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace orlenza::texts {

namespace {

// row() indexes the table by id without searching, so a row out of place would hand out another
// id's text.
constexpr bool inIdOrder()
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id != static_cast<Id>(i))
            return false;
    }
    return true;
}
static_assert(inIdOrder(), "one row per text, in the order of the ids");

void setCaption(QObject &object, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(&object))
        label->setText(text);
    else if (auto *box = qobject_cast<QLineEdit *>(&object))
        box->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(&object))
        button->setText(text);
    else if (auto *action = qobject_cast<QAction *>(&object))
        action->setText(text);
}

} // namespace

QString startup(Id id)
{
    return QString::fromUtf8(row(id).startup);
}

void TextTargets::bind(Id id, QWidget &widget, Property property)
{
    // One slot per id: binding again replaces the earlier target.
    m_targets[static_cast<std::size_t>(id)] = {&widget, property};
}

void TextTargets::bind(Id id, QAction &action)
{
    m_targets[static_cast<std::size_t>(id)] = {&action, Property::Caption};
}

void TextTargets::write(Id id, const QString &text) const
{
    QObject *object = target(id).object;
    if (!object)
        return;
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget) {
        setCaption(*object, text); // an action, whose text is its caption
        return;
    }
    switch (target(id).property) {
    case Property::Caption:
        setCaption(*widget, text);
        break;
    case Property::AutoSizedCaption:
        if (auto *label = qobject_cast<QLabel *>(widget))
            drawing::setAutoSizeCaption(*label, text);
        break;
    case Property::ToolTip:
        widget->setToolTip(text);
        break;
    case Property::Title:
        widget->setWindowTitle(text);
        break;
    case Property::AccessibleName:
        widget->setAccessibleName(text);
        break;
    case Property::Flag:
        // Writing "Italiano" finds the ItalianFlag row, whose start-up text is equal, and copies
        // that label's pixmap. The Flag row can hold the same text, but its property differs, so
        // it is never its own source. Holders are matched by start-up text, not by their present
        // accessible name.
        for (const Row &holder : rows) {
            const Target &shown = target(holder.id);
            auto *picture = qobject_cast<QLabel *>(shown.object.data());
            if (picture && shown.property == Property::AccessibleName
                && startup(holder.id) == text) {
                if (auto *flag = qobject_cast<QLabel *>(widget))
                    flag->setPixmap(picture->pixmap());
            }
        }
        widget->setAccessibleName(text);
        break;
    }
}

void TextTargets::writeStartupTexts() const
{
    for (const Row &text : rows) {
        // PhotoTitle has a null start-up text; writing it would blank a bound title.
        if (text.startup)
            write(text.id, QString::fromUtf8(text.startup));
    }
}

} // namespace orlenza::texts
