/*
 * Fills two subsystem hooks so other layers can open the options dialog on a given tab, or the
 * session wizard.
 */
#include "options/install.h"

#include "core/subsystem_hooks.h"
#include "options/frm_options.h"
#include "options/frm_wizard.h"

namespace qf {

void installOptionsSubsystem()
{
    subsystemHooks().showOptionsDialog = [](int tab) { frmOptions::showOnTab(tab); };
    subsystemHooks().showSessionWizard = [] { frmWizard::showWizard(); };
}

} // namespace qf
