#include "core/database/maintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryFile>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/database/database_template.h"
#include "core/database/database_version.h"
#include "core/database/numbers_given.h"
#include "core/database/support_team.h"
#include "core/database/schema.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "platform/program_files.h"
#include "platform/prompts.h"

namespace qf {

namespace {

// ---------------------------------------------------------------------------
// Failures

// A failure of a maintenance step. stillAccessed: another connection holds
// the database (or wrote to it while the step ran), which has its own message.
struct MaintenanceError {
    bool stillAccessed = false;
};

[[noreturn]] void fail(bool stillAccessed = false) { throw MaintenanceError{stillAccessed}; }

bool isBusyCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

[[noreturn]] void engineFailure(int code) { fail(isBusyCode(code)); }

enum class Outcome { Done, StillAccessed, Failed };

template <typename Step>
Outcome guarded(Step&& step)
{
    try {
        step();
        return Outcome::Done;
    } catch (const MaintenanceError& e) {
        return e.stillAccessed ? Outcome::StillAccessed : Outcome::Failed;
    } catch (const db::DbError& e) {
        return e.code() == db::ErrorCode::Busy ? Outcome::StillAccessed : Outcome::Failed;
    } catch (const SQLite::Exception& e) {
        return isBusyCode(e.getErrorCode()) ? Outcome::StillAccessed : Outcome::Failed;
    } catch (const std::exception&) {
        return Outcome::Failed;
    }
}

std::function<void(maintenance_internal::ReplaceStage)>& replaceHook()
{
    static std::function<void(maintenance_internal::ReplaceStage)> hook;
    return hook;
}

void runReplaceHook(maintenance_internal::ReplaceStage stage)
{
    if (replaceHook()) replaceHook()(stage);
}

// ---------------------------------------------------------------------------
// Small helpers

// The engine reads a name that starts with "file:" as a URI that may name
// another file; an absolute path is always the plain file name.
std::string nativePath(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
}

std::string quoted(const QString& identifier)
{
    QString text = identifier;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return ('"' + text + '"').toStdString();
}

QString backupQuestion()
{
    return QStringLiteral("Would you like to create a backup of the existing database");
}

const char* const kSchemaObjectsSql =
    "SELECT type, name, tbl_name, sql FROM sqlite_schema "
    "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid";

struct SchemaObject {
    QString type;
    QString name;
    QString table;
    QString sql;
};

std::vector<SchemaObject> schemaObjects(SQLite::Database& db, const std::string& schema = "main")
{
    std::string sql = kSchemaObjectsSql;
    if (schema != "main") sql.replace(sql.find("sqlite_schema"), 13, schema + ".sqlite_schema");
    SQLite::Statement query(db, sql);
    std::vector<SchemaObject> objects;
    while (query.executeStep()) {
        objects.push_back({QString::fromStdString(query.getColumn(0).getString()),
                           QString::fromStdString(query.getColumn(1).getString()),
                           QString::fromStdString(query.getColumn(2).getString()),
                           QString::fromStdString(query.getColumn(3).getString())});
    }
    return objects;
}

bool hasObject(SQLite::Database& db, const QString& type, const QString& name)
{
    SQLite::Statement query(
        db, "SELECT 1 FROM sqlite_schema WHERE type = ? AND name = ? COLLATE NOCASE");
    query.bind(1, type.toStdString());
    query.bind(2, name.toStdString());
    return query.executeStep();
}

bool hasTable(SQLite::Database& db, const char* name)
{
    return hasObject(db, QStringLiteral("table"), QString::fromLatin1(name));
}

// The tables and indexes of a database as "type:name", sorted, to tell
// whether a copy holds everything its original held.
QStringList objectSignature(SQLite::Database& db)
{
    QStringList signature;
    for (const SchemaObject& object : schemaObjects(db))
        signature << object.type + QLatin1Char(':') + object.name.toLower();
    signature.sort();
    return signature;
}

// What the engine's full check finds wrong, empty when nothing. Only a
// connection that may write checks the CHECK constraints, so every check
// here runs on one opened read-write. A check that cannot run is a fault.
QStringList integrityProblems(SQLite::Database& db)
{
    QStringList problems;
    try {
        SQLite::Statement check(db, "PRAGMA integrity_check");
        while (check.executeStep()) problems << QString::fromStdString(check.getColumn(0).getString());
    } catch (const SQLite::Exception& e) {
        return {QString::fromUtf8(e.what())};
    }
    if (problems == QStringList{QStringLiteral("ok")}) problems.clear();
    return problems;
}

bool integrityOk(SQLite::Database& db) { return integrityProblems(db).isEmpty(); }

// The table a problem of the check names when rows break a rule of their
// table (a CHECK or NOT NULL constraint), which no rebuild mends without
// changing data; "" for any other problem.
QString tableBreakingItsRules(const QString& problem, const std::vector<SchemaObject>& objects)
{
    QString found;
    for (const SchemaObject& object : objects) {
        if (object.type != QLatin1String("table") || object.name.size() <= found.size()) continue;
        if (problem == QStringLiteral("CHECK constraint failed in ") + object.name
            || problem.startsWith(QStringLiteral("NULL value in ") + object.name + QLatin1Char('.')))
            found = object.name;
    }
    return found;
}

// Fails unless the database passes the full check; names each table whose
// rows break its rules in a status line first.
void requireSound(SQLite::Database& db)
{
    const QStringList problems = integrityProblems(db);
    if (problems.isEmpty()) return;
    const std::vector<SchemaObject> objects = schemaObjects(db);
    QStringList named;
    for (const QString& problem : problems) {
        const QString table = tableBreakingItsRules(problem, objects);
        if (table.isEmpty() || named.contains(table)) continue;
        named << table;
        LogStatus(QStringLiteral("Rows of table ") + table + QStringLiteral(" break its constraints"));
    }
    fail();
}

// Rebuilds every index ordered by the case-insensitive collation, so that
// indexes written under an older rule of letter case agree with today's.
// A unique index that now finds two of its values equal cannot be rebuilt
// without changing rows: its table is named and the step fails. Any other
// failure (a damaged file) is left to the rebuild that follows the check.
void reindexNoCase(SQLite::Database& db)
{
    try {
        db.exec(std::string("REINDEX ") + db::kNoCaseCollation);
    } catch (const SQLite::Exception& e) {
        if (isBusyCode(e.getErrorCode())) throw;
        if ((e.getErrorCode() & 0xff) != SQLITE_CONSTRAINT) return;
        // "UNIQUE constraint failed: Customer.Customer Name"
        static const QRegularExpression failed(QStringLiteral("failed: ([^.]+)\\."));
        const QRegularExpressionMatch match = failed.match(QString::fromUtf8(e.what()));
        if (match.hasMatch())
            LogStatus(QStringLiteral("Rows of table ") + match.captured(1) + QStringLiteral(" break its constraints"));
        fail();
    }
}

// Compaction and repair work on Quillfern databases only: a file without the
// Faults table (an empty file, another program's database) is refused before
// anything is written.
void requireFaultDatabase(SQLite::Database& db)
{
    if (!hasTable(db, table::Faults)) fail();
}

// The pager's count of changes to the main database, by this connection or
// any other; it moves whenever anybody commits.
unsigned dataVersion(SQLite::Database& db)
{
    unsigned version = 0;
    const int rc =
        sqlite3_file_control(db.getHandle(), "main", SQLITE_FCNTL_DATA_VERSION, &version);
    if (rc != SQLITE_OK) engineFailure(rc);
    return version;
}

// Fails "still being accessed" when another connection is inside a
// transaction on the database, without waiting for it to end.
void requireNoOtherUser(SQLite::Database& db)
{
    db.setBusyTimeout(0);
    try {
        db.exec("BEGIN EXCLUSIVE");
    } catch (const SQLite::Exception& e) {
        db.setBusyTimeout(db::kBusyTimeoutMs);
        engineFailure(e.getErrorCode());
    }
    db.exec("COMMIT");
    db.setBusyTimeout(db::kBusyTimeoutMs);
}

// Replaces path by renaming source over it; the old file stays whole until
// the rename, which replaces it at once.
void renameOver(const QString& source, const QString& path)
{
    if (std::rename(nativePath(source).c_str(), nativePath(path).c_str()) != 0) fail();
}

// An empty file with a fresh name in folder, removed again when the object
// goes unless it was renamed away.
std::unique_ptr<QTemporaryFile> emptyFileIn(const QString& folder, const QString& stem)
{
    auto file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(stem + QStringLiteral(".XXXXXX")));
    if (!file->open()) fail();
    file->close();
    return file;
}

// Copies every page of from's main database into to's, as one transaction
// of to.
void copyPages(SQLite::Database& from, SQLite::Database& to)
{
    sqlite3_backup* backup = sqlite3_backup_init(to.getHandle(), "main", from.getHandle(), "main");
    if (!backup) engineFailure(sqlite3_errcode(to.getHandle()));
    const int rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) engineFailure(rc);
    if (finished != SQLITE_OK) engineFailure(finished);
}

