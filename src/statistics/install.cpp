#include "statistics/install.h"

#include "core/log/services.h"
#include "statistics/fault_print.h"
#include "statistics/frm_statistics.h"
#include "statistics/statistics_catalogue.h"

namespace qf {

void installStatisticsSubsystem()
{
    // Each Statistics menu entry: its prompts, then a new list window.
    for (const catalogue::Entry& entry : catalogue::entries()) {
        setMenuCommand(QString::fromLatin1(entry.menuItem), [&entry] {
            if (const auto request = catalogue::runEntry(entry)) openStatisticsWindow(*request);
        });
    }
    setMenuCommand(QString::fromLatin1(catalogue::kCustomersByPeriodItem), &catalogue::runCustomersByPeriod);

    // Fault printing and printer setup: File > Print Setup, Faults > Print
    // and Print Preview (also the toolbar's "Print" and the New Fault
    // window's print on exit).
    installFaultPrinting();
}

} // namespace qf
