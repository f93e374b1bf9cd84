/*
 * Supplies Qt with accessibility interfaces through one factory, which reads the mark that
 * hideFromScreenReaders() leaves on a widget as a dynamic property.
 */
#include "accessibility.h"

#include "form1.h"

#include <QAccessibleWidget>

namespace orlenza {

namespace {

constexpr const char *hiddenProperty = "orlenzaHiddenFromScreenReaders";

class HiddenAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.offscreen = true;
        return state;
    }
};

QAccessibleInterface *interfaceFor(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // An unset property reads as false. Tested before the forms, so a mark wins over the window
    // role.
    if (widget->property(hiddenProperty).toBool())
        return new HiddenAccessible(widget);
    if (qobject_cast<Form1 *>(widget) || qobject_cast<Form2 *>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // The static's initialiser runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void hideFromScreenReaders(QWidget &widget)
{
    // Qt caches an interface once made, so set the mark before the widget's first query.
    widget.setProperty(hiddenProperty, true);
}

} // namespace orlenza
