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
    // Hands the first rowCount rows to visit in the list's order, each as its
    // cell texts in the column order, as the list shows them. Passes on what
    // visit throws.
    virtual void forEachRow(int rowCount, const std::function<void(const QStringList&)>& visit) = 0;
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

// Writes the export file at path (created, or emptied when it exists; the
// name is used as given): the captions, then rowCount rows from the first,
// each line ending CR LF. Leaves the list on its first row. Throws
// ExportError when the file cannot be written (lines already written stay),
// and passes on what the list throws.
void writeExportFile(const QString& path, ExportList& list, int rowCount);

// The name of the workbook's one worksheet.
inline constexpr const char* kExportSheetName = "Sheet1";

// Writes the workbook at path: one worksheet "Sheet1", the captions in row 1
// and the list's row r in row r + 1, every cell a text. Leaves the list on
// its first row. Throws ExportError when the workbook cannot be written.
void writeExportWorkbook(const QString& path, ExportList& list, int rowCount);

// The two export commands of the statistics window, each with its boxes
// and status lines. rowCount is the number of rows the window counts.
void ExportToFile(ExportList& list, int rowCount);
void ExportToSpreadsheet(ExportList& list, int rowCount);

} // namespace qf
