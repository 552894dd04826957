/*
 * Writes the Motif window-manager hints on X11 from a window's flags and size limits, either once
 * or on every Show through an event filter owned by the window. Builds without X11 do nothing.
 */
#include "platform/ui/title_bar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#ifdef QF_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace qf {

namespace {

// Announces its window's buttons on every Show: the event comes after the
// native window is made and before it is mapped.
class AnnounceOnShow final : public QObject {
public:
    // Parented to the window, so the filter is deleted with it; each call adds another filter.
    explicit AnnounceOnShow(QWidget& window) : QObject(&window), m_window(window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show) announceTitleBarButtons(m_window);
        // Always false, so the Show still reaches the window.
        return false;
    }

private:
    QWidget& m_window;
};

} // namespace

void announceTitleBarButtonsOnShow(QWidget& window) { new AnnounceOnShow(window); }

void announceTitleBarButtons(QWidget& window)
{
#ifdef QF_HAVE_X11
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    // Without an X11 display or a native window there is nothing to write the property on.
    if (!display || !window.windowHandle()) return;
    const Qt::WindowFlags flags = window.windowFlags();
    // Equal minimum and maximum sizes mean a fixed size: neither the resize function nor the
    // resize border is asked for.
    const bool resizable = window.minimumSize() != window.maximumSize();
    // The function and decoration words use separate bit sets, so one value means different things
    // in each.
    enum : unsigned long {
        HasFunctions = 1, HasDecorations = 2,
        FuncResize = 2, FuncMove = 4, FuncMinimize = 8, FuncMaximize = 16, FuncClose = 32,
        DecorBorder = 2, DecorResize = 4, DecorTitle = 8, DecorMenu = 16, DecorMinimize = 32, DecorMaximize = 64,
    };
    unsigned long functions = FuncMove;
    unsigned long decorations = DecorBorder;
    if (resizable) {
        functions |= FuncResize;
        decorations |= DecorResize;
    }
    if (flags & Qt::WindowTitleHint) decorations |= DecorTitle;
    if (flags & Qt::WindowSystemMenuHint) decorations |= DecorMenu;
    if (flags & Qt::WindowMinimizeButtonHint) {
        functions |= FuncMinimize;
        decorations |= DecorMinimize;
    }
    if (flags & Qt::WindowMaximizeButtonHint) {
        functions |= FuncMaximize;
        decorations |= DecorMaximize;
    }
    // Close is granted only as a function; no decoration bit is set for it.
    if (flags & Qt::WindowCloseButtonHint) functions |= FuncClose;
    // The first word marks the functions and decorations words as valid; the last two stay zero.
    const unsigned long hints[5] = {HasFunctions | HasDecorations, functions, decorations, 0, 0};
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    // Format 32 makes Xlib read the 5 elements as longs, hence the unsigned long array.
    XChangeProperty(display, Window(window.winId()), atom, atom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    // Flushed so the hints reach the server before the window is mapped.
    XFlush(display);
#else
    (void)window;
#endif
}

} // namespace qf
