#include "refdata/reference_records.h"

#include <exception>

#include "core/database/connection.h"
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

enum class Stored {
    TrimUpper,  // blanks trimmed, in capitals
    Trim,       // blanks trimmed
    Upper,      // in capitals, blanks kept
    Number,     // the number the text begins with
};

struct StoredField {
    const char* itemType;
    const char* control;  // the dialog's field
    const char* field;    // the table's field
    Stored form;
    bool onlyWhenFilled;  // an empty field leaves the row's value unwritten
    bool required;        // refused while the field is empty
    bool isName;          // the record's name: refused also when only blanks
};

// The fields of each type in the order they are written, after the identifier.
const StoredField kStoredFields[] = {
    {"Contact", "ContactName", ContactName, Stored::TrimUpper, false, true, true},
    {"Contact", "ContactTelno", ContactTelNum, Stored::Trim, true, false, false},
    {"Contact", "ContactFaxno", ContactFaxNum, Stored::Trim, true, false, false},
    {"Contact", "ContactExtno", Extension, Stored::Trim, true, false, false},
    {"Contact", "ContactEmail", Email, Stored::TrimUpper, true, false, false},
    {"Contract Level", "ContractLevel", ContractLevelCode, Stored::TrimUpper, false, true, true},
    {"Contract Level", "ContractFaultsAvailable", NumCalls, Stored::Number, false, true, false},
    {"Contract Level", "ContractVisitsAvailable", NumSiteVisitsAllowed, Stored::Number, false, true, false},
    {"Customer", "CustomerName", CustomerName, Stored::TrimUpper, false, true, true},
    {"Customer", "CustomerTelno", TelNo, Stored::Trim, true, false, false},
    {"Customer", "CustomerFaxno", FaxNo, Stored::Trim, true, false, false},
    {"Customer", "CustomerNotes", Notes, Stored::Upper, true, false, false},
    {"Hardware", "HardwareName", HwDescription, Stored::TrimUpper, false, true, true},
    {"Operating System", "OsName", OsDescription, Stored::TrimUpper, false, true, true},
    {"Product", "SoftwareName", ProductDescription, Stored::TrimUpper, false, true, true},
    {"User", "UserInitial", EngineersInitials, Stored::TrimUpper, false, true, true},
};

bool isType(const StoredField& f, const TypedRecord& record) { return record.itemType == QLatin1String(f.itemType); }

QString typed(const TypedRecord& record, const StoredField& f)
{
    return record.fields.value(QString::fromLatin1(f.control));
}

// A name of blanks only would be stored empty; an engineer without
// initials would end EngineerList at that row for every workstation.
bool missing(const TypedRecord& record, const StoredField& f)
{
    const QString text = typed(record, f);
    return f.required && (text.isEmpty() || (f.isName && trimBlanks(text).isEmpty()));
}

QVariant storedValue(const QString& text, Stored form)
{
    switch (form) {
    case Stored::TrimUpper: return trimBlanks(text).toUpper();
    case Stored::Trim: return trimBlanks(text);
    case Stored::Upper: return text.toUpper();
    case Stored::Number: return leadingNumberValue(text);
    }
    return {};
}

const StoredField* nameOf(const TypedRecord& record)
{
    for (const StoredField& f : kStoredFields)
        if (isType(f, record) && f.isName) return &f;
    return nullptr;
}

// Thrown to take the failure path for a reason the database did not give.
struct GenerationFailure : std::exception {};

} // namespace

void CreateReferenceRecord(const TypedRecord& record)
{
    const QString caption = QStringLiteral("New ") + record.itemType;
    const QString failed = QStringLiteral("Failed to create ") + caption;
    const ReferenceTable* table = findReferenceTable(record.itemType);
    const StoredField* name = nameOf(record);
    if (!table || !name) {
        LogStatus(failed);
        return;
    }
    const bool contact = table->nameField == nullptr;

    // Required fields; a contact's name is tested once its company is found.
    if (contact && (!record.company || record.company->isEmpty())) {
        LogStatus(failed);
        return;
    }
    for (const StoredField& f : kStoredFields) {
        if (isType(f, record) && !(contact && f.isName) && missing(record, f)) {
            LogStatus(failed);
            return;
        }
    }

    db::DataSource source;
    try {
        source.setDatabaseName(settings().DatabaseLocation);
        // The checks, the identifier and the new row are one step: another
        // workstation can neither take the same identifier nor add the same
        // name in between.
        source.beginTransaction();

        QString customerId;
        if (contact) {
            source.setRecordSource(table::Customer);
            db::Recordset& customers = source.Refresh();
            customers.FindFirst({{CustomerName, trimBlanks(*record.company)}});
            if (customers.NoMatch() || missing(record, *name)) {
                source.close();
                LogStatus(failed);
                return;
            }
            customerId = customers.text(CustomerId);
        } else if (ReferenceNameExists(source, *table, typed(record, *name))) {
            source.close();
            LogStatus(QStringLiteral("Can't create - ") + typed(record, *name) + QStringLiteral(" - already exists"));
            LogStatus(failed);
            return;
        }

        QString id;
        if (table->idField) {
            const std::optional<QString> next = NextReferenceId(source, *table);
            if (!next) throw GenerationFailure();
            id = *next;
        } else {
            source.setRecordSource(table->table);
            source.Refresh();
        }

        db::Recordset& rows = source.recordset();
        rows.AddNew();
        if (table->idField) rows.setField(table->idField, id);
        if (contact) rows.setField(CustomerId, customerId);
        for (const StoredField& f : kStoredFields) {
            if (!isType(f, record)) continue;
            const QString text = typed(record, f);
            if (f.onlyWhenFilled && text.isEmpty()) continue;
            rows.setField(f.field, storedValue(text, f.form));
        }
        if (record.itemType == QLatin1String("Customer")) {
            rows.setField(NoCalls, 0);
            rows.setField(Contract, QStringLiteral("N"));  // a new customer has no contract
        }
        rows.Update();
        source.commit();
        source.close();

        if (record.itemType == QLatin1String("User")) {
            const QString initials = storedValue(typed(record, *name), name->form).toString();
            LogStatus(QStringLiteral("Attempting to re-connect the database to refresh the user database"));
            ConnectDatabase();
            // The connection reports its own failures; claim the refresh
            // only when the new initials were read back.
            if (appState().EngineerList.contains(initials, Qt::CaseSensitive))
                LogStatus(QStringLiteral("Successfully refreshed the user database"));
        }
        LogStatus(caption + QStringLiteral(" successfully created"));
    } catch (const std::exception&) {
        source.close();
        messageBox(failed, BoxIcon::Exclamation, QStringLiteral("Database Add Failure"));
        LogStatus(failed);
    }
}

} // namespace qf
