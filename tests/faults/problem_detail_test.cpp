#include <gtest/gtest.h>

#include "core/database/problem_detail.h"
#include "faults/fault_history.h"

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
    QString written;  // what writing those entries back stores
};

const QString kGap = QStringLiteral("    ");
const QString kSep = QStringLiteral("\n\r");

const HistoryCase kHistoryCases[] = {
    {"Empty", QString(), {}, QString()},
    {"NewLog", kS1 + kGap + "Opened by AB", {{kS1, "Opened by AB"}}, kS1 + kGap + "Opened by AB"},
    {"ThreeRows",
     kS1 + kGap + "Opened by AB" + kSep + kS2 + kGap + "Closed by CD" + kSep + kS3 + kGap + "Re-Opened by AB",
     {{kS1, "Opened by AB"}, {kS2, "Closed by CD"}, {kS3, "Re-Opened by AB"}},
     kS1 + kGap + "Opened by AB" + kSep + kS2 + kGap + "Closed by CD" + kSep + kS3 + kGap + "Re-Opened by AB"},
    // Line breaks and a blank line inside a text: LF CR before an LF or a blank stays in it.
    {"LineBreaksInside",
     kS1 + kGap + "first\r\n\r\n second\r\nthird" + kSep + kS2 + kGap + "next",
     {{kS1, "first\r\n\r\n second\r\nthird"}, {kS2, "next"}},
     kS1 + kGap + "first\r\n\r\n second\r\nthird" + kSep + kS2 + kGap + "next"},
    {"TextEndingWithLineBreak",
     kS1 + kGap + "ends here\r\n" + kSep + kS2 + kGap + "next",
     {{kS1, "ends here\r\n"}, {kS2, "next"}},
     kS1 + kGap + "ends here\r\n" + kSep + kS2 + kGap + "next"},
    {"BlanksAfterTheGapBelongToTheText", kS1 + "      two more", {{kS1, "  two more"}}, kS1 + "      two more"},
    // An emptied entry shows, the rows after it are read, and writing drops it.
    {"EmptyTextInTheMiddle",
     kS1 + kGap + "Opened by AB" + kSep + kS2 + kGap + kSep + kS3 + kGap + "last",
     {{kS1, "Opened by AB"}, {kS2, ""}, {kS3, "last"}},
     kS1 + kGap + "Opened by AB" + kSep + kS3 + kGap + "last"},
    // Texts the program never writes keep every entry.
    {"EntryWithoutStampGap",
     QStringLiteral("typed into the table") + kSep + kS2 + kGap + "next",
     {{"", "typed into the table"}, {kS2, "next"}},
     kGap + "typed into the table" + kSep + kS2 + kGap + "next"},
    {"TrailingSeparator", kS1 + kGap + "Opened by AB" + kSep, {{kS1, "Opened by AB"}}, kS1 + kGap + "Opened by AB"},
    {"SeparatorOnly", kSep, {{"", ""}}, QString()},
};

TEST(ProblemDetailText, ReadAndWrittenBack)
{
    for (const HistoryCase& c : kHistoryCases) {
        SCOPED_TRACE(c.name);
        const Entries read = parseProblemDetailText(c.stored);
        EXPECT_EQ(read, c.entries);
        const QString written = problemDetailText(read);
        EXPECT_EQ(written, c.written);
        // What is written reads back as the same entries, less the empty ones.
        Entries kept;
        for (const ProblemDetailEntry& e : read)
            if (!e.description.isEmpty()) kept.push_back(e);
        EXPECT_EQ(parseProblemDetailText(written), kept);
    }
}

TEST(ProblemDetailText, EditorLineBreaks)
{
    const QString stored = QStringLiteral("one\r\n\r\ntwo");
    EXPECT_EQ(editorTextOfDescription(stored), QStringLiteral("one\n\ntwo"));
    EXPECT_EQ(descriptionOfEditorText(QStringLiteral("one\n\ntwo")), stored);
    // An edited text with a line break stays one entry when stored.
    const QString text = problemDetailText({{kS1, descriptionOfEditorText(QStringLiteral("a\n\nb\n"))}, {kS2, "next"}});
    EXPECT_EQ(parseProblemDetailText(text), (Entries{{kS1, "a\r\n\r\nb\r\n"}, {kS2, "next"}}));
}

} // namespace

