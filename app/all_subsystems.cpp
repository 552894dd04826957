/*
 * Installs the mail subsystem, the built-in subsystems, the workbook writer and fault printing,
 * one after another, as the program's set of subsystems.
 */
#include "subsystems.h"

#include "mail/install.h"
#include "statistics/fault_print.h"
#include "statistics/statistics_export.h"

namespace qf {

void installAllSubsystems()
{
    installMailSubsystem();
    installBuiltInSubsystems();
    installWorkbookWriter();
    installFaultPrinting();
}

} // namespace qf
