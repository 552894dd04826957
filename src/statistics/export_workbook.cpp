#include "statistics/statistics_export.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include "platform/whole_file.h"

namespace qf {

namespace {

// A cell's text: every line break one line feed, which spreadsheet programs
// show as a break inside the cell (a carriage return would be kept as an
// escape that several of them show as it stands). A text longer than a cell
// holds is cut there rather than failing the whole export, and counted in
// shortened.
QByteArray cellText(QString text, int& shortened)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n\r|\r"));
    text.replace(lineBreak, QStringLiteral("\n"));
    if (text.size() <= kWorkbookCellLimit) return text.toUtf8();
    ++shortened;
    qsizetype end = kWorkbookCellLimit;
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

// Every cell of the row is written. The workbook cannot hold an empty text
// as a value, so an empty cell is written as a cell formatted as text that
// holds nothing, which every reader reads as the empty text.
void writeRow(lxw_worksheet* sheet, lxw_format* textFormat, lxw_row_t row, const QStringList& cells,
              int& shortened)
{
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const QByteArray text = cellText(cells.at(c), shortened);
        const lxw_error error = text.isEmpty()
                                    ? worksheet_write_blank(sheet, row, lxw_col_t(c), textFormat)
                                    : worksheet_write_string(sheet, row, lxw_col_t(c), text.constData(), textFormat);
        if (error != LXW_NO_ERROR)
            throw ExportError(std::string("cell not written: ") + lxw_strerror(error));
    }
}

} // namespace

WorkbookOutcome writeExportWorkbook(const QString& path, ExportList& list)
{
    // The workbook library writes the file it is given the name of: here a
    // file of this writer's own beside path, put in place only once it is
    // whole and on disk, so a failure leaves whatever path held. Until then
    // the temporary file goes with this object.
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open()) throw ExportError("temporary workbook not created");
    temporary.close();

    WorkbookOutcome outcome;
    {
        Workbook workbook;
        workbook.book = workbook_new(QFile::encodeName(temporary.fileName()).constData());
        if (!workbook.book) throw ExportError("workbook not created");
        lxw_worksheet* sheet = workbook_add_worksheet(workbook.book, kExportSheetName);
        if (!sheet) throw ExportError("worksheet not added");
        lxw_format* textFormat = workbook_add_format(workbook.book);
        if (!textFormat) throw ExportError("cell format not added");
        format_set_num_format(textFormat, "@");

        writeRow(sheet, textFormat, 0, list.captions(), outcome.shortenedCells);
        lxw_row_t row = 0;
        outcome.leftOut = list.forEachRow(
            [&](const QStringList& cells) { writeRow(sheet, textFormat, ++row, cells, outcome.shortenedCells); });
        list.showFirstRow();

        lxw_workbook* book = workbook.book;
        workbook.book = nullptr;
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR) throw ExportError(std::string("workbook not written: ") + lxw_strerror(error));
    }
    if (!renameWhole(temporary.fileName(), path)) throw ExportError("workbook not put in place");
    temporary.setAutoRemove(false);
    return outcome;
}

} // namespace qf
