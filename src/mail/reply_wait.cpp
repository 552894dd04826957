/*
 * Implements the dialogue's pause length and ReplyWait, a nested event loop ended by a single-shot
 * timer at the deadline or by wake().
 */
#include "mail/reply_wait.h"

#include <QEventLoop>
#include <QTimer>

#include "core/session/session_settings.h"
#include "platform/clock.h"

namespace qf::mail {

// ResponderCommsTimeout of 5 gives a pause of 1000 ms.
qint64 pauseLengthMs() { return qint64(settings().ResponderCommsTimeout) * 200; }

void ReplyWait::waitUntil(qint64 deadlineMs)
{
    const qint64 left = deadlineMs - monotonicMs();
    if (left <= 0) return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Clamped to 2^30 ms to fit the int argument, so a longer wait returns at that bound.
    timer.start(static_cast<int>(qMin<qint64>(left, 1 << 30)));
    // The outer loop is restored afterwards, so wake() always ends the innermost running wait.
    QEventLoop* outer = m_loop;
    m_loop = &loop;
    loop.exec();
    m_loop = outer;
}

void ReplyWait::wake()
{
    if (m_loop) m_loop->quit();
}

} // namespace qf::mail
