#pragma once
// Writing a maintained copy in place of the live database, and the backup
// written before: both go through a file that is checked or complete before
// it takes the place of the old one, so a failure leaves the old file whole.

#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <SQLiteCpp/Database.h>

#include <functional>
#include <memory>

namespace qf::maintenance_detail {

// An empty file with a fresh name in folder, removed again when the object
// goes unless it was renamed away.
std::unique_ptr<QTemporaryFile> emptyFileIn(const QString& folder, const QString& stem);

// DATABASE.BAK: a page copy of the live database, read in one transaction so
// that it is consistent, written under a temporary name and renamed, so a
// failed backup keeps the previous one.
void writeBackup(SQLite::Database& live, const QString& livePath);

// Checks a finished copy before it may replace the live database: a clean
// full check and the same tables and indexes.
void checkCopy(const QString& path, const QStringList& expectedObjects);

// Writes the pages of the checked copy at freshPath into the live database
// in one journaled transaction: until it commits the live file keeps its old
// content, and a failure rolls it back. Fails "still being accessed" when
// another connection holds the database or has committed to it since
// versionBefore was taken (its changes are not in the copy). onLocked is
// called once the live database is locked for writing.
void overwriteLive(SQLite::Database& live, const QString& freshPath, unsigned versionBefore,
                   const std::function<void()>& onLocked = {});

} // namespace qf::maintenance_detail
