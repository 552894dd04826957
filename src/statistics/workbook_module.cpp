// The entry of the workbook module: the program loads it the first time a
// statistics list goes to the spreadsheet program, so that starting the
// program does not load the workbook library.
#include <QtGlobal>

#include "statistics/statistics_export.h"

extern "C" Q_DECL_EXPORT qf::WorkbookWriteFunction qf_workbook_writer()
{
    return qf::writeExportWorkbook;
}
