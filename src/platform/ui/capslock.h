#pragma once
// The display's own Caps Lock: XKB on X11. On other display servers (and
// offscreen) there is no lock to read or switch.

namespace qf {

// Makes the display's keyboard the one platform/capslock.h reads and switches.
void installKeyboardCapsLock();

} // namespace qf
