/*
 * Opens a file in an editor or viewer. A function set through setDesktopOpener takes every call
 * while it is set. Otherwise an editor request first tries the program that VISUAL or EDITOR
 * names, and the viewer goes straight to the desktop's handler for the file's type.
 */
#include "platform/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace qf {

namespace {
std::function<bool(const QString&, bool)>& opener()
{
    // Empty until setDesktopOpener gives it a function; setting an empty function brings back the
    // normal path.
    static std::function<bool(const QString&, bool)> f;
    return f;
}

bool openWithDesktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}
} // namespace

bool openInEditor(const QString& path)
{
    if (opener()) return opener()(path, true);
    // A text file opens in the user's chosen editor when one is set.
    const QString visual = qEnvironmentVariable("VISUAL", qEnvironmentVariable("EDITOR"));
    if (!visual.isEmpty()) {
        // The variable's whole value is looked up as one executable name on the search path; when
        // none is found or it fails to start, the desktop handler is used.
        const QString program = QStandardPaths::findExecutable(visual);
        if (!program.isEmpty()
            && QProcess::startDetached(program, {QFileInfo(path).absoluteFilePath()}))
            return true;
    }
    return openWithDesktop(path);
}

bool openInViewer(const QString& path)
{
    if (opener()) return opener()(path, false);
    return openWithDesktop(path);
}

void setDesktopOpener(std::function<bool(const QString&, bool)> f) { opener() = std::move(f); }

} // namespace qf
