#pragma once
// Printing the fault report of the active fault window, its print preview,
// and the printer setup that chooses where reports are printed.

#include <QString>
#include <optional>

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

// File > Print Setup, Faults > Print and Faults > Print Preview.
void PrintSetup();
void PrintFault();
void PrintPreviewFault();

} // namespace qf
