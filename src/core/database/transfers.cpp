#include "core/database/transfers.h"

#include <exception>
#include <vector>

#include "core/database/messages.h"
#include "core/database/problem_detail.h"
#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "platform/clock.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"

namespace qf {

namespace {

// A failure of the reply message, reported as AddMessage reports it.
struct ReplyFailed : std::exception {
    const char* what() const noexcept override { return "reply message failed"; }
};

// The request was answered elsewhere before this workstation got to it.
struct RequestGone : std::exception {
    const char* what() const noexcept override { return "request already answered"; }
};

struct Request {
    qint64 key = 0;  // the request row's key: the row that was asked about, never another
    QString logNumber;
    QString from;
};

const QString kLogNumber = QStringLiteral("FAULT REFERENCE NO");
const QString kEngineerTo = QStringLiteral("ENGINEER TO");
const QString kEngineerFrom = QStringLiteral("ENGINEER FROM");

// The requests addressed to the current engineer, in table order. Reading
// them all first lets each be answered without the walk losing its place.
std::vector<Request> requestsForCurrentEngineer(db::DataSource& source)
{
    source.setRecordSource(QStringLiteral("Transfers"));
    db::Recordset& transfers = source.Refresh();
    std::vector<Request> requests;
    const QString& current = settings().CurrentUserInitial;
    // Without a current engineer no request is theirs, not even one whose
    // addressee is empty.
    for (; !current.isEmpty() && !transfers.eof(); transfers.MoveNext()) {
        if (transfers.text(kEngineerTo) != current) continue;
        requests.push_back({transfers.bookmark(), transfers.text(kLogNumber), transfers.text(kEngineerFrom)});
    }
    transfers.Close();
    return requests;
}

// Deletes the request row that was asked about, found by its key; throws
// RequestGone when it is no longer there. A request made again for the same
// log meanwhile is another row, left for the next check.
void deleteRequest(db::DataSource& source, const Request& request)
{
    source.setRecordSource(QStringLiteral("Transfers"));
    db::Recordset& transfers = source.Refresh();
    try {
        transfers.setBookmark(request.key);
        transfers.Delete();
    } catch (const db::DbError& e) {
        if (e.code() == db::ErrorCode::RowGone) throw RequestGone();
        throw;
    }
    transfers.Close();
}

// Makes the current engineer the owner of the log and adds the history row;
// false when no log has that number.
bool takeOwnership(db::DataSource& source, const Request& request)
{
    source.setRecordSource(QStringLiteral("Faults"));
    db::Recordset& faults = source.Refresh();
    faults.FindFirst({{kLogNumber, request.logNumber}});
    if (faults.NoMatch()) {
        faults.Close();
        return false;
    }
    const QString& current = settings().CurrentUserInitial;
    const QString history = faults.text(QStringLiteral("FAULT DESCRIPTION"));
    faults.Edit();
    faults.setField(QStringLiteral("ENGINEER"), current);
    faults.setField(QStringLiteral("FAULT DESCRIPTION"),
                    AppendProblemDetailRow(history, ProblemDetailRow(now(), transferHistoryText(request.from, current))));
    faults.Update();
    faults.Close();
    return true;
}

// One answer, as one transaction: the request removed, the log changed on
// acceptance, the reply added. Nothing of it stays when a step fails.
void answer(db::DataSource& source, const Request& request, bool accepted)
{
    source.beginTransaction();
    try {
        if (!accepted) LogStatus(QStringLiteral("Transfer refused"));
        deleteRequest(source, request);
        QString reply;
        if (accepted) {
            LogStatus(QStringLiteral("Transfer accepted, making modification to fault ") + request.logNumber);
            if (takeOwnership(source, request)) {
                LogStatus(QStringLiteral("Fault located and modified successfully"));
                reply = QStringLiteral("I have accepted your request for the transfer of fault log ");
            } else {
                LogStatus(QStringLiteral("Fault could not be located, failed to modify"));
                reply = QStringLiteral("I had problems with your requested transfer of fault log ");
            }
        } else {
            reply = QStringLiteral("I have rejected your request for the transfer of fault log ");
        }
        try {
            detail::appendMessage(settings().CurrentUserInitial, request.from, reply + request.logNumber);
        } catch (const std::exception&) {
            throw ReplyFailed();
        }
        source.commit();
    } catch (...) {
        source.rollback();
        throw;
    }
}

} // namespace

QString transferHistoryText(const QString& from, const QString& to)
{
    return QStringLiteral("Fault transferred from ") + from + QStringLiteral(" to ") + to;
}

void CheckTransferRequests()
{
    try {
        setMainBusyPointer(true);
        LogStatus(QStringLiteral("Checking database for transfer requests"));
        db::DataSource& source = mainData1();
        for (const Request& request : requestsForCurrentEngineer(source)) {
            LogStatus(QStringLiteral("Requesting transfer of fault ") + request.logNumber + QStringLiteral(" from ")
                      + request.from);
            const BoxAnswer choice = prompts().messageBox(
                QStringLiteral("Engineer ") + request.from
                    + QStringLiteral(" has requested you take ownership of the log ") + request.logNumber
                    + QStringLiteral("\rDo you wish to accept ownership of this fault log?"),
                BoxButtons::YesNo, BoxIcon::Question, QStringLiteral("Fault Transfer Request"));
            try {
                answer(source, request, choice == BoxAnswer::Yes);
            } catch (const RequestGone&) {
                // Another workstation answered it meanwhile: nothing of this answer is done.
                LogStatus(QStringLiteral("Transfer request for fault ") + request.logNumber
                          + QStringLiteral(" already answered elsewhere"));
            } catch (const ReplyFailed&) {
                // The answer was undone; the request waits for the next check.
                detail::reportAddMessageFailure();
            }
        }
        source.close();
        LogStatus(QStringLiteral("Completed checking database for transfer requests"));
        setMainBusyPointer(false);
    } catch (const std::exception&) {
        if (MainWindowPort* w = mainWindow()) w->Data1().close();
        setMainBusyPointer(false);
        messageBox(QStringLiteral("Transfer request checking error"), BoxIcon::Exclamation,
                   QStringLiteral("Transfer Check Failure"));
        LogStatus(QStringLiteral("Transfer request checking error"));
    }
}

} // namespace qf
