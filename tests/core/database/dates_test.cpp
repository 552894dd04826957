/*
 * Tests how dates are read from text and shown again. dateFormatForRegion picks the day-first or
 * the month-first format. dateTextToIso and dateTimeTextToIso turn typed text into ISO text or
 * refuse it. showStoredDate and its two UTF-8 forms turn stored ISO text back into the chosen
 * display format, and a final test round-trips a moment through display and parsing. The Dates
 * fixture replaces the program clock through clockSeam, so two-digit years resolve against a fixed
 * today.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/database/dates.h"
#include "platform/clock.h"

using namespace qf;

namespace {

const QString kDayFirst = QLatin1String(kDayFirstDateFormat);
const QString kMonthFirst = QLatin1String(kMonthFirstDateFormat);

std::string str(const std::optional<QString>& s) { return s ? s->toStdString() : "<none>"; }

// Two-digit years depend on today: the clock stands at 15/12/26 unless a test moves it.
class Dates : public ::testing::Test {
protected:
    void SetUp() override { setToday(2026); }
    void setToday(int year)
    {
        // The clock is fixed at noon UTC on 15 December of the given year; only the year affects
        // how two-digit years resolve.
        const QDateTime today(QDate(year, 12, 15), QTime(12, 0), Qt::UTC);
        // The previous override is destroyed before the new one is built, so two overrides never
        // exist at the same time.
        m_clock.reset();
        m_clock.emplace(clockSeam(), [today] { return today; });
    }

private:
    // Held in an optional so setToday can replace it; it lasts until the fixture is destroyed.
    std::optional<Seam<ClockSource>::Override> m_clock;
};

} // namespace

TEST_F(Dates, RegionPicksTheDateOrder)
{
    // Among these regions only 0 gives the day-first order; 1 and -1 both give month-first.
    EXPECT_EQ(dateFormatForRegion(0), QStringLiteral("dd/mm/yy"));
    EXPECT_EQ(dateFormatForRegion(1), QStringLiteral("mm/dd/yy"));
    EXPECT_EQ(dateFormatForRegion(-1), QStringLiteral("mm/dd/yy"));
}

TEST_F(Dates, TypedDatesReadByDateFormat)
{
    struct Case {
        const char* text;
        bool monthFirst;
        const char* iso; // null: refused
    };
    // Single-digit parts, surrounding spaces and four-digit years are accepted. "15/12/26" read
    // month-first means month 15, so it is refused rather than rolled into the next year, and a
    // three-digit year or trailing text is refused too.
    const Case cases[] = {
        {"15/12/26", false, "2026-12-15"},
        {"12/15/26", true, "2026-12-15"},
        {"03/04/26", false, "2026-04-03"},
        {"03/04/26", true, "2026-03-04"},
        {"1/2/26", false, "2026-02-01"},
        {" 15/12/26 ", false, "2026-12-15"},
        {"15/12/2026", false, "2026-12-15"},
        {"29/02/24", false, "2024-02-29"},
        {"01/01/1929", false, "1929-01-01"},
        // impossible or malformed: refused, never moved to another day
        {"31/02/26", false, nullptr},
        {"29/02/25", false, nullptr},
        {"15/12/26", true, nullptr},
        {"00/12/26", false, nullptr},
        {"15/13/26", false, nullptr},
        {"15-12-26", false, nullptr},
        {"15/12/026", false, nullptr},
        {"15/12", false, nullptr},
        {"", false, nullptr},
        {"15/12/26x", false, nullptr},
    };
    for (const Case& c : cases) {
        // The same text can give different dates by format: "03/04/26" is 3 April day-first and 4
        // March month-first.
        const auto iso = dateTextToIso(QString::fromUtf8(c.text), c.monthFirst ? kMonthFirst : kDayFirst);
        if (c.iso)
            EXPECT_EQ(str(iso), c.iso) << c.text;
        else
            EXPECT_FALSE(iso) << c.text << " gave " << str(iso);
    }
}

// A two-digit year lies in the hundred years from 50 before today's year to
// 49 after it, by the program's clock; four digits are taken as typed.
TEST_F(Dates, TwoDigitYearsFollowToday)
{
    struct Case {
        int todayYear;
        const char* text;
        const char* iso;
    };
    // With today in 2026 the window runs from 1976 to 2075, so "75" gives 2075 and "76" gives
    // 1976. In 2099 it runs from 2049 to 2148, so "48" gives 2148. In 1999 it runs from 1949 to
    // 2048, so "00" gives 2000 and "49" gives 1949.
    const Case cases[] = {
        {2026, "31/12/75", "2075-12-31"},  // the last year of the window
        {2026, "01/01/76", "1976-01-01"},  // and the first
        {2026, "31/03/31", "2031-03-31"},
        {2026, "01/01/30", "2030-01-01"},
        {2026, "01/01/00", "2000-01-01"},
        {2026, "01/01/99", "1999-01-01"},
        {2026, "15/12/26", "2026-12-15"},
        {2026, "01/01/1931", "1931-01-01"},
        {2099, "01/01/48", "2148-01-01"},
        {2099, "01/01/49", "2049-01-01"},
        {2000, "01/01/49", "2049-01-01"},
        {2000, "01/01/50", "1950-01-01"},
        {1999, "01/01/00", "2000-01-01"},
        {1999, "01/01/49", "1949-01-01"},
    };
    for (const Case& c : cases) {
        // The clock is moved before each parse, because the window depends on today's year.
        setToday(c.todayYear);
        EXPECT_EQ(str(dateTextToIso(QString::fromUtf8(c.text), kDayFirst)), c.iso)
            << c.text << " in " << c.todayYear;
        // A date with no time, read as a date-time, gets midnight as "00:00:00".
        EXPECT_EQ(str(dateTimeTextToIso(QString::fromUtf8(c.text), kDayFirst)), std::string(c.iso) + " 00:00:00")
            << c.text << " in " << c.todayYear;
    }
}

TEST_F(Dates, TypedDateTimeTexts)
{
    struct Case {
        const char* text;
        const char* iso;
    };
    // Any run of spaces may separate the date and the time, a one-digit hour is padded, and
    // missing seconds become :00. An out-of-range hour or minute, an hour with no minutes, or no
    // space at all is refused.
    const Case cases[] = {
        {"15/12/26 14:03", "2026-12-15 14:03:00"},
        {"15/12/26   9:05", "2026-12-15 09:05:00"},
        {"15/12/2026 14:03:27", "2026-12-15 14:03:27"},
        {"15/12/26", "2026-12-15 00:00:00"},
        {"31/12/29 23:59", "2029-12-31 23:59:00"},
        {"31/03/31 10:11:12", "2031-03-31 10:11:12"},
        {"15/12/26 24:00", nullptr},
        {"15/12/26 14:60", nullptr},
        {"31/02/26 10:00", nullptr},
        {"15/12/26 14", nullptr},
        {"15/12/2614:03", nullptr},
    };
    for (const Case& c : cases) {
        const auto iso = dateTimeTextToIso(QString::fromUtf8(c.text), kDayFirst);
        if (c.iso)
            EXPECT_EQ(str(iso), c.iso) << c.text;
        else
            EXPECT_FALSE(iso) << c.text << " gave " << str(iso);
    }
}

TEST_F(Dates, StoredValuesShownInDateFormat)
{
    // A stored text shows the same whether the program or the engine holds
    // it, also written over a cell that held a longer text.
    const auto shown = [](const char* stored, const QString& format, bool withTime) {
        // The QVariant form is taken as the reference result for the two UTF-8 forms.
        const QString held = showStoredDate(QVariant(QString::fromUtf8(stored)), format, withTime);
        EXPECT_EQ(showStoredDateUtf8(QByteArrayView(stored), format, withTime), held) << stored;
        QString cell = QStringLiteral("a cell longer than any date");
        showStoredDateUtf8Into(QByteArrayView(stored), format, withTime, cell);
        EXPECT_EQ(cell, held) << stored;
        // A refused value must leave the cell null and not merely empty, matching the null QString
        // that showStoredDate returns.
        EXPECT_EQ(cell.isNull(), held.isNull()) << stored;
        return held;
    };
    // Seconds are dropped and the year is shown with two digits.
    EXPECT_EQ(shown("2026-12-05 14:03:00", kDayFirst, true), QStringLiteral("05/12/26 14:03"));
    EXPECT_EQ(shown("2026-12-05 14:03:00", kMonthFirst, true), QStringLiteral("12/05/26 14:03"));
    EXPECT_EQ(shown("2026-12-05 14:03:00", kDayFirst, false), QStringLiteral("05/12/26"));
    EXPECT_EQ(shown("2026-12-05", kDayFirst, false), QStringLiteral("05/12/26"));
    EXPECT_EQ(shown("2026-12-05", kDayFirst, true), QStringLiteral("05/12/26 00:00"));
    // Year 987 shows as "87", since only the last two digits of the year are kept.
    EXPECT_EQ(shown("0987-01-09 23:59:59", kMonthFirst, true), QStringLiteral("01/09/87 23:59"));
    // One line feed after a stored date is taken, as earlier versions took it.
    EXPECT_EQ(shown("2026-12-05 14:03:00\n", kDayFirst, true), QStringLiteral("05/12/26 14:03"));
    EXPECT_EQ(shown("2026-12-05\n", kDayFirst, false), QStringLiteral("05/12/26"));
    // readIso accepts the same single trailing line feed that the display functions accept.
    EXPECT_EQ(readIso(QStringLiteral("2026-12-05 14:03:00\n")),
              QDateTime(QDate(2026, 12, 5), QTime(14, 3), Qt::UTC));
    // Refused: an empty string, non-ISO text, an impossible date or time, a "T" separator, missing
    // seconds, trailing or leading whitespace other than one line feed, year 0000, a sign, and
    // digits outside ASCII. Each gives a null string.
    for (const char* none : {"", "05/12/26", "2026-02-31", "2026-12-05 24:00:00", "2026-12-05 14:60:00",
                             "2026-12-05T14:03:00", "2026-12-5", "2026-12-05 14:03", "2026-12-05 14:03:00 ",
                             "2026-12-05 14:03:00\r\n", "2026-12-05\n\n", "2026-12-05\r", "2026-12-05 14:03\n",
                             "\n2026-12-05",
                             "0000-01-01", "-026-12-05", "\uFF12026-12-05", "2026-12-\u00E905"})
        EXPECT_EQ(shown(none, kDayFirst, true), QString()) << none;
    // An invalid QVariant and a null string are both shown as a null string.
    for (const QVariant& none : {QVariant(), QVariant(QString())})
        EXPECT_EQ(showStoredDate(none, kDayFirst, true), QString());
}

TEST_F(Dates, WhatIsShownReadsBackToTheSameMoment)
{
    // 1987 lies in the window of 1976 to 2075 for today's year 2026, so its two-digit display "87"
    // reads back as 1987.
    const QDateTime moment(QDate(1987, 6, 30), QTime(8, 7), Qt::UTC);
    for (const QString& format : {kDayFirst, kMonthFirst}) {
        const QString shown = dateTimeText(moment, format);
        EXPECT_EQ(str(dateTimeTextToIso(shown, format)), "1987-06-30 08:07:00") << shown.toStdString();
        EXPECT_EQ(readDateTimeText(shown, format), moment);
    }
}
