#include "mail/reply_wait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "core/session/session_settings.h"

namespace qf::mail {

qint64 pauseLengthMs() { return qint64(settings().ResponderCommsTimeout) * 200; }

bool ReplyWait::wait(const std::int16_t& stage, std::int16_t wanted, std::int16_t pauses, std::int16_t errorStage,
                     const bool& connectionLost, Limit limit, QDeadlineTimer ends)
{
    if (pauses <= 0) return false;
    const qint64 pauseMs = pauseLengthMs();
    if (pauseMs <= 0) return stage == wanted;

    const qint64 longest = pauseMs * pauses;
    QDeadlineTimer deadline(longest, Qt::PreciseTimer);
    m_arrived = false;
    for (;;) {
        if (stage == wanted) return true;
        if (stage == errorStage || connectionLost) return false;
        if (m_arrived && limit == Limit::FromLastArrival) deadline.setRemainingTime(longest, Qt::PreciseTimer);
        m_arrived = false;
        qint64 left = deadline.remainingTime();
        if (!ends.isForever()) left = qMin(left, ends.remainingTime());
        if (left <= 0) return false;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(static_cast<int>(qMin<qint64>(left, 1 << 30)));
        QEventLoop* outer = m_loop;
        m_loop = &loop;
        loop.exec();
        m_loop = outer;
    }
}

void ReplyWait::wake()
{
    if (m_loop) m_loop->quit();
}

void ReplyWait::arrived()
{
    m_arrived = true;
    wake();
}

} // namespace qf::mail
