#include "faults/fault_creation.h"

#include <exception>

#include "core/database/codes.h"
#include "core/database/dates.h"
#include "core/database/numbers_given.h"
#include "core/database/problem_detail.h"
#include "core/database/schema.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/clock.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"

namespace qf {

namespace {

// The number could not be allocated (a limit or an unreadable last row).
struct NoNextNumber : std::exception {
    const char* what() const noexcept override { return "no next fault number"; }
};

// Asks until the answer gives a prefix of one or two letters.
QString askPrefix()
{
    for (;;) {
        const std::optional<QString> answer = prompts().inputBox(
            faultPrefixPrompt(), QString::fromLatin1(kFaultPrefixTitle), QString::fromLatin1(kDefaultLogPrefix));
        if (const std::optional<QString> prefix = prefixFromAnswer(answer)) return *prefix;
    }
}

void writeInitialRecord(db::Recordset& faults, const FaultNumber& next)
{
    const QDateTime moment = now();
    // DATE LOGGED holds the minute, as the DateTimeText shown for it does.
    const QTime minute(moment.time().hour(), moment.time().minute());
    const QString& engineer = settings().CurrentUserInitial;
    faults.AddNew();
    faults.setField(field::FaultId, int(next.faultId));
    faults.setField(field::FaultReferenceNo, next.number);
    faults.setField(field::Engineer, engineer);
    faults.setField(field::DateLogged, isoDateTime(QDateTime(moment.date(), minute)));
    faults.setField(field::TimeLogged, minute.toString(QStringLiteral("hh:mm")));
    faults.setField(field::Status, QString::fromLatin1(FaultStatus::Outstanding));
    faults.setField(field::FaultDescription, ProblemDetailRow(moment, QStringLiteral("Opened by ") + engineer));
    faults.Update();
}

// Steps of one allocation: the last log, the file's record of the numbers
// given, the new log and the raised record are one transaction. It is let
// go while the engineer answers the first-log prompt, so no other
// workstation waits on a person; when the table is no longer empty
// afterwards, the stored numbers win.
FaultNumber allocateAndWrite(db::DataSource& data1)
{
    std::optional<QString> chosenPrefix;
    for (;;) {
        data1.beginTransaction();
        db::Recordset& faults = data1.Refresh();
        std::optional<FaultNumber> next;
        if (faults.eof()) {
            if (!chosenPrefix) {
                data1.rollback();
                chosenPrefix = askPrefix();
                continue;
            }
            next = firstFaultNumber(*chosenPrefix);
        } else {
            faults.MoveLast();
            next = nextFaultNumber(faults.field(field::FaultId), faults.text(field::FaultReferenceNo));
            if (!next) throw NoNextNumber();
        }
        // Never a number or FAULT ID given before, also when the log that
        // held the highest has been deleted since.
        NumbersGiven given(data1);
        next = pastNumbersGiven(*next, given.highest(field::FaultReferenceNo), given.highest(field::FaultId));
        if (!next) throw NoNextNumber();
        given.record(field::FaultReferenceNo, next->counter);
        given.record(field::FaultId, next->faultId);
        data1.setRecordSource(table::Faults);
        db::Recordset& written = data1.Refresh();
        writeInitialRecord(written, *next);
        // Found again before the commit, so that nothing is read after it:
        // a read that failed then (the file locked past the wait, a read
        // error) would fail a creation whose log is already in the file.
        written.FindFirst({{field::FaultReferenceNo, next->number}});
        if (written.NoMatch()) throw NoNextNumber();
        data1.commit();
        return *next;
    }
}

} // namespace

QString faultPrefixPrompt()
{
    return QStringLiteral("This is the first fault log to be created within this database. Enter the prefix to be "
                          "used, with a maximum of two characters.\r\rNote: Take caution as this will be your only "
                          "chance to select the prefix you require.");
}

std::optional<FaultNumber> createFaultLog(db::DataSource& data1)
{
    LogStatus(QStringLiteral("Attempting to create new fault log"));
    // One wait for another workstation's lock in all, from the first read
    // to the commit, however many steps and transactions it takes.
    const db::OperationLockWait oneWait;
    try {
        data1.close();
        data1.setDatabaseName(settings().DatabaseLocation);
        data1.setRecordsetType(db::RecordsetType::Dynaset);
        data1.setReadOnly(false);
        data1.setRecordSource(table::Faults);
        const FaultNumber created = allocateAndWrite(data1);
        appState().LogPrefix = created.prefix;
        // Only now, with the write lock let go, do events run. The record
        // set stands on the new log as the transaction read it.
        UpdateProgress(10);
        UpdateProgress(20);
        LogStatus(QStringLiteral("New log created successfully"));
        return created;
    } catch (const std::exception&) {
        // Closing rolls back what the transaction wrote and leaves no row
        // for the window to show by mistake.
        data1.close();
        messageBox(QStringLiteral("There was an error in trying to create a new fault log"), BoxIcon::Exclamation,
                   QStringLiteral("Fault Creation Error"));
        LogStatus(QStringLiteral("Error creating new fault"));
        return std::nullopt;
    }
}

} // namespace qf
