#pragma once
// The keyboard's Caps Lock, read and switched through the installed keyboard:
// the program installs the display's own at start-up (platform/ui/capslock.h).
// With none installed, and on display servers without a lock to reach, there
// is no lock to read or switch.

#include <functional>
#include <optional>

namespace qf {

// The lock's state, or nullopt when it cannot be read here.
std::optional<bool> capsLockState();
// Locks or unlocks Caps Lock; does nothing where it cannot be switched.
void setCapsLockState(bool on);

// Installs the lock's reader and switcher (tests watch what would be
// switched); empty functions leave no lock to read or switch.
void setCapsLockBackend(std::function<std::optional<bool>()> read,
                        std::function<void(bool)> write);

} // namespace qf
