/*
 * Fakes the engine's lock waits on a clock moved only by their pauses: waitOn builds a wait whose
 * now and pause share one State with the LockWaitClock, and it is installed through the lock-wait
 * seam while the clock lives. underWriteThenReadLock steps a second connection's locks on those
 * pauses.
 */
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
    // Nothing sleeps: pauses of 5 and 10 ms leave waited at 15 ms, pauses at 2 and longestPause at
    // 10 ms.
    wait.pause = [state](Duration pause) {
        ++state->pauses;
        state->longestPause = std::max(state->longestPause, pause);
        state->waited += pause;
        if (state->atEachPause) state->atEachPause(state->waited);
    };
    return wait;
}

UnderLocks underWriteThenReadLock(const QString& database, LockWaitClock::Duration writeLock,
                                  LockWaitClock::Duration readLock, const std::function<void()>& op)
{
    auto other = db::openDatabase(database, db::OpenMode::ReadWrite);
    other->exec("BEGIN IMMEDIATE");
    enum class Holds { Write, Read, Nothing } holds = Holds::Write;
    UnderLocks result;
    {
        const LockWaitClock clock([&](LockWaitClock::Duration soFar) {
            // With writeLock 100 ms and readLock 50 ms, the first pause that brings the total to
            // 100 ms swaps the write lock for a read lock. A later pause that brings it to 150 ms
            // drops the read lock.
            if (holds == Holds::Write && soFar >= writeLock) {
                other->exec(R"(COMMIT; BEGIN; SELECT count(*) FROM "Faults")");
                holds = Holds::Read;
            } else if (holds == Holds::Read && soFar >= writeLock + readLock) {
                other->exec("COMMIT");
                holds = Holds::Nothing;
            }
        });
        op();
        result.waited = clock.waited();
    }
    result.writeLockOutlasted = holds == Holds::Write;
    if (holds != Holds::Nothing) other->exec("COMMIT");
    return result;
}

} // namespace qf::test
