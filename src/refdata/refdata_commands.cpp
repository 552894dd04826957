/*
 * Maps each RecordKind to the name its Add, Edit and Delete dialogs are opened by, and to the
 * table and caption of its administration grid. Each command first refuses the kinds it does not
 * offer, answering null, then opens the window through kKinds.
 */
#include "refdata/refdata_commands.h"

#include "core/session/session_settings.h"
#include "refdata/frm_add.h"
#include "refdata/frm_data_grid.h"
#include "refdata/frm_del.h"
#include "refdata/frm_edit.h"

namespace qf {

namespace {

// Administration mode is on only when AdminUser holds kTrue.
bool isAdministrator() { return settings().AdminUser == kTrue; }

// Each kind of record: the dialogs' name for it, and the table and caption
// of its administration grid.
struct KindRow {
    RecordKind kind;
    const char* name;
    const char* table;
    const char* caption;
};

constexpr KindRow kKinds[] = {
    {RecordKind::Contact, "Contact", "Contact", "Database - Administrate Contacts"},
    {RecordKind::ContractLevel, "Contract Level", "Contracts", "Database - Administrate Contract Levels"},
    {RecordKind::Customer, "Customer", "Customer", "Database - Administrate Customers"},
    {RecordKind::Fault, "Fault", "Faults", "Database - Administrate Faults"},
    {RecordKind::Hardware, "Hardware", "Hardware", "Database - Administrate Hardware"},
    {RecordKind::OperatingSystem, "Operating System", "OperatingSystem", "Database - Administrate Operating Systems"},
    {RecordKind::Product, "Product", "Software", "Database - Administrate Software"},
    {RecordKind::User, "User", "Engineers", "Database - Administrate Users"},
};

const KindRow& kindRow(RecordKind kind)
{
    for (const KindRow& row : kKinds)
        if (row.kind == kind) return row;
    // All eight RecordKind values have a row in kKinds, so this fallback is never reached.
    return kKinds[0]; // every kind has its row
}

QString recordKindName(RecordKind kind) { return QString::fromLatin1(kindRow(kind).name); }

} // namespace

frmAdd* addRecord(RecordKind kind)
{
    // Fault has no Add dialog, and User is offered only in administration mode.
    if (kind == RecordKind::Fault) return nullptr;
    if (kind == RecordKind::User && !isAdministrator()) return nullptr;
    return OpenAddDialog(recordKindName(kind));
}

frmEdit* editRecord(RecordKind kind)
{
    // Only these three kinds are offered, because the Edit dialog has panels for these three
    // alone.
    if (kind != RecordKind::Contact && kind != RecordKind::ContractLevel && kind != RecordKind::Customer)
        return nullptr;
    return OpenEditDialog(recordKindName(kind));
}

frmDel* deleteRecord(RecordKind kind)
{
    if (kind == RecordKind::User && !isAdministrator()) return nullptr;
    return OpenDeleteDialog(recordKindName(kind));
}

frmDataGrid* administrateRecords(RecordKind kind)
{
    // The grid opens on the table, not the dialog name: Product opens "Software" and User opens
    // "Engineers".
    const KindRow& row = kindRow(kind);
    return OpenDataGrid(QString::fromLatin1(row.table), QString::fromLatin1(row.caption));
}

} // namespace qf
