/*
 * Forwards each neighbour-service call to the handler a subsystem installed, doing nothing when
 * the slot is empty, and keeps a name-keyed table of main-window menu commands. Both the services
 * and the table are function-local statics, built on first use. Installing an empty command
 * removes its entry, and runMenuCommand tells the caller whether a handler ran.
 */
#include "core/log/services.h"

#include <QHash>

#include "core/log/status_log.h"

namespace qf {

NeighbourServices& neighbourServices()
{
    // Built on the first call, so a subsystem can install its services during startup without
    // depending on the order in which static objects are created.
    static NeighbourServices services;
    return services;
}

namespace {
QHash<QString, MenuCommand>& menuCommands()
{
    static QHash<QString, MenuCommand> commands;
    return commands;
}
} // namespace

void setMenuCommand(const QString& menuName, MenuCommand command)
{
    // An empty function removes the entry instead of storing it, so runMenuCommand then returns
    // false for that name.
    if (command)
        menuCommands().insert(menuName, std::move(command));
    else
        menuCommands().remove(menuName);
}

bool runMenuCommand(const QString& menuName)
{
    const auto it = menuCommands().constFind(menuName);
    // An unknown name or an empty handler runs nothing and reports false.
    if (it == menuCommands().constEnd() || !*it) return false;
    // A copy: the handler may replace itself while it runs.
    const MenuCommand command = *it;
    command();
    return true;
}

void RunResponder()
{
    if (neighbourServices().runResponder) neighbourServices().runResponder();
}

void ShowOptionsDialog(int tab)
{
    if (neighbourServices().showOptionsDialog) neighbourServices().showOptionsDialog(tab);
}

void OpenFaultLog(const QString& logNumber)
{
    if (neighbourServices().openFaultLog) neighbourServices().openFaultLog(logNumber);
}

void OpenCustomerByName(const QString& customerName)
{
    if (neighbourServices().openCustomerByName) neighbourServices().openCustomerByName(customerName);
}

void ShowSessionWizard()
{
    if (neighbourServices().showSessionWizard) {
        neighbourServices().showSessionWizard();
        return;
    }
    // No wizard is installed: it opens and closes at once, reporting as it does.
    LogStatus(QStringLiteral("Starting session wizard"));
    LogStatus(QStringLiteral("Completed session wizard"));
}

} // namespace qf
