#pragma once
// Dates between the forms people type and see (DateFormat, "dd/mm/yy" or
// "mm/dd/yy", and DateTimeText, the date, a blank and "hh:mm") and the form
// the database stores (ISO text: "YYYY-MM-DD HH:MM:SS", date-only fields
// "YYYY-MM-DD"). Typed dates are read by DateFormat, never by the machine's
// locale. A text that names no real day is a failure, never another day.
// The values read are wall-clock times without a zone (kept as UTC, so no
// daylight-saving change ever moves them).

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace qf {

inline constexpr const char* kDayFirstDateFormat = "dd/mm/yy";
inline constexpr const char* kMonthFirstDateFormat = "mm/dd/yy";

// The DateFormat of a RegionalSetting: 0 day first, anything else month first.
QString dateFormatForRegion(int regionalSetting);

// A typed date in dateFormat: day and month of one or two digits, the year
// of two or four, separated by "/". Blanks around the text are ignored. A
// two-digit year is the one ending in those digits among the hundred years
// from 50 before today's year to 49 after it (today by the program's clock):
// in 2026, 76 is 1976 and 75 is 2075.
std::optional<QDate> readDateText(const QString& text, const QString& dateFormat);

// A typed DateTimeText: the date as above, optionally followed by blanks and
// a time "h:mm" or "hh:mm" (seconds allowed); a date alone is its midnight.
std::optional<QDateTime> readDateTimeText(const QString& text, const QString& dateFormat);

// The date in dateFormat ("15/12/26"), and the DateTimeText ("15/12/26 14:03").
QString dateText(const QDate& date, const QString& dateFormat);
QString dateTimeText(const QDateTime& moment, const QString& dateFormat);

// Stored forms.
QString isoDate(const QDate& date);             // "2026-12-15"
QString isoDateTime(const QDateTime& moment);   // "2026-12-15 14:03:00"

// Whether a typed date has the shape every date box takes: eight
// characters with "/" third and sixth.
bool hasTypedDateShape(const QString& text);

// A typed text straight to its stored form; empty when it is no date.
std::optional<QString> dateTextToIso(const QString& text, const QString& dateFormat);
std::optional<QString> dateTimeTextToIso(const QString& text, const QString& dateFormat);

// A stored value ("YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS") read back; empty for
// Null, "" or anything else.
std::optional<QDateTime> readIso(const QVariant& stored);

// A stored value shown in dateFormat, with " hh:mm" when withTime; "" for
// Null or a value that is no stored date.
QString showStoredDate(const QVariant& stored, const QString& dateFormat, bool withTime);
// The same for a stored text in UTF-8, as the engine gives it.
QString showStoredDateUtf8(QByteArrayView stored, const QString& dateFormat, bool withTime);
// The same written over into, whose buffer is reused when it is not shared:
// for the many cells of a long list.
void showStoredDateUtf8Into(QByteArrayView stored, const QString& dateFormat, bool withTime, QString& into);

} // namespace qf
