#include "faults/install.h"

#include "core/log/services.h"
#include "faults/open_fault_commands.h"

namespace qf {

void installFaultsSubsystem()
{
    neighbourServices().openFaultLog = [](const QString& number) { openFaultLogWindow(number); };
}

} // namespace qf
