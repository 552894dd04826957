#pragma once
// The hooks by which the layers below a subsystem reach it: the e-mail
// responder pass (the connection runs it after connecting), the options dialog opened on a
// tab, the session wizard, an Open Fault or Edit window on a given record
// and the print of the active fault window (a closing New Fault window
// prints). app/ fills them once at start-up, each subsystem its own; a
// test fills those it drives. An empty hook does nothing (the wizard only
// reports its start and end). The main window's menus call the subsystems'
// commands directly.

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

// Faults > Print on the active child window's log; installed by fault
// printing, used by a New Fault window that prints on closing.
void PrintActiveFault();

struct SubsystemHooks {
    std::function<void()> runResponder;
    std::function<void(int tab)> showOptionsDialog;
    std::function<void()> showSessionWizard;
    std::function<void(const QString& logNumber)> openFaultLog;
    std::function<void(const QString& customerName)> openCustomerByName;
    std::function<void()> printActiveFault;
};
// The installed hooks; empty members do nothing.
SubsystemHooks& subsystemHooks();

} // namespace qf
