// The entry of the printing module: the program loads it the first time a
// print command is chosen, so that starting the program does not load the
// print library.
#include <QtGlobal>

#include "statistics/fault_print.h"

extern "C" Q_DECL_EXPORT void qf_install_printing(qf::PrintCommands& commands)
{
    qf::installFaultPrinting(commands);
}