// Temporary backups that an earlier run left when it was stopped part-way:
// the stem, a dot and six letters or digits, and their journals.
void removeLeftoverBackups(const QFileInfo& target)
{
    const QRegularExpression leftover(QStringLiteral("^") + QRegularExpression::escape(target.fileName()) +
                                      QStringLiteral("\\.[A-Za-z0-9]{6}(-journal)?$"));
    QDir folder(target.absolutePath());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (leftover.match(name).hasMatch()) folder.remove(name);
}

// The backup is read by whoever may read the database: it takes the
// database file's permissions, and its group where this process may set it.
void copyAccess(const QString& from, const QString& to)
{
    struct stat database {};
    if (::stat(nativePath(from).c_str(), &database) != 0) fail();
    const std::string target = nativePath(to);
    // Setting the group may clear permission bits, so it goes first; only
    // the groups the user belongs to are allowed, so a refusal is no fault.
    (void)::chown(target.c_str(), static_cast<uid_t>(-1), database.st_gid);
    if (::chmod(target.c_str(), database.st_mode & 0777) != 0) fail();
}

// DATABASE.BAK: a page copy of the live database, read in one transaction so
// that it is consistent, written under a temporary name and renamed, so a
// failed backup keeps the previous one.
void writeBackup(SQLite::Database& live, const QString& livePath)
{
    const QFileInfo target(resolveProgramFile(QString::fromLatin1(kBackupName)));
    removeLeftoverBackups(target);
    auto temporary = emptyFileIn(target.absolutePath(), target.fileName());
    {
        SQLite::Database copy(nativePath(temporary->fileName()), SQLite::OPEN_READWRITE);
        copy.setBusyTimeout(db::kBusyTimeoutMs);
        copyPages(live, copy);
    }
    copyAccess(livePath, temporary->fileName());
    renameOver(temporary->fileName(), target.filePath());
    temporary->setAutoRemove(false);
}

