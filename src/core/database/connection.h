#pragma once
// The connected and offline states of the main window.

namespace qf {

// Checks the session database and, when it is usable, switches the main
// window to the connected state.
void ConnectDatabase();
// Leaves the connected state (refused while child windows are open).
void DisconnectDatabase();
// Puts the main window into the offline state.
void SwitchDatabaseOffline();

} // namespace qf
