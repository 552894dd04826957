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

} // namespace qf::test
