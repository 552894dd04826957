/*
 * Creates Open Fault windows in the main form: an empty one once an engineer is chosen, or one
 * that at once finds a given number.
 */
#include "faults/open_fault_commands.h"

#include "core/main_window_port.h"
#include "core/subsystem_hooks.h"
#include "core/session/session_settings.h"
#include "faults/fault_commands.h"
#include "faults/frm_open_fault.h"
#include "platform/prompts.h"

namespace qf {

void openFaultCommand()
{
    if (!requireEngineer()) return;
    // The busy pointer is on only while the window is built and shown.
    setMainBusyPointer(true);
    (new frmOpenFault)->showInMainForm();
    setMainBusyPointer(false);
}

frmOpenFault* openFaultLogWindow(const QString& number)
{
    auto* window = new frmOpenFault;
    window->showInMainForm();
    window->AutoOpen(number);
    return window;
}

} // namespace qf
