#pragma once
// The prompts as the program shows them: Qt message boxes, input boxes, file
// dialogs and the printer setup, modal to the prompt owner.

#include "platform/prompts.h"

class QWidget;

namespace qf {

// Makes the Qt boxes the installed prompts (the program does so at start-up).
void installQtPrompts();

// The window that owns modal boxes (the main window once it exists).
void setPromptOwner(QWidget* owner);
QWidget* promptOwner();

} // namespace qf
