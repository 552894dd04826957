#include "shell/edit_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace qf {

namespace {

// The editable line of a control, if it has one.
QLineEdit* lineEditOf(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) return combo->lineEdit();
    return nullptr;
}

bool holdsText(QWidget* w)
{
    return lineEditOf(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

} // namespace

QWidget* focusedTextControl(QMdiArea& area)
{
    // The current child is the active one whenever the program is active; it
    // stays current while a menu of the main window is open.
    QMdiSubWindow* child = area.currentSubWindow();
    if (!child) return nullptr;
    QWidget* focused = child->focusWidget();
    // A combo box's line takes the focus for it.
    if (focused && !holdsText(focused) && qobject_cast<QComboBox*>(focused->parentWidget()))
        focused = focused->parentWidget();
    return focused && holdsText(focused) ? focused : nullptr;
}

void runEditCommand(QMdiArea& area, EditCommand command)
{
    QWidget* control = focusedTextControl(area);
    if (!control) return;

    // Each control's own operations: they never copy what a password field
    // hides. A line's cut and paste would change it even when it is
    // read-only, so a read-only line is only ever copied from.
    if (QLineEdit* line = lineEditOf(control)) {
        switch (command) {
        case EditCommand::Cut:
            if (!line->isReadOnly()) line->cut();
            break;
        case EditCommand::Copy: line->copy(); break;
        case EditCommand::Paste:
            if (!line->isReadOnly()) line->paste();
            break;
        }
    } else if (auto* text = qobject_cast<QTextEdit*>(control)) {
        switch (command) {
        case EditCommand::Cut: text->cut(); break;
        case EditCommand::Copy: text->copy(); break;
        case EditCommand::Paste:
            // The clipboard's text only, never its formatting.
            if (!text->isReadOnly()) text->insertPlainText(QApplication::clipboard()->text());
            break;
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        switch (command) {
        case EditCommand::Cut: plain->cut(); break;
        case EditCommand::Copy: plain->copy(); break;
        case EditCommand::Paste: plain->paste(); break;
        }
    }
}

} // namespace qf
