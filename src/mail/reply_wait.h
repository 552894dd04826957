#pragma once
// The POP3 client's wait between a command and its reply: events
// keep flowing (socket arrivals included) while it waits, and it ends as
// soon as the awaited stage or the error stage is reached or the connection
// is gone; the number of pauses times ResponderCommsTimeout x 0.2 s is only
// the longest it may last.

#include <QDeadlineTimer>
#include <QtGlobal>
#include <cstdint>

class QEventLoop;

namespace qf::mail {

// The length of one pause of the mail dialogues: ResponderCommsTimeout x 0.2 s.
qint64 pauseLengthMs();

class ReplyWait {
public:
    // How the longest wait is counted: from the start of the wait, or from
    // the last bytes that arrived (a long reply that keeps coming is waited
    // for whole, a peer that falls silent fails in the same time).
    enum class Limit { FromStart, FromLastArrival };

    // True once stage equals wanted; false when it is errorStage, when
    // connectionLost is set, when the pauses are used up, or when ends has
    // passed, however the pauses are counted. A pause length of zero or less
    // ends at once without handling any event. The time is measured on a
    // monotonic clock, so midnight changes nothing.
    bool wait(const std::int16_t& stage, std::int16_t wanted, std::int16_t pauses, std::int16_t errorStage,
              const bool& connectionLost, Limit limit = Limit::FromStart,
              QDeadlineTimer ends = QDeadlineTimer(QDeadlineTimer::Forever));
    // Lets a running wait look at the stage again; the connection handlers
    // call it.
    void wake();
    // Bytes have arrived: a wait counted from the last arrival starts again;
    // then as wake().
    void arrived();

private:
    QEventLoop* m_loop = nullptr;
    bool m_arrived = false;
};

} // namespace qf::mail
