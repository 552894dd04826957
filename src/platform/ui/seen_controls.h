#pragma once
// What a person can see of a window, and the focus kept to it. A control
// that cannot be seen takes no focus and no key: one under a panel shown
// over it, one on a page or screen moved out of view, one hidden. Tab and
// Shift+Tab pass over such controls; a panel shown over the control that
// holds the focus takes the focus (its first control) and gives it back
// when it hides. Installed for the whole program by installWindowKeys().

class QWidget;

namespace qf {

// Where sight and the tab order of w end: its window, or the frame of the
// MDI child it lies in (a child partly outside its area can be scrolled
// into view, so the area hides nothing of it).
const QWidget& frameOf(const QWidget& w);

// Whether a person can see some of w: it is shown, some of it lies inside
// its parent and every widget up to its window (an MDI child's frame
// counts as its window), and that part is not all under later siblings, of
// w or of a widget it lies in, that are shown and paint their background.
bool isSeen(const QWidget& w);

// The next control after from (before it when forward is false) in the tab
// order of from's window, or of the MDI child it lies in, that takes the
// focus by Tab and is seen; null when there is none.
QWidget* nextSeenControl(const QWidget& from, bool forward);

// The first control inside container in the tab order that takes the
// focus by Tab and is seen; null when there is none.
QWidget* firstSeenControlIn(const QWidget& container);

// Installs the filter that keeps the focus and the keys on what is seen.
// Installing it again does nothing.
void keepFocusOnSeenControls();

} // namespace qf
