#include "core/log/services.h"

namespace qf {

NeighbourServices& neighbourServices()
{
    static NeighbourServices services;
    return services;
}

void RunResponder()
{
    if (neighbourServices().runResponder) neighbourServices().runResponder();
}

void ShowOptionsDialog(int tab)
{
    if (neighbourServices().showOptionsDialog) neighbourServices().showOptionsDialog(tab);
}

void ShowSessionWizard()
{
    if (neighbourServices().showSessionWizard) neighbourServices().showSessionWizard();
}

} // namespace qf
