#include "core/database/table_rekeying.h"

#include <QByteArray>
#include <QString>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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

// The engine answers "no such table column" for a table or view without
// the column and for a name no table has; every other result but success
// is a schema it could not read now (locked past the wait, a failing disk,
// a damaged file, no memory left), which fails the caller rather than
// giving an answer.
bool keyNeverGivenAgain(SQLite::Database& db, const QString& table)
{
    const QByteArray name = table.toUtf8();
    const char* type = nullptr;
    const char* collation = nullptr;
    int notNull = 0, primaryKey = 0, autoincrement = 0;
    const int rc = sqlite3_table_column_metadata(db.getHandle(), "main", name.constData(), db::kRowOrderColumn,
                                                 &type, &collation, &notNull, &primaryKey, &autoincrement);
    if (rc == SQLITE_OK) return autoincrement != 0;
    const QString message = QString::fromUtf8(sqlite3_errmsg(db.getHandle()));
    if (rc == SQLITE_ERROR && message.startsWith(QLatin1String("no such table column"))) return false;
    throw db::engineError(sqlite3_extended_errcode(db.getHandle()), message);
}

namespace {

// The type of the schema object that holds a name ("table", "view", ...),
// with the object's own spelling of the name and its definition; an empty
// type when none does.
struct NamedObject {
    QString type;
    QString name;
    QString sql;
};

NamedObject objectNamed(SQLite::Database& db, const QString& name)
{
    SQLite::Statement query(db, "SELECT type, name, sql FROM sqlite_schema WHERE name = ? COLLATE NOCASE "
                                "AND type IN ('table', 'view') ORDER BY rowid LIMIT 1");
    query.bind(1, name.toStdString());
    if (!query.executeStep()) return {};
    return {QString::fromStdString(query.getColumn(0).getString()),
            QString::fromStdString(query.getColumn(1).getString()),
            QString::fromStdString(query.getColumn(2).getString())};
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

struct Column {
    QString name;
    bool stored;  // written by an INSERT; a generated column is computed instead
};

std::vector<Column> columnsOf(SQLite::Database& db, const QString& table)
{
    SQLite::Statement query(db, "SELECT name, hidden FROM pragma_table_xinfo(?)");
    query.bind(1, table.toStdString());
    std::vector<Column> columns;
    while (query.executeStep())
        columns.push_back({QString::fromStdString(query.getColumn(0).getString()), query.getColumn(1).getInt() == 0});
    return columns;
}

// The name by which a query reaches the engine's row id: one that no column
// of the table takes for itself; empty when every one is taken.
QString rowIdName(const std::vector<Column>& columns)
{
    for (const char* alias : {"rowid", "_rowid_", "oid"}) {
        const QString candidate = QString::fromLatin1(alias);
        if (std::none_of(columns.begin(), columns.end(),
                         [&](const Column& c) { return db::sameName(c.name, candidate); }))
            return candidate;
    }
    return {};
}

struct Edit {
    db::TextSpan span;
    QString text;
};

// The live table's definition with the template's key in place of its own:
// the row-order column's definition becomes the template's (or the template's
// comes first, when the table has none), a PRIMARY KEY constraint that names
// only that column goes, and so does WITHOUT ROWID. Everything else stays as
// the file has it. Fails when the table has a primary key of its own, which
// the template's key could only take by changing what the file's table
// holds to be unique.
QString definitionWithKey(const QString& liveSql, const db::CreateTableText& table, const QString& templateKey)
{
    if (!table.columnList || table.columns.isEmpty()) fail();
    const QString keyName = QString::fromLatin1(db::kRowOrderColumn);
    const int key = table.column(keyName);

    std::vector<Edit> edits;
    for (int i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].primaryKey && i != key) fail();
    const auto& constraints = table.constraints;
    for (qsizetype i = 0; i < constraints.size(); ++i) {
        if (constraints[i].primaryKey.isEmpty()) continue;
        if (constraints[i].primaryKey.size() != 1 || !db::sameName(constraints[i].primaryKey.first(), keyName))
            fail();
        // The constraint goes with what parts it from its neighbour: the
        // blanks up to a constraint that follows it without a comma, else
        // everything after the item before it (a constraint, or the last
        // column), the comma included.
        const db::TextSpan span = constraints[i].span;
        if (i + 1 < constraints.size() && !constraints[i + 1].afterComma)
            edits.push_back({{span.start, constraints[i + 1].span.start}, QString()});
        else
            edits.push_back({{i > 0 ? constraints[i - 1].span.end : table.columns.last().definition.end, span.end},
                             QString()});
    }
    if (key >= 0)
        edits.push_back({table.columns[key].definition, templateKey});
    else
        edits.push_back({{table.columns.first().definition.start, table.columns.first().definition.start},
                         templateKey + QStringLiteral(", ")});
    if (table.withoutRowid)
        edits.push_back({table.options, table.strict ? QStringLiteral(" STRICT") : QString()});

    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.span.start > b.span.start; });
    QString definition = liveSql;
    for (const Edit& edit : edits) definition.replace(edit.span.start, edit.span.size(), edit.text);
    return definition;
}

