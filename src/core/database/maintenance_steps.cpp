/*
 * Helpers that the maintenance commands share. They read a database's schema through
 * sqlite_schema, run the engine's integrity check and turn its problems into status lines, and
 * detect another connection by taking and releasing an exclusive lock. Scoped guards change a
 * connection's settings and put them back on exit. Failures are thrown as MaintenanceError through
 * fail or engineFailure, which marks busy or locked codes as still accessed so that guarded maps
 * them to the right outcome. The box helpers read the application state and the prompts and write
 * status lines; they keep no state of their own.
 */
#include "core/database/maintenance_steps.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "core/database/schema.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/prompts.h"

namespace qf::maintenance_detail {

namespace {

QString backupQuestion()
{
    return QStringLiteral("Would you like to create a backup of the existing database");
}

// Rows whose sql is NULL are the indexes the engine makes for UNIQUE and PRIMARY KEY constraints,
// which come back with their table. The escaped underscore makes LIKE match a literal underscore,
// so only names starting with "sqlite_" are left out.
const char* const kSchemaObjectsSql =
    "SELECT type, name, tbl_name, sql FROM sqlite_schema "
    "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid";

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
        // A check that cannot run reports the engine's message as its only problem, so
        // requireSound fails on it and integrityOk answers false.
        return {QString::fromUtf8(e.what())};
    }
    // A sound database answers the single row "ok"; otherwise each row describes one problem.
    if (problems == QStringList{QStringLiteral("ok")}) problems.clear();
    return problems;
}

// The table a problem of the check names when rows break a rule of their
// table (a CHECK or NOT NULL constraint), which no rebuild mends without
// changing data; "" for any other problem.
QString tableBreakingItsRules(const QString& problem, const std::vector<SchemaObject>& objects)
{
    QString found;
    for (const SchemaObject& object : objects) {
        // Only tables are tried, and only names longer than the one already found, so the longest
        // match wins: with tables A and A.B, the problem "NULL value in A.B.C" matches both and
        // yields A.B.
        if (object.type != QLatin1String("table") || object.name.size() <= found.size()) continue;
        if (problem == QStringLiteral("CHECK constraint failed in ") + object.name
            || problem.startsWith(QStringLiteral("NULL value in ") + object.name + QLatin1Char('.')))
            found = object.name;
    }
    return found;
}

} // namespace

// ---------------------------------------------------------------------------
// Failures