// Checks a finished copy before it may replace the live database: a clean
// full check and the same tables and indexes.
void checkCopy(const QString& path, const QStringList& expectedObjects)
{
    auto copy = db::openDatabase(path, db::OpenMode::ReadWrite);
    requireSound(*copy);
    if (objectSignature(*copy) != expectedObjects) fail();
}

// Writes the pages of the checked copy at freshPath into the live database
// in one journaled transaction: until it commits the live file keeps its old
// content, and a failure rolls it back. Fails "still being accessed" when
// another connection holds the database or has committed to it since
// versionBefore was taken (its changes are not in the copy).
void overwriteLive(SQLite::Database& live, const QString& freshPath, unsigned versionBefore,
                   const std::function<void()>& onLocked = {})
{
    using maintenance_internal::ReplaceStage;
    runReplaceHook(ReplaceStage::BeforeLock);
    auto fresh = db::openDatabase(freshPath, db::OpenMode::ReadOnly);
    live.setBusyTimeout(0);
    sqlite3_backup* backup =
        sqlite3_backup_init(live.getHandle(), "main", fresh->getHandle(), "main");
    if (!backup) engineFailure(sqlite3_errcode(live.getHandle()));
    struct Finish {
        sqlite3_backup* backup;
        ~Finish()
        {
            if (backup) sqlite3_backup_finish(backup);
        }
    } finish{backup};

    // No pages yet: this takes the live database's write lock.
    int rc = sqlite3_backup_step(backup, 0);
    if (rc != SQLITE_OK) engineFailure(rc);
    if (dataVersion(live) != versionBefore) fail(true);
    if (onLocked) onLocked();

    live.setBusyTimeout(db::kBusyTimeoutMs);
    rc = sqlite3_backup_step(backup, 1);
    if (rc == SQLITE_OK) {
        runReplaceHook(ReplaceStage::Writing);
        rc = sqlite3_backup_step(backup, -1);
    }
    finish.backup = nullptr;
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) engineFailure(rc);
    if (finished != SQLITE_OK) engineFailure(finished);
}

