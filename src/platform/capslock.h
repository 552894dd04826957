#pragma once
// The keyboard's Caps Lock, switched through XKB on X11. On other display
// servers (and offscreen) there is no lock to read or switch.

#include <optional>

namespace qf {

// The lock's state, or nullopt when it cannot be read here.
std::optional<bool> capsLockState();
// Locks or unlocks Caps Lock; does nothing where it cannot be switched.
void setCapsLockState(bool on);

} // namespace qf