bool isBusyCode(int code)
{
    // Extended result codes keep the primary code in the low byte; SQLITE_BUSY_SNAPSHOT (517) &
    // 0xff gives 5, which is SQLITE_BUSY.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

[[noreturn]] void engineFailure(int code) { fail(isBusyCode(code)); }

// ---------------------------------------------------------------------------
// The schema and the full check

std::string nativePath(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
}

std::string quoted(const QString& identifier)
{
    QString text = identifier;
    // Doubling each embedded double quote is SQL's escape, so the name a"b becomes "a""b" and
    // cannot end the identifier early.
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return ('"' + text + '"').toStdString();
}

std::vector<SchemaObject> schemaObjects(SQLite::Database& db, const std::string& schema)
{
    std::string sql = kSchemaObjectsSql;
    // For an attached schema the table is qualified, so schema "copy" reads copy.sqlite_schema; 13
    // is the length of "sqlite_schema", and the schema name is inserted as given.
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
    // NOCASE matches names regardless of ASCII letter case, as the engine does, so "faults" finds
    // a table named Faults.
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

QStringList objectSignature(SQLite::Database& db)
{
    QStringList signature;
    // Names are lowercased because the engine treats names that differ only in case as one name,
    // and sorting removes creation order, so two lists are equal exactly when both databases hold
    // the same type:name pairs.
    for (const SchemaObject& object : schemaObjects(db))
        signature << object.type + QLatin1Char(':') + object.name.toLower();
    signature.sort();
    return signature;
}

bool integrityOk(SQLite::Database& db) { return integrityProblems(db).isEmpty(); }

void requireSound(SQLite::Database& db)
{
    const QStringList problems = integrityProblems(db);
    if (problems.isEmpty()) return;
    // The schema is read only on failure, to match problems to table names.
    const std::vector<SchemaObject> objects = schemaObjects(db);
    QStringList named;
    for (const QString& problem : problems) {
        const QString table = tableBreakingItsRules(problem, objects);
        // A table is named once however many of its rows fail; a problem that names no table adds
        // no line but still fails the step.
        if (table.isEmpty() || named.contains(table)) continue;
        named << table;
        LogStatus(QStringLiteral("Rows of table ") + table + QStringLiteral(" break its constraints"));
    }
    fail();
}

void requireFaultDatabase(SQLite::Database& db)
{
    if (!hasTable(db, table::Faults)) fail();
}

unsigned dataVersion(SQLite::Database& db)
{
    unsigned version = 0;
    // Comparing two readings taken around a step tells whether anyone committed between them.
    const int rc =
        sqlite3_file_control(db.getHandle(), "main", SQLITE_FCNTL_DATA_VERSION, &version);
    if (rc != SQLITE_OK) engineFailure(rc);
    return version;
}

void requireNoOtherUser(SQLite::Database& db)
{
    // The busy timeout is zero, so another connection's lock fails at once instead of waiting. The
    // program's wait comes back when noWait ends, also when the catch below throws.
    const NoLockWait noWait(db);
    try {
        // An exclusive transaction is granted only while no other connection holds any lock.
        // Taking it and committing at once proves the file is unused at that moment and changes
        // nothing.
        db.exec("BEGIN EXCLUSIVE");
    } catch (const SQLite::Exception& e) {
        // A busy or locked code becomes the still-accessed failure; any other engine code is an
        // ordinary failure.
        engineFailure(e.getErrorCode());
    }
    db.exec("COMMIT");
}

// ---------------------------------------------------------------------------
// Settings a step switches on its connection

PragmaSwitch::PragmaSwitch(SQLite::Database& db, const char* pragma, int value)
    : m_db(db), m_pragma(pragma), m_was(db.execAndGet("PRAGMA " + m_pragma).getInt())
{
    m_db.exec("PRAGMA " + m_pragma + " = " + std::to_string(value));
}

PragmaSwitch::~PragmaSwitch()
{
    // A destructor must not throw, so a failed reset is swallowed.
    try {
        m_db.exec("PRAGMA " + m_pragma + " = " + std::to_string(m_was));
    } catch (const SQLite::Exception&) {
        // Setting either pragma reads and writes nothing of the file.
    }
}

NoLockWait::NoLockWait(SQLite::Database& db) : m_db(db) { m_db.setBusyTimeout(0); }

NoLockWait::~NoLockWait() { db::waitForLocks(m_db); }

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

// Only kTrue counts as connected; any other value of the state counts as disconnected.
bool connected() { return appState().DatabaseConnected == kTrue; }

bool askForBackup(const QString& title)
{
    // Only an explicit Yes answers true; No means no backup.
    return prompts().messageBox(backupQuestion(), BoxButtons::YesNo, BoxIcon::Question, title) ==
           BoxAnswer::Yes;
}

void reportFailure(Outcome outcome, const QString& title, const QString& generalText,
                   const QString& statusStem)
{
    // Every outcome but StillAccessed, Done included, shows generalText.
    if (outcome == Outcome::StillAccessed) {
        messageBox(QStringLiteral(
                       "The database is still being accessed by a user, disconnect before attempting this"),
                   BoxIcon::Information, title);
        // The status line is the caller's stem with the reason appended, so the stem "Compaction
        // failed" gives "Compaction failed, still being accessed".
        LogStatus(statusStem + QStringLiteral(", still being accessed"));
    } else {
        messageBox(generalText, BoxIcon::Information, title);
        LogStatus(statusStem + QStringLiteral(", general error"));
    }
}

} // namespace qf::maintenance_detail
