#include "platform/clock.h"

#include <QElapsedTimer>
#include <QLocale>

namespace qf {

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime now() { return source() ? source()() : QDateTime::currentDateTime(); }
void setClock(std::function<QDateTime()> s) { source() = std::move(s); }

qint64 monotonicMs()
{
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
