#pragma once
// An open database file for the readers and writers of this layer, which
// keep the engine's handle to themselves: the rules above them hold a
// Connection and never the engine.

#include <QString>
#include <memory>

#include "platform/db/data_source.h"

namespace SQLite {
class Database;
}
struct sqlite3;

namespace qf::db {

enum class OpenMode { ReadOnly, ReadWrite };

class Connection {
public:
    // Opens an existing database file as openDatabase does (connection.h),
    // with qf_key_list (key_list.h) for reading rows by key; never creates
    // one. Throws DbError. Used on one thread at a time: the engine does not
    // guard each call.
    Connection(const QString& path, OpenMode mode);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // For this layer's own statements.
    sqlite3* handle() const;
    SQLite::Database& database() const { return *m_db; }

private:
    std::unique_ptr<SQLite::Database> m_db;
};

// The database file's format as the engine reports it: the engine's version
// and the file's schema format number, e.g. "SQLite 3.40.1 (format 4)".
// Throws DbError (NotADatabase) when the file is not a database.
QString fileFormatText(const QString& path);

} // namespace qf::db
