#pragma once
// Chooses an item of the main window's menus as the engineer does: the
// main window's item of that name, triggered. A disabled item does nothing, as on
// the screen.

#include <QAction>
#include <QString>
#include <gtest/gtest.h>

#include "shell/main_form.h"

namespace qf::test {

inline void chooseMenuItem(MainForm& form, const char* item)
{
    QAction* action = form.menuItem(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
}

} // namespace qf::test
