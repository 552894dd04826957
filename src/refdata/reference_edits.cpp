#include "refdata/reference_edits.h"

#include <QMetaType>
#include <QVariant>
#include <cmath>
#include <exception>
#include <functional>

#include "core/database/dates.h"
#include "core/database/schema.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"
#include "refdata/leading_number.h"
#include "refdata/reference_ids.h"

namespace qf {

namespace {

using namespace field;

// A source bound to the session's database, opened on one table.
db::Recordset& openTable(db::DataSource& source, const char* table)
{
    source.setDatabaseName(settings().DatabaseLocation);
    source.setRecordSource(table);
    return source.Refresh();
}

QString shownNumber(const QVariant& stored)
{
    if (!stored.isValid()) return {};
    if (stored.typeId() == QMetaType::Double) return numberText(stored.toDouble());
    return stored.toString();
}

// Thrown to take the database-failure path for a value the database would refuse.
struct RefusedValue : std::exception {};

enum class Outcome { Modified, Failed };

void reportDatabaseFailure(const QString& failed)
{
    messageBox(failed, BoxIcon::Exclamation, QStringLiteral("Database Edit Failure"));
    LogStatus(failed);
}

// The frame every change runs in: one transaction, the closing status line,
// and the failure box when the database fails (the transaction is then
// rolled back, so the row keeps its stored values).
void runChange(const QString& caption, const std::function<Outcome(db::DataSource&)>& change)
{
    const QString failed = QStringLiteral("Failed to modify ") + caption;
    db::DataSource source;
    try {
        source.setDatabaseName(settings().DatabaseLocation);
        source.beginTransaction();
        const Outcome outcome = change(source);
        if (outcome == Outcome::Modified) source.commit();
        source.close();
        LogStatus(outcome == Outcome::Modified ? caption + QStringLiteral(" successfully modified") : failed);
    } catch (const std::exception&) {
        source.close();
        reportDatabaseFailure(failed);
    }
}

} // namespace

QStringList ReadFieldColumn(const char* table, const char* fieldName)
{
    QStringList values;
    db::DataSource source;
    db::Recordset& rows = openTable(source, table);
    for (; !rows.eof(); rows.MoveNext()) values << rows.text(fieldName);
    return values;
}

std::optional<QString> FindCustomerIdByName(const QString& customerName)
{
    db::DataSource source;
    db::Recordset& rows = openTable(source, table::Customer);
    rows.FindFirst({{CustomerName, trimBlanks(customerName)}});
    if (rows.NoMatch()) return std::nullopt;
    return rows.text(CustomerId);
}

std::vector<ContactEntry> ReadContactsOf(const QString& customerId)
{
    std::vector<ContactEntry> contacts;
    db::DataSource source;
    db::Recordset& rows = openTable(source, table::Contact);
    const db::Criteria ofCustomer{{CustomerId, customerId}};
    for (rows.FindFirst(ofCustomer); !rows.NoMatch(); rows.FindNext(ofCustomer))
        contacts.push_back({rows.text(ContactId), rows.text(ContactName), rows.bookmark()});
    return contacts;
}

std::optional<ContactValues> ReadContact(qint64 key, const QString& contactId, const QString& customerId)
{
    db::DataSource source;
    db::Recordset& rows = openTable(source, table::Contact);
    if (!rows.reachBookmark(key, {{ContactId, contactId}, {CustomerId, customerId}}))
        return std::nullopt;
    return ContactValues{rows.text(ContactTelNum), rows.text(ContactFaxNum),
                         rows.text(Extension), rows.text(Email)};
}

std::optional<LevelAllowance> ReadContractLevel(const QString& level)
{
    db::DataSource source;
    db::Recordset& rows = openTable(source, table::Contracts);
    rows.FindFirst({{ContractLevelCode, level}});
    if (rows.NoMatch()) return std::nullopt;
    return LevelAllowance{shownNumber(rows.field(NumCalls)),
                          shownNumber(rows.field(NumSiteVisitsAllowed))};
}

std::optional<StoredLevel> PickContractLevel(const QString& level)
{
    db::DataSource source;
    db::Recordset& rows = openTable(source, table::Contracts);
    rows.FindFirst({{ContractLevelCode, level}});
    if (rows.NoMatch()) return std::nullopt;
    return StoredLevel{rows.bookmark(), {shownNumber(rows.field(NumCalls)),
                                         shownNumber(rows.field(NumSiteVisitsAllowed))}};
}

std::optional<CustomerValues> ReadCustomer(const QString& customerName)
{
    db::DataSource source;
    db::Recordset& rows = openTable(source, table::Customer);
    rows.FindFirst({{CustomerName, trimBlanks(customerName)}});
    if (rows.NoMatch()) return std::nullopt;
    CustomerValues c;
    c.key = rows.bookmark();
    c.id = rows.text(CustomerId);
    c.telno = rows.text(TelNo);
    c.faxno = rows.text(FaxNo);
    c.notes = rows.text(Notes);
    const QVariant calls = rows.field(NoCalls);
    c.callsMade = calls.isValid() ? shownNumber(calls) : QStringLiteral("0");
    c.onContract = rows.text(Contract) == QLatin1String("C");
    c.contractNumber = rows.text(ContractNum);
    c.storedRenewal = rows.field(RenewalDate);
    c.renewal = showStoredDate(c.storedRenewal, appState().DateFormat, false);
    c.visitsMade = shownNumber(rows.field(NumSiteVisits));
    c.level = rows.text(ContractLevel);
    return c;
}

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qlonglong(value));
    return QString::number(value, 'g', 15);
}

