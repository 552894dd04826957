#pragma once
// Opening a file in the desktop's editor or viewer. The path is passed as
// a single argument, never through a shell or a built command line.

#include <QString>
#include <functional>

#include "platform/seam.h"

namespace qf {

// Opens path in the desktop's text editor; false when nothing could be started.
bool openInEditor(const QString& path);
// Opens path in the desktop's default viewer for its type.
bool openInViewer(const QString& path);

// What opens a file in place of the desktop, editor true for the editor:
// none but while a test records what would have been opened.
using DesktopOpener = std::function<bool(const QString& path, bool editor)>;
Seam<DesktopOpener>& desktopOpenerSeam();

} // namespace qf
