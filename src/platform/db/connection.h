#pragma once
// Opening the database file. Every connection registers the QF_NOCASE
// collation (letter case ignored for every alphabet, not only ASCII), uses
// journal mode DELETE (the file may sit on a share that several
// workstations open) and waits a few seconds for another workstation's lock.

#include <QString>
#include <SQLiteCpp/Database.h>
#include <memory>

namespace qf::db {

// The collation every text comparison of criteria uses.
inline constexpr const char* kNoCaseCollation = "QF_NOCASE";
// How long a connection waits for another workstation's lock.
inline constexpr int kBusyTimeoutMs = 5000;

enum class OpenMode { ReadOnly, ReadWrite };

// Opens an existing database file; never creates one. Throws DbError
// (FileMissing, NotADatabase, Busy, Other).
std::unique_ptr<SQLite::Database> openDatabase(const QString& path, OpenMode mode);

// Creates a new, empty database file; fails when the file exists.
std::unique_ptr<SQLite::Database> createDatabase(const QString& path);

// Registers QF_NOCASE on a connection opened elsewhere.
void registerCollation(SQLite::Database& db);

} // namespace qf::db
