#pragma once
// The Faults commands: New opens a New Fault window; Save, Send
// Notification and Transfer act on the active fault window.

#include <QString>

namespace qf {

class FaultWindow;

// True when an engineer is chosen. Otherwise tells the engineer to choose
// one and opens the options dialog on its "Database" tab.
bool requireEngineer();

// Faults > New and the toolbar's "New".
void newFaultCommand();

// The main window's active child window when it is a fault window, else null.
FaultWindow* activeFaultChild();
// Faults > Save, Send Notification and Transfer (and the toolbar's "Save"):
// the operation on the active fault window while a fault window is open;
// nothing when the active child window is no fault window or is busy saving
// or sending.
void saveActiveFault();
void notifyActiveFault();
void transferActiveFault();

} // namespace qf
