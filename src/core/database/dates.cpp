#include "core/database/dates.h"

#include <QRegularExpression>

#include "platform/clock.h"

namespace qf {

namespace {

bool monthFirst(const QString& dateFormat)
{
    return dateFormat.startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
}

int fullYear(const QString& digits)
{
    const int year = digits.toInt();
    if (digits.size() == 4) return year;
    const int first = now().date().year() - 50;
    return first + ((year - first) % 100 + 100) % 100;
}

std::optional<QDate> dateFromParts(const QString& first, const QString& second,
                                   const QString& year, const QString& dateFormat)
{
    const int day = (monthFirst(dateFormat) ? second : first).toInt();
    const int month = (monthFirst(dateFormat) ? first : second).toInt();
    const QDate date(fullYear(year), month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

const QString kDatePattern = QStringLiteral("(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})");

} // namespace

QString dateFormatForRegion(int regionalSetting)
{
    return QLatin1String(regionalSetting == 0 ? kDayFirstDateFormat : kMonthFirstDateFormat);
}

std::optional<QDate> readDateText(const QString& text, const QString& dateFormat)
{
    static const QRegularExpression pattern(QLatin1Char('^') + kDatePattern + QLatin1Char('$'));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    return dateFromParts(match.captured(1), match.captured(2), match.captured(3), dateFormat);
}

std::optional<QDateTime> readDateTimeText(const QString& text, const QString& dateFormat)
{
    static const QRegularExpression pattern(
        QLatin1Char('^') + kDatePattern +
        QStringLiteral("(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const auto date =
        dateFromParts(match.captured(1), match.captured(2), match.captured(3), dateFormat);
    if (!date) return std::nullopt;
    QTime time(0, 0);
    if (match.hasCaptured(4)) {
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.hasCaptured(6) ? match.captured(6).toInt() : 0);
        if (!time.isValid()) return std::nullopt;
    }
    return QDateTime(*date, time, Qt::UTC);
}

QString dateText(const QDate& date, const QString& dateFormat)
{
    return date.toString(monthFirst(dateFormat) ? QStringLiteral("MM/dd/yy")
                                                : QStringLiteral("dd/MM/yy"));
}

QString dateTimeText(const QDateTime& moment, const QString& dateFormat)
{
    return dateText(moment.date(), dateFormat) + QLatin1Char(' ') +
           moment.time().toString(QStringLiteral("hh:mm"));
}

QString isoDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString isoDateTime(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QString> dateTextToIso(const QString& text, const QString& dateFormat)
{
    const auto date = readDateText(text, dateFormat);
    if (!date) return std::nullopt;
    return isoDate(*date);
}

std::optional<QString> dateTimeTextToIso(const QString& text, const QString& dateFormat)
{
    const auto moment = readDateTimeText(text, dateFormat);
    if (!moment) return std::nullopt;
    return isoDateTime(*moment);
}

std::optional<QDateTime> readIso(const QVariant& stored)
{
    if (stored.isNull()) return std::nullopt;
    if (stored.typeId() == QMetaType::QDateTime) return stored.toDateTime();
    if (stored.typeId() == QMetaType::QDate) return QDateTime(stored.toDate(), QTime(0, 0), Qt::UTC);
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
    const auto match = pattern.match(stored.toString());
    if (!match.hasMatch()) return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    QTime time(0, 0);
    if (match.hasCaptured(4))
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QString showStoredDate(const QVariant& stored, const QString& dateFormat, bool withTime)
{
    const auto moment = readIso(stored);
    if (!moment) return {};
    return withTime ? dateTimeText(*moment, dateFormat) : dateText(moment->date(), dateFormat);
}

} // namespace qf
