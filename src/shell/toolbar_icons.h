#pragma once
// The icons of the main window's toolbar.

#include <QIcon>
#include <QString>
#include <QStyle>

namespace qf {

// A toolbar button's icon: the desktop theme's icon of that name; where the
// theme has none, the program's own of that name, or the style's fallback
// when the program ships none. Its disabled state is always a faded grey
// copy, so a disabled button never looks like an enabled one.
QIcon toolbarIcon(const QString& themeName, QStyle::StandardPixmap fallback, const QStyle& style);

} // namespace qf
