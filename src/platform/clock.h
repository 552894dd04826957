#pragma once
// The program's one source of "now", replaceable so that time stamps,
// closing dates and contract expiry can be tested.

#include <QDateTime>
#include <functional>

#include "platform/seam.h"

namespace qf {

QDateTime now();
// Where "now" comes from: the system clock while the function is empty,
// which it is but while a test stops the clock.
using ClockSource = std::function<QDateTime()>;
Seam<ClockSource>& clockSeam();

// Milliseconds on a clock that only goes forward, for waits and bounds:
// midnight or a change of the system's time never shortens or stretches one.
qint64 monotonicMs();

// "hh:mm:ss", the time form of status lines and file headers.
QString timeText(const QDateTime& t);
// The date in the system locale's short format.
QString shortDateText(const QDateTime& t);

} // namespace qf