// Rebuilds every table of the database at source into the empty database
// file at target: tables first, then their rows, then the indexes built
// afresh from those rows (a damaged index is not carried over).
void rebuildInto(const QString& source, const QString& target)
{
    SQLite::Database out(nativePath(target), SQLite::OPEN_READWRITE);
    db::registerCollation(out);
    out.setBusyTimeout(db::kBusyTimeoutMs);
    {
        SQLite::Statement attach(out, "ATTACH DATABASE ? AS damaged");
        attach.bind(1, nativePath(source));
        attach.exec();
    }
    const std::vector<SchemaObject> objects = schemaObjects(out, "damaged");
    out.exec("BEGIN");
    for (const SchemaObject& object : objects)
        if (object.type == QLatin1String("table")) out.exec(object.sql.toStdString());
    // Indexes do not exist yet, so the rows are copied alone.
    for (const SchemaObject& object : objects) {
        if (object.type != QLatin1String("table")) continue;
        out.exec("INSERT INTO main." + quoted(object.name) + " SELECT * FROM damaged." +
                 quoted(object.name));
    }
    if (out.tableExists("sqlite_sequence")) {
        out.exec("DELETE FROM main.sqlite_sequence");
        out.exec("INSERT INTO main.sqlite_sequence SELECT * FROM damaged.sqlite_sequence");
    }
    for (const SchemaObject& object : objects)
        if (object.type != QLatin1String("table")) out.exec(object.sql.toStdString());
    const int userVersion = out.execAndGet("PRAGMA damaged.user_version").getInt();
    out.exec("PRAGMA main.user_version = " + std::to_string(userVersion));
    out.exec("COMMIT");
    out.exec("DETACH DATABASE damaged");
}

// ---------------------------------------------------------------------------
// Synchronisation with the template

