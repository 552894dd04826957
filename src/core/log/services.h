#pragma once
// Services of the neighbouring subsystems that the core calls: the e-mail
// responder pass, the options dialog opened on a tab and the session wizard.
// Each subsystem installs its own when it is built in; until then the call
// does nothing (the wizard only reports its start and end).

#include <QString>
#include <functional>

namespace qf {

// One pass of the e-mail responder.
void RunResponder();
// The options dialog, opened modally on tab 1 to 6.
void ShowOptionsDialog(int tab);
// The session wizard, shown modally; reports its start and end itself.
void ShowSessionWizard();

// A new Open Fault window that finds and opens the given log number
// (frmOpenFault.AutoOpen); installed by the fault windows.
void OpenFaultLog(const QString& logNumber);
// A new Edit dialog showing the customer of the given name; installed by
// the reference data dialogs.
void OpenCustomerByName(const QString& customerName);

struct NeighbourServices {
    std::function<void()> runResponder;
    std::function<void(int tab)> showOptionsDialog;
    std::function<void()> showSessionWizard;
    std::function<void(const QString& logNumber)> openFaultLog;
    std::function<void(const QString& customerName)> openCustomerByName;
};
// The installed services; empty members do nothing.
NeighbourServices& neighbourServices();

// Main-window menu commands carried out by the subsystems built on the core
// (fault windows, reference data, statistics, printing, mail). A subsystem
// installs the handler of each command it owns under the item's name
// ("mnuFaultsNew"); the main window's Click handler runs it. A command with
// no handler installed does nothing.
using MenuCommand = std::function<void()>;
void setMenuCommand(const QString& menuName, MenuCommand command);
// Runs the installed handler; false when there is none.
bool runMenuCommand(const QString& menuName);

} // namespace qf
