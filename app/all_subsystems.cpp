#include "subsystems.h"

#include "mail/install.h"
#include "statistics/statistics_export.h"

namespace qf {

void installAllSubsystems()
{
    installMailSubsystem();
    installBuiltInSubsystems();
    installWorkbookWriter();
}

} // namespace qf
