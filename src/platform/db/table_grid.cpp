/*
 * Serves an editing grid from a read-write connection of its own. The constructor looks up the
 * table's own spelling of its name and its shape once; every later statement is built from those
 * quoted names, with values bound as numbered parameters. Reads go out as statement text for a
 * keyed list; each write prepares, binds and runs its statement on every call and reports a
 * missing row as RowGone.
 */
#include "platform/db/table_grid.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/table_rows.h"

namespace qf::db {

TableGrid::TableGrid(const QString& databasePath, const QString& tableName)
    : m_db(std::make_unique<Connection>(databasePath, OpenMode::ReadWrite))
{
    const std::optional<QString> name = TableRows::findTable(m_db->database(), tableName);
    if (!name) throw DbError(ErrorCode::NoSuchTable, QStringLiteral("No such table: ") + tableName);
    m_name = *name;
    m_table = quoteIdentifier(m_name);
    TableShape shape = tableShape(m_db->database(), m_name);
    m_key = shape.key;
    m_fields = std::move(shape.fields);
    m_quoted = std::move(shape.quotedFields);
}

TableGrid::~TableGrid() = default;

KeyedQuery TableGrid::rows(std::optional<int> sortField, bool descending) const
{
    // A sort by a field still ends with the key, so equal values keep table order and every row
    // has one place: descending by a field f gives f DESC, then the key.
    const QString order = sortField ? m_quoted.at(*sortField) + (descending ? QStringLiteral(" DESC, ") : QStringLiteral(", ")) + m_key
                                    : m_key;
    return {QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(m_key, m_table, order),
            {},
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN").arg(m_key, m_quoted.join(QStringLiteral(", ")), m_table),
            {},
            {}};
}

std::vector<qint64> TableGrid::keysWhere(int fieldIndex, const QVariant& value)
{
    Statement search(m_db->handle(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 COLLATE %4")
                                         .arg(m_key, m_table, m_quoted.at(fieldIndex), QLatin1String(kNoCaseCollation)));
    search.bind(1, value);
    std::vector<qint64> keys;
    // Rows arrive in no set order, as the search has no ORDER BY; each key is kept as a qint64.
    StatementRun run(search);
    while (run->step()) keys.push_back(run->value(0).toLongLong());
    return keys;
}

void TableGrid::setValue(qint64 key, int fieldIndex, const QVariant& value)
{
    Statement update(m_db->handle(),
                     QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %3 = ?2").arg(m_table, m_quoted.at(fieldIndex), m_key));
    update.bind(1, value);
    update.bind(2, key);
    StatementRun run(update);
    run->step();
    // SQLite counts every row the WHERE matched, even one written with the value it already held,
    // so 0 means only that no row had the key.
    if (run->changes() == 0) throw DbError(ErrorCode::RowGone, QStringLiteral("The row was removed meanwhile"));
}

void TableGrid::remove(qint64 key)
{
    Statement remove(m_db->handle(), QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(m_table, m_key));
    remove.bind(1, key);
    StatementRun run(remove);
    run->step();
    if (run->changes() == 0) throw DbError(ErrorCode::RowGone, QStringLiteral("The row was removed meanwhile"));
}

} // namespace qf::db
