#pragma once
// A read-only query as a list shows it: its columns, checked to come from
// one statement that only reads, and its rows as a keyed list.

#include <QString>
#include <QStringList>

#include "platform/db/db_connection.h"

namespace qf::db {

// The names of the columns of sql. Throws DbError when sql is more than one
// statement, may change the database or gives no columns.
QStringList listColumns(Connection& db, const QString& sql);

// The key read of a keyed list over keyedSql, a query that gives each row's
// key first as "qf_key": the keys alone, in its order.
QString keysOnlySql(const QString& keyedSql);

} // namespace qf::db
