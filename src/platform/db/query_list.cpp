/*
 * Checks that a list's query is a single statement that only reads, and builds its key-only read.
 */
#include "platform/db/query_list.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace qf::db {

QStringList listColumns(Connection& db, const QString& sql)
{
    Statement shape(db.handle(), sql);
    // Only semicolons and white space may follow the prepared statement: "SELECT a FROM t;;"
    // passes, and "SELECT 1; DELETE FROM t" throws.
    QString rest = shape.trailingText();
    rest.remove(QLatin1Char(';'));
    if (!rest.trimmed().isEmpty()) throw DbError(ErrorCode::Other, QStringLiteral("A list is made by one query only"));
    if (!shape.isReadOnly()) throw DbError(ErrorCode::ReadOnly, QStringLiteral("A list may only read"));
    QStringList columns;
    for (int i = 0; i < shape.columnCount(); ++i) columns << shape.columnName(i);
    if (columns.isEmpty()) throw DbError(ErrorCode::Other, QStringLiteral("A list has columns"));
    return columns;
}

QString keysOnlySql(const QString& keyedSql)
{
    // E.g. "SELECT qf_key, name FROM t" becomes "SELECT qf_key FROM (SELECT qf_key, name FROM t)".
    return QStringLiteral("SELECT qf_key FROM (") + keyedSql + QLatin1Char(')');
}

} // namespace qf::db
