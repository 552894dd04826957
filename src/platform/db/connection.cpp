#include "platform/db/connection.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include "platform/db/data_source.h"

namespace qf::db {

namespace {

int compareNoCase(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const QString left =
        QString::fromUtf8(static_cast<const char*>(a), lengthA).toCaseFolded();
    const QString right =
        QString::fromUtf8(static_cast<const char*>(b), lengthB).toCaseFolded();
    return left.compare(right);
}

void configure(SQLite::Database& db)
{
    registerCollation(db);
    db.setBusyTimeout(kBusyTimeoutMs);
}

} // namespace

void registerCollation(SQLite::Database& db)
{
    sqlite3_create_collation(db.getHandle(), kNoCaseCollation, SQLITE_UTF8, nullptr,
                             &compareNoCase);
}

std::unique_ptr<SQLite::Database> openDatabase(const QString& path, OpenMode mode)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.exists())
        throw DbError(ErrorCode::FileMissing, QStringLiteral("Database file not found: ") + path);
    if (!info.isFile())
        throw DbError(ErrorCode::NotADatabase, QStringLiteral("Not a database file: ") + path);
    const int flags = mode == OpenMode::ReadOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE;
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(QFile::encodeName(path).toStdString(), flags);
        configure(*db);
        // Reading the schema is what tells a database from any other file.
        db->exec("SELECT count(*) FROM sqlite_schema");
        if (mode == OpenMode::ReadWrite) db->exec("PRAGMA journal_mode=DELETE");
    } catch (const SQLite::Exception& e) {
        const int code = e.getErrorCode();
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            throw DbError(ErrorCode::NotADatabase, QString::fromUtf8(e.what()));
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw DbError(ErrorCode::Busy, QString::fromUtf8(e.what()));
        if (code == SQLITE_CANTOPEN)
            throw DbError(ErrorCode::FileMissing, QString::fromUtf8(e.what()));
        throw DbError(ErrorCode::Other, QString::fromUtf8(e.what()));
    }
    return db;
}

std::unique_ptr<SQLite::Database> createDatabase(const QString& path)
{
    if (QFileInfo::exists(path))
        throw DbError(ErrorCode::Other, QStringLiteral("File already exists: ") + path);
    try {
        auto db = std::make_unique<SQLite::Database>(
            QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        configure(*db);
        db->exec("PRAGMA journal_mode=DELETE");
        return db;
    } catch (const SQLite::Exception& e) {
        throw DbError(ErrorCode::Other, QString::fromUtf8(e.what()));
    }
}

} // namespace qf::db
