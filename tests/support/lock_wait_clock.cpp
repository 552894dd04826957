#include "lock_wait_clock.h"

#include <algorithm>

namespace qf::test {

LockWaitClock::LockWaitClock(std::function<void(Duration waited)> atEachPause)
    : m_state(std::make_shared<State>()), m_override(db::lockWaitSeam(), waitOn(m_state))
{
    m_state->atEachPause = std::move(atEachPause);
}

db::LockWait LockWaitClock::waitOn(const std::shared_ptr<State>& state)
{
    db::LockWait wait;
    // A fixed start, so that the clock never reads the same time twice
    // across a pause.
    const auto start = db::LockWait::Clock::time_point(std::chrono::hours(1));
    wait.now = [state, start] { return start + state->waited; };
    wait.pause = [state](Duration pause) {
        ++state->pauses;
        state->longestPause = std::max(state->longestPause, pause);
        state->waited += pause;
        if (state->atEachPause) state->atEachPause(state->waited);
    };
    return wait;
}

} // namespace qf::test
