// The entry of the mail module: the program loads it the first time it
// sends or fetches mail, so that starting the program does not load the
// socket and mail message libraries.
#include <QtGlobal>

#include "core/log/services.h"
#include "mail/install.h"

extern "C" Q_DECL_EXPORT void qf_install_mail(qf::NeighbourServices& services)
{
    qf::installMailServices(services);
}
