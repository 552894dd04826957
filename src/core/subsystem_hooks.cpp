#include "core/subsystem_hooks.h"

#include "core/log/status_log.h"

namespace qf {

NeighbourServices& neighbourServices()
{
    static NeighbourServices services;
    return services;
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

void PrintActiveFault()
{
    if (neighbourServices().printActiveFault) neighbourServices().printActiveFault();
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
