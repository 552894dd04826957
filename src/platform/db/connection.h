#pragma once
// Opening the database file. Every connection registers the text rules
// (text_rules.h: the QF_NOCASE collation and the QF_LIKE function), uses
// journal mode DELETE (the file may sit on a share that several
// workstations open) and waits for another workstation's lock (waitForLocks).
// A file another program switched to write-ahead-log (WAL) mode is used as
// it is while other connections hold it open, and put back to DELETE by the
// first read-write open that finds no other connection on it, without
// waiting for one to let go.

#include <QByteArray>
#include <QString>
#include <SQLiteCpp/Database.h>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/db/data_source.h"
#include "platform/db/db_connection.h"
#include "platform/db/text_rules.h"
#include "platform/seam.h"

namespace qf::db {

// How long a connection waits for another workstation's lock before it
// gives up with Busy: half a minute, for a whole operation.
inline constexpr int kBusyTimeoutMs = 30000;

// Makes the connection wait for another workstation's lock, up to
// kBusyTimeoutMs, trying again every millisecond or two: a workstation
// that writes one row after another lets go of the file only for moments,
// which a wait that tries less often can miss until it runs out. Every
// connection opened here waits so; maintenance calls it again to restore
// the wait on a connection whose wait it switched off.
void waitForLocks(SQLite::Database& db);

// How a lock is waited for: up to limitMs, measured on a clock, with a
// pause of a millisecond or two between tries. The program waits by the
// steady clock and sleeps its pauses; a test puts in a clock of its own
// that moves only by the pauses, so it can hold a file locked past the
// whole wait, or let go at any point of it, without waiting on time.
struct LockWait {
    using Clock = std::chrono::steady_clock;
    int limitMs = kBusyTimeoutMs;
    // The time now; empty: the steady clock.
    std::function<Clock::time_point()> now;
    // Takes the pause between two tries, on the thread that waits; empty:
    // the thread sleeps it.
    std::function<void(std::chrono::microseconds pause)> pause;
};
Seam<LockWait>& lockWaitSeam();

// While one lives on a thread, every wait for a lock there is part of one
// wait of the limit in all: an operation of several steps (a connection
// reads the version, the keys, the record of numbers given and the
// engineers, each on a connection of its own) meets the limit once, not
// once per step, and a step that finds the limit spent gives up at once.
// One made while another lives joins the outer one's wait.
class OperationLockWait {
public:
    OperationLockWait();
    ~OperationLockWait();
    OperationLockWait(const OperationLockWait&) = delete;
    OperationLockWait& operator=(const OperationLockWait&) = delete;
};

// Whether the file may be opened for writing now: the system's answer
// (access(2)), or the answer of the check a test put in. A read-write open
// of a file that may not be written is read-only, and a connection that
// writes is not used again once the file may not be written.
bool mayWriteFile(const QString& path);
// The check mayWriteFile asks instead of the system; empty, the system's.
// For tests: the superuser may write whatever the permissions say, so a
// test that makes a file read-only checks as an engineer's workstation
// would.
using WriteAccessCheck = std::function<bool(const QString& path)>;
Seam<WriteAccessCheck>& writeAccessSeam();

// Whether the engine guards every call on a connection against other
// threads. A connection that only its owner's thread ever uses needs no
// guard, which would otherwise be taken for each value a long list reads.
enum class CallGuard { EveryCall, OwnerThreadOnly };

// Opens an existing database file; never creates one. Throws DbError
// (FileMissing, NotADatabase for a file that is not a database or a folder,
// Busy, WriteAheadLog for a file in WAL mode that cannot be written in that
// mode here, Other).
std::unique_ptr<SQLite::Database> openDatabase(const QString& path, OpenMode mode,
                                               CallGuard guard = CallGuard::EveryCall);

// Runs read on a read-only connection to an existing database file, shared
// with the data sources: a connection that a closed data source left idle on
// the same, unchanged file serves when there is one, else one is opened as
// openDatabase does; either is left idle in turn once read is done. Throws
// DbError as openDatabase does; read's own exceptions pass through.
void readThroughIdleConnection(const QString& path, const std::function<void(SQLite::Database&)>& read);

// Closes the connections closed data sources left idle on the path: a
// connection, even idle, keeps a file in WAL mode from being put back.
void closeIdleConnections(const QString& path);

// Whether a read-write open could find a write cut short to roll back: a
// journal lies beside the file, or the file is in write-ahead-log mode
// (which a read-write open turns back to a journal beside the file when no
// other connection holds it open).
// Without either, a read-write open would change nothing.
bool mayHoldInterruptedWrite(const QString& path);
// Whether the file's header says it is in write-ahead-log mode.
bool inWriteAheadLogMode(const QString& path);

// The first 100 bytes of the file, where a database keeps its header; fewer
// for a shorter file, none when it cannot be read.
QByteArray readFileHeader(const QString& path);
// Whether header begins as every database file does.
bool isDatabaseHeader(const QByteArray& header);

// Creates a new, empty database file; fails when the file (or a folder of
// that name) exists, and never replaces it.
std::unique_ptr<SQLite::Database> createDatabase(const QString& path);

// Registers the text rules on a connection opened elsewhere. Throws DbError.
void registerCollation(SQLite::Database& db);

// An identifier quoted for SQL text: "..." with inner quotes doubled.
QString quoteIdentifier(const QString& name);

// The DbError for an engine result code (primary or extended) and message.
DbError engineError(int resultCode, const QString& message);

} // namespace qf::db
