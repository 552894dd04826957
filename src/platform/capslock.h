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

// While one lives, a Caps Lock that the program itself switched on is off,
// and it is on again when the last one ends: the program's own file and
// printer dialogs take names as typed, whatever the window below them asked.
// A lock the user switched is left as it is.
class CapsLockSuspended {
public:
    CapsLockSuspended();
    ~CapsLockSuspended();
    CapsLockSuspended(const CapsLockSuspended&) = delete;
    CapsLockSuspended& operator=(const CapsLockSuspended&) = delete;

private:
    bool m_restore = false;
};

// Installs the lock's reader and switcher (tests watch what would be
// switched); empty functions leave no lock to read or switch.
void setCapsLockBackend(std::function<std::optional<bool>()> read,
                        std::function<void(bool)> write);

} // namespace qf