QString editCaption(const QString& itemType) { return QStringLiteral("Existing ") + itemType; }

void ModifyContact(const ContactChange& change)
{
    runChange(editCaption(QStringLiteral("Contact")), [&](db::DataSource& source) {
        if (change.contactId.isEmpty()) return Outcome::Failed;
        db::Recordset& rows = openTable(source, table::Contact);
        // The contact was there when it was picked: gone now (its id perhaps
        // given to another since) is a failure of the database, as an edit
        // of a removed row would be.
        if (!rows.reachBookmark(change.contactKey, {{ContactId, change.contactId}}))
            throw db::DbError(db::ErrorCode::RowGone, QStringLiteral("contact removed"));
        const ContactValues& was = change.loaded;
        const ContactValues& now = change.shown;
        rows.Edit();
        putChanged(rows, ContactTelNum, now.telno, was.telno, now.telno);
        putChanged(rows, ContactFaxNum, now.faxno, was.faxno, now.faxno);
        putChanged(rows, Extension, now.extno, was.extno, now.extno);
        putChanged(rows, Email, now.email, was.email, now.email.toUpper());
        rows.Update();
        return Outcome::Modified;
    });
}

void ModifyContractLevel(const ContractLevelChange& change)
{
    runChange(editCaption(QStringLiteral("Contract Level")), [&](db::DataSource& source) {
        if (change.level.isEmpty() || !change.found) return Outcome::Failed;
        db::Recordset& rows = openTable(source, table::Contracts);
        if (!rows.reachBookmark(change.key, {{ContractLevelCode, change.level}}))
            throw db::DbError(db::ErrorCode::RowGone, QStringLiteral("contract level removed"));
        const LevelAllowance& was = change.loaded;
        const LevelAllowance& now = change.shown;
        rows.Edit();
        putChanged(rows, NumCalls, now.calls, was.calls, leadingNumberValue(now.calls));
        putChanged(rows, NumSiteVisitsAllowed, now.visits, was.visits, leadingNumberValue(now.visits));
        rows.Update();
        return Outcome::Modified;
    });
}

void ModifyCustomer(const CustomerChange& change)
{
    const QString caption = editCaption(QStringLiteral("Customer"));
    const QString failed = QStringLiteral("Failed to modify ") + caption;
    const QString notLocated = QStringLiteral("Can't modify - ") + change.name + QStringLiteral(" - could not locate");
    if (change.name.isEmpty()) {
        LogStatus(failed);
        return;
    }

    // The customer is looked for, and the renewal date judged, before the
    // write begins, so that no box waits for an answer while the database
    // is locked against other workstations.
    std::optional<QString> renewal;  // the stored form; empty: keep the stored date
    bool refusedDate = false;
    // The customer is the row the pick read, under whatever name it has now.
    const auto reachCustomer = [&change](db::DataSource& source) {
        db::Recordset& rows = openTable(source, table::Customer);
        return change.key && rows.reachBookmark(*change.key, {{CustomerId, change.id}});
    };
    try {
        db::DataSource source;
        const bool found = reachCustomer(source);
        source.close();
        if (!found) {
            LogStatus(notLocated);
            LogStatus(failed);
            return;
        }
    } catch (const std::exception&) {
        reportDatabaseFailure(failed);
        return;
    }
    const CustomerBoxes& was = change.loaded;
    const CustomerBoxes& now = change.shown;
    // A date left as the pick showed it is never read back: its year is
    // shown in two digits.
    if (renewalToBeWritten(was.contract, now.contract)) {
        if (hasTypedDateShape(now.contract.renewal)) {
            renewal = dateTextToIso(now.contract.renewal, appState().DateFormat);
            refusedDate = !renewal;
        } else {
            messageBox(QStringLiteral("The contract renewal date is invalid and will not be saved"),
                       BoxIcon::Information, QStringLiteral("Warning"));
        }
    }

    runChange(caption, [&](db::DataSource& source) {
        // A date of the right shape that names no day is refused as the
        // database would refuse it: nothing of the change is written.
        if (refusedDate) throw RefusedValue();
        if (!reachCustomer(source)) {
            LogStatus(notLocated);
            return Outcome::Failed;
        }
        db::Recordset& rows = source.recordset();
        rows.Edit();
        putChanged(rows, TelNo, now.telno, was.telno, now.telno);
        putChanged(rows, FaxNo, now.faxno, was.faxno, now.faxno);
        putChanged(rows, Notes, now.notes, was.notes, now.notes);
        writeContractChanges(rows, was.contract, now.contract, renewal);
        if (now.contract.onContract && (change.callsReset || now.callsMade != was.callsMade))
            rows.setField(NoCalls, leadingNumberValue(now.callsMade));
        rows.Update();
        return Outcome::Modified;
    });
}

} // namespace qf
