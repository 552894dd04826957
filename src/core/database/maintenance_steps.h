#pragma once
// What the maintenance commands of maintenance.h share: their failures and
// how each becomes an outcome, reads of a database's schema, the engine's
// full check, and the boxes the commands show alike. Not for other callers.

#include <QString>
#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <exception>
#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace qf::maintenance_detail {

// ---------------------------------------------------------------------------
// Failures

// A failure of a maintenance step. stillAccessed: another connection holds
// the database (or wrote to it while the step ran), which has its own message.
struct MaintenanceError {
    bool stillAccessed = false;
};

[[noreturn]] inline void fail(bool stillAccessed = false) { throw MaintenanceError{stillAccessed}; }

bool isBusyCode(int code);

[[noreturn]] void engineFailure(int code);

enum class Outcome { Done, StillAccessed, Failed };

// Runs a step and tells how it ended: any exception it throws is a failure,
// "still being accessed" when the engine found the database held.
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

// ---------------------------------------------------------------------------
// The schema and the full check

// The engine reads a name that starts with "file:" as a URI that may name
// another file; an absolute path is always the plain file name.
std::string nativePath(const QString& path);
// An identifier in double quotes, for SQL text.
std::string quoted(const QString& identifier);

struct SchemaObject {
    QString type;
    QString name;
    QString table;
    QString sql;
};

// The tables, indexes, views and triggers of schema in the order they were
// made, without the engine's own.
std::vector<SchemaObject> schemaObjects(SQLite::Database& db, const std::string& schema = "main");
bool hasObject(SQLite::Database& db, const QString& type, const QString& name);
bool hasTable(SQLite::Database& db, const char* name);
// The tables and indexes of a database as "type:name", sorted, to tell
// whether a copy holds everything its original held.
QStringList objectSignature(SQLite::Database& db);
// The engine's full check, run on a connection opened read-write.
bool integrityOk(SQLite::Database& db);
// Fails unless the database passes the full check; names each table whose
// rows break its rules in a status line first.
void requireSound(SQLite::Database& db);
// Compaction and repair work on Quillfern databases only: a file without the
// Faults table (an empty file, another program's database) is refused before
// anything is written.
void requireFaultDatabase(SQLite::Database& db);
// The pager's count of changes to the main database, by this connection or
// any other; it moves whenever anybody commits.
unsigned dataVersion(SQLite::Database& db);
// Fails "still being accessed" when another connection is inside a
// transaction on the database, without waiting for it to end.
void requireNoOtherUser(SQLite::Database& db);

// ---------------------------------------------------------------------------
// Settings a step switches on its connection

// Sets a pragma of the connection that takes a whole number for as long as
// it lives, and puts back the value it had before whichever way the step
// ends, so a step that fails leaves the connection as it found it.
class PragmaSwitch {
public:
    PragmaSwitch(SQLite::Database& db, const char* pragma, int value);
    ~PragmaSwitch();
    PragmaSwitch(const PragmaSwitch&) = delete;
    PragmaSwitch& operator=(const PragmaSwitch&) = delete;

private:
    SQLite::Database& m_db;
    std::string m_pragma;
    int m_was;
};

// Makes the connection give up at once on another's lock for as long as it
// lives, and gives it back the program's wait (db::waitForLocks) after.
class NoLockWait {
public:
    explicit NoLockWait(SQLite::Database& db);
    ~NoLockWait();
    NoLockWait(const NoLockWait&) = delete;
    NoLockWait& operator=(const NoLockWait&) = delete;

private:
    SQLite::Database& m_db;
};

// ---------------------------------------------------------------------------
// Boxes shared by the operations

void refuseWhileConnected(const QString& verb, const QString& failureTitle,
                          const QString& failureStatus);
bool connected();
bool askForBackup(const QString& title);
void reportFailure(Outcome outcome, const QString& title, const QString& generalText,
                   const QString& statusStem);

} // namespace qf::maintenance_detail
