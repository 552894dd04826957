/*
 * Moves over one table's rows on demand, one SELECT per move, ordered by the row-order key.
 * tableShape reads the column names once at open time and sets the key apart; every move then goes
 * through selectOne, which takes a prepared statement from a cache keyed by its SQL text, binds
 * the values in order and reads one row through readRow. Writes build their statement from the
 * quoted names of the given field indexes, bind the values in index order, and then read the row
 * back so the caller gets what was stored.
 */
#include "platform/db/table_rows.h"

#include "platform/db/connection.h"

namespace qf::db {

std::optional<QString> TableRows::findTable(SQLite::Database& db, const QString& name)
{
    // The engine itself matches table names ignoring ASCII case.
    Statement lookup(db.getHandle(),
                     QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                    "AND name = ? COLLATE NOCASE"));
    lookup.bind(1, name);
    if (!lookup.step()) return std::nullopt;
    // The stored spelling is returned, so asking for orders finds a table stored as Orders.
    return lookup.value(0).toString();
}

TableShape tableShape(SQLite::Database& db, const QString& table)
{
    // The columns as the engine names them. Running the query once checks
    // the design the connection knows against the file, so a column another
    // workstation added or removed meanwhile is seen. The engine matches
    // table names ignoring case.
    TableShape shape;
    QStringList columns;
    {
        // LIMIT 0 gives no rows but still lists every column.
        Statement read(db.getHandle(), QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteIdentifier(table)));
        StatementRun(read)->step();
        for (int i = 0; i < read.columnCount(); ++i) columns.append(read.columnName(i));
    }
    for (const QString& column : columns) {
        // A column named like the row-order column, in any letter case, becomes the key and is
        // left out of the visible fields.
        if (column.compare(QLatin1String(kRowOrderColumn), Qt::CaseInsensitive) == 0) {
            shape.key = quoteIdentifier(column);
        } else {
            shape.fields.append(column);
            shape.quotedFields.append(quoteIdentifier(column));
        }
    }
    // The first of the engine's row id aliases that no column takes still reaches the row id: a
    // table with a column named rowid uses _rowid_.
    for (const char* alias : {"rowid", "_rowid_", "oid"}) {
        if (!columns.contains(QLatin1String(alias), Qt::CaseInsensitive)) {
            shape.rowid = QLatin1String(alias);
            break;
        }
    }
    // Without a row-order column the row id is the key; a table whose columns take all three
    // aliases has neither and fails here.
    if (shape.key.isEmpty()) shape.key = shape.rowid;
    if (shape.key.isEmpty())
        throw DbError(ErrorCode::Other, QStringLiteral("The table has no row order: ") + table);
    return shape;
}

TableRows::TableRows(std::shared_ptr<SQLite::Database> db, const QString& table) : m_db(std::move(db))
{
    m_table = quoteIdentifier(table);
    TableShape shape = tableShape(*m_db, table);
    m_key = shape.key;
    m_rowid = shape.rowid;
    m_fields = std::move(shape.fields);
    m_quotedFields = std::move(shape.quotedFields);
    // Key first, then the fields: readRow reads the key from column 0 and field i from column i +
    // 1.
    m_selectList = m_key;
    if (!m_quotedFields.isEmpty()) m_selectList += QStringLiteral(", ") + m_quotedFields.join(QStringLiteral(", "));
    // A view or a table that keeps no row ids fails at its first read.
}

TableRows::~TableRows() = default;

Statement& TableRows::statement(const QString& sql)
{
    // Each distinct SQL text is prepared once and then reused; the cache keeps its statements for
    // the life of this source.
    auto found = m_statements.constFind(sql);
    if (found != m_statements.constEnd()) return **found;
    auto prepared = std::make_shared<Statement>(m_db->getHandle(), sql);
    m_statements.insert(sql, prepared);
    return *prepared;
}

std::optional<Row> TableRows::readRow(Statement& prepared)
{
    StatementRun run(prepared);
    if (!run->step()) return std::nullopt;
    Row row;
    row.key = run->value(0).toLongLong();
    row.values.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) row.values.append(run->value(i + 1));
    return row;
}

std::optional<Row> TableRows::selectOne(const QString& tail, const QVector<QVariant>& values)
{
    Statement& prepared = statement(QStringLiteral("SELECT %1 FROM %2 %3").arg(m_selectList, m_table, tail));
    // Any earlier run and its bindings are cleared before the values bind, numbered from 1 in the
    // order given.
    prepared.reset();
    for (int i = 0; i < values.size(); ++i) prepared.bind(i + 1, values.at(i));
    return readRow(prepared);
}

std::optional<Row> TableRows::first()
{
    return selectOne(QStringLiteral("ORDER BY %1 LIMIT 1").arg(m_key), {});
}

