#pragma once
// Edit > Cut, Copy and Paste: on the selected text of the field that has the
// focus in the active child window of the main window's MDI area.

class QMdiArea;
class QWidget;

namespace qf {

enum class EditCommand { Cut, Copy, Paste };

// Runs command on the focused text field of the active child window; does
// nothing when no child is active or its focused control holds no text.
void runEditCommand(QMdiArea& area, EditCommand command);

// The control the command would act on, or null.
QWidget* focusedTextControl(QMdiArea& area);

} // namespace qf
