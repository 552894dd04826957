#include "statistics/install.h"

#include "core/log/services.h"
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
}

} // namespace qf
