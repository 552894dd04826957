/*
 * Installs the mail, reference-data, faults, options and statistics subsystems one after another.
 * Each puts its commands and services in the core's hooks.
 */
#include "subsystems.h"

#include "faults/install.h"
#include "mail/install.h"
#include "options/install.h"
#include "refdata/install.h"
#include "statistics/install.h"

namespace qf {

void installAllSubsystems()
{
    installMailSubsystem();
    installRefDataSubsystem();
    installFaultsSubsystem();
    installOptionsSubsystem();
    installStatisticsSubsystem();
}

} // namespace qf
