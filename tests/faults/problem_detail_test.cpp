#include <gtest/gtest.h>

#include <functional>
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
    // An entry written without a stamp after another.
    {"EntryWithoutAStampAfterAnother", kS1 + kGap + "Opened by AB" + kSep + "\r" + kGap + "  a    b",
     {{kS1, "Opened by AB"}, {"", "  a    b"}}, {}},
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
// that each stays its own row, its blanks included.
TEST(ProblemDetailText, RowsOfTheGridStayTheirOwn)
{
    const QString mark = QStringLiteral("\r");
    struct Case {
        const char* name;
        Entries grid;
        QString written;
    };
    const Case cases[] = {
        {"AfterOthers",
         {{kS1, "Opened by AB"}, {"", "  indented\r\nby hand"}, {"", "\r\nafter a line break"}, {"", "   "},
          {"", "Called back    customer will reboot"}, {"", "\nafter an LF"}, {"", "plain"}, {kS2, "last\n\r"}},
         kS1 + kGap + "Opened by AB" + kSep + mark + kGap + "  indented\r\nby hand" + kSep + "\r\nafter a line break"
             + kSep + mark + kGap + "   " + kSep + mark + kGap + "Called back    customer will reboot" + kSep + mark
             + kGap + "\nafter an LF" + kSep + "plain" + kSep + kS2 + kGap + "last\n\r" + kSep},
        // A first entry needs no mark: nothing before it to join.
        {"First", {{"", "Called back    customer will reboot"}}, kGap + "Called back    customer will reboot"},
        {"FirstIndented", {{"", "   Called back"}, {kS1, "Closed by AB"}}, "   Called back" + kSep + kS1 + kGap + "Closed by AB"},
        {"Last", {{kS1, "Opened by AB"}, {"", "   Called back    customer will reboot"}},
         kS1 + kGap + "Opened by AB" + kSep + mark + kGap + "   Called back    customer will reboot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString written = problemDetailText(c.grid);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(parseProblemDetailText(written), c.grid);
        EXPECT_EQ(problemDetailText(parseProblemDetailText(written)), written);
    }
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

using Rows = std::vector<ProblemDetailGridRow>;

// The rows a window shows of its base, each left alone.
Rows rowsOf(const QString& base)
{
    Rows rows;
    const Entries entries = parseProblemDetailText(base);
    for (size_t i = 0; i < entries.size(); ++i) rows.push_back({entries[i], int(i)});
    return rows;
}

QString joined(const Entries& entries) { return problemDetailText(entries); }

const ProblemDetailEntry kOpened{kS1, "Opened by AB"};
const ProblemDetailEntry kJams{kS2, "printer jams"};
const ProblemDetailEntry kJamsOnTray{kS2, "printer jams on tray 2"};
const ProblemDetailEntry kToner{kS2, "Replaced toner"};
const ProblemDetailEntry kByMail{kS3, "Closed by customer (jo@acme) via email"};
const ProblemDetailEntry kClosed{kS3, "Closed by AB"};
const ProblemDetailEntry kReopened{kS3, "Re-Opened by AB"};
const ProblemDetailEntry kMine{kS3, "Rebooted"};
const ProblemDetailEntry kMine2{kS3, "Swapped the cable"};
// A first entry typed into the table by hand: no stamp, blanks first.
const QString kByHand = QStringLiteral("  called in by phone, see notes");

struct MergeCase {
    const char* name;
    QString base;     // what the window last read or wrote
    Rows rows;        // the window's grid
    QString stored;   // the history stored now
    QString expected;
};

// Merging a window's rows into the stored history.
TEST(ProblemDetailText, MergeOfBaseWindowRowsAndStoredText)
{
    const QString base3 = joined({kOpened, kJams, kToner});
    const MergeCase cases[] = {
        // Saved unchanged, the stored bytes stay, odd ones included.
        {"UnchangedKeepsOddBytes", kGap + "stamp gone" + kSep + kS1 + kGap + "a\n\r b" + kSep,
         rowsOf(kGap + "stamp gone" + kSep + kS1 + kGap + "a\n\r b" + kSep),
         kGap + "stamp gone" + kSep + kS1 + kGap + "a\n\r b" + kSep,
         kGap + "stamp gone" + kSep + kS1 + kGap + "a\n\r b" + kSep},
        {"UnchangedKeepsTheStoredOrder", joined({kOpened, kJams}), rowsOf(joined({kOpened, kJams})),
         joined({kOpened, kByMail, kJams}), joined({kOpened, kByMail, kJams})},
        {"AddedRowsFollowTheStoredOnes", joined({kOpened}),
         Rows{{kOpened, 0}, {kMine, -1}, {kMine2, -1}}, joined({kOpened, kByMail}),
         joined({kOpened, kByMail, kMine, kMine2})},
        {"ChangedRowReplacedWhereItStands", base3, Rows{{kOpened, 0}, {kJamsOnTray, 1}, {kToner, 2}},
         joined({kOpened, kJams, kByMail, kToner}), joined({kOpened, kJamsOnTray, kByMail, kToner})},
        {"RemovedAndEmptiedRowsLeave", base3, Rows{{kOpened, 0}, {{kS2, ""}, 2}},
         joined({kOpened, kJams, kToner, kByMail}), joined({kOpened, kByMail})},
        {"EditElsewhereNotDoubled", joined({kOpened, kJams}), Rows{{kOpened, 0}, {kJams, 1}, {kMine, -1}},
         joined({kOpened, kJamsOnTray}), joined({kOpened, kJamsOnTray, kMine})},
        {"FirstRowEditedElsewhereNotDoubled", joined({kOpened}), Rows{{kOpened, 0}, {kMine, -1}},
         joined({{kS1, "Opened by AB for JO"}}), joined({{kS1, "Opened by AB for JO"}, kMine})},
        {"RemovalElsewhereNotBroughtBack", base3, Rows{{kOpened, 0}, {kJams, 1}, {kToner, 2}, {kMine, -1}},
         joined({kOpened, kToner}), joined({kOpened, kToner, kMine})},
        // The same correction made in both windows is stored once.
        {"SameChangeInBoth", base3, Rows{{kOpened, 0}, {kJamsOnTray, 1}, {kToner, 2}},
         joined({kOpened, kJamsOnTray, kToner}), joined({kOpened, kJamsOnTray, kToner})},
        // Changed differently: one entry where it stood, the stored text and
        // then this window's as its lines.
        {"DifferentChangesOneEntry", base3, Rows{{kOpened, 0}, {{kS2, "printer fixed"}, 1}, {kToner, 2}},
         joined({kOpened, kJamsOnTray, kToner, kByMail}),
         joined({kOpened, {kS2, "printer jams on tray 2\r\nprinter fixed"}, kToner, kByMail})},
        {"BothChangedTheLastEntry", joined({kOpened, kJams}), Rows{{kOpened, 0}, {{kS2, "printer fixed"}, 1}},
         joined({kOpened, kJamsOnTray}), joined({kOpened, {kS2, "printer jams on tray 2\r\nprinter fixed"}})},
        // A stored text ending in LF CR, or one of this window starting with
        // a CR, joined so that the entry still reads back as one.
        {"DifferentChangesOfOddTexts", joined({kOpened, kJams}), Rows{{kOpened, 0}, {{kS2, "\rfixed"}, 1}},
         joined({kOpened}) + kSep + kS2 + kGap + "jams\n\r" + kSep + joined({kByMail}),
         joined({kOpened, {kS2, "jams\n\r \r\n \rfixed"}, kByMail})},
        // Removed in one window, changed in the other: a change stored
        // elsewhere stays where it stands; one made here, where the stored
        // text no longer has the entry, follows the entries added elsewhere.
        {"RemovedHereChangedElsewhere", base3, Rows{{kOpened, 0}, {kToner, 2}, {kMine, -1}},
         joined({kOpened, kJamsOnTray, kToner}), joined({kOpened, kJamsOnTray, kToner, kMine})},
        {"ChangedHereRemovedElsewhere", base3, Rows{{kOpened, 0}, {kJamsOnTray, 1}, {kToner, 2}, {kMine, -1}},
         joined({kOpened, kToner, kByMail}), joined({kOpened, kToner, kByMail, kJamsOnTray, kMine})},
        // Two equal "Closed by AB" of one minute, each standing for the one at its place.
        {"EqualEntryRemovedElsewhereOtherChangedHere", joined({kOpened, kClosed, kReopened, kClosed}),
         Rows{{kOpened, 0}, {kClosed, 1}, {kReopened, 2}, {{kS3, "Closed by AB, customer agreed"}, 3}},
         joined({kOpened, kReopened, kClosed}), joined({kOpened, kReopened, {kS3, "Closed by AB, customer agreed"}})},
        {"EqualEntryRemovedElsewhereOtherRemovedHere", joined({kOpened, kClosed, kReopened, kClosed}),
         Rows{{kOpened, 0}, {kClosed, 1}, {kReopened, 2}}, joined({kOpened, kReopened, kClosed, kByMail}),
         joined({kOpened, kReopened, kByMail})},
        {"EqualEntryChangedHereOtherKept", joined({kOpened, kClosed, kReopened, kClosed}),
         Rows{{kOpened, 0}, {{kS3, "Closed by AB in error"}, 1}, {kReopened, 2}, {kClosed, 3}},
         joined({kOpened, kClosed, kReopened, kClosed, kByMail}),
         joined({kOpened, {kS3, "Closed by AB in error"}, kReopened, kClosed, kByMail})},
        {"EqualEntryChangedElsewhereOtherKept", joined({kOpened, kClosed, kClosed}),
         Rows{{kOpened, 0}, {kClosed, 1}, {kClosed, 2}, {kMine, -1}},
         joined({kOpened, kClosed, {kS3, "Closed by AB twice"}}),
         joined({kOpened, kClosed, {kS3, "Closed by AB twice"}, kMine})},
        // Equal entries count as often as they occur.
        {"EqualEntriesAddedCountTwice", joined({kOpened, kClosed}),
         Rows{{kOpened, 0}, {kClosed, 1}, {kClosed, -1}}, joined({kOpened, kClosed, kClosed}),
         joined({kOpened, kClosed, kClosed, kClosed})},
        {"OneOfTwoEqualEntriesRemoved", joined({kOpened, kClosed, kClosed}), Rows{{kOpened, 0}, {kClosed, 1}},
         joined({kOpened, kClosed, kClosed, kByMail}), joined({kOpened, kClosed, kByMail})},
        // A first row typed without a stamp into an emptied history, after
        // which the responder appended a row: it follows as typed.
        {"RowWithoutAStampAfterAStoredOne", QString(),
         Rows{{{"", "   Called back    customer will reboot"}, -1}}, joined({kByMail}),
         joined({kByMail, {"", "   Called back    customer will reboot"}})},
        // A first entry edited by hand keeps its place and its bytes.
        {"HandEditedFirstEntryLoaded", kByHand + kSep + joined({kOpened}),
         Rows{{{"", kByHand}, 0}, {kOpened, 1}, {kMine, -1}}, kByHand + kSep + joined({kOpened, kByMail}),
         kByHand + kSep + joined({kOpened, kByMail, kMine})},
        {"HandEditedFirstEntryNotLoaded", joined({kOpened}), Rows{{kOpened, 0}, {kMine, -1}},
         kByHand + kSep + joined({kOpened}), kByHand + kSep + joined({kOpened, kMine})},
        {"HandEditedFirstEntryChanged", kByHand + kSep + joined({kOpened}),
         Rows{{{"", "  called in by phone"}, 0}, {kOpened, 1}}, kByHand + kSep + joined({kOpened}),
         QStringLiteral("  called in by phone") + kSep + joined({kOpened})},
        // An entry emptied in the table is dropped by the next save.
        {"EmptyStoredEntryDropped", joined({kOpened}) + kSep + kS2 + kGap,
         rowsOf(joined({kOpened}) + kSep + kS2 + kGap), joined({kOpened}) + kSep + kS2 + kGap, joined({kOpened})},
        {"EveryRowEmptied", joined({kOpened}), Rows{{{kS1, ""}, 0}}, joined({kOpened}), QString()},
        // Rows whose base index repeats or steps back were added by the
        // window: they never stand for the entry they name.
        {"RepeatedBaseIndexIsAnAddedRow", joined({kOpened, kJams}), Rows{{kOpened, 0}, {kJams, 1}, {kOpened, 0}},
         joined({kOpened, kJams, kByMail}), joined({kOpened, kJams, kByMail, kOpened})},
        {"SteppingBackIsAnAddedRow", joined({kOpened, kJams, kToner}),
         Rows{{kOpened, 0}, {kToner, 2}, {kJamsOnTray, 1}}, joined({kOpened, kJams, kToner}),
         joined({kOpened, kToner, kJamsOnTray})},
        // A stored entry standing before one paired with the base is never
        // read as appended: the base's entries come first, in their order.
        {"EntryBeforeAPairedOneIsNeverAppended", joined({kOpened, kClosed}), Rows{{kOpened, 0}, {kMine, -1}},
         joined({kOpened, {kS3, "Closed by AB: patch 2 sent"}, kClosed}),
         joined({kOpened, {kS3, "Closed by AB: patch 2 sent"}, kClosed, kMine})},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MergedProblemDetail merged = mergeProblemDetail(c.base, c.rows, c.stored);
        EXPECT_EQ(merged.text, c.expected);
        // A row the window changed or added is found where the save says it
        // went (its text the last line of an entry corrected both ways); a
        // row left alone, at its entry as stored, if any.
        const Entries result = parseProblemDetailText(merged.text);
        const Entries base = parseProblemDetailText(c.base);
        ASSERT_EQ(merged.rowAt.size(), c.rows.size());
        for (size_t r = 0; r < c.rows.size(); ++r) {
            const ProblemDetailGridRow& row = c.rows[r];
            const bool own = row.baseIndex < 0 || row.entry != base[row.baseIndex];
            if (own && !row.entry.description.isEmpty()) {
                ASSERT_GE(merged.rowAt[r], 0) << r;
            }
            if (merged.rowAt[r] < 0) continue;
            ASSERT_LT(size_t(merged.rowAt[r]), result.size());
            const ProblemDetailEntry& at = result[merged.rowAt[r]];
            EXPECT_EQ(at.stamp, row.entry.stamp) << r;
            if (own) {
                EXPECT_TRUE(at.description.endsWith(row.entry.description)) << r;
            }
        }
    }
}

// Both windows read "Opened by AB" and "Closed by AB" of 14:01. The other
// corrected its 14:01 entry and, in the same minute, clicked Completed again
// (another "Closed by AB" of 14:01 at the end), and saved. What this window
// does to its 14:01 row then lands on the corrected entry, and the entry
// appended there stays.
TEST(ProblemDetailText, AnEntryAppendedElsewhereEqualToOneReadIsKept)
{
    const ProblemDetailEntry opened{QStringLiteral("15/12/26   14:00"), "Opened by AB"};
    const ProblemDetailEntry closed{QStringLiteral("15/12/26   14:01"), "Closed by AB"};
    const ProblemDetailEntry patch{closed.stamp, "Closed by AB: patch 2 sent"};
    const ProblemDetailEntry told{closed.stamp, "Closed by AB: customer told"};
    const QString base = joined({opened, closed});
    const QString stored = joined({opened, patch, closed});
    struct Case {
        const char* name;
        Rows rows;  // this window's grid
        QString stored;
        Entries expected;
    };
    const Case cases[] = {
        {"DeletesItsRow", Rows{{opened, 0}}, stored, {opened, patch, closed}},
        {"CorrectsItOtherwise", Rows{{opened, 0}, {told, 1}}, stored,
         {opened, {closed.stamp, patch.description + "\r\n" + told.description}, closed}},
        {"MakesTheSameCorrection", Rows{{opened, 0}, {patch, 1}}, stored, {opened, patch, closed}},
        // Nothing removed elsewhere and no copy appended.
        {"Control", Rows{{opened, 0}}, joined({opened, patch}), {opened, patch}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseProblemDetailText(mergeProblemDetail(base, c.rows, c.stored).text), c.expected);
    }
}

// Windows that loaded one history together, each editing its grid and
// saving in turn; after each save a window shows what it stored and takes
// that as its base. Every text stored keeps one shape relative to every
// history it came from (the entries of that history in their order, each
// kept, corrected or removed, then the entries added since), so no later
// save misreads it, whatever the order of the stamps.
TEST(ProblemDetailText, SavesInTurnKeepWhatEachWindowDid)
{
    const QString minute = QStringLiteral("15/12/26   14:00");
    const ProblemDetailEntry opened{minute, "Opened by AB"};
    const ProblemDetailEntry calledBack{minute, "Called back"};
    const ProblemDetailEntry closed{minute, "Closed by AB"};
    const ProblemDetailEntry phone{minute, "Opened by AB (phone)"};
    const ProblemDetailEntry mail{minute, "Opened by AB (mail)"};
    const ProblemDetailEntry both{minute, "Opened by AB (phone)\r\nOpened by AB (mail)"};
    const ProblemDetailEntry fixed{minute, "Closed by AB, fixed"};
    const ProblemDetailEntry called2{minute, "Called back twice"};
    const ProblemDetailEntry closed3{minute, "Closed by AB, customer told"};
    const ProblemDetailEntry at1400{QStringLiteral("15/12/26   14:00"), "Opened by AB"};
    const ProblemDetailEntry at1402{QStringLiteral("15/12/26   14:02"), "Re-Opened by AB"};
    const ProblemDetailEntry at1403{QStringLiteral("15/12/26   14:03"), "Closed by AB"};
    const ProblemDetailEntry x{kS3, "Closed by AB"};
    const ProblemDetailEntry x2{kS3, "Closed by AB in error"};
    const ProblemDetailEntry y{kS3, "Re-Opened by AB"};
    const ProblemDetailEntry z{kS3, "Status changed to Awaiting-Patch by AB"};

    using Edit = std::function<void(Rows&)>;
    const auto removes = [](size_t row) -> Edit { return [row](Rows& rows) { rows.erase(rows.begin() + row); }; };
    const auto corrects = [](size_t row, const ProblemDetailEntry& to) -> Edit {
        return [row, to](Rows& rows) { rows.at(row).entry = to; };
    };
    const auto adds = [](const ProblemDetailEntry& e) -> Edit { return [e](Rows& rows) { rows.push_back({e, -1}); }; };
    const auto then = [](Edit first, Edit second) -> Edit {
        return [first, second](Rows& rows) {
            first(rows);
            second(rows);
        };
    };
    struct Save {
        int window;
        Edit edit;
    };
    struct Case {
        const char* name;
        Entries loaded;  // by every window
        std::vector<Save> saves;
        Entries stored;  // after the last save
    };
    const Case cases[] = {
        // C and B correct one entry two ways, so B stores both as lines of
        // it; A, loaded before both, then removes or corrects another.
        {"RemovalAfterTwoCorrectionsOfAnother", {opened, calledBack, closed},
         {{2, corrects(0, phone)}, {1, corrects(0, mail)}, {0, removes(1)}}, {both, closed}},
        {"CorrectionAfterTwoCorrectionsOfAnother", {opened, calledBack, closed},
         {{2, corrects(0, phone)}, {1, corrects(0, mail)}, {0, corrects(2, fixed)}}, {both, calledBack, fixed}},
        // A removes b and saves; B, loaded before, corrects b and saves,
        // its correction after what A stored; A, which shows a and c,
        // corrects c and saves again.
        {"CorrectionWhereRemovedThenASecondSave", {opened, calledBack, closed},
         {{0, removes(1)}, {1, corrects(1, called2)}, {0, corrects(1, closed3)}}, {opened, closed3, called2}},
        {"CorrectionWhereRemovedThenARemoval", {opened, calledBack, closed},
         {{0, removes(1)}, {1, corrects(1, called2)}, {0, removes(1)}}, {opened, called2}},
        // B, its clock behind, removes the 14:03 entry and clicks Outstanding
        // at 14:02 and Completed at 14:03; A removes the 14:03 entry it read.
        {"AddedEntriesStampedBeforeTheOneBefore", {at1400, at1403},
         {{1, then(removes(1), then(adds(at1402), adds(at1403)))}, {0, removes(1)}}, {at1400, at1402, at1403}},
        // Of the readings the stored text allows: the most kept, so Y is the
        // Y read and X was removed, not corrected to Y...
        {"TieMostKept", {kOpened, x, y}, {{1, removes(1)}, {0, corrects(1, x2)}}, {kOpened, y, x2}},
        // ...then the most corrected: X corrected elsewhere, not removed with
        // a new entry appended...
        {"TieThenMostCorrected", {kOpened, x}, {{1, corrects(1, z)}, {0, corrects(1, x2)}},
         {kOpened, {kS3, z.description + "\r\n" + x2.description}}},
        // ...then the one pairing earlier entries: Z stands for X, so Y,
        // corrected here, was removed elsewhere.
        {"TieThenEarlierEntries", {kOpened, x, y},
         {{1, then(corrects(1, z), removes(2))}, {0, corrects(2, x2)}}, {kOpened, z, x2}},
    };
    struct Window {
        QString base;
        Rows rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString stored = joined(c.loaded);
        std::vector<Window> windows(3, Window{stored, rowsOf(stored)});
        for (const Save& save : c.saves) {
            Window& w = windows[size_t(save.window)];
            save.edit(w.rows);
            stored = w.base = mergeProblemDetail(w.base, w.rows, stored).text;
            w.rows = rowsOf(w.base);
        }
        // As "stamp|text" lines, which a failure shows readably.
        const auto listed = [](const Entries& entries) {
            std::vector<std::string> lines;
            for (const ProblemDetailEntry& e : entries) lines.push_back((e.stamp + '|' + e.description).toStdString());
            return lines;
        };
        EXPECT_EQ(listed(parseProblemDetailText(stored)), listed(c.stored));
    }
}

// Two windows on one log, each showing the stored history after its save
// and taking it as its base.
TEST(ProblemDetailText, SavesOfTwoWindowsKeepEveryRowOnce)
{
    struct Window {
        QString base;
        Rows rows;
        explicit Window(const QString& stored) : base(stored), rows(rowsOf(stored)) {}
        void save(QString& stored)
        {
            stored = base = mergeProblemDetail(base, rows, stored).text;
            rows = rowsOf(base);
        }
    };
    QString stored = joined({kOpened, kJams});
    Window a(stored), b(stored);
    // The responder appends a row; B saves unchanged; A adds a row.
    stored = AppendProblemDetailRow(stored, kByMail.stamp + kGap + kByMail.description);
    const QString afterMail = stored;
    b.save(stored);
    EXPECT_EQ(stored, afterMail);
    a.rows.push_back({kMine, -1});
    a.save(stored);
    EXPECT_EQ(parseProblemDetailText(stored), (Entries{kOpened, kJams, kByMail, kMine}));
    // From then on unchanged saves store the same bytes every time.
    const QString settled = stored;
    for (int i = 0; i < 3; ++i) {
        b.save(stored);
        EXPECT_EQ(stored, settled);
        a.save(stored);
        EXPECT_EQ(stored, settled);
    }
    // A corrects an entry and removes its own row; B, which read the log
    // before, adds a row: neither the old text nor the removed row returns.
    Window late(stored);
    late.rows[1].entry = kJamsOnTray;
    late.rows.pop_back();
    Window early = b;
    late.save(stored);
    early.rows.push_back({kMine2, -1});
    early.save(stored);
    EXPECT_EQ(parseProblemDetailText(stored), (Entries{kOpened, kJamsOnTray, kByMail, kMine2}));
    EXPECT_EQ(parseProblemDetailText(early.base), parseProblemDetailText(stored));
}

// A row editor's OK after a save changed the entry it was opened on: the
// typed text is a correction of what the editor was opened on.
TEST(ProblemDetailText, AnEditorsCorrectionOverASave)
{
    const struct {
        const char* name;
        QString stored, openedOn, typed, expected;
    } cases[] = {
        {"NothingTypedKeepsWhatIsStored", "B's\r\nA's", "A's", "A's", "B's\r\nA's"},
        {"NothingChangedMeanwhile", "A's", "A's", "A's again", "A's again"},
        {"ChangedElsewhereJoinsAfterIt", "B's", "read", "A's", "B's\r\nA's"},
        {"TypedOverItsOwnJoinedLine", "B's\r\nA's", "A's", "A's, more", "B's\r\nA's, more"},
        {"TypedWhatIsStored", "B's", "read", "B's", "B's"},
        {"OpenedOnNothing", "B's", "", "A's", "B's\r\nA's"},
        {"OpenedTextOnlyInsideALine", "B's A's", "A's", "A's, more", "B's A's\r\nA's, more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(correctProblemDetailOverSave(c.stored, c.openedOn, c.typed), c.expected);
    }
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

