#pragma once
// The mail clients' wait for a peer: events keep flowing (socket arrivals
// included) while it waits, and it ends as soon as a connection handler has
// something to look at, or at its deadline.

#include <QtGlobal>

class QEventLoop;

namespace qf::mail {

// The length of one pause of the mail dialogues: ResponderCommsTimeout x 0.2 s.
qint64 pauseLengthMs();

class ReplyWait {
public:
    // Lets events run until wake() or until monotonicMs() reaches deadlineMs;
    // a deadline already passed ends at once without handling any event.
    void waitUntil(qint64 deadlineMs);
    // Ends a running wait; the connection handlers call it.
    void wake();

private:
    QEventLoop* m_loop = nullptr;
};

} // namespace qf::mail
