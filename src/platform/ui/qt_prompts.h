#pragma once
// The prompts as the program shows them: Qt message boxes, input boxes, file
// dialogs and the printer setup, modal to the prompt owner.

#include "platform/prompts.h"

class QPrinter;
class QString;
class QWidget;

namespace qf {

// Makes the Qt boxes the installed prompts (the program does so at start-up).
void installQtPrompts();

// The printer setup dialog the Qt prompts show. It brings the print library,
// so the printing code installs it; until then the printer setup fails.
using PrinterSetupDialog = bool (*)(QPrinter& printer, const QString& title);
void setPrinterSetupDialog(PrinterSetupDialog dialog);

// The window that owns modal boxes (the main window once it exists).
void setPromptOwner(QWidget* owner);
QWidget* promptOwner();

} // namespace qf
