#include "statistics/statistics_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/prompts.h"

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
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ExportError("export file not opened: " + file.errorString().toStdString());
    auto writeLine = [&file](const QStringList& fields) {
        const QByteArray bytes = (exportLine(fields) + QLatin1String("\r\n")).toUtf8();
        if (file.write(bytes) != bytes.size())
            throw ExportError("export file not written: " + file.errorString().toStdString());
    };
    writeLine(list.captions());
    const int leftOut = list.forEachRow(writeLine);
    list.showFirstRow();
    if (!file.flush()) throw ExportError("export file not written: " + file.errorString().toStdString());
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
    int leftOut = 0;
    try {
        // A fresh workbook per export, left behind for the spreadsheet
        // program, which may still be reading it long after we return.
        QTemporaryFile placeholder(QDir::temp().filePath(QStringLiteral("quillfern-export-XXXXXX.xlsx")));
        placeholder.setAutoRemove(false);
        if (!placeholder.open()) throw ExportError("temporary workbook not created");
        workbookPath = placeholder.fileName();
        placeholder.close();

        leftOut = writeExportWorkbook(workbookPath, list);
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
    LogStatus(QStringLiteral("Exported data to Excel") +
              (leftOut == 0 ? QStringLiteral(" successfully") : leftOutText(leftOut)));
}

} // namespace qf
