#include "refdata/refdata_commands.h"

#include "core/session/session_settings.h"
#include "refdata/frm_add.h"
#include "refdata/frm_data_grid.h"
#include "refdata/frm_del.h"
#include "refdata/frm_edit.h"

namespace qf {

namespace {

bool isAdministrator() { return settings().AdminUser == kTrue; }

struct AdminTable {
    const char* table;
    const char* caption;
};

AdminTable adminTable(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Contact: return {"Contact", "Database - Administrate Contacts"};
    case RecordKind::ContractLevel: return {"Contracts", "Database - Administrate Contract Levels"};
    case RecordKind::Customer: return {"Customer", "Database - Administrate Customers"};
    case RecordKind::Fault: return {"Faults", "Database - Administrate Faults"};
    case RecordKind::Hardware: return {"Hardware", "Database - Administrate Hardware"};
    case RecordKind::OperatingSystem: return {"OperatingSystem", "Database - Administrate Operating Systems"};
    case RecordKind::Product: return {"Software", "Database - Administrate Software"};
    case RecordKind::User: return {"Engineers", "Database - Administrate Users"};
    }
    return {"", ""};
}

} // namespace

QString recordKindName(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Contact: return QStringLiteral("Contact");
    case RecordKind::ContractLevel: return QStringLiteral("Contract Level");
    case RecordKind::Customer: return QStringLiteral("Customer");
    case RecordKind::Fault: return QStringLiteral("Fault");
    case RecordKind::Hardware: return QStringLiteral("Hardware");
    case RecordKind::OperatingSystem: return QStringLiteral("Operating System");
    case RecordKind::Product: return QStringLiteral("Product");
    case RecordKind::User: return QStringLiteral("User");
    }
    return {};
}

frmAdd* addRecord(RecordKind kind)
{
    if (kind == RecordKind::Fault) return nullptr;
    if (kind == RecordKind::User && !isAdministrator()) return nullptr;
    return OpenAddDialog(recordKindName(kind));
}

frmEdit* editRecord(RecordKind kind)
{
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
    const AdminTable table = adminTable(kind);
    return OpenDataGrid(QString::fromLatin1(table.table), QString::fromLatin1(table.caption));
}

} // namespace qf