// Makes the table anew from definition and moves its rows into it with the
// INSERT that copy gives from the table set aside into the new one (both
// names quoted).
// Rows are taken as stored, also those an older rule of a column let in.
// The engine's record of the largest key given stays with the table, so a
// key given before is not given again; every index and trigger of the table
// is made again on the new one.
using CopySql = std::function<std::string(const std::string& into, const std::string& from)>;

void remakeTable(SQLite::Database& live, const QString& tableName, const QString& definition, const CopySql& copy)
{
    std::vector<std::string> dependents;
    {
        SQLite::Statement query(live, "SELECT sql FROM sqlite_schema WHERE type IN ('index', 'trigger') "
                                      "AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL ORDER BY rowid");
        query.bind(1, tableName.toStdString());
        while (query.executeStep()) dependents.push_back(query.getColumn(0).getString());
    }

    const std::string name = quoted(tableName);
    const QString asideName = unusedTableName(live, QStringLiteral("qf_rekey"));
    const std::string aside = quoted(asideName);
    {
        // Renamed the legacy way, so that views and triggers naming the
        // table are left as they are and name the new one.
        const PragmaSwitch legacyRename(live, "legacy_alter_table", 1);
        live.exec("ALTER TABLE " + name + " RENAME TO " + aside);
    }
    std::optional<std::int64_t> largestGiven;
    if (hasTable(live, "sqlite_sequence")) {
        SQLite::Statement query(live, "SELECT seq FROM sqlite_sequence WHERE name = ?");
        query.bind(1, asideName.toStdString());
        if (query.executeStep()) largestGiven = query.getColumn(0).getInt64();
    }
    live.exec(definition.toStdString());
    {
        const PragmaSwitch asStored(live, "ignore_check_constraints", 1);
        live.exec(copy(name, aside));
    }
    if (largestGiven) {
        SQLite::Statement keep(live, "UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2");
        keep.bind(1, *largestGiven);
        keep.bind(2, tableName.toStdString());
        if (keep.exec() == 0) {
            SQLite::Statement add(live, "INSERT INTO sqlite_sequence (name, seq) VALUES (?2, ?1)");
            add.bind(1, *largestGiven);
            add.bind(2, tableName.toStdString());
            add.exec();
        }
    }
    live.exec("DROP TABLE " + aside);
    for (const std::string& sql : dependents) live.exec(sql);
}

} // namespace

