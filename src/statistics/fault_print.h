#pragma once
// Printing the fault report of the active fault window, its print preview,
// and the printer setup that chooses where reports are printed. This code
// and the print library it brings are linked straight into the tests, and
// into the program as the printing module it loads on first use (see app/).

#include <QString>
#include <optional>

#include "statistics/print_commands.h"

class QPrinter;
class QWidget;

namespace qf {

// The printer reports go to: the system's default printer until the printer
// setup chooses another (or a PDF file).
QPrinter& reportPrinter();

// The window Print and Print Preview act on: the main window's active child.
QWidget* activeFaultWindow();
// The log number a fault window shows: its number list when FaultQuickFind
// is -1, the window is an Open Fault window and the list is in use, its
// number box otherwise. None when the window has neither.
std::optional<QString> faultWindowLogNumber(const QWidget& window);

// The report file: FaultReportLocation, or "FAULT.RPT" when none is set;
// a relative name is taken in the program folder.
QString faultReportPath();

namespace printing {
// File > Print Setup, Faults > Print and Faults > Print Preview.
void PrintSetup();
void PrintFault();
void PrintPreviewFault();
} // namespace printing

// Puts the commands above in commands, and the Qt printer setup dialog in
// the Qt prompts.
void installFaultPrinting(PrintCommands& commands);
// The same, for the commands the program runs (printCommands()).
void installFaultPrinting();

} // namespace qf
