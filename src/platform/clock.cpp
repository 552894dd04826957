/*
 * Serves "now" from the seam's clock source when a test has set one, otherwise from the system
 * clock, and adds a forward-only millisecond count and the time and date texts.
 */
#include "platform/clock.h"

#include <QElapsedTimer>
#include <QLocale>

namespace qf {

Seam<ClockSource>& clockSeam()
{
    static Seam<ClockSource> seam;
    return seam;
}

QDateTime now()
{
    const ClockSource& source = clockSeam().value();
    return source ? source() : QDateTime::currentDateTime();
}

qint64 monotonicMs()
{
    // The timer starts on the first call, so the first call returns about 0 and every later call
    // counts from that moment.
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

QString timeText(const QDateTime& t) { return t.toString(QStringLiteral("hh:mm:ss")); }
QString shortDateText(const QDateTime& t)
{
    return QLocale::system().toString(t.date(), QLocale::ShortFormat);
}

} // namespace qf
