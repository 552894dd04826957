/*
 * Reads and writes a test database file directly through SQLiteCpp, each function on its own
 * connection. execOn writes one statement with values bound by their type, and rowsOf reads every
 * row back as text. makeKeysReusable and reshapeTable rebuild tables in other shapes while keeping
 * their rows. makeKeysReusable copies everything into a second file and swaps it in for the first.
 * reshapeTable rewrites one table in place inside a transaction.
 */
#include "database_rows.h"

#include <QFile>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "platform/db/connection.h"

namespace qf::test {

void execOn(const QString& database, const QString& sql, const std::vector<QVariant>& values)
{
    auto db = db::openDatabase(database, db::OpenMode::ReadWrite);
    SQLite::Statement statement(*db, sql.toStdString());
    for (size_t i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        const int index = int(i) + 1;
        // Invalid binds Null, Int and LongLong bind as 64-bit integers, and Double binds as a
        // real. Every other type binds as its toString text; a bool, for example, becomes "true".
        if (!v.isValid())
            statement.bind(index);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            statement.bind(index, static_cast<int64_t>(v.toLongLong()));
        else if (v.typeId() == QMetaType::Double)
            statement.bind(index, v.toDouble());
        else
            statement.bind(index, v.toString().toStdString());
    }
    statement.exec();
}

std::vector<std::vector<QVariant>> rowsOf(const QString& database, const QString& sql)
{
    auto db = db::openDatabase(database, db::OpenMode::ReadOnly);
    SQLite::Statement statement(*db, sql.toStdString());
    std::vector<std::vector<QVariant>> result;
    while (statement.executeStep()) {
        std::vector<QVariant> row;
        for (int c = 0; c < statement.getColumnCount(); ++c) {
            const SQLite::Column column = statement.getColumn(c);
            // Non-null values all come back as getString text, so an integer 26 reads as "26".
            row.push_back(column.isNull() ? QVariant() : QVariant(QString::fromStdString(column.getString())));
        }
        result.push_back(row);
    }
    return result;
}

void makeKeysReusable(const QString& database)
{
    struct Object {
        std::string type, name, sql;
    };
    // Any leftover file from an earlier run is removed so createDatabase starts from an empty
    // file.
    const QString older = database + QStringLiteral(".older");
    QFile::remove(older);
    {
        auto db = db::createDatabase(older);
        // Attaching the current file as "current" lets one connection read from it and write into
        // the new main file.
        SQLite::Statement attach(*db, "ATTACH DATABASE ? AS current");
        attach.bind(1, QFile::encodeName(database).toStdString());
        attach.exec();
        std::vector<Object> objects;
        {
            // Skips internal sqlite_ objects such as sqlite_sequence, and objects without SQL such
            // as automatic indexes. Ordering by rowid keeps creation order.
            SQLite::Statement schema(*db, "SELECT type, name, sql FROM current.sqlite_schema WHERE sql IS NOT NULL "
                                          "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
            while (schema.executeStep())
                objects.push_back({schema.getColumn(0).getString(), schema.getColumn(1).getString(),
                                   schema.getColumn(2).getString()});
        }
        db->exec("BEGIN");
        for (const Object& object : objects) {
            // Tables are made and filled in this first pass. Indexes and other objects come in the
            // second pass, once their tables exist and hold rows.
            if (object.type != "table") continue;
            QString sql = QString::fromStdString(object.sql);
            // Dropping " AUTOINCREMENT" leaves a plain INTEGER PRIMARY KEY. SELECT * then copies
            // each row with its key, and the columns match because both tables come from the same
            // definition.
            sql.replace(QStringLiteral(" AUTOINCREMENT"), QString());
            db->exec(sql.toStdString());
            const std::string table = db::quoteIdentifier(QString::fromStdString(object.name)).toStdString();
            db->exec("INSERT INTO main." + table + " SELECT * FROM current." + table);
        }
        for (const Object& object : objects)
            if (object.type != "table") db->exec(object.sql);
        db->exec("COMMIT");
        db->exec("DETACH DATABASE current");
    }
    // This runs after the block has closed the connection, so neither file is open when the
    // original is removed and replaced.
    QFile::remove(database);
    QFile::rename(older, database);
}

void reshapeTable(const QString& database, const QString& table, const QString& keyDefinition,
                  const QString& inside, const QString& options)
{
    // This text must match the stored table definition exactly for the replace below to find it.
    const QString key = QStringLiteral("\"qf_row\" INTEGER PRIMARY KEY AUTOINCREMENT");
    auto db = db::openDatabase(database, db::OpenMode::ReadWrite);
    const std::string name = db::quoteIdentifier(table).toStdString();
    QString definition;
    std::vector<std::string> indexes;
    std::string fields;
    {
        // The table's own row gives its definition. Every other object with SQL for that table,
        // such as an index, is saved so it can be recreated after the copy.
        SQLite::Statement query(*db, "SELECT type, sql FROM sqlite_schema WHERE tbl_name = ? AND sql IS NOT NULL");
        query.bind(1, table.toStdString());
        while (query.executeStep()) {
            if (query.getColumn(0).getString() == "table")
                definition = QString::fromStdString(query.getColumn(1).getString());
            else
                indexes.push_back(query.getColumn(1).getString());
        }
        // Builds ", col1, col2…" without qf_row, ready to follow the key column in the INSERT.
        SQLite::Statement columns(*db, "SELECT name FROM pragma_table_info(?) WHERE name <> 'qf_row'");
        columns.bind(1, table.toStdString());
        while (columns.executeStep())
            fields += ", " + db::quoteIdentifier(QString::fromStdString(columns.getColumn(0).getString())).toStdString();
    }
    // An empty keyDefinition also removes the ", " after the key, so no comma is left behind. For
    // example, ("qf_row" INTEGER PRIMARY KEY AUTOINCREMENT, "Name" TEXT) becomes ("Name" TEXT).
    definition.replace(keyDefinition.isEmpty() ? key + QStringLiteral(", ") : key, keyDefinition);
    // Chopping the final ')' lets inside go into the list before it is closed again, with options
    // placed after it.
    definition.chop(1);
    definition += inside + QLatin1Char(')') + options;

    db->exec("BEGIN");
    // Renaming frees the table's name for the new definition, which still carries that name.
    db->exec("ALTER TABLE " + name + " RENAME TO reshaped_from");
    db->exec(definition.toStdString());
    // With no key column, the old qf_row values go into rowid, so each row keeps its key as its
    // row id.
    db->exec("INSERT INTO " + name + " (" + (keyDefinition.isEmpty() ? "rowid" : "\"qf_row\"") + fields +
             ") SELECT \"qf_row\"" + fields + " FROM reshaped_from");
    db->exec("DROP TABLE reshaped_from");
    // Dropping reshaped_from removed its indexes, so the saved statements recreate them on the new
    // table.
    for (const std::string& sql : indexes) db->exec(sql);
    db->exec("COMMIT");
}

} // namespace qf::test
