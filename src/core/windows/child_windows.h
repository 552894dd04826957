#pragma once
// What every child window of the main window shares: its place in the
// cascade and its share of OpenWindowCount, and the main window's fault
// commands that a child switches when it becomes active.

#include <QSize>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace qf {

// The main window's MDI area, or null while there is no main window or it
// has none.
QMdiArea* mainMdiArea();

// Places a child window at Left = Top = 100 twips per open window plus 100,
// and counts it in OpenWindowCount. Call once, when the window loads.
// window is the widget shown in the MDI area (its subwindow when it has one).
void placeChildWindow(QWidget& window);
// Opens a resizable child window at size: in the main window's MDI area,
// where onActivate runs each time it becomes the active child, or alone and
// deleted when closed while there is no main window. Places it as
// placeChildWindow does. Answers its subwindow; null when it stands alone.
QMdiSubWindow* openChildWindow(QWidget& window, QSize size, std::function<void()> onActivate);
// Takes a child window out of OpenWindowCount when it unloads.
void releaseChildWindow();

// The menu items Print, Print Preview, Save, Send Notification and Transfer
// and the toolbar buttons "Print" and "Save": enabled by a fault window
// holding a log, disabled by every other child window.
void SetFaultCommands(bool enabled);

} // namespace qf
