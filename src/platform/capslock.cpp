#include "platform/capslock.h"

namespace qf {

namespace {
std::function<std::optional<bool>()>& reader()
{
    static std::function<std::optional<bool>()> f;
    return f;
}
std::function<void(bool)>& switcher()
{
    static std::function<void(bool)> f;
    return f;
}
// Whether the lock is on because the program switched it on.
bool& programSwitchedOn()
{
    static bool on = false;
    return on;
}
} // namespace

std::optional<bool> capsLockState()
{
    if (!reader()) return std::nullopt;
    return reader()();
}

void setCapsLockState(bool on)
{
    if (!switcher()) return;
    switcher()(on);
    programSwitchedOn() = on;
}

CapsLockSuspended::CapsLockSuspended()
{
    if (!programSwitchedOn() || capsLockState() != std::optional<bool>(true)) return;
    switcher()(false);
    programSwitchedOn() = false;
    m_restore = true;
}

CapsLockSuspended::~CapsLockSuspended()
{
    // Switched back only when nothing has switched the lock meanwhile.
    if (m_restore && capsLockState() == std::optional<bool>(false)) setCapsLockState(true);
}

void setCapsLockBackend(std::function<std::optional<bool>()> read,
                        std::function<void(bool)> write)
{
    reader() = std::move(read);
    switcher() = std::move(write);
    programSwitchedOn() = false;
}

} // namespace qf
