#pragma once
// Handing a statistics list on: to a comma-separated export file the
// engineer names, or to a spreadsheet workbook opened in the spreadsheet
// program of the session (ExcelPath). Both write the column captions first,
// then the rows from the first, as the list shows them.

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace qf {

// What the exports read of a statistics list: its captions and its rows,
// walked from the first. A row that cannot be read throws; the exports
// treat that as a failure.
class ExportList {
public:
    virtual ~ExportList() = default;
    // The column captions, in the list's order.
    virtual QStringList captions() = 0;
    // Hands every row the list holds to visit in the list's order, each as
    // its cell texts in the column order, as the list shows them; a row
    // deleted since the list was read is left out. Returns the number left
    // out. Passes on what visit throws.
    virtual int forEachRow(const std::function<void(const QStringList&)>& visit) = 0;
    // Makes the first row the list's current row again.
    virtual void showFirstRow() = 0;
};

class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One line of the export file, without its line end: the fields joined by
// single commas. A field holding a comma, a double quote, a CR or an LF is
// put in double quotes with its inner quotes doubled, so it stays one field;
// every other field is written as it stands.
QString exportLine(const QStringList& fields);

// Writes the export file at path (created, or replaced whole when it
// exists; the name is used as given): the captions, then the list's rows,
// each line ending CR LF. Leaves the list on its first row and returns the
// number of deleted rows left out. Throws ExportError when the file cannot
// be written, and passes on what the list throws; either way the file at
// path is as it was before.
int writeExportFile(const QString& path, ExportList& list);

// The name of the workbook's one worksheet.
inline constexpr const char* kExportSheetName = "Sheet1";
// The longest text a worksheet cell holds, in characters.
inline constexpr qsizetype kWorkbookCellLimit = 32767;

// What a workbook export wrote short of the list: the deleted rows it left
// out, and the cells whose text it cut to kWorkbookCellLimit.
struct WorkbookOutcome {
    int leftOut = 0;
    int shortenedCells = 0;
};

// Writes the workbook at path (replaced whole when it exists): one
// worksheet "Sheet1", the captions in row 1 and the list's rows below,
// every cell a text cell, an empty one included; a line break in a cell is
// one line feed. Leaves the list on its first row. Throws ExportError when
// the workbook cannot be written, and passes on what the list throws;
// either way the file at path is as it was before.
WorkbookOutcome writeExportWorkbook(const QString& path, ExportList& list);

// The folder of the program's own, under the user's temporary folder, that
// holds the workbooks handed to the spreadsheet program.
QString exportWorkbookFolder();
// Removes the workbooks there that are older than a day; a newer one may
// still be open in the spreadsheet program. Run at start-up and at exit.
void removeOldExportWorkbooks();

// The two export commands of the statistics window, each with its boxes
// and status lines; "successfully" only when every row was written whole.
void ExportToFile(ExportList& list);
void ExportToSpreadsheet(ExportList& list);

} // namespace qf
