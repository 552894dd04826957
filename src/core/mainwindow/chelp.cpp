/*
 * Opens the help file in the system viewer. Passing a pane name only decides whether the file name
 * is first trimmed of blanks.
 */
#include "core/mainwindow/chelp.h"

#include "core/log/status_log.h"
#include "platform/ui/desktop.h"

namespace qf {

namespace {

// Blanks only, as the help file's names are written; tabs and line ends stay.
QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' ')) ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.mid(start, end - start);
}

} // namespace

// With a pane, the file name loses its leading and trailing spaces; without one it passes
// unchanged. For example, " help.chm" with the pane "Main" gives "help.chm".
QString Chelp::targetFile(const QString& NewFile, const QString& WindowPane)
{
    return WindowPane.isEmpty() ? NewFile : trimBlanks(NewFile);
}

QString Chelp::target(const QString& NewFile, const QString& WindowPane)
{
    if (WindowPane.isEmpty()) return NewFile;
    return trimBlanks(NewFile) + QLatin1Char('>') + trimBlanks(WindowPane);
}

void Chelp::Show(const QString& NewFile, const QString& WindowPane, std::optional<std::int32_t> ContextID)
{
    Q_UNUSED(ContextID);
    // The pane and the context ID do not reach the viewer. A failure leaves only a status line.
    if (!openInViewer(targetFile(NewFile, WindowPane)))
        LogStatus(QStringLiteral("Failed to open the help file"));
}

} // namespace qf