std::optional<Row> TableRows::last()
{
    return selectOne(QStringLiteral("ORDER BY %1 DESC LIMIT 1").arg(m_key), {});
}

std::optional<Row> TableRows::after(qint64 key)
{
    // The nearest key strictly beyond the given one is taken, so a key whose row was removed still
    // leads to its neighbour.
    return selectOne(QStringLiteral("WHERE %1 > ? ORDER BY %1 LIMIT 1").arg(m_key), {key});
}

std::optional<Row> TableRows::before(qint64 key)
{
    return selectOne(QStringLiteral("WHERE %1 < ? ORDER BY %1 DESC LIMIT 1").arg(m_key), {key});
}

std::optional<Row> TableRows::fetch(qint64 key)
{
    return selectOne(QStringLiteral("WHERE %1 = ?").arg(m_key), {key});
}

std::optional<Row> TableRows::find(const Criteria& criteria, std::optional<qint64> afterKey)
{
    const QVector<int> indexes = resolve(criteria);
    QStringList terms;
    QVector<QVariant> values;
    for (int i = 0; i < indexes.size(); ++i) {
        const QString& column = m_quotedFields.at(indexes.at(i));
        const QVariant& value = criteria.at(size_t(i)).value;
        // An invalid value matches only Null through IS NULL, since = with Null matches nothing;
        // any other value is bound and compared through the case-ignoring collation.
        if (!value.isValid()) {
            terms.append(column + QStringLiteral(" IS NULL"));
        } else {
            terms.append(QStringLiteral("%1 = ? COLLATE %2").arg(column, QLatin1String(kNoCaseCollation)));
            values.append(value);
        }
    }
    // The search goes on strictly after afterKey, so repeating a find moves past the current
    // match.
    if (afterKey) {
        terms.append(m_key + QStringLiteral(" > ?"));
        values.append(*afterKey);
    }
    // With no criteria and no afterKey the search gives simply the first row.
    const QString where = terms.isEmpty() ? QString() : QStringLiteral("WHERE ") + terms.join(QStringLiteral(" AND "));
    return selectOne(QStringLiteral("%1 ORDER BY %2 LIMIT 1").arg(where, m_key), values);
}

int TableRows::count()
{
    Statement& prepared = statement(QStringLiteral("SELECT count(*) FROM %1").arg(m_table));
    StatementRun run(prepared);
    run->step();
    return int(run->value(0).toLongLong());
}

Row TableRows::insert(const FieldValues& values)
{
    QString sql;
    // With no values, every column takes its default.
    if (values.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table);
    } else {
        QStringList columns;
        QStringList marks;
        // QMap runs in ascending field index, and the bind loop reads the values in the same
        // order: values {2: x, 0: y} give the columns of fields 0 and 2, bound to y and x.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            columns.append(m_quotedFields.at(it.key()));
            marks.append(QStringLiteral("?"));
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(m_table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    Statement& prepared = statement(sql);
    qint64 rowid = 0;
    {
        StatementRun run(prepared);
        int parameter = 1;
        for (const QVariant& value : values) run->bind(parameter++, value);
        run->step();
        rowid = run->lastInsertRowId();
    }
    // lastInsertRowId gives the engine's row id, so the new row is found through the free row id
    // alias rather than the key column.
    std::optional<Row> row = selectOne(QStringLiteral("WHERE %1 = ?").arg(m_rowid), {rowid});
    if (!row) throw DbError(ErrorCode::RowGone, QStringLiteral("The new row cannot be read back"));
    return *row;
}

Row TableRows::update(qint64 key, const FieldValues& values)
{
    // With no values nothing is written, but the row is still read, so a row gone meanwhile still
    // throws RowGone.
    if (!values.isEmpty()) {
        QStringList assignments;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            assignments.append(m_quotedFields.at(it.key()) + QStringLiteral(" = ?"));
        Statement& prepared = statement(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                            .arg(m_table, assignments.join(QStringLiteral(", ")), m_key));
        StatementRun run(prepared);
        int parameter = 1;
        for (const QVariant& value : values) run->bind(parameter++, value);
        // The key takes the parameter after the last value.
        run->bind(parameter, key);
        run->step();
        if (run->changes() == 0)
            throw DbError(ErrorCode::RowGone, QStringLiteral("The row was removed meanwhile"));
    }
    // The row is read back after the write, so the caller gets the values as the engine stored
    // them.
    std::optional<Row> row = fetch(key);
    if (!row) throw DbError(ErrorCode::RowGone, QStringLiteral("The row was removed meanwhile"));
    return *row;
}

void TableRows::remove(qint64 key)
{
    Statement& prepared = statement(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_key));
    StatementRun run(prepared);
    run->bind(1, key);
    run->step();
    if (run->changes() == 0)
        throw DbError(ErrorCode::RowGone, QStringLiteral("The row was removed meanwhile"));
}

} // namespace qf::db
