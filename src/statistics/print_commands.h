#pragma once
// File > Print Setup, Faults > Print and Faults > Print Preview as the main
// window and the New Fault window reach them. Printing brings the print
// library with it, so the program installs these from its printing module,
// loaded the first time one is chosen (see app/); the tests install the
// printing code itself (installFaultPrinting). Until then they do nothing.

#include <functional>

namespace qf {

struct PrintCommands {
    std::function<void()> printSetup;
    std::function<void()> printFault;
    std::function<void()> printPreviewFault;
};

PrintCommands& printCommands();

void PrintSetup();
void PrintFault();
void PrintPreviewFault();

} // namespace qf
