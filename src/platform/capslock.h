#pragma once
// The keyboard's Caps Lock, switched through XKB on X11. On other display
// servers (and offscreen) there is no lock to read or switch.

#include <functional>
#include <optional>

namespace qf {

// The lock's state, or nullopt when it cannot be read here.
std::optional<bool> capsLockState();
// Locks or unlocks Caps Lock; does nothing where it cannot be switched.
void setCapsLockState(bool on);

// Replaces the lock's reader and switcher (tests watch what would be
// switched); empty functions restore the keyboard's own.
void setCapsLockBackend(std::function<std::optional<bool>()> read,
                        std::function<void(bool)> write);

} // namespace qf
