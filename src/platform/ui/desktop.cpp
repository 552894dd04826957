#include "platform/ui/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace qf {

namespace {
std::function<bool(const QString&, bool)>& opener()
{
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

void setDesktopOpener(std::function<bool(const QString&, bool)> f) { opener() = std::move(f); }

} // namespace qf
