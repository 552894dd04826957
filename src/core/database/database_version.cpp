#include "core/database/database_version.h"

#include <QLocale>
#include <SQLiteCpp/Statement.h>
#include <exception>
#include <optional>

#include "core/database/schema.h"
#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"

namespace qf {

namespace {

constexpr double kVersionWithoutInfoTable = 1.0;

constexpr const char* kTableLookup =
    "SELECT 1 FROM sqlite_schema WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE";

bool designLookup(const QString& path, const char* lookupSql, const QString& name);

// Whether the file holds the table; a file that cannot be read fails.
bool holdsTable(const QString& path, const QString& tableName) { return designLookup(path, kTableLookup, tableName); }

// Closes the source whichever way the read ends: no record set stays open
// and its connection goes idle, holding no lock.
class CloseOnExit {
public:
    explicit CloseOnExit(db::DataSource& source) : m_source(source) {}
    ~CloseOnExit() { m_source.close(); }
    CloseOnExit(const CloseOnExit&) = delete;
    CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
    db::DataSource& m_source;
};

std::optional<double> readVersion(db::DataSource& source, const QString& path)
{
    source.setDatabaseName(path);
    source.setRecordsetType(db::RecordsetType::Snapshot);
    source.setRecordSource(QLatin1String(table::DatabaseInfo));
    CloseOnExit closer(source);
    db::Recordset& rows = source.Refresh();
    if (rows.eof()) return std::nullopt;
    const QVariant value = rows.field(QLatin1String(field::Version));
    if (!value.isValid()) return std::nullopt; // Null
    bool isNumber = false;
    const double version = value.toDouble(&isNumber);
    if (!isNumber) return std::nullopt;
    return version;
}

// A write cut short (the program or the machine stopped mid-transaction)
// leaves a hot journal beside the file, which only a connection that may
// write can roll back; a read-only reader just fails on it. A read on a
// read-write connection rolls it back, so the reads below see the last
// committed state. Nothing is created, and failures are left to those reads.
// A file with no journal beside it has nothing to roll back. The same open
// puts a file another program left in WAL mode back to DELETE when no one
// holds it open; one that cannot be written in that mode here would fail
// every creation and save, and that failure is told.
void rollBackInterruptedWrite(const QString& path)
{
    try {
        if (db::mayHoldInterruptedWrite(path)) db::openDatabase(path, db::OpenMode::ReadWrite);
    } catch (const db::DbError& e) {
        if (e.code() == db::ErrorCode::WriteAheadLog) throw;
    } catch (const std::exception&) {
    }
}

} // namespace

double ReadDatabaseVersion(const QString& path)
{
    LogStatus(QStringLiteral("Attempting to determine the database (") + path.trimmed() +
              QStringLiteral(") version"));
    std::optional<double> version;
    try {
        rollBackInterruptedWrite(path);
        if (holdsTable(path, QLatin1String(table::DatabaseInfo))) {
            if (MainWindowPort* window = mainWindow()) {
                version = readVersion(window->Data1(), path);
            } else {
                db::DataSource local;
                version = readVersion(local, path);
            }
        } else {
            version = kVersionWithoutInfoTable;
        }
    } catch (const db::DbError&) {
        LogStatus(QStringLiteral("Failed to determine the database version"));
        throw;
    } catch (const std::exception& e) {
        LogStatus(QStringLiteral("Failed to determine the database version"));
        throw db::DbError(db::ErrorCode::Other, QString::fromUtf8(e.what()));
    }
    if (!version) {
        LogStatus(QStringLiteral("Failed to determine the database version"));
        return 0.0;
    }
    LogStatus(QStringLiteral("Successfully determined database version as ") +
              versionNumberText(*version));
    return *version;
}

double GetDatabaseVersion(const QString& path)
{
    try {
        return ReadDatabaseVersion(path);
    } catch (const std::exception&) {
        return 0.0;
    }
}

namespace {

// Whether the design lookup (one bound name) finds a row, a file that
// cannot be read failing with that reason, as db::DbError. The checks and
// reads of one connection follow each other on one file, so they share a
// connection while the file stays as it was.
bool designLookup(const QString& path, const char* lookupSql, const QString& name)
{
    bool found = false;
    try {
        db::readThroughIdleConnection(path, [&](SQLite::Database& database) {
            SQLite::Statement lookup(database, lookupSql);
            lookup.bind(1, name.toStdString());
            found = lookup.executeStep();
        });
    } catch (const SQLite::Exception& e) {
        throw db::engineError(e.getExtendedErrorCode(), QString::fromUtf8(e.what()));
    }
    return found;
}

// The same lookup, where a file that cannot be read counts as holding the
// name, so that its own failure is reported later.
bool designHolds(const QString& path, const char* lookupSql, const QString& name)
{
    try {
        return designLookup(path, lookupSql, name);
    } catch (const std::exception&) {
        return true;
    }
}

} // namespace

bool TableExists(const QString& path, const QString& tableName)
{
    return designHolds(path, kTableLookup, tableName);
}

bool IsQuillfernDatabase(const QString& path)
{
    // An empty file is an empty database to the engine and has no tables.
    const QByteArray header = db::readFileHeader(path);
    if (!header.isEmpty() && !db::isDatabaseHeader(header)) return false;
    return designHolds(path, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE",
                       QString::fromLatin1(table::Faults));
}

QString versionNumberText(double version)
{
    return QString::number(version, 'f', QLocale::FloatingPointShortest);
}

} // namespace qf
