/*
 * Lists the engineers a log may be handed to and stores one transfer request per log number. The
 * check for an existing request and the insert run in one transaction. If the unique index still
 * refuses the insert, the table is read again to confirm the duplicate.
 */
#include "faults/fault_transfer.h"

#include "platform/db/data_source.h"

namespace qf {

namespace {
const QString kLogNumber = QStringLiteral("FAULT REFERENCE NO");
}

TransferCandidates transferCandidates(const QStringList& engineerList, const QString& owner)
{
    TransferCandidates candidates;
    for (const QString& initials : engineerList) {
        // Example: for {"AB","CD","","EF"} with owner "CD", walked is 2 and engineers is {"AB"},
        // and "EF" is never reached.
        if (initials.isEmpty()) break;
        ++candidates.walked;
        if (initials != owner) candidates.engineers.push_back(initials);
    }
    return candidates;
}

TransferRequestResult storeTransferRequest(db::DataSource& source, const QString& logNumber,
                                           const QString& engineerTo, const QString& engineerFrom)
{
    source.setRecordSource(QStringLiteral("Transfers"));
    source.beginTransaction();
    try {
        db::Recordset& transfers = source.Refresh();
        const auto alreadyRequested = [&] {
            // On an empty table no search is made.
            if (transfers.eof()) return false;
            transfers.FindFirst({{kLogNumber, logNumber}});
            return !transfers.NoMatch();
        };
        if (alreadyRequested()) {
            transfers.Close();
            source.rollback();
            return TransferRequestResult::AlreadyRequested;
        }
        transfers.AddNew();
        transfers.setField(kLogNumber, logNumber);
        transfers.setField(QStringLiteral("ENGINEER TO"), engineerTo);
        transfers.setField(QStringLiteral("ENGINEER FROM"), engineerFrom);
        try {
            transfers.Update();
        } catch (const db::DbError& e) {
            // The unique index on the log number refuses a second request;
            // any other refusal (a value too wide) is a failure.
            if (e.code() != db::ErrorCode::Constraint) throw;
            // The refused row is dropped and the table read again. The insert counts as a
            // duplicate only when a request for this log now exists; otherwise the constraint
            // error is rethrown.
            transfers.CancelUpdate();
            source.Refresh();
            if (!alreadyRequested()) throw;
            transfers.Close();
            source.rollback();
            return TransferRequestResult::AlreadyRequested;
        }
        transfers.Close();
        source.commit();
        return TransferRequestResult::Stored;
    } catch (...) {
        // Any failure rolls back a transaction that is still open and rethrows, so no request row
        // is kept.
        if (source.inTransaction()) source.rollback();
        throw;
    }
}

} // namespace qf
