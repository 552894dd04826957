#pragma once
// Opening a file in the desktop's editor or viewer. The path is passed as
// a single argument, never through a shell or a built command line.

#include <QString>
#include <functional>

namespace qf {

// Opens path in the desktop's text editor; false when nothing could be started.
bool openInEditor(const QString& path);
// Opens path in the desktop's default viewer for its type.
bool openInViewer(const QString& path);

// Replaces both openers (tests record what would have been opened);
// an empty function restores the desktop's own.
void setDesktopOpener(std::function<bool(const QString& path, bool editor)> opener);

} // namespace qf
