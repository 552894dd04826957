#include "faults/install.h"

#include "core/log/services.h"
#include "faults/fault_commands.h"
#include "faults/open_fault_commands.h"

namespace qf {

void installFaultsSubsystem()
{
    setMenuCommand(QStringLiteral("mnuFaultsNew"), newFaultCommand);
    setMenuCommand(QStringLiteral("mnuFaultsOpen"), openFaultCommand);
    setMenuCommand(QStringLiteral("mnuFaultsSave"), [] { runOnActiveFaultWindow("SaveFault"); });
    setMenuCommand(QStringLiteral("mnuFaultsEmail"), [] { runOnActiveFaultWindow("SendNotification"); });
    setMenuCommand(QStringLiteral("mnuFaultsTransfer"), [] { runOnActiveFaultWindow("TransferFault"); });
    neighbourServices().openFaultLog = [](const QString& number) { openFaultLogWindow(number); };
}

} // namespace qf
