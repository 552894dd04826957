#include "platform/db/connection.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace qf::db {

namespace {

bool isAscii(const unsigned char* text, int length)
{
    for (int i = 0; i < length; ++i)
        if (text[i] >= 0x80) return false;
    return true;
}

unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Most identifiers and names are plain ASCII; they are compared without
// building strings. ASCII case folding gives the same order as the general
// path below, so both paths agree whatever pair they are given.
int collateNoCase(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const auto* left = static_cast<const unsigned char*>(a);
    const auto* right = static_cast<const unsigned char*>(b);
    if (isAscii(left, lengthA) && isAscii(right, lengthB)) {
        const int common = std::min(lengthA, lengthB);
        for (int i = 0; i < common; ++i) {
            const int diff = int(lowerAscii(left[i])) - int(lowerAscii(right[i]));
            if (diff != 0) return diff;
        }
        return lengthA - lengthB;
    }
    return compareNoCase(QString::fromUtf8(reinterpret_cast<const char*>(left), lengthA),
                         QString::fromUtf8(reinterpret_cast<const char*>(right), lengthB));
}

void configure(SQLite::Database& db)
{
    registerCollation(db);
    db.setBusyTimeout(kBusyTimeoutMs);
}

// The engine reads a name that starts with "file:" as a URI whose options may
// create or redirect the file; an absolute path is always a plain file name.
std::string engineFileName(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
}

} // namespace

int compareNoCase(const QString& a, const QString& b)
{
    return a.toCaseFolded().compare(b.toCaseFolded());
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
    const int rc = sqlite3_create_collation(db.getHandle(), kNoCaseCollation, SQLITE_UTF8,
                                            nullptr, &collateNoCase);
    if (rc != SQLITE_OK)
        throw engineError(rc, QStringLiteral("Cannot register the text collation"));
}

std::unique_ptr<SQLite::Database> openDatabase(const QString& path, OpenMode mode)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.exists())
        throw DbError(ErrorCode::FileMissing, QStringLiteral("Database file not found: ") + path);
    if (info.isDir())
        throw DbError(ErrorCode::NotADatabase,
                      QStringLiteral("Not a database file but a folder: ") + path);
    if (!info.isFile())
        throw DbError(ErrorCode::NotADatabase, QStringLiteral("Not a database file: ") + path);
    const int flags = mode == OpenMode::ReadOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE;
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(engineFileName(path), flags);
        configure(*db);
        // Reading the schema is what tells a database from any other file.
        db->exec("SELECT count(*) FROM sqlite_schema");
        if (mode == OpenMode::ReadWrite) db->exec("PRAGMA journal_mode=DELETE");
    } catch (const SQLite::Exception& e) {
        throw engineError(e.getExtendedErrorCode(), QString::fromUtf8(e.what()));
    }
    return db;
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

} // namespace qf::db
