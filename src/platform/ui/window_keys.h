#pragma once
// The keys every window of the program answers without code of its own:
// Ctrl+F4 closes the active child of a multiple-document window through its
// own close question; Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp
// turn the pages of a tab strip that asks for them; a menu letter shared by
// several items moves to the next of them on each press (Enter opens it);
// and while a child with menus of its own is active, its menus answer their
// letters before the main window's; Esc presses a window's cancel button.
// What cannot be seen takes no key and no focus (seen_controls.h).

class QAbstractButton;
class QComboBox;
class QMdiSubWindow;
class QTabBar;
class QWidget;

namespace qf {

// Installs the keys for the whole program, and keepFocusOnSeenControls().
// An MDI area watches the keys of the whole program too, for Ctrl+Tab
// between its children: a window that makes one calls this again
// afterwards, so that the keys here come first.
void installWindowKeys();

// Makes button the cancel button of its window (the MDI child or dialog it
// stands in): Esc presses it while it is in sight and enabled.
void pressedByEsc(QAbstractButton* button);

// Lets the page keys turn tabs from anywhere in its window (the MDI child
// or dialog it stands in). After a turn the focus goes to the first control
// that takes it lying over pageArea (the framed client area the pages are
// shown in), or to the tabs when the page has none.
void turnPagesByKeys(QTabBar* tabs, QWidget* pageArea);

// The active child of the MDI area of window (a main window), or null.
QMdiSubWindow* activeMdiChild(QWidget* window);

// Gives the focus to the first control of window (in its tab order) that
// takes it and stands in view, unless a control of window has it already:
// what an activated child window does when its code has chosen no control.
void focusFirstControl(QWidget* window);

// A drop-down list whose choice does something at once (locks the choice,
// fills other fields): the keys that would move its choice while it is
// closed open it instead, and a click or Enter in the open list chooses, as
// with the mouse; Esc leaves the choice as it was.
void chooseOnlyByClickOrEnter(QComboBox* list);

} // namespace qf
