/*
 * Tests identifier text: formatIdentifier pads a counter to its form's width and lets larger
 * counters grow past it, identifierCounter reads the counter back from an identifier, and
 * leadingCounter reads the leading digits of a log number tail.
 */
#include <gtest/gtest.h>

#include "core/database/identifiers.h"

using namespace qf;

TEST(Identifiers, FormatsPadToTheirDigitsAndGrowPastThem)
{
    EXPECT_EQ(formatIdentifier(kCustomerIdForm, 1), QStringLiteral("CU0001"));
    EXPECT_EQ(formatIdentifier(kContactIdForm, 1), QStringLiteral("CT00001"));
    EXPECT_EQ(formatIdentifier(kHardwareIdForm, 42), QStringLiteral("HW00042"));
    EXPECT_EQ(formatIdentifier(kOperatingSystemIdForm, 1), QStringLiteral("OS00001"));
    EXPECT_EQ(formatIdentifier(kSoftwareIdForm, 1), QStringLiteral("SW00001"));
    EXPECT_EQ(formatIdentifier(kEngineerReferenceForm, 1), QStringLiteral("A0001"));
    // The customer form pads to four digits, but 10000 needs five and is written in full rather
    // than cut.
    EXPECT_EQ(formatIdentifier(kCustomerIdForm, 10000), QStringLiteral("CU10000"));
    EXPECT_EQ(formatLogNumber(QStringLiteral("QF"), 10024), QStringLiteral("QF10024"));
}

TEST(Identifiers, CountersReadBack)
{
    struct Case {
        const char* id;
        std::optional<std::int16_t> counter;
    };
    // The prefix is matched regardless of case. A value above 32767, the int16 limit, gives no
    // counter, and so do a missing number, a non-digit, another form's prefix and a leading space.
    const Case cases[] = {
        {"CU0042", 42},   {"cu0042", 42}, {"CU10000", 10000}, {"CU32767", 32767},
        {"CU32768", {}},  {"CU", {}},     {"CU12a4", {}},     {"CT00001", {}},
        {" CU0001", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(identifierCounter(kCustomerIdForm, QString::fromUtf8(c.id)), c.counter) << c.id;
}

TEST(Identifiers, LeadingCounterOfALogNumberTail)
{
    struct Case {
        const char* tail;
        std::optional<std::int16_t> counter;
    };
    // Unlike identifierCounter, an empty tail or one without digits gives 0, and "12ab" gives 12.
    // Only a value past 32767 gives no counter.
    const Case cases[] = {
        {"10023", 10023}, {"", 0}, {"abc", 0}, {"12ab", 12}, {"32767", 32767}, {"32768", {}},
        {"999999999999", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(leadingCounter(QString::fromUtf8(c.tail)), c.counter) << c.tail;
}
