#include "core/database/table_rekeying.h"

#include <QByteArray>
#include <QString>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/database/maintenance.h"
#include "core/database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/create_table_text.h"
#include "platform/db/data_source.h"

namespace qf::maintenance_detail {

namespace {

// The table's row-order column as the engine knows it; none when the table
// has no such column.
struct RowKeyColumn {
    bool rowId = false;          // the table's INTEGER PRIMARY KEY, so its values are the row ids
    bool neverReused = false;    // AUTOINCREMENT
};

std::optional<RowKeyColumn> rowKeyColumn(SQLite::Database& db, const QString& table)
{
    const QByteArray name = table.toUtf8();
    const char* type = nullptr;
    const char* collation = nullptr;
    int notNull = 0, primaryKey = 0, autoincrement = 0;
    if (sqlite3_table_column_metadata(db.getHandle(), "main", name.constData(), db::kRowOrderColumn, &type,
                                      &collation, &notNull, &primaryKey, &autoincrement) != SQLITE_OK)
        return std::nullopt;
    const bool integer = type && QString::fromUtf8(type).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    return RowKeyColumn{primaryKey != 0 && integer, autoincrement != 0};
}

// The live database's own spelling of a table's name and its definition.
std::pair<QString, QString> liveTable(SQLite::Database& live, const QString& name)
{
    SQLite::Statement query(live, "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE");
    query.bind(1, name.toStdString());
    if (!query.executeStep()) fail();
    return {QString::fromStdString(query.getColumn(0).getString()),
            QString::fromStdString(query.getColumn(1).getString())};
}

// A table name that no object of the database has.
QString unusedTableName(SQLite::Database& db, const QString& stem)
{
    QString name = stem;
    for (int i = 1;; ++i) {
        SQLite::Statement query(db, "SELECT 1 FROM sqlite_schema WHERE name = ? COLLATE NOCASE");
        query.bind(1, name.toStdString());
        if (!query.executeStep()) return name;
        name = stem + QString::number(i);
    }
}

} // namespace

// Gives a live table whose row-order key is a plain INTEGER PRIMARY KEY the
// template's key, which the engine never hands out again. The engine cannot
// change a column's definition, so the table is made anew from its own
// definition with only the key's changed, and takes its rows as they are:
// their order, their keys and every value stay, and the largest key so far is
// the last one given. Its indexes and triggers are made again on it; views
// that read it are left as they are (legacy renaming leaves their text
// alone) and read the new table by its name.
void takeTemplateRowKey(SQLite::Database& live, SQLite::Database& templ, const SchemaObject& templateTable)
{
    const std::optional<RowKeyColumn> wanted = rowKeyColumn(templ, templateTable.name);
    if (!wanted || !wanted->neverReused) return;
    const std::optional<RowKeyColumn> present = rowKeyColumn(live, templateTable.name);
    if (present && present->neverReused) return;
    // Only a key that is the row id keeps its values as the new key.
    if (!present || !present->rowId) fail();

    const auto [name, liveSql] = liveTable(live, templateTable.name);
    const QString keyName = QString::fromLatin1(db::kRowOrderColumn).toLower();
    const QString oldKey = db::columnDefinitions(liveSql).value(keyName);
    const QString newKey = db::columnDefinitions(templateTable.sql).value(keyName);
    const qsizetype at = oldKey.isEmpty() ? -1 : liveSql.indexOf(oldKey);
    if (at < 0 || newKey.isEmpty()) fail();
    QString definition = liveSql;
    definition.replace(at, oldKey.size(), newKey);

    std::vector<std::string> dependents;
    {
        SQLite::Statement query(live, "SELECT sql FROM sqlite_schema WHERE type IN ('index', 'trigger') "
                                      "AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL ORDER BY rowid");
        query.bind(1, name.toStdString());
        while (query.executeStep()) dependents.push_back(query.getColumn(0).getString());
    }

    const std::string aside = quoted(unusedTableName(live, QStringLiteral("qf_rekey")));
    live.exec("PRAGMA legacy_alter_table = ON");
    live.exec("ALTER TABLE " + quoted(name) + " RENAME TO " + aside);
    live.exec("PRAGMA legacy_alter_table = OFF");
    live.exec(definition.toStdString());
    // Rows are taken as stored, also those an older rule of a column let in.
    live.exec("PRAGMA ignore_check_constraints = ON");
    live.exec("INSERT INTO " + quoted(name) + " SELECT * FROM " + aside);
    live.exec("PRAGMA ignore_check_constraints = OFF");
    live.exec("DROP TABLE " + aside);
    for (const std::string& sql : dependents) live.exec(sql);
}

} // namespace qf::maintenance_detail

namespace qf {

bool RowKeysMayBeGivenAgain(const QString& path)
{
    bool reusable = false;
    db::readThroughIdleConnection(path, [&](SQLite::Database& db) {
        for (const TableDef& t : schemaTables()) {
            const std::optional<maintenance_detail::RowKeyColumn> key =
                maintenance_detail::rowKeyColumn(db, QString::fromLatin1(t.name));
            if (key && key->rowId && !key->neverReused) reusable = true;
        }
    });
    return reusable;
}

} // namespace qf
