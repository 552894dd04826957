#include "statistics/install.h"

#include "statistics/fault_print.h"

namespace qf {

void installStatisticsSubsystem()
{
    // The New Fault window's print on closing.
    installFaultPrinting();
}

} // namespace qf
