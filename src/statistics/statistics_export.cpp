#include "statistics/statistics_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <xlsxwriter.h>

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

// The longest text a worksheet cell holds; a longer one is cut there
// rather than failing the whole export.
constexpr qsizetype kCellTextLimit = 32767;

QByteArray cellText(const QString& text)
{
    if (text.size() <= kCellTextLimit) return text.toUtf8();
    qsizetype end = kCellTextLimit;
    if (text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end).toUtf8();
}

// Owns a workbook until it is closed (written) or dropped.
struct Workbook {
    lxw_workbook* book = nullptr;
    ~Workbook()
    {
        // Closing writes the file; a workbook dropped after a failure still
        // has to be freed, and whatever it writes then is thrown away.
        if (book) workbook_close(book);
    }
};

void writeRow(lxw_worksheet* sheet, lxw_row_t row, const QStringList& cells)
{
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const lxw_error error =
            worksheet_write_string(sheet, row, lxw_col_t(c), cellText(cells.at(c)).constData(), nullptr);
        if (error != LXW_NO_ERROR)
            throw ExportError(std::string("cell not written: ") + lxw_strerror(error));
    }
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

void writeExportFile(const QString& path, ExportList& list, int rowCount)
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
    list.forEachRow(rowCount, writeLine);
    list.showFirstRow();
    if (!file.flush()) throw ExportError("export file not written: " + file.errorString().toStdString());
}

void writeExportWorkbook(const QString& path, ExportList& list, int rowCount)
{
    Workbook workbook;
    workbook.book = workbook_new(QFile::encodeName(path).constData());
    if (!workbook.book) throw ExportError("workbook not created");
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.book, kExportSheetName);
    if (!sheet) throw ExportError("worksheet not added");

    writeRow(sheet, 0, list.captions());
    lxw_row_t row = 0;
    list.forEachRow(rowCount, [&](const QStringList& cells) { writeRow(sheet, ++row, cells); });
    list.showFirstRow();

    lxw_workbook* book = workbook.book;
    workbook.book = nullptr;
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) throw ExportError(std::string("workbook not written: ") + lxw_strerror(error));
}

void ExportToFile(ExportList& list, int rowCount)
{
    LogStatus(QStringLiteral("Attemping to export data to file"));
    FileDialogRequest request;
    request.title = QStringLiteral("Export data to");
    request.filter = QStringLiteral("Quillfern Export File (*.qfx)");
    const std::optional<QString> chosen = prompts().saveFileName(request);
    if (!chosen || chosen->isEmpty()) return;

    try {
        writeExportFile(*chosen, list, rowCount);
    } catch (const std::exception&) {
        returnToProgramFolder();
        messageBox(QStringLiteral("Failed to export to file"), BoxIcon::Exclamation, QStringLiteral("Export error"));
        LogStatus(QStringLiteral("Export file error"));
        return;
    }
    returnToProgramFolder();
    LogStatus(QStringLiteral("Exported data to ") + *chosen + QStringLiteral(" successfully"));
}

void ExportToSpreadsheet(ExportList& list, int rowCount)
{
    const QString program = settings().ExcelPath;
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        messageBox(QStringLiteral("Excel cannot be located, modify path within session file"),
                   BoxIcon::Exclamation, QStringLiteral("Excel Failure"));
        return;
    }
    LogStatus(QStringLiteral("Attemping to export data to Excel"));

    QString workbookPath;
    try {
        // A fresh workbook per export, left behind for the spreadsheet
        // program, which may still be reading it long after we return.
        QTemporaryFile placeholder(QDir::temp().filePath(QStringLiteral("quillfern-export-XXXXXX.xlsx")));
        placeholder.setAutoRemove(false);
        if (!placeholder.open()) throw ExportError("temporary workbook not created");
        workbookPath = placeholder.fileName();
        placeholder.close();

        writeExportWorkbook(workbookPath, list, rowCount);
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
    LogStatus(QStringLiteral("Exported data to Excel successfully"));
}

} // namespace qf
