/*
 * Makes Open Fault windows on a given log available to other subsystems through the shared hooks.
 */
#include "faults/install.h"

#include "core/subsystem_hooks.h"
#include "faults/open_fault_commands.h"

namespace qf {

void installFaultsSubsystem()
{
    subsystemHooks().openFaultLog = [](const QString& number) { openFaultLogWindow(number); };
}

} // namespace qf