// Gives a live table whose rows are keyed by anything but a row id declared
// AUTOINCREMENT the template's key, which the engine never hands out again.
// The engine cannot change a column's definition, so the table is made anew
// from its own definition with only the key changed, and takes its rows: the
// keys the record layer knew them by (the row-order column's values, or the
// row ids of a table without that column) stay their keys, so their order
// stays too, and the largest is the last one given. A row whose key column
// is empty, which the record layer could never reach again by its key, takes
// a new key after the largest. Every other value stays, and so does every
// index and trigger of the table, made again on it; views that read it are
// left as they are (legacy renaming leaves their text alone) and read the
// new table by its name.
void takeTemplateRowKey(SQLite::Database& live, SQLite::Database& templ, const SchemaObject& templateTable)
{
    if (!keyNeverGivenAgain(templ, templateTable.name) || keyNeverGivenAgain(live, templateTable.name)) return;
    const NamedObject table = objectNamed(live, templateTable.name);
    if (table.type != QLatin1String("table")) fail();

    const db::CreateTableText templateText = db::readCreateTable(templateTable.sql);
    const int templateKey = templateText.column(QLatin1String(db::kRowOrderColumn));
    if (templateKey < 0) fail();
    const db::TextSpan keySpan = templateText.columns[templateKey].definition;
    const db::CreateTableText liveText = db::readCreateTable(table.sql);
    const QString definition =
        definitionWithKey(table.sql, liveText, templateTable.sql.mid(keySpan.start, keySpan.size()));

    // The rows' keys: the row-order column's values, else the row ids.
    const std::vector<Column> columns = columnsOf(live, table.name);
    QString keySource;
    std::string copied;
    for (const Column& c : columns) {
        if (db::sameName(c.name, QLatin1String(db::kRowOrderColumn))) {
            keySource = c.name;
        } else if (c.stored) {
            copied += ", " + quoted(c.name);
        }
    }
    std::string order;
    if (keySource.isEmpty()) {
        keySource = rowIdName(columns);
        if (keySource.isEmpty()) fail();
        order = quoted(keySource);
    } else {
        // Empty keys come last, in the order they were added where the table
        // keeps row ids.
        const QString rowId = liveText.withoutRowid ? QString() : rowIdName(columns);
        order = quoted(keySource) + " IS NULL, " + quoted(keySource);
        if (!rowId.isEmpty()) order += ", " + quoted(rowId);
    }

    remakeTable(live, table.name, definition, [&](const std::string& into, const std::string& from) {
        return "INSERT INTO " + into + " (" + quoted(QLatin1String(db::kRowOrderColumn)) + copied + ") SELECT " +
               quoted(keySource) + copied + " FROM " + from + " ORDER BY " + order;
    });
}

void takeColumnDefinition(SQLite::Database& live, const QString& tableName, const QString& column,
                          const QString& columnDefinition)
{
    const auto refuse = [&](const char* why) {
        throw db::DbError(db::ErrorCode::Other, tableName + QStringLiteral(" cannot be made again: ") +
                                                     QString::fromLatin1(why));
    };
    const NamedObject table = objectNamed(live, tableName);
    if (table.type != QLatin1String("table")) refuse("it is no table");
    if (!keyNeverGivenAgain(live, table.name)) refuse("its row keys may be given again");
    const db::CreateTableText text = db::readCreateTable(table.sql);
    const int index = text.column(column);
    if (!text.columnList || index < 0) refuse("its definition cannot be read");
    QString definition = table.sql;
    const db::TextSpan span = text.columns[index].definition;
    definition.replace(span.start, span.size(), columnDefinition);

    std::string copied;
    for (const Column& c : columnsOf(live, table.name))
        if (c.stored) copied += (copied.empty() ? "" : ", ") + quoted(c.name);
    remakeTable(live, table.name, definition, [&](const std::string& into, const std::string& from) {
        return "INSERT INTO " + into + " (" + copied + ") SELECT " + copied + " FROM " + from + " ORDER BY " +
               quoted(QLatin1String(db::kRowOrderColumn));
    });
}

} // namespace qf::maintenance_detail

namespace qf {

// Every table of the template that the file holds as a table must be keyed
// as the template keys it. A view in a table's name is the file's own
// design, which Synchronize does not replace: its rows have no key the
// engine gives, and its reads fail or succeed as they would elsewhere.
bool RowKeysMayBeGivenAgain(const QString& path)
{
    bool reusable = false;
    db::readThroughIdleConnection(path, [&](SQLite::Database& db) {
        for (const TableDef& t : schemaTables()) {
            const QString name = QString::fromLatin1(t.name);
            if (maintenance_detail::objectNamed(db, name).type != QLatin1String("table")) continue;
            if (!maintenance_detail::keyNeverGivenAgain(db, name)) reusable = true;
        }
    });
    return reusable;
}

} // namespace qf
