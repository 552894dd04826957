#pragma once
// Whether a menu item is switched on. A hidden action reports itself
// disabled; the item's own switch is kept beside it, so that hiding and
// showing a menu never changes what it says.

#include <QAction>
#include <QVariant>

namespace qf {

inline constexpr const char* kItemEnabledProperty = "qfEnabled";

inline void setItemEnabled(QAction* item, bool enabled)
{
    item->setProperty(kItemEnabledProperty, enabled);
    item->setEnabled(enabled);
}

inline bool itemEnabled(const QAction& item) { return item.property(kItemEnabledProperty).toBool(); }

} // namespace qf
