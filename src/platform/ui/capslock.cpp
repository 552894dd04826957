/*
 * Reads and sets the keyboard's Caps Lock through XKB when the program is built with X11 support
 * and runs on an X11 display, and hands both functions to the platform Caps Lock code. Without
 * X11, at build time or at run time, the state reads as unknown and setting it does nothing.
 */
#include "platform/ui/capslock.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <optional>

#include "platform/capslock.h"

#ifdef QF_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

namespace qf {

namespace {
#ifdef QF_HAVE_X11
Display* x11Display()
{
    auto* app = qGuiApp;
    if (!app) return nullptr;
    if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
        return x11->display();
    return nullptr;
}

unsigned int capsLockMask(Display* display)
{
    // The modifier bit that the current keymap binds to Caps Lock; the core Lock bit stands in
    // when none is bound.
    const unsigned int mask = XkbKeysymToModifiers(display, XK_Caps_Lock);
    return mask != 0 ? mask : LockMask;
}

std::optional<bool> keyboardCapsLockState()
{
    Display* display = x11Display();
    if (!display) return std::nullopt;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return std::nullopt;
    return (state.locked_mods & capsLockMask(display)) != 0;
}

void setKeyboardCapsLockState(bool on)
{
    Display* display = x11Display();
    if (!display) return;
    const unsigned int mask = capsLockMask(display);
    XkbLockModifiers(display, XkbUseCoreKbd, mask, on ? mask : 0);
    XFlush(display);
}
#else
std::optional<bool> keyboardCapsLockState() { return std::nullopt; }
void setKeyboardCapsLockState(bool) {}
#endif
} // namespace

void installKeyboardCapsLock() { setCapsLockBackend(keyboardCapsLockState, setKeyboardCapsLockState); }

} // namespace qf
