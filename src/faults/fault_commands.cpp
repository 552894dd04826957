#include "faults/fault_commands.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "core/subsystem_hooks.h"
#include "core/windows/child_windows.h"
#include "core/session/session_settings.h"
#include "faults/frm_new_fault.h"
#include "platform/prompts.h"

namespace qf {

namespace {

// The options dialog's tab where the engineer's initials are chosen.
constexpr int kDatabaseOptionsTab = 2;

} // namespace

bool requireEngineer()
{
    if (!settings().CurrentUserInitial.isEmpty()) return true;
    messageBox(QStringLiteral("You must first select your engineer initial"), BoxIcon::Information, programTitle());
    ShowOptionsDialog(kDatabaseOptionsTab);
    return false;
}

void newFaultCommand()
{
    if (!requireEngineer()) return;
    QPointer<frmNewFault> window = new frmNewFault;
    window->showInMainForm();
    // A window whose log could not be created is closing already.
    if (!window || !window->createdLog()) return;
    window->control(QStringLiteral("FaultProblemBrief"))->setFocus();
}

FaultWindow* activeFaultChild()
{
    QMdiArea* area = mainMdiArea();
    if (!area) return nullptr;
    // The current child stays set while the main window itself is not the
    // active window (a box open, the program in the background).
    QMdiSubWindow* child = area->currentSubWindow();
    return child ? qobject_cast<FaultWindow*>(child->widget()) : nullptr;
}

namespace {

// The active fault window while fault windows are open and it is not busy
// saving or sending; null otherwise.
FaultWindow* idleActiveFaultWindow()
{
    if (appState().FaultWindowCount <= 0) return nullptr;
    FaultWindow* window = activeFaultChild();
    return window && !window->isBusy() ? window : nullptr;
}

} // namespace

void saveActiveFault()
{
    if (FaultWindow* window = idleActiveFaultWindow()) window->SaveFault();
}

void notifyActiveFault()
{
    if (FaultWindow* window = idleActiveFaultWindow()) window->SendNotification();
}

void transferActiveFault()
{
    if (FaultWindow* window = idleActiveFaultWindow()) window->TransferFault();
}

} // namespace qf
