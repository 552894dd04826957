#include "core/database/problem_detail.h"

#include "core/database/dates.h"
#include "core/session/session_settings.h"

namespace qf {

QString ProblemDetailStamp(const QDateTime& when)
{
    return dateText(when.date(), appState().DateFormat) + QStringLiteral("   ")
           + when.time().toString(QStringLiteral("hh:mm"));
}

QString ProblemDetailRow(const QDateTime& when, const QString& text)
{
    return ProblemDetailStamp(when) + QStringLiteral("    ") + text;
}

QString AppendProblemDetailRow(const QString& history, const QString& row)
{
    if (history.isEmpty()) return row;
    return history + QLatin1String(kProblemDetailSeparator) + row;
}

} // namespace qf
