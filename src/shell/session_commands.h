#pragma once
// The File menu's session commands and a session file dropped on the main
// window: each loads, saves or defaults the session settings and applies
// them, reporting its own failures.

#include <QStringList>

class QMimeData;

namespace qf {

class MainWindowPort;

// File > Open Session: refused while child windows are open; asks for a
// session file, loads it and applies it.
void OpenSession();
// File > Save Session: writes the current session file; a successful save
// disables the command until the settings change again.
void SaveSession(MainWindowPort& window);
// File > Save Session As: asks for a file, writes the session there and
// makes it the current session file.
void SaveSessionAs();
// File > Session Reset: after a Yes, every setting back to its default and
// applied; the current session file stays.
void ResetSession();
// A drop on the main window: the first dropped file, when it is an existing
// ".qfs" file, is loaded and applied; anything else is ignored.
void OpenDroppedSession(const QMimeData* data);

// The files of a drop that carries a file list (local files only), in order.
QStringList droppedFiles(const QMimeData* data);

} // namespace qf
