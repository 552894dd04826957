/*
 * Converts dates between the text people type or see, in a day-first or month-first format, and
 * the ISO text the database stores. Typed text is matched by anchored regular expressions, and
 * dateFromParts orders the parts by the format and checks them with QDate. Stored text is read by
 * hand, position by position, from UTF-16 or UTF-8 views, and shown text is written straight into
 * a QString buffer. Two-digit years depend on the program's clock.
 */
#include "core/database/dates.h"

#include <QRegularExpression>

#include "platform/clock.h"

namespace qf {

namespace {

// Whether the format starts "mm", in either case. Asked for every date a
// list shows, so without the general comparison.
bool monthFirst(const QString& dateFormat)
{
    const auto isM = [](QChar c) { return c == u'm' || c == u'M'; };
    return dateFormat.size() >= 2 && isM(dateFormat[0]) && isM(dateFormat[1]);
}

// Four digits are taken as written; two pick the year in the hundred years starting 50 before now,
// the double modulo keeping the offset in 0..99 because C++ % keeps the sign. With now in 2026,
// first is 1976 and "03" gives (3 - 1976) % 100 = -73, then 27, so 2003.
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
    // The format only chooses which part is the day: "03/04/26" is 4 March under "mm/dd/yy" and 3
    // April under "dd/mm/yy". A day or month out of range, such as 31/02, leaves QDate invalid and
    // gives no date.
    const int day = (monthFirst(dateFormat) ? second : first).toInt();
    const int month = (monthFirst(dateFormat) ? first : second).toInt();
    const QDate date(fullYear(year), month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// Day, month and year are capture groups 1, 2 and 3; callers add the anchors and, for a time,
// groups 4 to 6 after it.
const QString kDatePattern = QStringLiteral("(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})");

// A stored text's code units, as the program holds it (UTF-16) or as the
// engine gives it (UTF-8): a stored date is ASCII, so either reads the same.
char16_t unitAt(QStringView text, qsizetype at) { return text[at].unicode(); }
// Widened through unsigned char so a byte above 0x7F stays above '9' instead of turning negative.
char16_t unitAt(QByteArrayView text, qsizetype at) { return static_cast<unsigned char>(text[at]); }

// The value of n ASCII digits from text[from]; -1 when one of them is no digit.
template <typename View>
int digitsAt(View text, qsizetype from, int n)
{
    // No bounds check here: readStored calls it only once the length is fixed at 10 or 19.
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = unitAt(text, from + i);
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

struct StoredMoment {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// A stored date read by hand rather than by a pattern: lists show thousands
// of them. "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS", naming a real day and time.
// One line feed after it is taken too, so a value stored with one by hand
// or by an import still shows.
template <typename View>
std::optional<StoredMoment> readStored(View text)
{
    // Only one trailing line feed on a text of otherwise exact length is dropped; a blank or
    // carriage return still fails the length test.
    if ((text.size() == 11 || text.size() == 20) && unitAt(text, text.size() - 1) == u'\n')
        text = text.first(text.size() - 1);
    const bool withTime = text.size() == 19;
    if (text.size() != 10 && !withTime) return std::nullopt;
    if (unitAt(text, 4) != u'-' || unitAt(text, 7) != u'-') return std::nullopt;
    StoredMoment m{digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2)};
    // The -1 from a non-digit is caught first; QDate::isValid then rejects year 0000 and days such
    // as 2026-02-30.
    if (m.year < 0 || m.month < 0 || m.day < 0 || !QDate::isValid(m.year, m.month, m.day)) return std::nullopt;
    if (withTime) {
        if (unitAt(text, 10) != u' ' || unitAt(text, 13) != u':' || unitAt(text, 16) != u':') return std::nullopt;
        m.hour = digitsAt(text, 11, 2);
        m.minute = digitsAt(text, 14, 2);
        m.second = digitsAt(text, 17, 2);
        if (m.hour < 0 || m.minute < 0 || m.second < 0 || !QTime::isValid(m.hour, m.minute, m.second))
            return std::nullopt;
    }
    return m;
}

void putTwoDigits(QChar*& out, int value)
{
    *out++ = QChar(u'0' + value / 10 % 10);
    *out++ = QChar(u'0' + value % 10);
}

// "dd/mm/yy" or "mm/dd/yy", then " hh:mm" when withTime.
// Written over text, whose buffer is reused when it is not shared.
void writeShownDate(QString& text, int year, int month, int day, bool withTime, int hour, int minute,
                    const QString& dateFormat)
{
    // 8 characters for the date, 14 with " hh:mm", so every digit pair and separator below fills
    // exactly one slot. Seconds are never shown.
    text.resize(withTime ? 14 : 8);
    QChar* out = text.data();
    const bool byMonth = monthFirst(dateFormat);
    putTwoDigits(out, byMonth ? month : day);
    *out++ = u'/';
    putTwoDigits(out, byMonth ? day : month);
    *out++ = u'/';
    // Only the last two digits show, so 1975 and 2075 both show as 75 and read back through
    // fullYear's window.
    putTwoDigits(out, year % 100);
    if (withTime) {
        *out++ = u' ';
        putTwoDigits(out, hour);
        *out++ = u':';
        putTwoDigits(out, minute);
    }
}

template <typename View>
void writeShownStored(QString& text, View stored, const QString& dateFormat, bool withTime)
{
    const auto m = readStored(stored);
    if (!m)
        text = QString();
    else
        writeShownDate(text, m->year, m->month, m->day, withTime, m->hour, m->minute, dateFormat);
}

QString shownDate(int year, int month, int day, bool withTime, int hour, int minute, const QString& dateFormat)
{
    QString text;
    writeShownDate(text, year, month, day, withTime, hour, minute, dateFormat);
    return text;
}

template <typename View>
QString shownStored(View stored, const QString& dateFormat, bool withTime)
{
    QString text;
    writeShownStored(text, stored, dateFormat, withTime);
    return text;
}

} // namespace

QString dateFormatForRegion(int regionalSetting)
{
    return QLatin1String(regionalSetting == 0 ? kDayFirstDateFormat : kMonthFirstDateFormat);
}

std::optional<QDate> readDateText(const QString& text, const QString& dateFormat)
{
    // Built once, on the first call. The anchors make the whole trimmed text the date, so
    // "5/1/2026x" fails.
    static const QRegularExpression pattern(QLatin1Char('^') + kDatePattern + QLatin1Char('$'));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    return dateFromParts(match.captured(1), match.captured(2), match.captured(3), dateFormat);
}

std::optional<QDateTime> readDateTimeText(const QString& text, const QString& dateFormat)
{
    // Group 4 is the hour, group 5 the two-digit minutes and group 6 the optional seconds; the
    // whole time part is optional.
    static const QRegularExpression pattern(
        QLatin1Char('^') + kDatePattern +
        QStringLiteral("(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const auto date =
        dateFromParts(match.captured(1), match.captured(2), match.captured(3), dateFormat);
    if (!date) return std::nullopt;
    // With no time part the moment is midnight; a time such as 25:00 is invalid and fails the
    // whole text rather than rolling over.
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
    // Qt's own form for what stored dates never hold: no day, a year before 1.
    if (!date.isValid() || date.year() < 0)
        return date.toString(monthFirst(dateFormat) ? QStringLiteral("MM/dd/yy") : QStringLiteral("dd/MM/yy"));
    return shownDate(date.year(), date.month(), date.day(), false, 0, 0, dateFormat);
}

QString dateTimeText(const QDateTime& moment, const QString& dateFormat)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    if (!date.isValid() || date.year() < 0 || !time.isValid())
        return dateText(date, dateFormat) + QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm"));
    return shownDate(date.year(), date.month(), date.day(), true, time.hour(), time.minute(), dateFormat);
}

QString isoDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString isoDateTime(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool hasTypedDateShape(const QString& text)
{
    // Only the length and the slash positions are tested, so "ab/cd/ef" passes; whether it names a
    // day is left to readDateText.
    return text.size() == 8 && text.at(2) == QLatin1Char('/') && text.at(5) == QLatin1Char('/');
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
    // A QDateTime value is returned as it is, with its own time spec; a QDate value becomes its
    // midnight.
    if (stored.typeId() == QMetaType::QDateTime) return stored.toDateTime();
    if (stored.typeId() == QMetaType::QDate) return QDateTime(stored.toDate(), QTime(0, 0), Qt::UTC);
    // Any other type goes through its text, so an integer or a text of another shape fails
    // readStored's tests.
    const auto m = readStored(QStringView(stored.toString()));
    if (!m) return std::nullopt;
    return QDateTime(QDate(m->year, m->month, m->day), QTime(m->hour, m->minute, m->second), Qt::UTC);
}

QString showStoredDate(const QVariant& stored, const QString& dateFormat, bool withTime)
{
    const int type = stored.typeId();
    // Typed values and Null go through readIso; text skips it and is read and written by hand.
    if (type == QMetaType::QDateTime || type == QMetaType::QDate || stored.isNull()) {
        const auto moment = readIso(stored);
        if (!moment) return {};
        return withTime ? dateTimeText(*moment, dateFormat) : dateText(moment->date(), dateFormat);
    }
    return shownStored(QStringView(stored.toString()), dateFormat, withTime);
}

QString showStoredDateUtf8(QByteArrayView stored, const QString& dateFormat, bool withTime)
{
    return shownStored(stored, dateFormat, withTime);
}

void showStoredDateUtf8Into(QByteArrayView stored, const QString& dateFormat, bool withTime, QString& into)
{
    writeShownStored(into, stored, dateFormat, withTime);
}

} // namespace qf
