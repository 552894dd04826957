/*
 * Keeps one shared set of print commands; each wrapper runs its installed command, and does
 * nothing while none is installed.
 */
#include "statistics/print_commands.h"

namespace qf {

PrintCommands& printCommands()
{
    static PrintCommands commands;
    return commands;
}

void PrintSetup()
{
    if (printCommands().printSetup) printCommands().printSetup();
}

void PrintFault()
{
    if (printCommands().printFault) printCommands().printFault();
}

void PrintPreviewFault()
{
    if (printCommands().printPreviewFault) printCommands().printPreviewFault();
}

} // namespace qf
