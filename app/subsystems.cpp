#include "subsystems.h"

#include "faults/install.h"
#include "options/install.h"
#include "refdata/install.h"
#include "statistics/install.h"

namespace qf {

void installBuiltInSubsystems()
{
    installRefDataSubsystem();
    installFaultsSubsystem();
    installOptionsSubsystem();
    installStatisticsSubsystem();
}

} // namespace qf
