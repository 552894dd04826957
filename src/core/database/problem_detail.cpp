#include "core/database/problem_detail.h"

#include "core/session/session_settings.h"

namespace qf {

namespace {

// DateFormat names its fields the way the session does ("dd/mm/yy"), with
// mm for the month; any other character is copied as it stands.
QString formatDate(const QDate& date, const QString& format)
{
    QString out;
    for (int i = 0; i < format.size();) {
        const QString rest = format.mid(i).toLower();
        if (rest.startsWith(QLatin1String("yyyy"))) {
            out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            i += 4;
        } else if (rest.startsWith(QLatin1String("yy"))) {
            out += QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else if (rest.startsWith(QLatin1String("dd"))) {
            out += QString::number(date.day()).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else if (rest.startsWith(QLatin1String("mm"))) {
            out += QString::number(date.month()).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else {
            out += format.at(i);
            ++i;
        }
    }
    return out;
}

} // namespace

QString ProblemDetailStamp(const QDateTime& when)
{
    const QString format = appState().DateFormat.isEmpty() ? QStringLiteral("dd/mm/yy")
                                                           : appState().DateFormat;
    return formatDate(when.date(), format) + QStringLiteral("   ")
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
