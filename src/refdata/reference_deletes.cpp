#include "refdata/reference_deletes.h"

#include <algorithm>
#include <exception>

#include "core/database/numbers.h"
#include "core/database/connection.h"
#include "core/database/schema.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/db/data_source.h"
#include "platform/db/text_rules.h"
#include "platform/prompts.h"

namespace qf {

namespace {

using namespace field;

// The choice is empty or no longer stored: reported, nothing deleted.
struct NotDeleted : std::exception {};

// Reports "could not locate" for item; nothing is deleted.
[[noreturn]] void notLocated(const QString& item)
{
    LogStatus(QStringLiteral("Can't delete - ") + item + QStringLiteral(" - could not locate"));
    throw NotDeleted();
}

// The first row of table matching criteria; "could not locate" for item
// when there is none.
db::Recordset& locate(db::DataSource& source, const char* table, const db::Criteria& criteria, const QString& item)
{
    source.setRecordSource(table);
    db::Recordset& rows = source.Refresh();
    rows.FindFirst(criteria);
    if (rows.NoMatch()) notLocated(item);
    return rows;
}

// The row the chosen entry was read from, while it holds every value of
// shown; "could not locate" for item otherwise.
db::Recordset& locateShown(db::DataSource& source, const char* table, qint64 key, const db::Criteria& shown,
                           const QString& item)
{
    source.setRecordSource(table);
    db::Recordset& rows = source.Refresh();
    if (!rows.reachBookmark(key, shown)) notLocated(item);
    return rows;
}

void deleteContact(db::DataSource& source, const DeleteChoice& choice)
{
    if (choice.company.isEmpty() || choice.customerId.isEmpty()) throw NotDeleted();
    // The company as the dialog shows it: gone or renamed since, there is
    // no company of that name to delete a contact of.
    source.setRecordSource(table::Customer);
    db::Recordset& customers = source.Refresh();
    customers.FindFirst({{CustomerId, choice.customerId}, {CustomerName, choice.company}});
    if (customers.NoMatch()) throw NotDeleted();
    if (!choice.contactId.isValid() || !choice.key) throw NotDeleted();
    // The row chosen, by its key: a company may have two contacts of one
    // name. Renamed, or moved to another customer, it is not the one shown.
    locateShown(source, table::Contact, *choice.key,
                {{ContactId, choice.contactId.toString()}, {ContactName, choice.text}, {CustomerId, choice.customerId}},
                choice.text)
        .Delete();
}

// The fault row, its customer's call count and its transfer request change
// together or not at all (in the caller's transaction).
void deleteFault(db::DataSource& source, const DeleteChoice& choice)
{
    db::Recordset& faults =
        locate(source, table::Faults, {{FaultReferenceNo, choice.text.toUpper()}}, choice.text);
    const QString logNumber = faults.text(FaultReferenceNo);
    const QString customerId = faults.text(FaultCustomerId);
    faults.Delete();

    // A request for a deleted log would otherwise be offered, and answered, later.
    source.setRecordSource(table::Transfers);
    db::Recordset& transfers = source.Refresh();
    transfers.FindFirst({{FaultReferenceNo, logNumber}});
    if (!transfers.NoMatch()) transfers.Delete();

    if (!customerId.isEmpty()) {
        source.setRecordSource(table::Customer);
        db::Recordset& customers = source.Refresh();
        customers.FindFirst({{CustomerId, customerId}});
        if (!customers.NoMatch() && !customers.isNull(NoCalls)) {
            const double calls = customers.field(NoCalls).toDouble();
            // A stored count beyond any count (not finite, 1e300) is left as it is.
            if (isNumberFieldValue(calls) && calls > 0) {
                customers.Edit();
                customers.setField(NoCalls, storedNumber(std::max(0.0, calls - 1)));
                customers.Update();
            }
        }
    }
}

} // namespace

const std::vector<DeleteTarget>& deleteTargets()
{
    static const std::vector<DeleteTarget> targets = {
        {"Contact", table::Contact, ContactName, ContactId},
        {"Contract Level", table::Contracts, ContractLevelCode, ContractLevelCode},
        {"Customer", table::Customer, CustomerName, CustomerId},
        {"Fault", table::Faults, FaultReferenceNo, FaultReferenceNo},
        {"Hardware", table::Hardware, HwDescription, HwId},
        {"Operating System", table::OperatingSystem, OsDescription, OsId},
        {"Product", table::Software, ProductDescription, SwId},
        {"User", table::Engineers, EngineersInitials, EngineersReferenceNo},
    };
    return targets;
}

const DeleteTarget* findDeleteTarget(const QString& itemType)
{
    for (const DeleteTarget& t : deleteTargets())
        if (itemType == QLatin1String(t.itemType)) return &t;
    return nullptr;
}

QString deleteCaption(const QString& itemType) { return QStringLiteral("Existing ") + itemType; }

QStringList deletableEngineers(const QStringList& engineerList, const QString& currentUser)
{
    QStringList engineers;
    for (const QString& initials : engineerList) {
        if (initials.isEmpty()) break;
        // Initials are compared ignoring case everywhere in the database,
        // so "abc" is the engineer "ABC".
        if (currentUser.isEmpty() || db::compareNoCase(initials, currentUser) != 0) engineers << initials;
    }
    return engineers;
}

void DeleteReferenceRecord(const DeleteChoice& choice)
{
    const QString caption = deleteCaption(choice.itemType);
    const QString failed = QStringLiteral("Failed to delete ") + caption;
    const DeleteTarget* target = findDeleteTarget(choice.itemType);
    db::DataSource source;
    try {
        if (!target) throw NotDeleted();
        if (choice.text.isEmpty()) throw NotDeleted();
        source.setDatabaseName(settings().DatabaseLocation);
        // The row is looked up and deleted in one transaction, so no other
        // workstation changes it in between.
        source.beginTransaction();
        if (choice.itemType == QLatin1String("Contact")) {
            deleteContact(source, choice);
        } else if (choice.itemType == QLatin1String("Fault")) {
            deleteFault(source, choice);
        } else if (choice.key) {
            locateShown(source, target->table, *choice.key, {{target->idField, choice.id}, {target->field, choice.text}},
                        choice.text)
                .Delete();
        } else {
            locate(source, target->table, {{target->field, choice.text}}, choice.text).Delete();
        }
        source.commit();
        source.close();
    } catch (const NotDeleted&) {
        source.close();
        LogStatus(failed);
        return;
    } catch (const std::exception&) {
        source.close();
        messageBox(failed, BoxIcon::Exclamation, QStringLiteral("Database Delete Failure"));
        LogStatus(failed);
        return;
    }

    if (choice.itemType == QLatin1String("User")) {
        LogStatus(QStringLiteral("Attempting to re-connect the database to refresh the user database"));
        ConnectDatabase();
        // The connection reports its own failures; claim the refresh only
        // when the list read back no longer holds the initials.
        const QStringList& engineers = appState().EngineerList;
        const bool stillListed = std::any_of(engineers.begin(), engineers.end(), [&](const QString& e) {
            return db::compareNoCase(e, choice.text) == 0;
        });
        if (!stillListed) LogStatus(QStringLiteral("Successfully refreshed the user database"));
    }
    LogStatus(caption + QStringLiteral(" successfully removed"));
}

} // namespace qf