// The column definitions of a CREATE TABLE statement by lower-cased column
// name, exactly as written (type, collation, checks, default).
QHash<QString, QString> columnDefinitions(const QString& createSql)
{
    QHash<QString, QString> definitions;
    QStringList pieces;
    QString piece;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < createSql.size(); ++i) {
        const QChar c = createSql[i];
        if (!quote.isNull()) {
            if (c == quote) {
                if (quote != QLatin1Char(']') && i + 1 < createSql.size() && createSql[i + 1] == quote) {
                    if (depth > 0) piece += c;
                    ++i;
                } else {
                    quote = QChar();
                }
            }
            if (depth > 0) piece += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            if (++depth == 1) continue;
        } else if (c == QLatin1Char(')')) {
            if (--depth == 0) {
                pieces << piece;
                break;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            pieces << piece;
            piece.clear();
            continue;
        }
        if (depth > 0) piece += c;
    }

    static const QSet<QString> tableConstraints = {
        QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
        QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
    for (const QString& raw : pieces) {
        const QString definition = raw.trimmed();
        if (definition.isEmpty()) continue;
        QString name;
        const QChar first = definition[0];
        if (first == QLatin1Char('"') || first == QLatin1Char('`') || first == QLatin1Char('[') ||
            first == QLatin1Char('\'')) {
            const QChar close = first == QLatin1Char('[') ? QLatin1Char(']') : first;
            for (qsizetype i = 1; i < definition.size(); ++i) {
                if (definition[i] == close) {
                    if (close != QLatin1Char(']') && i + 1 < definition.size() &&
                        definition[i + 1] == close) {
                        name += close;
                        ++i;
                        continue;
                    }
                    break;
                }
                name += definition[i];
            }
        } else {
            name = definition.section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
            if (tableConstraints.contains(name.toUpper())) continue;
        }
        definitions.insert(name.toLower(), definition);
    }
    return definitions;
}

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
    const QString oldKey = columnDefinitions(liveSql).value(keyName);
    const QString newKey = columnDefinitions(templateTable.sql).value(keyName);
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

// Adds to the live database what the template has and it lacks: tables,
// columns (with their defaults), row keys that are never given again, and
// indexes, and the template's version. One transaction; no row, key or value
// is removed or changed, and the template is only read.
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

void importDesign(const QString& livePath, const QString& templatePath)
{
    auto live = db::openDatabase(livePath, db::OpenMode::ReadWrite);
    requireEarlierVersion(*live);
    auto templ = db::openDatabase(templatePath, db::OpenMode::ReadOnly);
    const std::vector<SchemaObject> objects = schemaObjects(*templ);

    live->exec("BEGIN IMMEDIATE");
    try {
        const bool numbersKept = hasTable(*live, table::NumbersGiven);
        for (const SchemaObject& object : objects) {
            if (object.type != QLatin1String("table")) continue;
            if (!hasObject(*live, object.type, object.name)) {
                live->exec(object.sql.toStdString());
                continue;
            }
            QSet<QString> present;
            for (const QString& name : columnNames(*live, object.name)) present << name.toLower();
            const QHash<QString, QString> definitions = columnDefinitions(object.sql);
            for (const QString& name : columnNames(*templ, object.name)) {
                if (present.contains(name.toLower())) continue;
                const QString definition = definitions.value(name.toLower());
                if (definition.isEmpty()) fail();
                live->exec("ALTER TABLE " + quoted(object.name) + " ADD COLUMN " +
                           definition.toStdString());
            }
            takeTemplateRowKey(*live, *templ, object);
        }
        for (const SchemaObject& object : objects) {
            if (object.type != QLatin1String("index")) continue;
            if (!hasObject(*live, object.type, object.name)) live->exec(object.sql.toStdString());
        }
        // A record of the numbers given that the file takes now starts from
        // its stored rows.
        if (!numbersKept && hasTable(*live, table::NumbersGiven)) fillNumbersGiven(*live);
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

// ---------------------------------------------------------------------------
// Boxes shared by the operations

void refuseWhileConnected(const QString& verb, const QString& failureTitle,
                          const QString& failureStatus)
{
    messageBox(QStringLiteral("You must disconnect from the database before attempting to ") + verb,
               BoxIcon::Information, failureTitle);
    LogStatus(QStringLiteral("User still connected to database"));
    LogStatus(failureStatus);
}

bool connected() { return appState().DatabaseConnected == kTrue; }

bool askForBackup(const QString& title)
{
    return prompts().messageBox(backupQuestion(), BoxButtons::YesNo, BoxIcon::Question, title) ==
           BoxAnswer::Yes;
}

void reportFailure(Outcome outcome, const QString& title, const QString& generalText,
                   const QString& statusStem)
{
    if (outcome == Outcome::StillAccessed) {
        messageBox(QStringLiteral(
                       "The database is still being accessed by a user, disconnect before attempting this"),
                   BoxIcon::Information, title);
        LogStatus(statusStem + QStringLiteral(", still being accessed"));
    } else {
        messageBox(generalText, BoxIcon::Information, title);
        LogStatus(statusStem + QStringLiteral(", general error"));
    }
}

void synchronizationFailed()
{
    messageBox(QStringLiteral("Synchronization failed to complete"), BoxIcon::Exclamation,
               QStringLiteral("Database Synchronization"));
    LogStatus(QStringLiteral("Failed to synchronize database"));
}

void creationFailed()
{
    messageBox(QStringLiteral("Failed to create database"), BoxIcon::Information,
               QStringLiteral("Database Creation"));
    LogStatus(QStringLiteral("Failed to create database"));
}

} // namespace

// ---------------------------------------------------------------------------

void CompactDatabaseFile()
{
    LogStatus(QStringLiteral("Attempting to compact database"));
    if (connected()) {
        refuseWhileConnected(QStringLiteral("compact"), QStringLiteral("Database Compact Failure"),
                             QStringLiteral("Failed to compact the database"));
        return;
    }

    const QString databasePath = settings().DatabaseLocation;
    const QString compacted = resolveProgramFile(QString::fromLatin1(kCompactTemporaryName));
    bool compactedWritten = false;
    const Outcome outcome = guarded([&] {
        // A leftover copy is removed only while the database it came from
        // exists; without the database it may be the only copy of the data.
        // A database kept under the temporary name itself is no leftover.
        const QFileInfo database(databasePath);
        std::unique_ptr<SQLite::Database> live;
        if (database.isFile()) {
            live = db::openDatabase(databasePath, db::OpenMode::ReadWrite);
            requireFaultDatabase(*live);
        }
        if (QFileInfo::exists(compacted) && database.isFile() && QFileInfo(compacted) != database) {
            if (!QFile::remove(compacted)) fail();
            LogStatus(QStringLiteral("Found temporary database and removed it"));
        }
        auto openLive = [&] {
            if (!live) live = db::openDatabase(databasePath, db::OpenMode::ReadWrite);
        };
        if (askForBackup(QStringLiteral("Database Compact"))) {
            LogStatus(QStringLiteral("Making a backup of the existing database"));
            openLive();
            writeBackup(*live, databasePath);
        }

        LogStatus(QStringLiteral("Creating temporary database"));
        openLive();
        requireNoOtherUser(*live);
        const QStringList objects = objectSignature(*live);
        const unsigned version = dataVersion(*live);
        compactedWritten = !QFileInfo::exists(compacted);
        {
            SQLite::Statement vacuum(*live, "VACUUM INTO ?");
            vacuum.bind(1, nativePath(compacted));
            vacuum.exec();
        }
        checkCopy(compacted, objects);

        // The old content is given up only once the live file is locked for
        // writing, and the new one lands in the same transaction.
        LogStatus(QStringLiteral("Removing existing database"));
        overwriteLive(*live, compacted, version,
                      [] { LogStatus(QStringLiteral("Inserting compacted database")); });
        live.reset();

        LogStatus(QStringLiteral("Removing temporary database"));
        if (!QFile::remove(compacted)) fail();
    });

    if (outcome == Outcome::Done) {
        messageBox(QStringLiteral("The database was compacted successfully"), BoxIcon::Information,
                   QStringLiteral("Database Compact"));
        LogStatus(QStringLiteral("Database compact procedure completed successfully"));
        return;
    }
    // The live database is untouched after any failure, so a copy this run
    // wrote is of no further use.
    if (compactedWritten) QFile::remove(compacted);
    reportFailure(outcome, QStringLiteral("Database Compact Failure"),
                  QStringLiteral("There was an error attempting to compact the database"),
                  QStringLiteral("Failed to compact the database"));
}

void RepairDatabaseFile()
{
    LogStatus(QStringLiteral("Attempting to repair database"));
    if (connected()) {
        refuseWhileConnected(QStringLiteral("repair"), QStringLiteral("Database Repair Failure"),
                             QStringLiteral("Failed to repair the database"));
        return;
    }

    const QString databasePath = settings().DatabaseLocation;
    const Outcome outcome = guarded([&] {
        auto live = db::openDatabase(databasePath, db::OpenMode::ReadWrite);
        requireFaultDatabase(*live);
        if (askForBackup(QStringLiteral("Database Repair"))) {
            LogStatus(QStringLiteral("Making a backup of the existing database"));
            writeBackup(*live, databasePath);
        }
        requireNoOtherUser(*live);
        // Kept only when the database then passes the check; otherwise the
        // rebuild below orders every index anew from the file as it was.
        {
            SQLite::Transaction reindex(*live, SQLite::TransactionBehavior::IMMEDIATE);
            reindexNoCase(*live);
            if (integrityOk(*live)) {
                reindex.commit();
                return;
            }
        } // rolled back

        // The engine cannot mend a file in place: rebuild its tables into a
        // fresh file beside it, check that, and write it into the live file.
        const QStringList objects = objectSignature(*live);
        const unsigned version = dataVersion(*live);
        auto rebuilt = emptyFileIn(QFileInfo(databasePath).absolutePath(),
                                   QFileInfo(databasePath).fileName());
        rebuildInto(databasePath, rebuilt->fileName());
        checkCopy(rebuilt->fileName(), objects);
        overwriteLive(*live, rebuilt->fileName(), version);
        live.reset();
        auto repaired = db::openDatabase(databasePath, db::OpenMode::ReadWrite);
        requireSound(*repaired);
    });

    if (outcome == Outcome::Done) {
        messageBox(QStringLiteral("The database was repaired successfully"), BoxIcon::Information,
                   QStringLiteral("Database Repair"));
        LogStatus(QStringLiteral("Database repair procedure completed successfully"));
        return;
    }
    reportFailure(outcome, QStringLiteral("Database Repair Failure"),
                  QStringLiteral("There was an error attempting to repair the database"),
                  QStringLiteral("Failed to repair the database"));
}

void SynchronizeDatabase()
{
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

void CreateNewDatabase(const QString& path)
{
    LogStatus(QStringLiteral("Attempting to create database ") + path);
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink()) {
        LogStatus(QStringLiteral("Can't overwrite an existing database"));
        creationFailed();
        return;
    }
    const QString templatePath = resolveProgramFile(QString::fromLatin1(kDatabaseTemplateName));
    if (!QFileInfo(templatePath).isFile()) {
        LogStatus(QStringLiteral("Could not locate database template"));
        creationFailed();
        return;
    }

    const Outcome outcome = guarded([&] {
        auto templ = db::openDatabase(templatePath, db::OpenMode::ReadOnly);
        // Claim the path first, so a file that appeared meanwhile is never
        // written over; the copy goes into the empty file.
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) fail();
        claim.close();
        try {
            SQLite::Statement vacuum(*templ, "VACUUM INTO ?");
            vacuum.bind(1, nativePath(path));
            vacuum.exec();
        } catch (...) {
            QFile::remove(path);
            throw;
        }
    });
    if (outcome != Outcome::Done) {
        creationFailed();
        return;
    }
    LogStatus(QStringLiteral("Database created successfully"));
    messageBox(QStringLiteral("Database created successfully"), BoxIcon::Information,
               QStringLiteral("Database Creation"));
}

bool RowKeysMayBeGivenAgain(const QString& path)
{
    bool reusable = false;
    db::readThroughIdleConnection(path, [&](SQLite::Database& db) {
        for (const TableDef& t : schemaTables()) {
            const std::optional<RowKeyColumn> key = rowKeyColumn(db, QString::fromLatin1(t.name));
            if (key && key->rowId && !key->neverReused) reusable = true;
        }
    });
    return reusable;
}

void maintenance_internal::setReplaceHook(std::function<void(ReplaceStage)> hook)
{
    replaceHook() = std::move(hook);
}

} // namespace qf
