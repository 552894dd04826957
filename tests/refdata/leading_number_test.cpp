/*
 * Checks that leadingNumber reads the number at the start of a text and that toInteger16 turns a
 * double into a 16-bit field. Spaces and tabs inside the number are skipped, and &H or &O starts a
 * hex or octal number. Text with no number gives 0, and a value too large gives infinity.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cmath>

#include "refdata/leading_number.h"

using namespace qf;

TEST(LeadingNumber, ReadsTheNumberTheTextBeginsWith)
{
    struct Case {
        const char* text;
        double value;
    };
    // A number ends at its first unusable character: "&o78" stops at 8 and gives 7, and "1,5"
    // stops at the comma and gives 1.
    const Case cases[] = {
        {"12", 12},        {"12abc", 12},     {"abc", 0},         {"", 0},
        {" 1 2 ", 12},     {"\t-4\t5", -45},  {"+7", 7},          {"-", 0},
        {"3.25", 3.25},    {".5", 0.5},       {"12.", 12},        {"1.2.3", 1.2},
        {"-3.5e2x", -350}, {"2E-1", 0.2},     {"1e+3", 1000},     {"1.5e", 1.5},
        {"4e-", 4},        {"&H1F", 31},      {"&hff", 255},      {"&O17", 15},
        {"&o78", 7},       {"&Hxyz", 0},      {"&12", 0},         {"1,5", 1},
        {"12 345", 12345}, {"1e400", INFINITY}, {"-1e400", -INFINITY}, {"1e-400", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(LeadingNumber, SixteenBitFieldsRoundHalfToEvenWithinTheirRange)
{
    struct Case {
        double value;
        std::optional<std::int16_t> field;
    };
    // Rounding comes before the range check. -32768.5 rounds to the even -32768 and fits, but
    // 32767.5 rounds to 32768 and gives no value.
    const Case cases[] = {
        {2.5, 2},           {3.5, 4},           {-2.5, -2},       {2.4999, 2},     {2.5001, 3},
        {32767, 32767},     {32767.4, 32767},   {32767.5, {}},    {-32768, -32768},
        {-32768.5, -32768}, {-32768.6, {}},     {1e9, {}},        {INFINITY, {}},  {NAN, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(toInteger16(c.value), c.field) << c.value;
    EXPECT_EQ(leadingInteger16(u" 4 0 visits"), std::optional<std::int16_t>(40));
    EXPECT_EQ(leadingInteger16(u"40000"), std::nullopt);
}
