#pragma once
// A read-only query as a list shows it: its columns, checked to come from
// one statement that only reads.

#include <QString>
#include <QStringList>

#include "platform/db/db_connection.h"

namespace qf::db {

// The names of the columns of sql. Throws DbError when sql is more than one
// statement, may change the database or gives no columns.
QStringList listColumns(Connection& db, const QString& sql);

} // namespace qf::db
