#include "statistics/install.h"

#include "core/subsystem_hooks.h"
#include "statistics/fault_print.h"

namespace qf {

void installStatisticsSubsystem()
{
    // The New Fault window's print on closing.
    subsystemHooks().printActiveFault = PrintFault;
}

} // namespace qf
