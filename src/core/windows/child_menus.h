#pragma once
// The menu bar of a child window built from a table: one row per menu or
// item, each with its objectName, parent ("" for the menu bar), caption and
// the window's handler (null for a menu).

#include <QAction>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>

namespace qf {

template <class Window>
struct ChildMenuRow {
    const char* name;
    const char* parent;
    const char* caption;
    void (Window::*handler)();
};

template <class Window, std::size_t N>
void buildChildMenus(Window& window, const ChildMenuRow<Window> (&rows)[N])
{
    QHash<QString, QMenu*> menus;
    for (const ChildMenuRow<Window>& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        const QString parent = QString::fromLatin1(row.parent);
        if (!row.handler) {
            QMenu* menu = parent.isEmpty() ? window.menuBar()->addMenu(caption) : menus.value(parent)->addMenu(caption);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            menus.insert(name, menu);
            continue;
        }
        QAction* action = menus.value(parent)->addAction(caption);
        action->setObjectName(name);
        const auto handler = row.handler;
        QObject::connect(action, &QAction::triggered, &window, [&window, handler] { (window.*handler)(); });
    }
}

} // namespace qf
