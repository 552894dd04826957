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
} // namespace

std::optional<bool> capsLockState()
{
    if (!reader()) return std::nullopt;
    return reader()();
}

void setCapsLockState(bool on)
{
    if (switcher()) switcher()(on);
}

void setCapsLockBackend(std::function<std::optional<bool>()> read,
                        std::function<void(bool)> write)
{
    reader() = std::move(read);
    switcher() = std::move(write);
}

} // namespace qf
