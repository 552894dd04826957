#include "options/install.h"

#include "core/log/services.h"
#include "options/frm_options.h"

namespace qf {

void installOptionsSubsystem()
{
    neighbourServices().showOptionsDialog = [](int tab) { frmOptions::showOnTab(tab); };
}

} // namespace qf
