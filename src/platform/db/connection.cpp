#include "platform/db/connection.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

#include "platform/db/key_list.h"

namespace qf::db {

namespace {

using Clock = LockWait::Clock;

// The wait an OperationLockWait makes of every wait on its thread: how
// many live, and what the waits of the operation took so far.
struct OperationWait {
    int depth = 0;
    Clock::duration spent{};
};
thread_local OperationWait t_operation;

// The engine calls this each time it finds the file locked, count being 0
// at the first call of a wait; answering 0 ends the wait with Busy. The
// engine's own timed wait sleeps longer and longer between tries, up to a
// tenth of a second, and so could miss every moment in which another
// workstation writing log after log let go of the file.
int waitOnLock(void*, int count)
{
    const LockWait& wait = lockWaitSeam().value();
    const auto clock = [&wait] { return wait.now ? wait.now() : Clock::now(); };
    // When this wait began, and what the operation's earlier waits took.
    thread_local Clock::time_point since;
    thread_local Clock::duration spentBefore{};
    const Clock::time_point now = clock();
    if (count == 0) {
        since = now;
        spentBefore = t_operation.depth > 0 ? t_operation.spent : Clock::duration{};
    }
    const auto spentNow = [&](Clock::time_point at) {
        const Clock::duration spent = spentBefore + (at - since);
        if (t_operation.depth > 0) t_operation.spent = spent;
        return spent;
    };
    const Clock::duration limit = std::chrono::milliseconds(wait.limitMs);
    const Clock::duration spent = spentNow(now);
    if (spent >= limit) return 0;
    using std::chrono::microseconds;
    const microseconds pause =
        std::min(microseconds(count < 100 ? 1000 : 2000), std::chrono::ceil<microseconds>(limit - spent));
    if (wait.pause)
        wait.pause(pause);
    else
        std::this_thread::sleep_for(pause);
    spentNow(clock());
    return 1;
}

void configure(SQLite::Database& db)
{
    registerCollation(db);
    waitForLocks(db);
}

// The engine reads a name that starts with "file:" as a URI whose options may
// create or redirect the file; an absolute path is always a plain file name.
std::string engineFileName(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
}

std::unique_ptr<SQLite::Database> openAndRead(const QString& path, int flags)
{
    auto db = std::make_unique<SQLite::Database>(engineFileName(path), flags);
    configure(*db);
    // Reading the schema is what tells a database from any other file.
    db->exec("SELECT count(*) FROM sqlite_schema");
    return db;
}

// Whether the connection, which has read the file, uses its write-ahead
// log: the mode another program switched the file to, which stays with the
// file.
bool inWriteAheadLog(SQLite::Database& db)
{
    return QString::fromStdString(db.execAndGet("PRAGMA journal_mode").getString())
               .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

// Puts a file in write-ahead-log mode back to a journal beside it, the mode
// a shared folder needs, when that needs no wait: the engine does so only
// while no other connection has the file open, and no one is waited for to
// let go. Returns whether the file is back in that mode; false when another
// connection holds it open, and the file is then used as it is. A file
// that cannot be put back for any other reason cannot be written in that
// mode here either (the shared index beside it cannot be made or written):
// WriteAheadLog.
bool leaveWriteAheadLog(SQLite::Database& db)
{
    sqlite3* handle = db.getHandle();
    sqlite3_busy_handler(handle, nullptr, nullptr);
    const int rc = sqlite3_exec(handle, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
    const int extended = sqlite3_extended_errcode(handle);
    waitForLocks(db);
    if (rc == SQLITE_OK) return !inWriteAheadLog(db);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return false;
    throw DbError(ErrorCode::WriteAheadLog,
                  QStringLiteral("In write-ahead-log mode and cannot be written in it here (%1): %2")
                      .arg(extended)
                      .arg(message));
}

} // namespace

void waitForLocks(SQLite::Database& db) { sqlite3_busy_handler(db.getHandle(), waitOnLock, nullptr); }

Seam<LockWait>& lockWaitSeam()
{
    static Seam<LockWait> seam;
    return seam;
}

OperationLockWait::OperationLockWait() { ++t_operation.depth; }

OperationLockWait::~OperationLockWait()
{
    if (--t_operation.depth == 0) t_operation.spent = {};
}

Seam<WriteAccessCheck>& writeAccessSeam()
{
    static Seam<WriteAccessCheck> seam;
    return seam;
}

bool mayWriteFile(const QString& path)
{
    if (const WriteAccessCheck& check = writeAccessSeam().value()) return check(path);
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

DbError engineError(int resultCode, const QString& message)
{
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError(ErrorCode::Busy, message);
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
        return DbError(ErrorCode::Constraint, message);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DbError(ErrorCode::NotADatabase, message);
    case SQLITE_READONLY:
        return DbError(ErrorCode::ReadOnly, message);
    case SQLITE_CANTOPEN:
        return DbError(ErrorCode::FileMissing, message);
    case SQLITE_ERROR:
        if (message.contains(QLatin1String("no such table")))
            return DbError(ErrorCode::NoSuchTable, message);
        if (message.contains(QLatin1String("no such column")))
            return DbError(ErrorCode::NoSuchField, message);
        break;
    default:
        break;
    }
    return DbError(ErrorCode::Other, message);
}

void registerCollation(SQLite::Database& db)
{
    const int rc = registerTextRules(db.getHandle());
    if (rc != SQLITE_OK)
        throw engineError(rc, QStringLiteral("Cannot register the text collation and functions"));
}

std::unique_ptr<SQLite::Database> openDatabase(const QString& path, OpenMode mode, CallGuard guard)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.exists())
        throw DbError(ErrorCode::FileMissing, QStringLiteral("Database file not found: ") + path);
    if (info.isDir())
        throw DbError(ErrorCode::NotADatabase,
                      QStringLiteral("Not a database file but a folder: ") + path);
    if (!info.isFile())
        throw DbError(ErrorCode::NotADatabase, QStringLiteral("Not a database file: ") + path);
    const int flags =
        (mode == OpenMode::ReadOnly || !mayWriteFile(path) ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE) |
        (guard == CallGuard::OwnerThreadOnly ? SQLite::OPEN_NOMUTEX : 0);
    try {
        std::unique_ptr<SQLite::Database> db = openAndRead(path, flags);
        if (mode == OpenMode::ReadOnly || sqlite3_db_readonly(db->getHandle(), "main") == 1) return db;
        if (!inWriteAheadLog(*db)) {
            db->exec("PRAGMA journal_mode=DELETE");
            return db;
        }
        // Idle connections of this program would keep the file in that
        // mode as another program's do.
        closeIdleConnections(path);
        if (!leaveWriteAheadLog(*db)) return db;
        // A connection that used the file in that mode can keep pages
        // from then that others changed since (the engine was seen to,
        // after writing in that mode); one opened afresh holds none.
        db.reset();
        return openAndRead(path, flags);
    } catch (const SQLite::Exception& e) {
        throw engineError(e.getExtendedErrorCode(), QString::fromUtf8(e.what()));
    }
}

bool mayHoldInterruptedWrite(const QString& path)
{
    // The engine names the journal after the file it opens, following
    // symbolic links on the way.
    const QFileInfo info(path);
    for (const QString& name : {info.absoluteFilePath(), info.canonicalFilePath()})
        if (!name.isEmpty() && QFileInfo::exists(name + QStringLiteral("-journal"))) return true;
    return inWriteAheadLogMode(path);
}

bool inWriteAheadLogMode(const QString& path)
{
    // Bytes 18 and 19 of the header are the versions to write and to read
    // the file with: 2 for a file in write-ahead-log mode.
    const QByteArray header = readFileHeader(path);
    return header.size() >= 20 && (header.at(18) == 2 || header.at(19) == 2);
}

std::unique_ptr<SQLite::Database> createDatabase(const QString& path)
{
    if (path.trimmed().isEmpty())
        throw DbError(ErrorCode::Other, QStringLiteral("No file name for the new database"));
    // Made here with an exclusive create, so that a file appearing meanwhile
    // is never taken over; an empty file is an empty database to the engine.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw DbError(ErrorCode::Other,
                      (QFileInfo::exists(path) ? QStringLiteral("File already exists: ")
                                               : QStringLiteral("Cannot create the file: ")) +
                          path);
    }
    file.close();
    try {
        auto db = std::make_unique<SQLite::Database>(engineFileName(path), SQLite::OPEN_READWRITE);
        configure(*db);
        db->exec("PRAGMA journal_mode=DELETE");
        return db;
    } catch (const SQLite::Exception& e) {
        QFile::remove(path);
        throw engineError(e.getExtendedErrorCode(), QString::fromUtf8(e.what()));
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

Connection::Connection(const QString& path, OpenMode mode)
    : m_db(openDatabase(path, mode, CallGuard::OwnerThreadOnly))
{
    const int rc = registerKeyList(m_db->getHandle());
    if (rc != SQLITE_OK) throw engineError(rc, QStringLiteral("Cannot register the list of keys"));
}

Connection::~Connection() = default;

sqlite3* Connection::handle() const { return m_db->getHandle(); }

QByteArray readFileHeader(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(100) : QByteArray();
}

bool isDatabaseHeader(const QByteArray& header)
{
    static const QByteArray magic("SQLite format 3", 16);
    return header.startsWith(magic);
}

QString fileFormatText(const QString& path)
{
    // The header holds the magic text, and at offset 44 the schema format
    // number, big-endian.
    const QByteArray header = readFileHeader(path);
    if (header.size() < 100 || !isDatabaseHeader(header))
        throw DbError(ErrorCode::NotADatabase, QStringLiteral("not a database: ") + path);
    const auto byte = [&](int at) { return static_cast<quint32>(static_cast<unsigned char>(header[at])); };
    const quint32 format = byte(44) << 24 | byte(45) << 16 | byte(46) << 8 | byte(47);
    return QStringLiteral("SQLite %1 (format %2)").arg(QString::fromLatin1(sqlite3_libversion())).arg(format);
}

} // namespace qf::db
