#include "refdata/install.h"

#include "core/log/services.h"
#include "core/session/session_settings.h"
#include "refdata/frm_add.h"
#include "refdata/frm_data_grid.h"
#include "refdata/frm_del.h"
#include "refdata/frm_edit.h"

namespace qf {

namespace {

// Database > Data > Add: each entry opens a new Add dialog of its type.
const struct {
    const char* menu;
    const char* itemType;
} kAddCommands[] = {
    {"mnuDatabaseAddContact", "Contact"},   {"mnuDatabaseAddContract", "Contract Level"},
    {"mnuDatabaseAddCustomer", "Customer"}, {"mnuDatabaseAddHardware", "Hardware"},
    {"mnuDatabaseAddOs", "Operating System"}, {"mnuDatabaseAddSoftware", "Product"},
    {"mnuDatabaseAddUser", "User"},
};

// Database > Data > Delete: each entry opens a new Delete dialog of its type.
const struct {
    const char* menu;
    const char* itemType;
} kDeleteCommands[] = {
    {"mnuDatabaseDeleteContact", "Contact"},   {"mnuDatabaseDeleteContract", "Contract Level"},
    {"mnuDatabaseDeleteCustomer", "Customer"}, {"mnuDatabaseDeleteFault", "Fault"},
    {"mnuDatabaseDeleteHardware", "Hardware"}, {"mnuDatabaseDeleteOs", "Operating System"},
    {"mnuDatabaseDeleteSoftware", "Product"},  {"mnuDatabaseDeleteUser", "User"},
};

// Database > Data > Administrate: each entry opens a new grid on its table.
const struct {
    const char* menu;
    const char* table;
    const char* caption;
} kAdminCommands[] = {
    {"mnuDatabaseAdminContacts", "Contact", "Database - Administrate Contacts"},
    {"mnuDatabaseAdminContracts", "Contracts", "Database - Administrate Contract Levels"},
    {"mnuDatabaseAdminCustomers", "Customer", "Database - Administrate Customers"},
    {"mnuDatabaseAdminFaults", "Faults", "Database - Administrate Faults"},
    {"mnuDatabaseAdminHardware", "Hardware", "Database - Administrate Hardware"},
    {"mnuDatabaseAdminOS", "OperatingSystem", "Database - Administrate Operating Systems"},
    {"mnuDatabaseAdminSoftware", "Software", "Database - Administrate Software"},
    {"mnuDatabaseAdminUsers", "Engineers", "Database - Administrate Users"},
};

// Database > Data > Edit: each entry opens a new Edit dialog of its kind.
const struct {
    const char* menu;
    const char* itemType;
} kEditCommands[] = {
    {"mnuDatabaseEditContact", "Contact"},
    {"mnuDatabaseEditContract", "Contract Level"},
    {"mnuDatabaseEditCustomer", "Customer"},
};

} // namespace

void installRefDataSubsystem()
{
    for (const auto& command : kAdminCommands) {
        const QString table = QString::fromLatin1(command.table);
        const QString caption = QString::fromLatin1(command.caption);
        setMenuCommand(QString::fromLatin1(command.menu), [table, caption] { OpenDataGrid(table, caption); });
    }
    for (const auto& command : kDeleteCommands) {
        const QString itemType = QString::fromLatin1(command.itemType);
        setMenuCommand(QString::fromLatin1(command.menu), [itemType] {
            if (itemType == QLatin1String("User") && settings().AdminUser != kTrue) return;
            OpenDeleteDialog(itemType);
        });
    }
    for (const auto& command : kAddCommands) {
        const QString itemType = QString::fromLatin1(command.itemType);
        setMenuCommand(QString::fromLatin1(command.menu), [itemType] {
            // Engineers are added in administration mode only; the menu
            // entry is disabled otherwise, and the command holds to it too.
            if (itemType == QLatin1String("User") && settings().AdminUser != kTrue) return;
            OpenAddDialog(itemType);
        });
    }
    for (const auto& command : kEditCommands) {
        const QString itemType = QString::fromLatin1(command.itemType);
        setMenuCommand(QString::fromLatin1(command.menu), [itemType] { OpenEditDialog(itemType); });
    }
    // The statistics window's Open Record on a customer row.
    neighbourServices().openCustomerByName = [](const QString& customerName) {
        OpenEditDialog(QStringLiteral("Customer"))->AutoOpen(customerName);
    };
}

} // namespace qf
