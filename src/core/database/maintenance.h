#pragma once
// Maintenance of whole database files: compacting and repairing the session
// database, bringing its design up to the template's, and making a new
// database from the template. Each operation reports its own outcome through
// status lines and message boxes; none returns a result.
//
// The live database is never removed or left half-written: a compacted or
// rebuilt copy is written and checked first, then its pages are written into
// the live file in one journaled transaction, so a failure at any point
// leaves the database as it was.

#include <QString>
#include <functional>

#include "platform/seam.h"

namespace qf {

// Files of the program folder (relative names, resolved in the current folder).
inline constexpr const char* kCompactTemporaryName = "DATABASE.COM";
inline constexpr const char* kBackupName = "DATABASE.BAK";

void CompactDatabaseFile();
void RepairDatabaseFile();
void SynchronizeDatabase();
// Creates a database at path as a copy of the template; never overwrites a file.
void CreateNewDatabase(const QString& path);

// Whether a table of the template that the database at path holds as a
// table keys its rows by anything but a row id declared AUTOINCREMENT, so
// that the engine may give a key again: the plain INTEGER PRIMARY KEY that
// files were made with before keys were never given again, or any shape
// another tool leaves (no row-order column, one that is not the row id, a
// table without row ids). Synchronisation gives such tables the template's
// key. Throws db::DbError.
bool RowKeysMayBeGivenAgain(const QString& path);

namespace maintenance_internal {

// Points of the step that writes a checked copy into the live database.
enum class ReplaceStage {
    BeforeLock, // the copy is checked; the live database is not locked yet
    Writing,    // the live database is locked and the first page is written
};
// Called at each stage while not empty (tests only); a hook that throws
// makes the step fail there.
using ReplaceHook = std::function<void(ReplaceStage)>;
Seam<ReplaceHook>& replaceHookSeam();

} // namespace maintenance_internal

} // namespace qf
