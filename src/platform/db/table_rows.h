#pragma once
// The rows of one table, fetched one at a time by their row-order key, so a
// record set never loads the table. Criteria become bound WHERE terms that
// compare with QF_NOCASE, which the identifier and name indexes use.

#include <QHash>
#include <SQLiteCpp/Database.h>
#include <memory>

#include "platform/db/row_source.h"
#include "platform/db/statement.h"

namespace qf::db {

// A table's columns as the record layer reads them: the row-order key (the
// row-order column, else the engine's row id), the engine's row id under a
// name no column hides, and the visible fields in table order, plain and
// quoted. Throws DbError (NoSuchTable, or Other for a table without row order).
struct TableShape {
    QString key;
    QString rowid;
    QStringList fields;
    QStringList quotedFields;
};
TableShape tableShape(SQLite::Database& db, const QString& table);

class TableRows : public RowSource {
public:
    // The table's own spelling of the name, when the database has a table
    // of that name (letter case ignored); none otherwise.
    static std::optional<QString> findTable(SQLite::Database& db, const QString& name);

    // Throws DbError (NoSuchTable) when the database has no table of that name.
    TableRows(std::shared_ptr<SQLite::Database> db, const QString& table);
    ~TableRows() override;

    std::optional<Row> first() override;
    std::optional<Row> last() override;
    std::optional<Row> after(qint64 key) override;
    std::optional<Row> before(qint64 key) override;
    std::optional<Row> find(const Criteria& criteria, std::optional<qint64> afterKey) override;
    int count() override;

    bool writable() const override { return true; }
    std::optional<Row> fetch(qint64 key) override;
    Row insert(const FieldValues& values) override;
    Row update(qint64 key, const FieldValues& values) override;
    void remove(qint64 key) override;

private:
    Statement& statement(const QString& sql);
    // Runs a prepared row query (bound already) and reads its one row.
    std::optional<Row> readRow(Statement& statement);
    std::optional<Row> selectOne(const QString& tail, const QVector<QVariant>& values);

    std::shared_ptr<SQLite::Database> m_db;
    QString m_table;       // quoted
    QString m_key;         // the row-order column or rowid, quoted
    QString m_rowid;       // the engine's row id, under a name no column hides
    QString m_selectList;  // key, then the visible fields, quoted
    QStringList m_quotedFields;
    // Prepared once per SQL text; declared after m_db so they are
    // finalised before the connection can close.
    QHash<QString, std::shared_ptr<Statement>> m_statements;
};

} // namespace qf::db
