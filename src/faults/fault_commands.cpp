#include "faults/fault_commands.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QPointer>

#include "core/log/services.h"
#include "core/mainwindow/child_windows.h"
#include "core/mainwindow/main_form.h"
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
    MainForm* main = mainForm();
    if (!main) return nullptr;
    // The current child stays set while the main window itself is not the
    // active window (a box open, the program in the background).
    QMdiSubWindow* child = main->mdiArea()->currentSubWindow();
    return child ? qobject_cast<FaultWindow*>(child->widget()) : nullptr;
}

void runOnActiveFaultWindow(const char* operation)
{
    if (appState().FaultWindowCount <= 0) return;
    FaultWindow* window = activeFaultChild();
    if (!window || window->isBusy()) return;
    const QByteArray signature = QByteArray(operation) + "()";
    const int index = window->metaObject()->indexOfMethod(signature.constData());
    if (index < 0) return;
    window->metaObject()->method(index).invoke(window, Qt::DirectConnection);
}

} // namespace qf
