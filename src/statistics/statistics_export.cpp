#include "statistics/statistics_export.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryFile>
#include <sys/stat.h>
#include <unistd.h>

#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/prompts.h"
#include "platform/whole_file.h"

namespace qf {

namespace {

bool needsQuotes(const QString& field)
{
    for (QChar c : field)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    return false;
}

// The status line of an export that left rows out: how many.
QString leftOutText(int leftOut)
{
    return QStringLiteral(", leaving out ") + QString::number(leftOut) +
           (leftOut == 1 ? QStringLiteral(" row") : QStringLiteral(" rows")) + QStringLiteral(" deleted meanwhile");
}

// The status line's ending for a workbook some of whose cells were cut.
QString shortenedText(int cells)
{
    return QStringLiteral(", shortening ") + QString::number(cells) +
           (cells == 1 ? QStringLiteral(" cell") : QStringLiteral(" cells")) + QStringLiteral(" to ") +
           QString::number(kWorkbookCellLimit) + QStringLiteral(" characters");
}

// Workbooks are named so, and so are the temporary files they are written
// through.
const QString kWorkbookPrefix = QStringLiteral("quillfern-export-");
constexpr qint64 kWorkbookKeptSeconds = 24 * 60 * 60;

// The folder exists, is a folder (no link to one) and is this user's alone:
// the temporary folder is shared with other users, who may have made one
// of that name first.
bool isOwnPrivateFolder(const QString& folder)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    return (info.st_mode & 077) == 0 || ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

void returnToProgramFolder()
{
    if (!appState().StartupDirectory.isEmpty()) QDir::setCurrent(appState().StartupDirectory);
}

} // namespace

QString exportLine(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) line += QLatin1Char(',');
        const QString& field = fields.at(i);
        if (needsQuotes(field)) {
            QString inner = field;
            inner.replace(QLatin1String("\""), QLatin1String("\"\""));
            line += QLatin1Char('"') + inner + QLatin1Char('"');
        } else {
            line += field;
        }
    }
    return line;
}

int writeExportFile(const QString& path, ExportList& list)
{
    // Written beside the chosen file and renamed over it only when whole: a
    // failure part-way leaves an earlier file as it was. Dropped uncommitted,
    // the temporary file goes.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError("export file not opened: " + file.errorString().toStdString());
    auto writeLine = [&file](const QStringList& fields) {
        const QByteArray bytes = (exportLine(fields) + QLatin1String("\r\n")).toUtf8();
        if (file.write(bytes) != bytes.size())
            throw ExportError("export file not written: " + file.errorString().toStdString());
    };
    writeLine(list.captions());
    const int leftOut = list.forEachRow(writeLine);
    list.showFirstRow();
    if (!commitWhole(file))
        throw ExportError("export file not written: " + file.errorString().toStdString());
    return leftOut;
}

void ExportToFile(ExportList& list)
{
    LogStatus(QStringLiteral("Attemping to export data to file"));
    FileDialogRequest request;
    request.title = QStringLiteral("Export data to");
    request.filter = QStringLiteral("Quillfern Export File (*.qfx)");
    const std::optional<QString> chosen = prompts().saveFileName(request);
    if (!chosen || chosen->isEmpty()) return;

    int leftOut = 0;
    try {
        leftOut = writeExportFile(*chosen, list);
    } catch (const std::exception&) {
        returnToProgramFolder();
        messageBox(QStringLiteral("Failed to export to file"), BoxIcon::Exclamation, QStringLiteral("Export error"));
        LogStatus(QStringLiteral("Export file error"));
        return;
    }
    returnToProgramFolder();
    LogStatus(QStringLiteral("Exported data to ") + *chosen +
              (leftOut == 0 ? QStringLiteral(" successfully") : leftOutText(leftOut)));
}

QString exportWorkbookFolder()
{
    return QDir::temp().filePath(QStringLiteral("quillfern-workbooks-") + QString::number(::geteuid()));
}

void removeOldExportWorkbooks()
{
    const QString folder = exportWorkbookFolder();
    if (!isOwnPrivateFolder(folder)) return;
    // File times are the system's, so they are compared with its clock.
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(-kWorkbookKeptSeconds);
    const QFileInfoList files =
        QDir(folder).entryInfoList({kWorkbookPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files)
        if (file.lastModified().toUTC() < oldest) QFile::remove(file.filePath());
}

void ExportToSpreadsheet(ExportList& list)
{
    const QString program = settings().ExcelPath;
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        messageBox(QStringLiteral("Excel cannot be located, modify path within session file"),
                   BoxIcon::Exclamation, QStringLiteral("Excel Failure"));
        return;
    }
    LogStatus(QStringLiteral("Attemping to export data to Excel"));

    QString workbookPath;
    WorkbookOutcome outcome;
    try {
        // A fresh workbook per export, left for the spreadsheet program,
        // which may still be reading it long after we return; old ones go at
        // start-up and at exit.
        const QString folder = exportWorkbookFolder();
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!isOwnPrivateFolder(folder)) throw ExportError("no folder of our own for the workbook");
        QTemporaryFile placeholder(QDir(folder).filePath(kWorkbookPrefix + QStringLiteral("XXXXXX.xlsx")));
        placeholder.setAutoRemove(false);
        if (!placeholder.open()) throw ExportError("temporary workbook not created");
        workbookPath = placeholder.fileName();
        placeholder.close();

        outcome = writeExportWorkbook(workbookPath, list);
        // Started on every export, also when a copy is running already; the
        // workbook is its one argument, never passed through a shell.
        if (!QProcess::startDetached(program, {workbookPath})) throw ExportError("spreadsheet program not started");
    } catch (const std::exception&) {
        if (!workbookPath.isEmpty()) QFile::remove(workbookPath);
        messageBox(QStringLiteral("Failed to negotiate Excel communications"), BoxIcon::Exclamation,
                   QStringLiteral("Excel error"));
        LogStatus(QStringLiteral("Excel communications error"));
        return;
    }
    QString line = QStringLiteral("Exported data to Excel");
    if (outcome.leftOut == 0 && outcome.shortenedCells == 0) line += QStringLiteral(" successfully");
    if (outcome.leftOut > 0) line += leftOutText(outcome.leftOut);
    if (outcome.shortenedCells > 0) line += shortenedText(outcome.shortenedCells);
    LogStatus(line);
}

} // namespace qf
