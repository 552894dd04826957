#pragma once
// Lock waits measured on a clock of the test's own, which moves on only by
// the pauses the waits take: a test holds a file locked past the whole wait,
// or lets go at any point of it, at once and without waiting on time. What
// the waits did is kept: how long they waited in all, how often they
// paused, their longest pause.

#include <chrono>
#include <functional>
#include <memory>

#include <QString>

#include "platform/db/connection.h"

namespace qf::test {

class LockWaitClock {
public:
    using Duration = std::chrono::microseconds;
    // atEachPause is called at each pause with the time waited in all once
    // the pause is over, on the thread that waits, before the engine tries
    // again: the place to let go of a lock, or to take one.
    explicit LockWaitClock(std::function<void(Duration waited)> atEachPause = {});

    Duration waited() const { return m_state->waited; }
    int pauses() const { return m_state->pauses; }
    Duration longestPause() const { return m_state->longestPause; }

private:
    struct State {
        Duration waited{};
        int pauses = 0;
        Duration longestPause{};
        std::function<void(Duration)> atEachPause;
    };
    db::LockWait waitOn(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
    Seam<db::LockWait>::Override m_override;
};

// Runs op while another connection to database holds a write lock for the
// first writeLock of the lock waits, then a read lock for readLock more (a
// writer that commits, then reads): the time op waited, and whether the
// write lock outlasted op (op never waited it out).
struct UnderLocks {
    LockWaitClock::Duration waited{};
    bool writeLockOutlasted = false;
};
UnderLocks underWriteThenReadLock(const QString& database, LockWaitClock::Duration writeLock,
                                  LockWaitClock::Duration readLock, const std::function<void()>& op);

} // namespace qf::test
