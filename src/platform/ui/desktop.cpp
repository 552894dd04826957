#include "platform/ui/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace qf {

namespace {
const DesktopOpener& opener() { return desktopOpenerSeam().value(); }

bool openWithDesktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}
} // namespace

bool openInEditor(const QString& path)
{
    if (opener()) return opener()(path, true);
    // The desktop's own editor for the file's type. $VISUAL and $EDITOR often
    // name terminal editors, which, started from a GUI program without a
    // terminal, run unseen while the start reports success.
    return openWithDesktop(path);
}

bool openInViewer(const QString& path)
{
    if (opener()) return opener()(path, false);
    return openWithDesktop(path);
}

Seam<DesktopOpener>& desktopOpenerSeam()
{
    static Seam<DesktopOpener> seam;
    return seam;
}

} // namespace qf
