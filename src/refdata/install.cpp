#include "refdata/install.h"

#include "core/subsystem_hooks.h"
#include "refdata/frm_edit.h"
#include "refdata/refdata_commands.h"

namespace qf {

void installRefDataSubsystem()
{
    // The statistics window's Open Record on a customer row.
    subsystemHooks().openCustomerByName = [](const QString& customerName) {
        editRecord(RecordKind::Customer)->AutoOpen(customerName);
    };
}

} // namespace qf
