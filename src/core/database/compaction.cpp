#include "core/database/maintenance.h"

#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>

#include "core/database/file_replacement.h"
#include "core/database/maintenance_steps.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/db/connection.h"
#include "platform/program_files.h"
#include "platform/prompts.h"

namespace qf {

using namespace maintenance_detail;

void CompactDatabaseFile()
{
    LogStatus(QStringLiteral("Attempting to compact database"));
    if (connected()) {
        refuseWhileConnected(QStringLiteral("compact"), QStringLiteral("Database Compact Failure"),
                             QStringLiteral("Failed to compact the database"));
        return;
    }

    const QString databasePath = settings().DatabaseLocation;
    const QString compacted = resolveProgramFile(QString::fromLatin1(kCompactTemporaryName));
    bool compactedWritten = false;
    const Outcome outcome = guarded([&] {
        // A leftover copy is removed only while the database it came from
        // exists; without the database it may be the only copy of the data.
        // A database kept under the temporary name itself is no leftover.
        const QFileInfo database(databasePath);
        std::unique_ptr<SQLite::Database> live;
        if (database.isFile()) {
            live = db::openDatabase(databasePath, db::OpenMode::ReadWrite);
            requireFaultDatabase(*live);
        }
        if (QFileInfo::exists(compacted) && database.isFile() && QFileInfo(compacted) != database) {
            if (!QFile::remove(compacted)) fail();
            LogStatus(QStringLiteral("Found temporary database and removed it"));
        }
        auto openLive = [&] {
            if (!live) live = db::openDatabase(databasePath, db::OpenMode::ReadWrite);
        };
        if (askForBackup(QStringLiteral("Database Compact"))) {
            LogStatus(QStringLiteral("Making a backup of the existing database"));
            openLive();
            writeBackup(*live, databasePath);
        }

        LogStatus(QStringLiteral("Creating temporary database"));
        openLive();
        requireNoOtherUser(*live);
        const QStringList objects = objectSignature(*live);
        const unsigned version = dataVersion(*live);
        compactedWritten = !QFileInfo::exists(compacted);
        {
            SQLite::Statement vacuum(*live, "VACUUM INTO ?");
            vacuum.bind(1, nativePath(compacted));
            vacuum.exec();
        }
        checkCopy(compacted, objects);

        // The old content is given up only once the live file is locked for
        // writing, and the new one lands in the same transaction.
        LogStatus(QStringLiteral("Removing existing database"));
        overwriteLive(*live, compacted, version,
                      [] { LogStatus(QStringLiteral("Inserting compacted database")); });
        live.reset();

        LogStatus(QStringLiteral("Removing temporary database"));
        if (!QFile::remove(compacted)) fail();
    });

    if (outcome == Outcome::Done) {
        messageBox(QStringLiteral("The database was compacted successfully"), BoxIcon::Information,
                   QStringLiteral("Database Compact"));
        LogStatus(QStringLiteral("Database compact procedure completed successfully"));
        return;
    }
    // The live database is untouched after any failure, so a copy this run
    // wrote is of no further use.
    if (compactedWritten) QFile::remove(compacted);
    reportFailure(outcome, QStringLiteral("Database Compact Failure"),
                  QStringLiteral("There was an error attempting to compact the database"),
                  QStringLiteral("Failed to compact the database"));
}

} // namespace qf
