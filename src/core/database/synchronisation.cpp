#include "core/database/maintenance.h"

#include <QFileInfo>
#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/database/database_template.h"
#include "core/database/database_version.h"
#include "core/database/maintenance_steps.h"
#include "core/database/numbers_given.h"
#include "core/database/schema.h"
#include "core/database/support_team.h"
#include "core/database/table_rekeying.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/db/connection.h"
#include "platform/db/create_table_text.h"
#include "platform/program_files.h"
#include "platform/prompts.h"

namespace qf {

using namespace maintenance_detail;

namespace {

QStringList columnNames(SQLite::Database& db, const QString& table)
{
    SQLite::Statement query(db, "SELECT name FROM pragma_table_info(?)");
    query.bind(1, table.toStdString());
    QStringList names;
    while (query.executeStep()) names << QString::fromStdString(query.getColumn(0).getString());
    return names;
}

void bindColumn(SQLite::Statement& statement, int index, const SQLite::Column& value)
{
    switch (value.getType()) {
    case SQLITE_INTEGER: statement.bind(index, value.getInt64()); break;
    case SQLITE_FLOAT: statement.bind(index, value.getDouble()); break;
    case SQLITE_TEXT: statement.bind(index, value.getString()); break;
    case SQLITE_BLOB: statement.bind(index, value.getBlob(), value.getBytes()); break;
    default: statement.bind(index); break;
    }
}

// Gives the live "Database Info" the template's version: the template's row
// when the table has none, the template's Version when the live one is lower
// or Null. A higher live version is kept.
void raiseVersion(SQLite::Database& live, SQLite::Database& templ)
{
    const std::string infoTable = quoted(QString::fromLatin1(table::DatabaseInfo));
    const std::string versionField = quoted(QString::fromLatin1(field::Version));
    if (!templ.tableExists(table::DatabaseInfo)) return;
    SQLite::Statement templateRow(templ, "SELECT * FROM " + infoTable + " ORDER BY rowid LIMIT 1");
    if (!templateRow.executeStep()) return;

    SQLite::Statement liveRow(live, "SELECT rowid, " + versionField + " FROM " + infoTable +
                                        " ORDER BY rowid LIMIT 1");
    if (!liveRow.executeStep()) {
        std::string names, marks;
        for (int i = 0; i < templateRow.getColumnCount(); ++i) {
            if (i) {
                names += ", ";
                marks += ", ";
            }
            names += quoted(QString::fromUtf8(templateRow.getColumnName(i)));
            marks += "?";
        }
        SQLite::Statement insert(live, "INSERT INTO " + infoTable + " (" + names + ") VALUES (" +
                                           marks + ")");
        for (int i = 0; i < templateRow.getColumnCount(); ++i)
            bindColumn(insert, i + 1, templateRow.getColumn(i));
        insert.exec();
        return;
    }
    const SQLite::Column templateVersion = templateRow.getColumn(field::Version);
    if (templateVersion.isNull()) return;
    const SQLite::Column liveVersion = liveRow.getColumn(1);
    if (!liveVersion.isNull() && liveVersion.getDouble() >= templateVersion.getDouble()) return;
    const long long rowid = liveRow.getColumn(0).getInt64();
    SQLite::Statement update(live, "UPDATE " + infoTable + " SET " + versionField +
                                       " = ? WHERE rowid = ?");
    update.bind(1, templateVersion.getDouble());
    update.bind(2, static_cast<int64_t>(rowid));
    update.exec();
}

// Only a Quillfern database of an earlier version takes the template's
// design. A file without the Faults table is none at all, and one of version
// 1.0 (no "Database Info", or that version in it) needs converting, which
// only the support team does; either is refused before anything is written.
void requireEarlierVersion(SQLite::Database& live)
{
    if (!hasTable(live, table::Faults) || !hasTable(live, table::DatabaseInfo)) fail();
    SQLite::Statement version(live, "SELECT " + quoted(QString::fromLatin1(field::Version)) + " FROM " +
                                        quoted(QString::fromLatin1(table::DatabaseInfo)) +
                                        " ORDER BY rowid LIMIT 1");
    if (!version.executeStep() || version.getColumn(0).isNull()) return;
    bool isNumber = false;
    const double number = QString::fromStdString(version.getColumn(0).getString()).toDouble(&isNumber);
    if (isNumber && number == 1.0) fail();
}

// Adds to the live database what the template has and it lacks: tables,
// columns (with their defaults), row keys that are never given again,
// indexes, the counters the record of numbers given lacks, and the
// template's version. One transaction; no row, key or value is removed or
// changed but a counter that told nothing, what the file holds beyond the
// template (its own columns, indexes, triggers and views) stays, and the
// template is only read.
void importDesign(const QString& livePath, const QString& templatePath)
{
    auto live = db::openDatabase(livePath, db::OpenMode::ReadWrite);
    requireEarlierVersion(*live);
    auto templ = db::openDatabase(templatePath, db::OpenMode::ReadOnly);
    const std::vector<SchemaObject> objects = schemaObjects(*templ);

    live->exec("BEGIN IMMEDIATE");
    try {
        for (const SchemaObject& object : objects) {
            if (object.type != QLatin1String("table")) continue;
            if (!hasObject(*live, object.type, object.name)) {
                live->exec(object.sql.toStdString());
                continue;
            }
            const QStringList present = columnNames(*live, object.name);
            const db::CreateTableText definitions = db::readCreateTable(object.sql);
            for (const QString& name : columnNames(*templ, object.name)) {
                const auto same = [&](const QString& p) { return db::sameName(p, name); };
                if (std::any_of(present.begin(), present.end(), same)) continue;
                // A missing row-order key comes with the table's new key below.
                if (db::sameName(name, QLatin1String(db::kRowOrderColumn))) continue;
                const int column = definitions.column(name);
                if (column < 0) fail();
                const db::TextSpan definition = definitions.columns[column].definition;
                live->exec("ALTER TABLE " + quoted(object.name) + " ADD COLUMN " +
                           object.sql.mid(definition.start, definition.size()).toStdString());
            }
            takeTemplateRowKey(*live, *templ, object);
        }
        // A record of the numbers given that the file takes now starts from
        // its stored rows, and so does a generator's row it lacks or holds
        // without a count; the counters recorded stay, and a generator's rows
        // that differ only in letter case become one before the table's
        // unique index is made. A record that still could not serve every
        // generator fails the synchronisation, which would otherwise report
        // success to an engineer whose every New then fails.
        if (hasTable(*live, table::NumbersGiven) && !fillNumbersGiven(*live)) fail();
        for (const SchemaObject& object : objects) {
            if (object.type != QLatin1String("index")) continue;
            if (!hasObject(*live, object.type, object.name)) live->exec(object.sql.toStdString());
        }
        raiseVersion(*live, *templ);
        live->exec("COMMIT");
    } catch (...) {
        try {
            live->exec("ROLLBACK");
        } catch (const SQLite::Exception&) {
        }
        throw;
    }
}

void synchronizationFailed()
{
    messageBox(QStringLiteral("Synchronization failed to complete"), BoxIcon::Exclamation,
               QStringLiteral("Database Synchronization"));
    LogStatus(QStringLiteral("Failed to synchronize database"));
}

} // namespace

void SynchronizeDatabase()
{
    // One wait for another's lock for the whole synchronisation.
    const db::OperationLockWait oneWait;
    LogStatus(QStringLiteral("Attempting to synchronize database"));
    if (connected()) {
        refuseWhileConnected(QStringLiteral("synchronize"),
                             QStringLiteral("Database Synchronization Failure"),
                             QStringLiteral("Failed to synchronize database"));
        return;
    }

    const QString templatePath = resolveProgramFile(QString::fromLatin1(kDatabaseTemplateName));
    if (!QFileInfo(templatePath).isFile()) {
        LogStatus(QStringLiteral("Could not locate database template"));
        synchronizationFailed();
        return;
    }
    const double templateVersion = GetDatabaseVersion(templatePath);
    const double latest = appState().LatestDatabaseVersion;
    if (templateVersion != latest) {
        LogStatus(QStringLiteral("Database template (") + versionNumberText(templateVersion) +
                  QStringLiteral(") is not the latest (") + versionNumberText(latest) +
                  QStringLiteral(")"));
        messageBox(QStringLiteral("The database template needs to be updated before you can "
                                  "synchronize\r\rPlease contact the ") +
                       QString::fromUtf8(kSupportTeamName) + QStringLiteral(" (") +
                       QString::fromUtf8(kSupportEmail) + QStringLiteral(") for assistance"),
                   BoxIcon::Information, QStringLiteral("Database Synchronization Failure"));
        synchronizationFailed();
        return;
    }

    const Outcome outcome =
        guarded([&] { importDesign(settings().DatabaseLocation, templatePath); });
    if (outcome != Outcome::Done) {
        synchronizationFailed();
        return;
    }
    messageBox(QStringLiteral("Database synchronization completed successfully"),
               BoxIcon::Information, QStringLiteral("Database Synchronization"));
    LogStatus(QStringLiteral("Database synchronization completed successfully"));
}

} // namespace qf
