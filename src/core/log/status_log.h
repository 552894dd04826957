#pragma once
// The one status sink of the program, the debug log, and the small routines
// every window uses to drive the main window.

#include <QString>
#include <cstdint>

#include "core/session/session_settings.h"

namespace qf {

// "Status : hh:mm:ss - text".
QString StatusLine(const QString& text);

// Shows the status line in the "Status" panel and, while DebugOn is -1,
// appends it to the debug log. Never throws.
void LogStatus(const QString& text);

// Writes the debug-log header, replacing the file's content.
void StartDebugFile();

// Appends the debug log's closing block (program exit).
void WriteDebugFileFooter();

// Enables or disables the Cut, Copy and Paste commands: -1 enables.
void SetEditCommands(IntBool cut, IntBool copy, IntBool paste);

// Forces Caps Lock on (1) or off (0) when AutoCapsLock is -1.
void SetCapsLock(std::int16_t state);

// Moves the progress bar (0 shows it, 100 hides it); lets events run.
void UpdateProgress(std::int16_t percent);

// Waits the given seconds while letting events run.
void Delay(std::int16_t seconds);

// 52 hyphens, the rule line of the file headers.
QString headerRule();
// "Quillfern - Version 1.2.3", the first line of the file headers.
QString versionHeaderLine();

} // namespace qf
