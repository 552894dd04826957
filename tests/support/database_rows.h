#pragma once
// Putting rows into a test's database file and reading them back, around
// the program's own record access.

#include <QString>
#include <QVariant>
#include <vector>

namespace qf::test {

// Runs one statement on the database file with bound values (an invalid
// QVariant binds Null, whole numbers bind as integers).
void execOn(const QString& database, const QString& sql, const std::vector<QVariant>& values = {});
// Every row of a query, each as its values in column order as texts (Null as
// an invalid QVariant).
std::vector<std::vector<QVariant>> rowsOf(const QString& database, const QString& sql);

// Makes the database file at path as files were made before row keys were
// never given again: the same tables, indexes and rows, each row with its
// key, but every table's key a plain INTEGER PRIMARY KEY, which the engine
// hands out again once the row holding the largest key is deleted.
void makeKeysReusable(const QString& database);

// Makes a table of the database file over in the shape another tool may
// have left it: its key definition, "qf_row" INTEGER PRIMARY KEY
// AUTOINCREMENT, becomes keyDefinition (none at all when empty, the rows
// then keeping their keys as row ids), inside is added at the end of its
// list of columns and constraints, and options after the list. Its rows,
// keys and indexes stay.
void reshapeTable(const QString& database, const QString& table, const QString& keyDefinition,
                  const QString& inside = QString(), const QString& options = QString());

} // namespace qf::test
