#include "core/database/file_replacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "core/database/maintenance.h"
#include "core/database/maintenance_steps.h"
#include "platform/db/connection.h"
#include "platform/program_files.h"

namespace qf::maintenance_detail {

namespace {

void runReplaceHook(maintenance_internal::ReplaceStage stage)
{
    const maintenance_internal::ReplaceHook& hook = maintenance_internal::replaceHookSeam().value();
    if (hook) hook(stage);
}

// Replaces path by renaming source over it; the old file stays whole until
// the rename, which replaces it at once.
void renameOver(const QString& source, const QString& path)
{
    if (std::rename(nativePath(source).c_str(), nativePath(path).c_str()) != 0) fail();
}

// Copies every page of from's main database into to's, as one transaction
// of to.
void copyPages(SQLite::Database& from, SQLite::Database& to)
{
    sqlite3_backup* backup = sqlite3_backup_init(to.getHandle(), "main", from.getHandle(), "main");
    if (!backup) engineFailure(sqlite3_errcode(to.getHandle()));
    const int rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) engineFailure(rc);
    if (finished != SQLITE_OK) engineFailure(finished);
}

// Temporary backups that an earlier run left when it was stopped part-way:
// the stem, a dot and six letters or digits, and their journals.
void removeLeftoverBackups(const QFileInfo& target)
{
    const QRegularExpression leftover(QStringLiteral("^") + QRegularExpression::escape(target.fileName()) +
                                      QStringLiteral("\\.[A-Za-z0-9]{6}(-journal)?$"));
    QDir folder(target.absolutePath());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (leftover.match(name).hasMatch()) folder.remove(name);
}

// The backup is read by whoever may read the database: it takes the
// database file's permissions, and its group where this process may set it.
void copyAccess(const QString& from, const QString& to)
{
    struct stat database {};
    if (::stat(nativePath(from).c_str(), &database) != 0) fail();
    const std::string target = nativePath(to);
    // Setting the group may clear permission bits, so it goes first; only
    // the groups the user belongs to are allowed, so a refusal is no fault.
    (void)::chown(target.c_str(), static_cast<uid_t>(-1), database.st_gid);
    if (::chmod(target.c_str(), database.st_mode & 0777) != 0) fail();
}

} // namespace

std::unique_ptr<QTemporaryFile> emptyFileIn(const QString& folder, const QString& stem)
{
    auto file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(stem + QStringLiteral(".XXXXXX")));
    if (!file->open()) fail();
    file->close();
    return file;
}

void writeBackup(SQLite::Database& live, const QString& livePath)
{
    const QFileInfo target(resolveProgramFile(QString::fromLatin1(kBackupName)));
    removeLeftoverBackups(target);
    auto temporary = emptyFileIn(target.absolutePath(), target.fileName());
    {
        SQLite::Database copy(nativePath(temporary->fileName()), SQLite::OPEN_READWRITE);
        db::waitForLocks(copy);
        copyPages(live, copy);
    }
    copyAccess(livePath, temporary->fileName());
    renameOver(temporary->fileName(), target.filePath());
    temporary->setAutoRemove(false);
}

// Checks a finished copy before it may replace the live database: a clean
// full check and the same tables and indexes.
void checkCopy(const QString& path, const QStringList& expectedObjects)
{
    auto copy = db::openDatabase(path, db::OpenMode::ReadWrite);
    requireSound(*copy);
    if (objectSignature(*copy) != expectedObjects) fail();
}

void overwriteLive(SQLite::Database& live, const QString& freshPath, unsigned versionBefore,
                   const std::function<void()>& onLocked)
{
    using maintenance_internal::ReplaceStage;
    runReplaceHook(ReplaceStage::BeforeLock);
    auto fresh = db::openDatabase(freshPath, db::OpenMode::ReadOnly);
    live.setBusyTimeout(0);
    sqlite3_backup* backup =
        sqlite3_backup_init(live.getHandle(), "main", fresh->getHandle(), "main");
    if (!backup) engineFailure(sqlite3_errcode(live.getHandle()));
    struct Finish {
        sqlite3_backup* backup;
        ~Finish()
        {
            if (backup) sqlite3_backup_finish(backup);
        }
    } finish{backup};

    // No pages yet: this takes the live database's write lock.
    int rc = sqlite3_backup_step(backup, 0);
    if (rc != SQLITE_OK) engineFailure(rc);
    if (dataVersion(live) != versionBefore) fail(true);
    if (onLocked) onLocked();

    db::waitForLocks(live);
    rc = sqlite3_backup_step(backup, 1);
    if (rc == SQLITE_OK) {
        runReplaceHook(ReplaceStage::Writing);
        rc = sqlite3_backup_step(backup, -1);
    }
    finish.backup = nullptr;
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) engineFailure(rc);
    if (finished != SQLITE_OK) engineFailure(finished);
}

} // namespace qf::maintenance_detail

namespace qf {

Seam<maintenance_internal::ReplaceHook>& maintenance_internal::replaceHookSeam()
{
    static Seam<ReplaceHook> seam;
    return seam;
}

} // namespace qf
