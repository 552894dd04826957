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
#include "platform/db/text_rules.h"
#include "platform/prompts.h"
#include "refdata/changed_fields.h"

namespace qf {

namespace {

// The save stops here: the failure path has nothing more to write.
struct SaveFailed {};
// A New window's customer or contact that is no longer stored under the
// name the window shows: the save fails with a box naming it.
struct NameGone {
    QString box;
};

QString lastFive(const QString& text) { return text.right(5); }

// The first row of table whose field equals value, or nothing; the record
// set is left on it.
bool findFirst(db::DataSource& source, const char* tableName, db::Criteria criteria)
{
    source.setRecordSource(tableName);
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
    if (!findFirst(source, tableName, {{nameField, name}})) return {};
    return source.recordset().text(idField);
}

// The row of key in tableName made current, when it is still there and
// still holds every value of holds (letter case ignored, as a find
// compares). A key names one row for ever, so a row deleted elsewhere is
// never mistaken for one that took its number or identifier since.
bool reachRow(db::DataSource& source, const char* tableName, qint64 key, const db::Criteria& holds)
{
    source.setRecordSource(tableName);
    return source.Refresh().reachBookmark(key, holds);
}

// A row the window knows by its key and identifier, or, for a caller that
// holds no key, by its identifier alone; the record set is left on it.
bool reachKnownRow(db::DataSource& source, const char* tableName, const std::optional<qint64>& key,
                   const db::Criteria& holds)
{
    return key ? reachRow(source, tableName, *key, holds) : findFirst(source, tableName, holds);
}

// The log the window loaded, by its row key and number, opened for editing;
// a log that is gone, or whose row holds another number, ends the save.
db::Recordset& editLog(db::DataSource& source, const FaultSaveState& state)
{
    if (!reachOwnLog(source, state)) throw SaveFailed();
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

// What an empty box does to its field: the New window leaves the stored
// value, the Open window empties the field.
enum class EmptyBox { KeepsStored, Written };

EmptyBox emptyBoxOf(FaultWindowKind kind)
{
    return kind == FaultWindowKind::New ? EmptyBox::KeepsStored : EmptyBox::Written;
}

// putChanged, leaving the stored value for an empty one when empty says so.
void putChangedBox(db::Recordset& row, const char* name, const QString& shown, const QString& loaded, EmptyBox empty,
                   const QString& value)
{
    if (empty == EmptyBox::Written || !value.isEmpty()) putChanged(row, name, shown, loaded, value);
}

// The status with the closing date and time, written together when the
// status or the closing date changed, or a status button was clicked (its
// history rows say what the engineer did, even when the status ends as it
// was read); the dates of logging when typed anew.
void writeStatus(db::Recordset& log, const FaultFormValues& v, const FaultFormValues& was, bool clicked)
{
    using namespace field;
    if (clicked || v.log.status != was.log.status || v.dateClosedText != was.dateClosedText) {
        const QString status = v.log.status.isEmpty() ? QString::fromLatin1(FaultStatus::Outstanding) : v.log.status;
        log.setField(Status, status);
        if (status == QLatin1String(FaultStatus::Completed)) {
            if (!v.dateClosedText.isEmpty()) log.setField(DateClosed, storedDateTime(v.dateClosedText));
            log.setField(TimeClosed, lastFive(v.dateClosedText));
        } else {
            log.setField(DateClosed, QVariant());
            log.setField(TimeClosed, QString());
        }
    }
    if (settings().DateManualEdit == kTrue && v.dateLoggedText != was.dateLoggedText) {
        log.setField(DateLogged, storedDateTime(v.dateLoggedText));
        log.setField(TimeLogged, lastFive(v.dateLoggedText));
    }
}

// The history merged with the one stored now; history was prepared from the
// window before the save took the database.
void writeHistory(db::Recordset& log, const ProblemDetailMerge& history, FaultSaveState& state)
{
    const QString stored = log.text(field::FaultDescription);
    MergedProblemDetail merged = history.merge(stored);
    if (merged.text != stored) log.setField(field::FaultDescription, merged.text);
    state.loadedHistory = merged.text;
    state.historyRowAt = std::move(merged.rowAt);
}

// A detail of the "Product Detail" page: its list's table and the boxes.
struct Detail {
    const char* table;
    const char* nameField;
    const char* idField;
    QString FaultFormValues::*name;
    QString FaultRecord::*version;
};
const Detail kSoftware{table::Software, field::ProductDescription, field::SwId, &FaultFormValues::softwareName,
                       &FaultRecord::softwareVersion};
const Detail kOs{table::OperatingSystem, field::OsDescription, field::OsId, &FaultFormValues::osName,
                 &FaultRecord::osVersion};
const Detail kHardware{table::Hardware, field::HwDescription, field::HwId, &FaultFormValues::hardwareName,
                       &FaultRecord::hardwareVersion};

// Whether the engineer changed a detail: its name or its version.
bool detailChanged(const Detail& d, const FaultFormValues& v, const FaultFormValues& was)
{
    return v.*d.name != was.*d.name || v.log.*d.version != was.log.*d.version;
}

// The identifier of a changed detail by its name; "" when the detail is
// unchanged, or its name empty or not found.
QString changedDetailId(db::DataSource& source, const Detail& d, const FaultFormValues& v, const FaultFormValues& was)
{
    if (!detailChanged(d, v, was)) return {};
    return idByName(source, d.table, d.nameField, d.idField, v.*d.name);
}

// An identifier and its version box; the version only goes with its identifier.
void writeDetail(db::Recordset& log, const char* idField, const char* versionField, const QString& id,
                 const QString& version)
{
    if (id.isEmpty()) return;
    log.setField(idField, id);
    if (!version.isEmpty()) log.setField(versionField, version);
}

// A customer or contact that the save reached: its identifier and the key
// of its row. An empty identifier: none.
struct RowRef {
    QString id;
    qint64 key = 0;
    bool found() const { return !id.isEmpty(); }
};

// The row just reached, as a RowRef.
RowRef reached(db::DataSource& source, const char* idField)
{
    db::Recordset& row = source.recordset();
    return {row.text(idField), row.bookmark()};
}

// The customer's telephone, fax, notes and contract, each as changed. The
// New window writes only boxes that are not empty, its numbers trimmed; the
// Open window writes every changed box as typed.
void writeCustomer(db::DataSource& source, FaultWindowKind kind, const RowRef& ref, const FaultFormValues& v,
                   const FaultFormValues& was, const std::optional<QString>& renewal)
{
    using namespace field;
    if (!reachRow(source, table::Customer, ref.key, {{CustomerId, ref.id}})) return;
    db::Recordset& customer = source.recordset();
    customer.Edit();
    const bool isNew = kind == FaultWindowKind::New;
    const EmptyBox empty = emptyBoxOf(kind);
    putChangedBox(customer, TelNo, v.customerTel, was.customerTel, empty, isNew ? v.customerTel.trimmed() : v.customerTel);
    putChangedBox(customer, FaxNo, v.customerFax, was.customerFax, empty, isNew ? v.customerFax.trimmed() : v.customerFax);
    putChangedBox(customer, Notes, v.customerNotes, was.customerNotes, empty, v.customerNotes);
    writeContractChanges(customer, was.contract, v.contract, renewal);
    customer.Update();
}

void writeContact(db::DataSource& source, FaultWindowKind kind, const RowRef& ref, const FaultFormValues& v,
                  const FaultFormValues& was)
{
    using namespace field;
    if (!reachRow(source, table::Contact, ref.key, {{ContactId, ref.id}})) return;
    db::Recordset& contact = source.recordset();
    contact.Edit();
    const EmptyBox empty = emptyBoxOf(kind);
    putChangedBox(contact, ContactTelNum, v.contactTel, was.contactTel, empty, v.contactTel);
    putChangedBox(contact, ContactFaxNum, v.contactFax, was.contactFax, empty, v.contactFax);
    putChangedBox(contact, Email, v.contactEmail, was.contactEmail, empty, v.contactEmail.toUpper());
    putChangedBox(contact, Extension, v.contactExt, was.contactExt, empty, v.contactExt);
    contact.Update();
}

bool contactChanged(const FaultFormValues& v, const FaultFormValues& was)
{
    return v.contactName != was.contactName || v.log.contactId != was.log.contactId;
}

// The box of a New window's customer or contact gone from under its name.
NameGone notLocated(const char* what, const QString& name)
{
    return {QStringLiteral("Failed to save the fault details, the ") + QLatin1String(what) + QLatin1Char(' ') + name
            + QStringLiteral(" could not be located")};
}

// The contact of the customer. The chosen entry is reached by its id and
// row key, never by its name, so that of two namesakes the one chosen is
// written, renamed elsewhere or not: the Open window writes it as long as it
// is a contact of the customer; the New window (mustHoldName) also wants it
// still under the name it shows, and fails the save naming it otherwise. A
// name shown without a chosen entry is looked up by name within the
// customer. None reached: an empty RowRef.
RowRef contactOf(db::DataSource& source, const QString& customerId, const FaultFormValues& v, bool mustHoldName)
{
    using namespace field;
    if (customerId.isEmpty() || v.contactName.isEmpty()) return {};
    if (!v.log.contactId.isEmpty()) {
        const bool chosen = reachKnownRow(source, table::Contact, v.contactRowKey,
                                          {{ContactId, v.log.contactId}, {CustomerId, customerId}});
        const bool named =
            chosen && db::compareNoCase(source.recordset().text(ContactName), v.contactName) == 0;
        if (chosen && (named || !mustHoldName)) return reached(source, ContactId);
        if (mustHoldName) throw notLocated("contact", v.contactName);
        return {};
    }
    if (findFirst(source, table::Contact, {{ContactName, v.contactName}, {CustomerId, customerId}}))
        return reached(source, ContactId);
    if (mustHoldName) throw notLocated("contact", v.contactName);
    return {};
}

// The New window's customer: the one picked, by its id and row key, still
// under the name shown; a name shown without a pick behind it by the name.
// None when the window shows no name; a customer gone or renamed fails the
// save naming it.
RowRef customerOf(db::DataSource& source, const FaultSaveState& state, const FaultFormValues& v)
{
    using namespace field;
    if (v.customerName.isEmpty()) return {};
    const bool found =
        state.selectedCustomerId.isEmpty()
            ? findFirst(source, table::Customer, {{CustomerName, v.customerName}})
            : reachKnownRow(source, table::Customer, state.customerRowKey,
                            {{CustomerId, state.selectedCustomerId}, {CustomerName, v.customerName}});
    if (!found)
        throw notLocated("customer", v.customerName);
    return reached(source, CustomerId);
}

// The Open window's customer, fixed by its load: reached by the id and row
// key the load found; none when the load found no customer.
RowRef loadedCustomer(db::DataSource& source, const FaultSaveState& state)
{
    if (state.selectedCustomerId.isEmpty() || !state.customerRowKey
        || !reachRow(source, table::Customer, *state.customerRowKey,
                     {{field::CustomerId, state.selectedCustomerId}}))
        return {};
    return reached(source, field::CustomerId);
}

// Adds delta to a customer's NO CALLS, never below 0; returns the new count.
// Runs inside the save's transaction, so no other workstation's count
// between the read and the write is lost.
std::optional<double> addToCallCount(db::DataSource& source, const QString& customerId,
                                     const std::optional<qint64>& key, int delta)
{
    using namespace field;
    if (customerId.isEmpty() || !reachKnownRow(source, table::Customer, key, {{CustomerId, customerId}}))
        return std::nullopt;
    db::Recordset& customer = source.recordset();
    const QVariant stored = customer.field(NoCalls);
    const double count = std::max(0.0, (stored.isValid() ? stored.toDouble() : 0.0) + delta);
    customer.Edit();
    customer.setField(NoCalls, count);
    customer.Update();
    return count;
}

// A New window counts its log once for its customer, whatever the number of
// saves; moving the log to another customer moves the call with it.
void countCall(db::DataSource& source, const RowRef& customer, FaultSaveState& state)
{
    if (!customer.found()) return;
    if (state.countedCustomerKey == customer.key
        && customer.id.compare(state.countedCustomerId, Qt::CaseInsensitive) == 0) {
        if (reachRow(source, table::Customer, customer.key, {{field::CustomerId, customer.id}})) {
            const QVariant stored = source.recordset().field(field::NoCalls);
            state.storedCallCount = stored.isValid() ? stored.toDouble() : 0.0;
        }
        return;
    }
    addToCallCount(source, state.countedCustomerId, state.countedCustomerKey, -1);
    state.storedCallCount = addToCallCount(source, customer.id, customer.key, +1);
    state.countedCustomerId = state.storedCallCount ? customer.id : QString();
    state.countedCustomerKey = state.storedCallCount ? std::optional<qint64>(customer.key) : std::nullopt;
}

void progress(int percent) { UpdateProgress(static_cast<std::int16_t>(percent)); }

void saveNew(db::DataSource& source, const FaultFormValues& v, const FaultFormValues& was, FaultSaveState& state,
             const std::optional<QString>& renewal, const ProblemDetailMerge& history)
{
    using namespace field;
    const EmptyBox empty = EmptyBox::KeepsStored;
    db::Recordset& log = editLog(source, state);
    writeStatus(log, v, was, state.statusClicked);
    progress(10);
    putChangedBox(log, FaultProblem, v.log.faultProblem, was.log.faultProblem, empty, v.log.faultProblem.toUpper());
    putChangedBox(log, OnsiteNumber, v.log.onsiteNumber, was.log.onsiteNumber, empty, v.log.onsiteNumber);
    progress(20);
    writeHistory(log, history, state);
    log.Update();

    progress(35);
    const QString softwareId = changedDetailId(source, kSoftware, v, was);
    progress(40);
    const QString osId = changedDetailId(source, kOs, v, was);
    progress(45);
    const QString hardwareId = changedDetailId(source, kHardware, v, was);
    progress(50);
    const RowRef customer = customerOf(source, state, v);
    progress(55);
    const RowRef contact = contactOf(source, customer.id, v, true);
    state.selectedContactId = contact.id;
    progress(60);

    db::Recordset& again = editLog(source, state);
    writeDetail(again, SoftwareId, SoftwareVersion, softwareId, v.log.softwareVersion);
    progress(65);
    writeDetail(again, OsIdOfFault, OsVersion, osId, v.log.osVersion);
    progress(70);
    writeDetail(again, HardwareId, HardwareVersion, hardwareId, v.log.hardwareVersion);
    progress(75);
    if (customer.found() && v.customerName != was.customerName) again.setField(FaultCustomerId, customer.id);
    if (contact.found() && contactChanged(v, was)) again.setField(FaultContactId, contact.id);
    progress(80);
    again.Update();

    if (customer.found()) {
        writeCustomer(source, FaultWindowKind::New, customer, v, was, renewal);
        countCall(source, customer, state);
        progress(90);
        if (contact.found()) writeContact(source, FaultWindowKind::New, contact, v, was);
    }
}

void saveOpen(db::DataSource& source, const FaultFormValues& v, const FaultFormValues& was, FaultSaveState& state,
              const std::optional<QString>& renewal, const ProblemDetailMerge& history)
{
    using namespace field;
    const EmptyBox empty = EmptyBox::Written;
    const RowRef contact = contactOf(source, state.selectedCustomerId, v, false);
    state.selectedContactId = contact.id;
    if (contact.found()) writeContact(source, FaultWindowKind::Open, contact, v, was);

    progress(10);
    db::Recordset& log = editLog(source, state);
    writeStatus(log, v, was, state.statusClicked);
    putChangedBox(log, FaultProblem, v.log.faultProblem, was.log.faultProblem, empty, v.log.faultProblem.toUpper());
    putChangedBox(log, OnsiteNumber, v.log.onsiteNumber, was.log.onsiteNumber, empty, v.log.onsiteNumber);
    if (contact.found() && contactChanged(v, was)) log.setField(FaultContactId, contact.id);
    progress(20);
    writeHistory(log, history, state);
    log.Update();

    progress(40);
    if (const RowRef customer = loadedCustomer(source, state); customer.found())
        writeCustomer(source, FaultWindowKind::Open, customer, v, was, renewal);

    progress(70);
    const QString softwareId = changedDetailId(source, kSoftware, v, was);
    progress(75);
    // The loaded system stays the log's unless a changed name is found.
    const bool osChanged = detailChanged(kOs, v, was);
    const QString osId = changedDetailId(source, kOs, v, was);
    if (!osId.isEmpty()) state.selectedOsId = osId;
    progress(80);
    const QString hardwareId = changedDetailId(source, kHardware, v, was);
    progress(85);

    db::Recordset& again = editLog(source, state);
    writeDetail(again, SoftwareId, SoftwareVersion, softwareId, v.log.softwareVersion);
    progress(90);
    if (osChanged) writeDetail(again, OsIdOfFault, OsVersion, state.selectedOsId, v.log.osVersion);
    progress(95);
    writeDetail(again, HardwareId, HardwareVersion, hardwareId, v.log.hardwareVersion);
    again.Update();
}

} // namespace

bool reachOwnLog(db::DataSource& source, const FaultSaveState& state)
{
    return !state.logNumber.isEmpty()
           && reachKnownRow(source, table::Faults, state.logRowKey, {{field::FaultReferenceNo, state.logNumber}});
}

bool SaveFaultRecords(FaultWindowKind kind, const FaultFormValues& values, FaultSaveState& state)
{
    setMainBusyPointer(true);
    progress(0);
    LogStatus(QStringLiteral("Attempting to save modifications to log"));
    const FaultFormValues& was = state.loadedValues;

    // A renewal date that is no date is told before anything is written, so
    // that no box waits for an answer while the save holds the database.
    // A date left as the window read it is never read back: its year may be
    // shown in two digits.
    std::optional<QString> renewal;
    if (renewalToBeWritten(was.contract, values.contract)
        && (kind == FaultWindowKind::Open || !values.customerName.isEmpty())) {
        if (hasTypedDateShape(values.contract.renewal))
            renewal = dateTextToIso(values.contract.renewal, appState().DateFormat);
        if (!renewal)
            messageBox(QStringLiteral("The contract renewal date is invalid and will not be saved"),
                       BoxIcon::Information, QStringLiteral("Warning"));
    }

    FaultSaveState working = state;
    db::DataSource source;
    // Nothing of a failed save stays: the transaction is rolled back whole.
    const auto failed = [&source](const QString& box) {
        source.close();
        messageBox(box, BoxIcon::Exclamation, QStringLiteral("Fault Save Error"));
        progress(100);
        setMainBusyPointer(false);
        LogStatus(QStringLiteral("Failed to save fault details"));
        return false;
    };
    try {
        if (kind == FaultWindowKind::Open && !state.loaded) throw SaveFailed();
        // What the history merge needs of the window alone is made before
        // the save holds the database.
        const ProblemDetailMerge history(state.loadedHistory, values.historyRows);
        source.setDatabaseName(settings().DatabaseLocation);
        source.beginTransaction();
        if (kind == FaultWindowKind::New)
            saveNew(source, values, was, working, renewal, history);
        else
            saveOpen(source, values, was, working, renewal, history);
        source.commit();
        source.close();
    } catch (const NameGone& gone) {
        return failed(gone.box);
    } catch (...) {
        return failed(QStringLiteral("Failed to save the fault details"));
    }

    working.loadedValues = values;
    working.loadedValues.contract.storedRenewal = renewalAfterSave(was.contract, values.contract, renewal);
    working.statusClicked = false;
    state = std::move(working);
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
    addToCallCount(source, state.countedCustomerId, state.countedCustomerKey, -1);
}

void CallReleased(FaultSaveState& state)
{
    state.countedCustomerId.clear();
    state.countedCustomerKey.reset();
    state.storedCallCount.reset();
}

} // namespace qf
