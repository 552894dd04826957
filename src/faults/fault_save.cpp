#include "faults/fault_save.h"

#include <algorithm>
#include <functional>

#include "core/database/codes.h"
#include "core/database/dates.h"
#include "core/database/problem_detail.h"
#include "core/database/schema.h"
#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"
#include "refdata/leading_number.h"

namespace qf {

namespace {

// The save stops here: the failure path has nothing more to write.
struct SaveFailed {};

QString lastFive(const QString& text) { return text.right(5); }

// The first row of table whose field equals value, or nothing; the record
// set is left on it.
bool findFirst(db::DataSource& source, const char* tableName, db::Criteria criteria)
{
    source.setRecordSource(QString::fromLatin1(tableName));
    db::Recordset& rows = source.Refresh();
    rows.FindFirst(criteria);
    return !rows.NoMatch();
}

// The identifier of the first row whose name field equals name; "" when the
// name is empty or no row has it.
QString idByName(db::DataSource& source, const char* tableName, const char* nameField,
                 const char* idField, const QString& name)
{
    if (name.isEmpty()) return {};
    if (!findFirst(source, tableName, {{QString::fromLatin1(nameField), name}})) return {};
    return source.recordset().text(QString::fromLatin1(idField));
}

// The log by the window's number, opened for editing; a log that is gone
// ends the save.
db::Recordset& editLog(db::DataSource& source, const QString& logNumber)
{
    if (logNumber.isEmpty()
        || !findFirst(source, table::Faults, {{QString::fromLatin1(field::FaultReferenceNo), logNumber}}))
        throw SaveFailed();
    db::Recordset& log = source.recordset();
    log.Edit();
    return log;
}

// A typed DateTimeText in its stored form; a text that names no date and
// time ends the save.
QString storedDateTime(const QString& text)
{
    const std::optional<QString> iso = dateTimeTextToIso(text, appState().DateFormat);
    if (!iso) throw SaveFailed();
    return *iso;
}

void writeStatus(db::Recordset& log, const FaultFormValues& v)
{
    using namespace field;
    const QString status = v.log.status.isEmpty() ? QString::fromLatin1(FaultStatus::Outstanding) : v.log.status;
    log.setField(QString::fromLatin1(Status), status);
    if (status == QLatin1String(FaultStatus::Completed)) {
        if (!v.dateClosedText.isEmpty())
            log.setField(QString::fromLatin1(DateClosed), storedDateTime(v.dateClosedText));
        log.setField(QString::fromLatin1(TimeClosed), lastFive(v.dateClosedText));
    } else {
        log.setField(QString::fromLatin1(DateClosed), QVariant());
        log.setField(QString::fromLatin1(TimeClosed), QString());
    }
    if (settings().DateManualEdit == kTrue) {
        log.setField(QString::fromLatin1(DateLogged), storedDateTime(v.dateLoggedText));
        log.setField(QString::fromLatin1(TimeLogged), lastFive(v.dateLoggedText));
    }
}

void writeHistory(db::Recordset& log, const FaultFormValues& v, FaultSaveState& state)
{
    const QString stored = log.text(QString::fromLatin1(field::FaultDescription));
    MergedProblemDetail merged = mergeProblemDetail(v.log.faultDescription, state.loadedHistory, stored);
    log.setField(QString::fromLatin1(field::FaultDescription), merged.text);
    state.loadedHistory = merged.text;
    state.appendedHistory = std::move(merged.appended);
}

// An identifier and its version box; the version only goes with its identifier.
void writeDetail(db::Recordset& log, const char* idField, const char* versionField, const QString& id,
                 const QString& version)
{
    if (id.isEmpty()) return;
    log.setField(QString::fromLatin1(idField), id);
    if (!version.isEmpty()) log.setField(QString::fromLatin1(versionField), version);
}

// The contract block of the customer record.
void writeContract(db::Recordset& customer, const FaultFormValues& v, bool renewalValid)
{
    using namespace field;
    if (!v.contractTicked) {
        customer.setField(QString::fromLatin1(Contract), QString::fromLatin1(ContractFlag::NotOnContract));
        customer.setField(QString::fromLatin1(ContractLevel), QString());
        customer.setField(QString::fromLatin1(ContractNum), QString());
        customer.setField(QString::fromLatin1(NumSiteVisits), 0);
        customer.setField(QString::fromLatin1(RenewalDate), QVariant());
        return;
    }
    customer.setField(QString::fromLatin1(Contract), QString::fromLatin1(ContractFlag::OnContract));
    customer.setField(QString::fromLatin1(ContractLevel), v.contractLevel);
    customer.setField(QString::fromLatin1(ContractNum), v.contractNumber);
    customer.setField(QString::fromLatin1(NumSiteVisits), leadingNumber(v.visitsMade));
    if (renewalValid)
        customer.setField(QString::fromLatin1(RenewalDate),
                          *dateTextToIso(v.renewal, appState().DateFormat));
}

// The customer's telephone, fax, notes and contract. The New window writes
// only boxes that are not empty, its numbers trimmed; the Open window writes
// every box as typed.
void writeCustomer(db::DataSource& source, FaultWindowKind kind, const QString& customerId,
                   const FaultFormValues& v, bool renewalValid)
{
    using namespace field;
    if (!findFirst(source, table::Customer, {{QString::fromLatin1(CustomerId), customerId}})) return;
    db::Recordset& customer = source.recordset();
    customer.Edit();
    const bool isNew = kind == FaultWindowKind::New;
    const QString tel = isNew ? v.customerTel.trimmed() : v.customerTel;
    const QString fax = isNew ? v.customerFax.trimmed() : v.customerFax;
    if (!isNew || !tel.isEmpty()) customer.setField(QString::fromLatin1(TelNo), tel);
    if (!isNew || !fax.isEmpty()) customer.setField(QString::fromLatin1(FaxNo), fax);
    if (!isNew || !v.customerNotes.isEmpty()) customer.setField(QString::fromLatin1(Notes), v.customerNotes);
    writeContract(customer, v, renewalValid);
    customer.Update();
}

void writeContact(db::DataSource& source, FaultWindowKind kind, const QString& contactId,
                  const FaultFormValues& v)
{
    using namespace field;
    if (!findFirst(source, table::Contact, {{QString::fromLatin1(ContactId), contactId}})) return;
    db::Recordset& contact = source.recordset();
    contact.Edit();
    const bool onlyFilled = kind == FaultWindowKind::New;
    const auto put = [&](const char* name, const QString& value) {
        if (!onlyFilled || !value.isEmpty()) contact.setField(QString::fromLatin1(name), value);
    };
    put(ContactTelNum, v.contactTel);
    put(ContactFaxNum, v.contactFax);
    put(Email, v.contactEmail.toUpper());
    put(Extension, v.contactExt);
    contact.Update();
}

// The contact of the customer: the chosen entry by its id, so that two
// namesakes are told apart; a typed name that was never chosen is looked up
// by name within the customer.
QString contactOf(db::DataSource& source, const QString& customerId, const FaultFormValues& v)
{
    using namespace field;
    if (customerId.isEmpty()) return {};
    if (!v.log.contactId.isEmpty()
        && findFirst(source, table::Contact,
                     {{QString::fromLatin1(ContactId), v.log.contactId}, {QString::fromLatin1(CustomerId), customerId}}))
        return source.recordset().text(QString::fromLatin1(ContactId));
    if (v.contactName.isEmpty()) return {};
    if (!findFirst(source, table::Contact,
                   {{QString::fromLatin1(ContactName), v.contactName}, {QString::fromLatin1(CustomerId), customerId}}))
        return {};
    return source.recordset().text(QString::fromLatin1(ContactId));
}

// Adds delta to a customer's NO CALLS, never below 0; returns the new count.
// Runs inside the save's transaction, so no other workstation's count
// between the read and the write is lost.
std::optional<double> addToCallCount(db::DataSource& source, const QString& customerId, int delta)
{
    using namespace field;
    if (customerId.isEmpty()
        || !findFirst(source, table::Customer, {{QString::fromLatin1(CustomerId), customerId}}))
        return std::nullopt;
    db::Recordset& customer = source.recordset();
    const QVariant stored = customer.field(QString::fromLatin1(NoCalls));
    const double count = std::max(0.0, (stored.isValid() ? stored.toDouble() : 0.0) + delta);
    customer.Edit();
    customer.setField(QString::fromLatin1(NoCalls), count);
    customer.Update();
    return count;
}

// A New window counts its log once for its customer, whatever the number of
// saves; moving the log to another customer moves the call with it.
void countCall(db::DataSource& source, const QString& customerId, FaultSaveState& state)
{
    if (customerId.isEmpty()) return;
    if (customerId.compare(state.countedCustomerId, Qt::CaseInsensitive) == 0) {
        if (findFirst(source, table::Customer, {{QString::fromLatin1(field::CustomerId), customerId}})) {
            const QVariant stored = source.recordset().field(QString::fromLatin1(field::NoCalls));
            state.storedCallCount = stored.isValid() ? stored.toDouble() : 0.0;
        }
        return;
    }
    addToCallCount(source, state.countedCustomerId, -1);
    state.storedCallCount = addToCallCount(source, customerId, +1);
    state.countedCustomerId = state.storedCallCount ? customerId : QString();
}

void progress(int percent) { UpdateProgress(static_cast<std::int16_t>(percent)); }

void saveNew(db::DataSource& source, const FaultFormValues& v, FaultSaveState& state, bool renewalValid)
{
    using namespace field;
    db::Recordset& log = editLog(source, state.logNumber);
    writeStatus(log, v);
    progress(10);
    if (!v.log.faultProblem.isEmpty()) log.setField(QString::fromLatin1(FaultProblem), v.log.faultProblem.toUpper());
    if (!v.log.onsiteNumber.isEmpty()) log.setField(QString::fromLatin1(OnsiteNumber), v.log.onsiteNumber);
    progress(20);
    writeHistory(log, v, state);
    log.Update();

    progress(35);
    const QString softwareId = idByName(source, table::Software, ProductDescription, SwId, v.softwareName);
    progress(40);
    const QString osId = idByName(source, table::OperatingSystem, OsDescription, OsId, v.osName);
    progress(45);
    const QString hardwareId = idByName(source, table::Hardware, HwDescription, HwId, v.hardwareName);
    progress(50);
    const QString customerId = idByName(source, table::Customer, CustomerName, CustomerId, v.customerName);
    progress(55);
    const QString contactId = contactOf(source, customerId, v);
    state.selectedContactId = contactId;
    progress(60);

    db::Recordset& again = editLog(source, state.logNumber);
    writeDetail(again, SoftwareId, SoftwareVersion, softwareId, v.log.softwareVersion);
    progress(65);
    writeDetail(again, OsIdOfFault, OsVersion, osId, v.log.osVersion);
    progress(70);
    writeDetail(again, HardwareId, HardwareVersion, hardwareId, v.log.hardwareVersion);
    progress(75);
    if (!customerId.isEmpty()) again.setField(QString::fromLatin1(FaultCustomerId), customerId);
    if (!contactId.isEmpty()) again.setField(QString::fromLatin1(FaultContactId), contactId);
    progress(80);
    again.Update();

    if (!customerId.isEmpty()) {
        writeCustomer(source, FaultWindowKind::New, customerId, v, renewalValid);
        countCall(source, customerId, state);
        progress(90);
        if (!contactId.isEmpty()) writeContact(source, FaultWindowKind::New, contactId, v);
    }
}

void saveOpen(db::DataSource& source, const FaultFormValues& v, FaultSaveState& state, bool renewalValid)
{
    using namespace field;
    state.selectedContactId = contactOf(source, state.selectedCustomerId, v);
    if (!state.selectedContactId.isEmpty())
        writeContact(source, FaultWindowKind::Open, state.selectedContactId, v);

    progress(10);
    db::Recordset& log = editLog(source, state.logNumber);
    writeStatus(log, v);
    log.setField(QString::fromLatin1(FaultProblem), v.log.faultProblem.toUpper());
    log.setField(QString::fromLatin1(OnsiteNumber), v.log.onsiteNumber);
    if (!state.selectedContactId.isEmpty())
        log.setField(QString::fromLatin1(FaultContactId), state.selectedContactId);
    progress(20);
    writeHistory(log, v, state);
    log.Update();

    progress(40);
    if (!state.selectedCustomerId.isEmpty())
        writeCustomer(source, FaultWindowKind::Open, state.selectedCustomerId, v, renewalValid);

    progress(70);
    const QString softwareId = idByName(source, table::Software, ProductDescription, SwId, v.softwareName);
    progress(75);
    const QString osId = idByName(source, table::OperatingSystem, OsDescription, OsId, v.osName);
    if (!osId.isEmpty()) state.selectedOsId = osId;
    progress(80);
    const QString hardwareId = idByName(source, table::Hardware, HwDescription, HwId, v.hardwareName);
    progress(85);

    db::Recordset& again = editLog(source, state.logNumber);
    writeDetail(again, SoftwareId, SoftwareVersion, softwareId, v.log.softwareVersion);
    progress(90);
    writeDetail(again, OsIdOfFault, OsVersion, state.selectedOsId, v.log.osVersion);
    progress(95);
    writeDetail(again, HardwareId, HardwareVersion, hardwareId, v.log.hardwareVersion);
    again.Update();
}

} // namespace

bool passesRenewalDateRule(const QString& text)
{
    return text.size() == 8 && text.at(2) == QLatin1Char('/') && text.at(5) == QLatin1Char('/');
}

bool SaveFaultRecords(FaultWindowKind kind, const FaultFormValues& values, FaultSaveState& state)
{
    setMainBusyPointer(true);
    progress(0);
    LogStatus(QStringLiteral("Attempting to save modifications to log"));

    // A renewal date that is no date is told before anything is written, so
    // that no box waits for an answer while the save holds the database.
    bool renewalValid = false;
    if (values.contractTicked && (kind == FaultWindowKind::Open || !values.customerName.isEmpty())) {
        renewalValid = passesRenewalDateRule(values.renewal)
                       && dateTextToIso(values.renewal, appState().DateFormat).has_value();
        if (!renewalValid)
            messageBox(QStringLiteral("The contract renewal date is invalid and will not be saved"),
                       BoxIcon::Information, QStringLiteral("Warning"));
    }

    FaultSaveState working = state;
    db::DataSource source;
    try {
        if (kind == FaultWindowKind::Open && !state.loaded) throw SaveFailed();
        source.setDatabaseName(settings().DatabaseLocation);
        source.beginTransaction();
        if (kind == FaultWindowKind::New)
            saveNew(source, values, working, renewalValid);
        else
            saveOpen(source, values, working, renewalValid);
        source.commit();
        source.close();
    } catch (...) {
        // Nothing of this save stays: the transaction is rolled back whole.
        source.close();
        messageBox(QStringLiteral("Failed to save the fault details"), BoxIcon::Exclamation,
                   QStringLiteral("Fault Save Error"));
        progress(100);
        setMainBusyPointer(false);
        LogStatus(QStringLiteral("Failed to save fault details"));
        return false;
    }

    state = working;
    LogStatus(QStringLiteral("Log modifications saved successfully"));
    if (kind == FaultWindowKind::New) appState().LastFaultCreated = state.logNumber;
    progress(100);
    setMainBusyPointer(false);
    return true;
}

bool ReleaseCountedCall(FaultSaveState& state)
{
    if (state.countedCustomerId.isEmpty()) return true;
    db::DataSource source;
    try {
        source.setDatabaseName(settings().DatabaseLocation);
        source.beginTransaction();
        ReleaseCountedCall(source, state);
        source.commit();
        source.close();
    } catch (...) {
        source.close();
        return false;
    }
    CallReleased(state);
    return true;
}

void ReleaseCountedCall(db::DataSource& source, const FaultSaveState& state)
{
    addToCallCount(source, state.countedCustomerId, -1);
}

void CallReleased(FaultSaveState& state)
{
    state.countedCustomerId.clear();
    state.storedCallCount.reset();
}

} // namespace qf
