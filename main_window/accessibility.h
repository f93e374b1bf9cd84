#pragma once

#include <QWidget>

namespace orlenza {

// For screen readers: the two top-level forms are windows, and widgets marked with
// hideFromScreenReaders() (storage no user sees, painted layers with nothing to say) are not read.
void installAccessibility();
// Qt asks its own interface factory for its standard classes first, so this takes effect only on
// widgets of the program's own classes.
void hideFromScreenReaders(QWidget &widget);

} // namespace orlenza
