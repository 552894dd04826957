#include "statistics/install.h"

#include "statistics/fault_print.h"

namespace qf {

void installStatisticsSubsystem()
{
    // Fault printing and printer setup: File > Print Setup, Faults > Print
    // and Print Preview (also the toolbar's "Print" and the New Fault
    // window's print on exit).
    installFaultPrinting();
}

} // namespace qf
