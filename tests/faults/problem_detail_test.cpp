#include <gtest/gtest.h>

#include <optional>

#include "core/database/problem_detail.h"
#include "platform/ui/text_box.h"

namespace qf {
void PrintTo(const ProblemDetailEntry& e, std::ostream* os)
{
    *os << "{\"" << e.stamp.toStdString() << "\", \"" << e.description.toStdString() << "\"}";
}
} // namespace qf

using namespace qf;

namespace {

using Entries = std::vector<ProblemDetailEntry>;

const QString kS1 = QStringLiteral("15/12/26   09:30");
const QString kS2 = QStringLiteral("15/12/26   10:05");
const QString kS3 = QStringLiteral("16/12/26   08:00");

struct HistoryCase {
    const char* name;
    QString stored;
    Entries entries;  // as the grid shows them
    std::optional<QString> written;  // what writing those entries back stores; none: as stored
};

const QString kGap = QStringLiteral("    ");
const QString kSep = QStringLiteral("\n\r");

// CR LF lines of a long text, about 100 KB.
QString longText(const char* line)
{
    QString text;
    while (text.size() < 100 * 1024) text += QLatin1String(line) + QStringLiteral("\r\n");
    return text + QStringLiteral("end");
}

const QString kLong1 = longText("a line of a long note, with  blanks");
const QString kLong2 = longText("");  // blank lines only

// stored: a text as the table may hold it; entries: what the grid shows;
// written: what writing those entries back stores. Every case must read back, once written, as the same entries less
// those with an empty text, and write the same text again.
const HistoryCase kHistoryCases[] = {
    {"Empty", QString(), {}, QString()},
    {"NewLog", kS1 + kGap + "Opened by AB", {{kS1, "Opened by AB"}}, {}},
    {"ThreeRows",
     kS1 + kGap + "Opened by AB" + kSep + kS2 + kGap + "Closed by CD" + kSep + kS3 + kGap + "Re-Opened by AB",
     {{kS1, "Opened by AB"}, {kS2, "Closed by CD"}, {kS3, "Re-Opened by AB"}},
     {}},
    // Line breaks and blank lines inside a text: LF CR before an LF or a blank stays in it.
    {"LineBreaksInside", kS1 + kGap + "first\r\n\r\n second\r\nthird" + kSep + kS2 + kGap + "next",
     {{kS1, "first\r\n\r\n second\r\nthird"}, {kS2, "next"}}, {}},
    {"BlankLines", kS1 + kGap + "\r\n\r\none\r\n\r\n\r\n\r\ntwo\r\n\r\n" + kSep + kS2 + kGap + "\r\nnext",
     {{kS1, "\r\n\r\none\r\n\r\n\r\n\r\ntwo\r\n\r\n"}, {kS2, "\r\nnext"}}, {}},
    {"TextEndingWithLineBreak", kS1 + kGap + "ends here\r\n" + kSep + kS2 + kGap + "next",
     {{kS1, "ends here\r\n"}, {kS2, "next"}}, {}},
    {"BlanksAfterTheGapBelongToTheText", kS1 + "      two more", {{kS1, "  two more"}}, {}},
    // LF CR written by another program inside a row, before a blank or an LF.
    {"LfCrInsideARow", kS1 + kGap + "a\n\r b\n\r\nc\n\r" + kSep + kS2 + kGap + "next\n\r",
     {{kS1, "a\n\r b\n\r\nc\n\r"}, {kS2, "next"}}, kS1 + kGap + "a\n\r b\n\r\nc\n\r" + kSep + kS2 + kGap + "next"},
    // An emptied entry shows, the rows after it are read, and writing drops it.
    {"EmptyTextInTheMiddle", kS1 + kGap + "Opened by AB" + kSep + kS2 + kGap + kSep + kS3 + kGap + "last",
     {{kS1, "Opened by AB"}, {kS2, ""}, {kS3, "last"}}, kS1 + kGap + "Opened by AB" + kSep + kS3 + kGap + "last"},
    // A text ending with LF CR before an entry that is dropped keeps its LF CR.
    {"LfCrBeforeADroppedEntry", kS1 + kGap + "a\n\r" + kSep + kS2 + kGap,
     {{kS1, "a\n\r"}, {kS2, ""}}, kS1 + kGap + "a\n\r" + kSep},
    // Entries without a stamp and its gap, first, between others and last, stay their own rows.
    {"NoStamp", QStringLiteral("typed into the table") + kSep + kS2 + kGap + "next" + kSep + "by hand\r\n  too" + kSep
                    + kS3 + kGap + "last" + kSep + "after all",
     {{"", "typed into the table"}, {kS2, "next"}, {"", "by hand\r\n  too"}, {kS3, "last"}, {"", "after all"}},
     {}},
    // An empty stamp before its gap: only a first entry can have one.
    {"EmptyStamp", kGap + "stamp gone" + kSep + kS2 + kGap + "next", {{"", "stamp gone"}, {kS2, "next"}},
     QStringLiteral("stamp gone") + kSep + kS2 + kGap + "next"},
    {"EmptyStampBeforeBlanks", kGap + "  a    b", {{"", "  a    b"}}, {}},
    // After a separator a blank continues the entry before: a cleared stamp there is part of it.
    {"ClearedStampAfterAnEntry", kS1 + kGap + "Opened by AB" + kSep + kGap + "cleared",
     {{kS1, "Opened by AB\n\r    cleared"}}, {}},
    {"TrailingSeparator", kS1 + kGap + "Opened by AB" + kSep, {{kS1, "Opened by AB"}}, kS1 + kGap + "Opened by AB"},
    {"TrailingSeparatorAfterLfCr", kS1 + kGap + "a\n\r" + kSep, {{kS1, "a\n\r"}}, {}},
    {"SeparatorOnly", kSep, {{"", ""}}, QString()},
    {"SeparatorsOnly", kSep + kSep + kSep, {{"", "\n\r\n\r"}}, {}},
    {"HundredKilobyteRows", kS1 + kGap + kLong1 + kSep + kS2 + kGap + kLong2 + kSep + "no stamp\r\n" + kLong1,
     {{kS1, kLong1}, {kS2, kLong2}, {"", "no stamp\r\n" + kLong1}}, {}},
};

TEST(ProblemDetailText, ReadWrittenAndReadAgain)
{
    for (const HistoryCase& c : kHistoryCases) {
        SCOPED_TRACE(c.name);
        const Entries read = parseProblemDetailText(c.stored);
        EXPECT_EQ(read, c.entries);
        const QString written = problemDetailText(read);
        EXPECT_EQ(written, c.written.value_or(c.stored));
        Entries kept;
        for (const ProblemDetailEntry& e : read)
            if (!e.description.isEmpty()) kept.push_back(e);
        EXPECT_EQ(parseProblemDetailText(written), kept);
        EXPECT_EQ(problemDetailText(parseProblemDetailText(written)), written);
    }
}

// Rows the grid can hold that no stored text reads as: they are written so
// that each stays its own row.
TEST(ProblemDetailText, RowsOfTheGridStayTheirOwn)
{
    const Entries grid = {{kS1, "Opened by AB"}, {"", "  indented\r\nby hand"}, {"", "\r\nafter a line break"},
                          {"", "   "}, {kS2, "last\n\r"}};
    const QString written = problemDetailText(grid);
    EXPECT_EQ(written, kS1 + kGap + "Opened by AB" + kSep + "indented\r\nby hand" + kSep + "\r\nafter a line break"
                           + kSep + kS2 + kGap + "last\n\r" + kSep);
    EXPECT_EQ(parseProblemDetailText(written), (Entries{{kS1, "Opened by AB"}, {"", "indented\r\nby hand"},
                                                        {"", "\r\nafter a line break"}, {kS2, "last\n\r"}}));
}

TEST(ProblemDetailText, RowsAppendedToAStoredText)
{
    const QString row = kS3 + kGap + "Closed by customer (jo@acme) via email";
    struct Case {
        QString history;
        Entries before;  // the entries of history, which appending keeps
    };
    const Case cases[] = {
        {QString(), {}},
        {kS1 + kGap + "Opened by AB", {{kS1, "Opened by AB"}}},
        {kS1 + kGap + "Opened by AB" + kSep, {{kS1, "Opened by AB"}}},
        {kS1 + kGap + "a\n\r" + kSep, {{kS1, "a\n\r"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.history.toStdString());
        Entries expected = c.before;
        expected.push_back({kS3, "Closed by customer (jo@acme) via email"});
        EXPECT_EQ(parseProblemDetailText(AppendProblemDetailRow(c.history, row)), expected);
    }
}

// Two windows on one log, each keeping the stored text it last read or
// wrote as its base and showing what its save kept from others.
TEST(ProblemDetailText, SavesOfTwoWindowsKeepEveryRowOnce)
{
    struct Window {
        Entries grid;
        QString base;
        void save(QString& stored)
        {
            const MergedProblemDetail merged = mergeProblemDetail(problemDetailText(grid), base, stored);
            grid.insert(grid.end(), merged.appended.begin(), merged.appended.end());
            stored = base = merged.text;
        }
    };
    const ProblemDetailEntry opened{kS1, "Opened by AB"}, a1{kS2, "A's first"}, b1{kS2, "B's first"},
        r1{kS3, "Closed by customer (jo@acme) via email"}, a2{kS3, "A's second"};
    QString stored = problemDetailText({opened});
    Window a{{opened}, stored}, b{{opened}, stored};
    a.grid.push_back(a1);
    b.grid.push_back(b1);
    b.save(stored);
    EXPECT_EQ(parseProblemDetailText(stored), (Entries{opened, b1}));
    a.save(stored);
    EXPECT_EQ(parseProblemDetailText(stored), (Entries{opened, a1, b1}));
    EXPECT_EQ(a.grid, (Entries{opened, a1, b1}));
    const QString once = stored;
    a.save(stored);
    EXPECT_EQ(stored, once);
    // The responder appends a row; A adds one more and saves, B saves again.
    stored = AppendProblemDetailRow(stored, r1.stamp + kGap + r1.description);
    a.grid.push_back(a2);
    a.save(stored);
    EXPECT_EQ(parseProblemDetailText(stored), (Entries{opened, a1, b1, a2, r1}));
    b.save(stored);
    EXPECT_EQ(parseProblemDetailText(stored), (Entries{opened, b1, a1, a2, r1}));
    EXPECT_EQ(b.grid, parseProblemDetailText(stored));
    a.save(stored);
    b.save(stored);
    EXPECT_EQ(parseProblemDetailText(stored).size(), 5u);
}

// Saved unchanged, a stored text stays as it is, byte for byte, also when
// writing its entries anew would give other bytes.
TEST(ProblemDetailText, AnUnchangedHistoryIsStoredAsItWas)
{
    for (const QString& stored : {kGap + "stamp gone" + kSep + kS1 + kGap + "next",
                                  kS1 + kGap + "Opened by AB" + kSep, kS1 + kGap + "a\n\r b" + kSep}) {
        const QString window = problemDetailText(parseProblemDetailText(stored));
        EXPECT_EQ(mergeProblemDetail(window, stored, stored).text, stored);
    }
    // An entry emptied by hand is dropped by the next save.
    const QString emptied = kS1 + kGap + "Opened by AB" + kSep + kS2 + kGap;
    EXPECT_EQ(mergeProblemDetail(problemDetailText(parseProblemDetailText(emptied)), emptied, emptied).text,
              kS1 + kGap + "Opened by AB");
}

TEST(ProblemDetailText, EditorLineBreaks)
{
    EXPECT_EQ(withCrLfLineBreaks(QStringLiteral("one\n\ntwo\r\nthree\rfour\n")),
              QStringLiteral("one\r\n\r\ntwo\r\nthree\r\nfour\r\n"));
    // An edited text with a line break stays one entry when stored.
    const QString text = problemDetailText({{kS1, withCrLfLineBreaks(QStringLiteral("a\n\nb\n"))}, {kS2, "next"}});
    EXPECT_EQ(parseProblemDetailText(text), (Entries{{kS1, "a\r\n\r\nb\r\n"}, {kS2, "next"}}));
}

} // namespace

