#pragma once
// The title-bar buttons a top-level window asks the window manager for.

class QWidget;

namespace qf {

// Tells the window manager (the Motif hints on X11) which title-bar buttons
// window has, as its flags name them, and whether it can be resized; call
// before it is first mapped. Qt's own hints leave every button on where a
// window asks for none. A window manager that keeps buttons whatever it is
// told (openbox keeps minimise and close) follows its own rule.
void announceTitleBarButtons(QWidget& window);

// Announces window's title-bar buttons each time it is about to be shown,
// after it is created and before it is mapped: what a window whose flags
// choose its buttons (Qt::CustomizeWindowHint) calls as it is built.
void announceTitleBarButtonsOnShow(QWidget& window);

} // namespace qf
