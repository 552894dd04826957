#include "statistics/install.h"

#include "core/log/services.h"
#include "statistics/print_commands.h"

namespace qf {

void installStatisticsSubsystem()
{
    // The New Fault window's print on closing.
    neighbourServices().printActiveFault = PrintFault;
}

} // namespace qf
