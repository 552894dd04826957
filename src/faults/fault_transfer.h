#pragma once
// Asking another engineer to take over a fault log: who may be asked, and
// the request row in the Transfers table that their workstation answers.

#include <QString>
#include <QStringList>

namespace qf {

namespace db {
class DataSource;
}

struct TransferCandidates {
    QStringList engineers;  // everyone walked but the log's owner, in list order
    int walked = 0;         // the entries walked, the owner included
};

// Walks the engineer list up to its first empty entry and leaves out the
// entries that are exactly the owner's initials.
TransferCandidates transferCandidates(const QStringList& engineerList, const QString& owner);

enum class TransferRequestResult { Stored, AlreadyRequested };

// Stores the request for logNumber unless the log already has one, checked
// and stored in one transaction, so that a request another workstation
// stored meanwhile also counts as already there. Throws db::DbError on any
// other failure, with nothing written.
TransferRequestResult storeTransferRequest(db::DataSource& source, const QString& logNumber,
                                           const QString& engineerTo, const QString& engineerFrom);

} // namespace qf
