#pragma once
// One table as an editing grid shows and changes it: its fields in the
// table's order (the hidden row-order key never shown), the reads of its
// rows as a keyed list in table order or sorted by one field, and the
// writes of one cell and of one row by the row's key. Values are bound,
// never pasted into the SQL text.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/db_connection.h"
#include "platform/db/keyed_rows.h"

namespace qf::db {

class TableGrid {
public:
    // Opens the database file read-write and the table. Throws DbError
    // (NoSuchTable for a name that names no table).
    TableGrid(const QString& databasePath, const QString& tableName);
    ~TableGrid();

    Connection& connection() { return *m_db; }
    // The table's own spelling of its name.
    const QString& tableName() const { return m_name; }
    const QStringList& fields() const { return m_fields; }

    // The rows for a KeyedRows: the key in column 0, then every field; in
    // table order, or by one field with table order among equal values.
    KeyedQuery rows(std::optional<int> sortField, bool descending) const;
    // The keys of the rows whose field equals value (texts compared
    // ignoring letter case). Throws DbError.
    std::vector<qint64> keysWhere(int fieldIndex, const QVariant& value);
    // Writes one field of the row. Throws DbError (Constraint when the
    // database refuses the value, RowGone when no row has the key).
    void setValue(qint64 key, int fieldIndex, const QVariant& value);
    // Deletes the row. Throws DbError (RowGone when no row has the key).
    void remove(qint64 key);

private:
    std::unique_ptr<Connection> m_db;
    QString m_name;
    QString m_table;  // quoted
    QString m_key;    // the row-order column, quoted; the engine's row id without one
    QStringList m_fields;
    QStringList m_quoted;
};

} // namespace qf::db
