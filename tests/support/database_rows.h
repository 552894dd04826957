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

} // namespace qf::test
