/*
 * Carries out the Database > View commands. ShowDatabaseInformation and ShowNextFaultAvailable
 * point the data source at the Faults table, read its last row and close the source again on every
 * path, including failures caught by a catch-all. nextLogNumber splits a stored number into its
 * prefix and a decimal counter and gives the number that follows. ShowLastFaultCreated reads only
 * the session state.
 */
#include "core/mainwindow/database_view.h"

#include <QStringList>

#include "core/database/database_version.h"
#include "core/database/dates.h"
#include "core/database/identifiers.h"
#include "core/database/schema.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/db/data_source.h"
#include "platform/db/db_connection.h"
#include "platform/prompts.h"

namespace qf {

namespace {

const QString kInformationTitle = QStringLiteral("Database Information");

} // namespace

void ShowDatabaseInformation(db::DataSource& data1)
{
    try {
        // The connection binds the data source; bind it here if nothing has.
        if (data1.databaseName().isEmpty()) {
            data1.setDatabaseName(settings().DatabaseLocation);
            data1.setRecordsetType(db::RecordsetType::Dynaset);
        }
        data1.setRecordSource(QString::fromLatin1(table::Faults));
        // Refresh opens the source and returns its recordset. An empty table closes at once with
        // the virgin-database box.
        db::Recordset& faults = data1.Refresh();
        if (faults.eof()) {
            data1.close();
            messageBox(QStringLiteral("This is a virgin database, there are no details to obtain"),
                       BoxIcon::Information, kInformationTitle);
            return;
        }
        // The fields read below come from the final row in the recordset's order.
        faults.MoveLast();
        const QStringList lines{
            QStringLiteral("Access database version - ") + db::fileFormatText(data1.databaseName()),
            QStringLiteral("Quillfern database version - ") + versionNumberText(appState().DatabaseVersion),
            QStringLiteral("Fault log prefix - ") + appState().LogPrefix,
            QStringLiteral("Number of fault records - ") + QString::number(faults.RecordCount()),
            QStringLiteral("Last fault created (all) - ") + faults.text(QString::fromLatin1(field::FaultReferenceNo)),
            QStringLiteral("Created by - ") + faults.text(QString::fromLatin1(field::Engineer)),
            QStringLiteral("Created on - ")
                + showStoredDate(faults.field(QString::fromLatin1(field::DateLogged)), appState().DateFormat, true),
        };
        data1.close();
        // The entries are joined by CR alone, giving one line each in the box.
        messageBox(lines.join(QLatin1Char('\r')), BoxIcon::Information, kInformationTitle);
    } catch (...) {
        data1.close();
        messageBox(QStringLiteral("Database error getting information"), BoxIcon::Exclamation,
                   QStringLiteral("Database Failure"));
        LogStatus(QStringLiteral("Database error getting information"));
    }
}

void ShowLastFaultCreated()
{
    const QString& last = appState().LastFaultCreated;
    messageBox(last.isEmpty()
                   ? QStringLiteral("Cannot display this information until a fault has been created during this session")
                   : QStringLiteral("Last fault created during this session was - ") + last,
               BoxIcon::Information, kInformationTitle);
}

std::optional<QString> nextLogNumber(const QString& lastNumber, qsizetype prefixLength)
{
    // The prefix is cut by length, not matched. With prefixLength 3, "ABC0041" gives the prefix
    // "ABC" and the digits "0041", and the counter 41 becomes 42 before formatLogNumber renders
    // it.
    const QString prefix = lastNumber.left(prefixLength);
    const QStringView digits = QStringView(lastNumber).mid(prefix.size());
    // A number no longer than the prefix has no counter, so there is no result.
    if (digits.isEmpty()) return std::nullopt;
    // Only ASCII digits pass: "ABC12a" gives no result.
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const auto counter = leadingCounter(digits);
    // At kLargestCounter or above there is no next number, so the result never goes past the
    // largest counter.
    if (!counter || *counter >= kLargestCounter) return std::nullopt;
    return formatLogNumber(prefix, *counter + 1);
}

void ShowNextFaultAvailable(db::DataSource& data1)
{
    LogStatus(QStringLiteral("Attempting to determine next fault log"));
    std::optional<QString> next;
    try {
        // Unlike ShowDatabaseInformation, this always rebinds the source to the configured
        // database and makes it writable.
        data1.setDatabaseName(settings().DatabaseLocation);
        data1.setRecordsetType(db::RecordsetType::Dynaset);
        data1.setReadOnly(false);
        data1.setRecordSource(QString::fromLatin1(table::Faults));
        db::Recordset& faults = data1.Refresh();
        if (faults.eof()) {
            data1.close();
            LogStatus(QStringLiteral("No fault logs located inside database"));
            return;
        }
        faults.MoveLast();
        next = nextLogNumber(faults.text(QString::fromLatin1(field::FaultReferenceNo)), appState().LogPrefix.size());
        data1.close();
    } catch (...) {
        data1.close();
    }
    if (!next) {
        LogStatus(QStringLiteral("Failed to determine next fault log"));
        return;
    }
    messageBox(QStringLiteral("Next fault log number available is - ") + *next, BoxIcon::Information,
               kInformationTitle);
    LogStatus(QStringLiteral("Next fault log number determined successfully"));
}

} // namespace qf
