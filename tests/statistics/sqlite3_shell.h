#pragma once
// Running the sqlite3 tool on a database with the qfsqlite extension loaded,
// for the tests and the statistics benchmark.

#include <QString>
#include <QStringList>

#include "statistics/statistics_catalogue.h"

namespace qf::test {

struct Sqlite3Run {
    bool finished = false;  // the tool was found, started and ended
    int exitCode = -1;
    QStringList lines;      // what it printed, one row a line
    QString errors;
};

// The extension in the program folder (QF_PROGRAM_DIR).
QString qfsqliteExtension();

// Runs sqlite3 on the database with the script as its input, after loading
// the extension when load is true; stops at the first error.
Sqlite3Run runSqlite3(const QString& database, const QString& script, bool load = true);

// The query as a script for the tool: its values set as the numbered
// parameters, then the statement.
QString sqlite3Script(const StatisticsQuery& query);

} // namespace qf::test
