/*
 * Forwards each subsystem command to the matching member of one static SubsystemHooks record and
 * does nothing when that member is empty. Only the session wizard has a fallback, which logs its
 * start and completion.
 */
#include "core/subsystem_hooks.h"

#include "core/log/status_log.h"

namespace qf {

SubsystemHooks& subsystemHooks()
{
    static SubsystemHooks hooks;
    return hooks;
}

void RunResponder()
{
    // The hook is tested first because calling an empty std::function throws
    // std::bad_function_call.
    if (subsystemHooks().runResponder) subsystemHooks().runResponder();
}

void ShowOptionsDialog(int tab)
{
    if (subsystemHooks().showOptionsDialog) subsystemHooks().showOptionsDialog(tab);
}

void OpenFaultLog(const QString& logNumber)
{
    if (subsystemHooks().openFaultLog) subsystemHooks().openFaultLog(logNumber);
}

void OpenCustomerByName(const QString& customerName)
{
    if (subsystemHooks().openCustomerByName) subsystemHooks().openCustomerByName(customerName);
}

void PrintActiveFault()
{
    if (subsystemHooks().printActiveFault) subsystemHooks().printActiveFault();
}

void ShowSessionWizard()
{
    if (subsystemHooks().showSessionWizard) {
        subsystemHooks().showSessionWizard();
        return;
    }
    // No wizard is installed: it opens and closes at once, reporting as it does.
    LogStatus(QStringLiteral("Starting session wizard"));
    LogStatus(QStringLiteral("Completed session wizard"));
}

} // namespace qf
