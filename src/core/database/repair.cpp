#include "core/database/maintenance.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/database/file_replacement.h"
#include "core/database/maintenance_steps.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/db/connection.h"
#include "platform/db/text_rules.h"
#include "platform/prompts.h"

namespace qf {

using namespace maintenance_detail;

namespace {

// Rebuilds every index ordered by the case-insensitive collation, so that
// indexes written under an older rule of letter case agree with today's.
// A unique index that now finds two of its values equal cannot be rebuilt
// without changing rows: its table is named and the step fails. Any other
// failure (a damaged file) is left to the rebuild that follows the check.
void reindexNoCase(SQLite::Database& db)
{
    try {
        db.exec(std::string("REINDEX ") + db::kNoCaseCollation);
    } catch (const SQLite::Exception& e) {
        if (isBusyCode(e.getErrorCode())) throw;
        if ((e.getErrorCode() & 0xff) != SQLITE_CONSTRAINT) return;
        // "UNIQUE constraint failed: Customer.Customer Name"
        static const QRegularExpression failed(QStringLiteral("failed: ([^.]+)\\."));
        const QRegularExpressionMatch match = failed.match(QString::fromUtf8(e.what()));
        if (match.hasMatch())
            LogStatus(QStringLiteral("Rows of table ") + match.captured(1) + QStringLiteral(" break its constraints"));
        fail();
    }
}

// Rebuilds every table of the database at source into the empty database
// file at target: tables first, then their rows, then the indexes built
// afresh from those rows (a damaged index is not carried over).
void rebuildInto(const QString& source, const QString& target)
{
    SQLite::Database out(nativePath(target), SQLite::OPEN_READWRITE);
    db::registerCollation(out);
    db::waitForLocks(out);
    {
        SQLite::Statement attach(out, "ATTACH DATABASE ? AS damaged");
        attach.bind(1, nativePath(source));
        attach.exec();
    }
    const std::vector<SchemaObject> objects = schemaObjects(out, "damaged");
    out.exec("BEGIN");
    for (const SchemaObject& object : objects)
        if (object.type == QLatin1String("table")) out.exec(object.sql.toStdString());
    // Indexes do not exist yet, so the rows are copied alone.
    for (const SchemaObject& object : objects) {
        if (object.type != QLatin1String("table")) continue;
        out.exec("INSERT INTO main." + quoted(object.name) + " SELECT * FROM damaged." +
                 quoted(object.name));
    }
    if (out.tableExists("sqlite_sequence")) {
        out.exec("DELETE FROM main.sqlite_sequence");
        out.exec("INSERT INTO main.sqlite_sequence SELECT * FROM damaged.sqlite_sequence");
    }
    for (const SchemaObject& object : objects)
        if (object.type != QLatin1String("table")) out.exec(object.sql.toStdString());
    const int userVersion = out.execAndGet("PRAGMA damaged.user_version").getInt();
    out.exec("PRAGMA main.user_version = " + std::to_string(userVersion));
    out.exec("COMMIT");
    out.exec("DETACH DATABASE damaged");
}

} // namespace

void RepairDatabaseFile()
{
    LogStatus(QStringLiteral("Attempting to repair database"));
    if (connected()) {
        refuseWhileConnected(QStringLiteral("repair"), QStringLiteral("Database Repair Failure"),
                             QStringLiteral("Failed to repair the database"));
        return;
    }

    const QString databasePath = settings().DatabaseLocation;
    const Outcome outcome = guarded([&] {
        auto live = db::openDatabase(databasePath, db::OpenMode::ReadWrite);
        requireFaultDatabase(*live);
        if (askForBackup(QStringLiteral("Database Repair"))) {
            LogStatus(QStringLiteral("Making a backup of the existing database"));
            writeBackup(*live, databasePath);
        }
        requireNoOtherUser(*live);
        // Kept only when the database then passes the check; otherwise the
        // rebuild below orders every index anew from the file as it was.
        {
            SQLite::Transaction reindex(*live, SQLite::TransactionBehavior::IMMEDIATE);
            reindexNoCase(*live);
            if (integrityOk(*live)) {
                reindex.commit();
                return;
            }
        } // rolled back

        // The engine cannot mend a file in place: rebuild its tables into a
        // fresh file beside it, check that, and write it into the live file.
        const QStringList objects = objectSignature(*live);
        const unsigned version = dataVersion(*live);
        auto rebuilt = emptyFileIn(QFileInfo(databasePath).absolutePath(),
                                   QFileInfo(databasePath).fileName());
        rebuildInto(databasePath, rebuilt->fileName());
        checkCopy(rebuilt->fileName(), objects);
        overwriteLive(*live, rebuilt->fileName(), version);
        live.reset();
        auto repaired = db::openDatabase(databasePath, db::OpenMode::ReadWrite);
        requireSound(*repaired);
    });

    if (outcome == Outcome::Done) {
        messageBox(QStringLiteral("The database was repaired successfully"), BoxIcon::Information,
                   QStringLiteral("Database Repair"));
        LogStatus(QStringLiteral("Database repair procedure completed successfully"));
        return;
    }
    reportFailure(outcome, QStringLiteral("Database Repair Failure"),
                  QStringLiteral("There was an error attempting to repair the database"),
                  QStringLiteral("Failed to repair the database"));
}

} // namespace qf
