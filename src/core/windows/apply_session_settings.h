#pragma once
// Applies SessionSettings to the main window and connects to the database or
// goes offline. Callers load or default the settings first. It has no failure
// handling of its own: a failure reaches the caller (no main window throws).

namespace qf {

class MainWindowPort;

void ApplySessionSettings();
void ApplySessionSettings(MainWindowPort& form);

// The part of applying that only shows the settings: the toolbar, the status
// bar and its panels, and the seven menus. The options dialog shows its
// changes through it without connecting or disconnecting.
void ShowDisplaySettings(MainWindowPort& form);

} // namespace qf
