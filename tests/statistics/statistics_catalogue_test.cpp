// The Statistics menu's entries run on one small database: prompts, checks,
// the list each opens and what it hands to the window.

#include <QMenu>
#include <gmock/gmock.h>

#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "statistics/frm_statistics.h"
#include "statistics/statistics_catalogue.h"
#include "statistics_fixture.h"

namespace qf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Each test starts from the fixture's database with the sample rows added, so the expected rows
// below refer to those rows.
class CatalogueTest : public StatisticsTest {
protected:
    void SetUp() override
    {
        StatisticsTest::SetUp();
        addSampleRows();
    }

    // Queues the answers in order; each input prompt a command raises takes the next one, so the
    // answers must be queued before runCommand.
    void answer(const std::vector<QString>& answers)
    {
        for (const QString& a : answers) m_prompts->answerInput(a);
    }
};

// What one menu entry is expected to show after its prompts are answered.
struct EntryCase {
    const char* item;
    std::vector<QString> answers;
    const char* caption;  // the window's caption after "Statistics - "
    // Compared with the window's RecordKind(): -1 for the fault lists here, 0 for the customer
    // reports.
    int temp;
    // The text after "Engineer : " in the window's second panel: the answer as typed, the current
    // engineer, "All" or "N/A".
    const char* engineer;
    QStringList columns;
    // Each row is the cells joined by "|", in the order sortedRows gives, so the expected lists
    // are written sorted too.
    QStringList rows;  // sorted
};

// Column headings shared by several entries; each list is compared whole, order included.
const QStringList kFaultDateProblem = {"FAULT REFERENCE NO", "CUSTOMER NAME", "DATE LOGGED", "FAULT PROBLEM"};
const QStringList kFaultProblem = {"FAULT REFERENCE NO", "CUSTOMER NAME", "FAULT PROBLEM"};
const QStringList kFaultProblemEngineer = {"FAULT REFERENCE NO", "CUSTOMER NAME", "FAULT PROBLEM", "ENGINEER"};
const QStringList kContract = {"CUSTOMER NAME", "NO CALLS", "RENEWAL DATE"};

// One case per catalogue entry. Between 01/12/26 and 10/12/26 only QF10001 (01/12/26 09:30) and
// QF10003 (09/12/26 23:59) fall in; QF10002 at 10/12/26 14:00 is past the start of the end day.
const std::vector<EntryCase> kEntryCases = {
    {"mnuFaultsViewAllBetween", {"01/12/26", "10/12/26"}, "All faults opened between dates 01/12/26 - 10/12/26",
     -1, "All", kFaultDateProblem,
     {"QF10001|ACME LTD|01/12/26 09:30|Network down 50% of time", "QF10003|O'BRIEN & CO|09/12/26 23:59|Slow [login]"}},
    {"mnuFaultsViewAllAllBegin", {}, "All faults opened since beginning", -1, "All",
     {"FAULT REFERENCE NO", "CUSTOMER NAME", "ENGINEER", "FAULT PROBLEM"},
     {"QF10000|ACME LTD|JB|Printer jams", "QF10001|ACME LTD|JB|Network down 50% of time",
      "QF10002|MÜLLER GMBH|AK|Ledger won't post", "QF10003|O'BRIEN & CO|AK|Slow [login]",
      "QF10005|NETWORK HOUSE|JB|Reboot loop"}},
    {"mnuFaultsViewAllDate", {"01/12/26"}, "All faults opened since 01/12/26", -1, "All",
     {"FAULT REFERENCE NO", "CUSTOMER NAME", "DATE LOGGED", "ENGINEER"},
     {"QF10001|ACME LTD|01/12/26 09:30|JB", "QF10002|MÜLLER GMBH|10/12/26 14:00|AK",
      "QF10003|O'BRIEN & CO|09/12/26 23:59|AK"}},
    {"mnuFaultsViewAllAwaiting", {}, "Awaiting-Patch faults", -1, "All", kFaultProblemEngineer,
     {"QF10001|ACME LTD|Network down 50% of time|JB"}},
    {"mnuFaultsViewAllCompleted", {}, "Completed faults", -1, "All", kFaultProblemEngineer,
     {"QF10002|MÜLLER GMBH|Ledger won't post|AK", "QF10005|NETWORK HOUSE|Reboot loop|JB"}},
    {"mnuFaultsViewAllOutstanding", {}, "Currently outstanding faults", -1, "All", kFaultProblemEngineer,
     {"QF10000|ACME LTD|Printer jams|JB", "QF10003|O'BRIEN & CO|Slow [login]|AK"}},

    {"mnuFaultsViewEngineerAllDates", {"01/12/26", "10/12/26"},
     "All faults opened between dates 01/12/26 - 10/12/26", -1, "JB", kFaultDateProblem,
     {"QF10001|ACME LTD|01/12/26 09:30|Network down 50% of time"}},
    {"mnuFaultsViewEngineerAllBegin", {}, "All faults opened since beginning", -1, "JB", kFaultProblem,
     {"QF10000|ACME LTD|Printer jams", "QF10001|ACME LTD|Network down 50% of time",
      "QF10005|NETWORK HOUSE|Reboot loop"}},
    {"mnuFaultsViewEngineerAllDate", {"01/12/26"}, "All faults opened since 01/12/26", -1, "JB", kFaultDateProblem,
     {"QF10001|ACME LTD|01/12/26 09:30|Network down 50% of time"}},
    {"mnuFaultsViewEngineerAwaiting", {}, "Awaiting-Patch faults", -1, "JB", kFaultProblem,
     {"QF10001|ACME LTD|Network down 50% of time"}},
    {"mnuFaultsViewEngineerCompleted", {}, "Completed faults", -1, "JB", kFaultProblem,
     {"QF10005|NETWORK HOUSE|Reboot loop"}},
    {"mnuFaultsViewEngineerOutstanding", {}, "Currently outstanding faults", -1, "JB", kFaultProblem,
     {"QF10000|ACME LTD|Printer jams"}},

    // Typed initials are compared ignoring case and shown as typed.
    {"mnuFaultsViewSelectAllBetween", {"ak", "01/12/26", "10/12/26"},
     "All faults opened between dates 01/12/26 - 10/12/26", -1, "ak", kFaultDateProblem,
     {"QF10003|O'BRIEN & CO|09/12/26 23:59|Slow [login]"}},
    {"mnuFaultsViewSelectAllBegin", {"AK"}, "All faults opened since beginning", -1, "AK",
     {"FAULT REFERENCE NO", "CUSTOMER NAME", "DATE LOGGED"},
     {"QF10002|MÜLLER GMBH|10/12/26 14:00", "QF10003|O'BRIEN & CO|09/12/26 23:59"}},
    {"mnuFaultsViewSelectAllDate", {"AK", "10/12/26"}, "All faults opened since 10/12/26", -1, "AK",
     kFaultDateProblem, {"QF10002|MÜLLER GMBH|10/12/26 14:00|Ledger won't post"}},
    {"mnuFaultsViewSelectAwaiting", {"JB"}, "Awaiting-Patch faults", -1, "JB", kFaultProblem,
     {"QF10001|ACME LTD|Network down 50% of time"}},
    {"mnuFaultsViewSelectCompleted", {"AK"}, "Completed faults", -1, "AK", kFaultProblem,
     {"QF10002|MÜLLER GMBH|Ledger won't post"}},
    {"mnuFaultsViewSelectOutstanding", {"AK"}, "Currently outstanding faults", -1, "AK", kFaultProblem,
     {"QF10003|O'BRIEN & CO|Slow [login]"}},

    // Renewed until today is valid, until yesterday expired, none: All only.
    {"mnuFaultsViewOtherContractAll", {}, "Contract Customers - All", 0, "N/A", kContract,
     {"ACME LTD|26|15/12/26", "MÜLLER GMBH|25|14/12/26", "O'BRIEN & CO|3|"}},
    {"mnuFaultsViewOtherContractExpired", {}, "Contract Customers - Expired", 0, "N/A", kContract,
     {"MÜLLER GMBH|25|14/12/26"}},
    {"mnuFaultsViewOtherContractValid", {}, "Contract Customers - Valid", 0, "N/A", kContract,
     {"ACME LTD|26|15/12/26"}},
    {"mnuFaultsViewOtherEmail", {}, "Contacts with email addresses", 0, "N/A",
     {"CUSTOMER NAME", "CONTACT NAME", "EMAIL"},
     {"ACME LTD|JOHN SMITH|JS@ACME.COM", "MÜLLER GMBH|HANS MÜLLER|HM@MU.DE"}},
    {"mnuFaultsViewOtherFrequent", {"25"}, "Frequent Customers - Calls > 25", 0, "N/A",
     {"CUSTOMER NAME", "NO CALLS"}, {"ACME LTD|26"}},

    {"mnuFaultsViewSearchCustomer", {"müller"}, "Search by Customer name - müller", -1, "N/A", kFaultProblem,
     {"QF10002|MÜLLER GMBH|Ledger won't post"}},
    // The contact, hardware, system and product searches find QF10004,
    // whose customer is missing.
    {"mnuFaultsViewSearchContact", {"smith"}, "Search by Contact name - smith", -1, "N/A",
     {"FAULT REFERENCE NO", "CONTACT NAME", "FAULT PROBLEM"},
     {"QF10000|JOHN SMITH|Printer jams", "QF10001|JOHN SMITH|Network down 50% of time",
      "QF10004|JOHN SMITH|Orphan fault"}},
    {"mnuFaultsViewSearchHardware", {"net"}, "Search by Hardware name - net", -1, "N/A",
     {"FAULT REFERENCE NO", "HW DESCRIPTION", "FAULT PROBLEM"},
     {"QF10000|NETWORK CARD|Printer jams", "QF10001|ETHERNET HUB|Network down 50% of time",
      "QF10002|NETWORK CARD|Ledger won't post", "QF10004|ETHERNET HUB|Orphan fault",
      "QF10005|ETHERNET HUB|Reboot loop"}},
    {"mnuFaultsViewSearchOs", {"linux"}, "Search by O/S - linux", -1, "N/A",
     {"FAULT REFERENCE NO", "OS DESCRIPTION", "FAULT PROBLEM"},
     {"QF10000|LINUX 6|Printer jams", "QF10001|LINUX 6|Network down 50% of time", "QF10004|LINUX 6|Orphan fault"}},
    {"mnuFaultsViewSearchProblem", {"won't"}, "Search by Problem detail - won't", -1, "N/A", kFaultProblem,
     {"QF10002|MÜLLER GMBH|Ledger won't post"}},
    {"mnuFaultsViewSearchProduct", {"ledger"}, "Search by Product name - ledger", -1, "N/A",
     {"FAULT REFERENCE NO", "PRODUCT DESCRIPTION", "FAULT PROBLEM"},
     {"QF10000|LEDGER PRO|Printer jams", "QF10002|LEDGER PRO|Ledger won't post"}},
    {"mnuFaultsViewSearchProdprob", {"pay", "REBOOT"}, "Search by Product - pay, Problem - REBOOT", -1, "N/A",
     {"FAULT REFERENCE NO", "PRODUCT DESCRIPTION", "FAULT PROBLEM"}, {"QF10005|PAYROLL|Reboot loop"}},
};

TEST_F(CatalogueTest, EveryEntryListsItsRows)
{
    // The counts must agree, so adding an entry to the catalogue fails here until a case is added
    // for it.
    ASSERT_EQ(kEntryCases.size(), catalogue::entries().size());
    for (const EntryCase& c : kEntryCases) {
        SCOPED_TRACE(c.item);
        answer(c.answers);
        runCommand(c.item);
        // Each command opens a new window and none is closed in this test, so the newest window
        // belongs to this case.
        frmStatistics* window = newestWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Statistics - ") + c.caption);
        EXPECT_EQ(window->RecordKind(), c.temp);
        EXPECT_EQ(window->panelText(2), QStringLiteral("Engineer : ") + c.engineer);
        EXPECT_EQ(window->columnCaptions(), c.columns);
        // MatchCount and the status panel must both agree with the number of listed rows.
        EXPECT_EQ(sortedRows(*window), c.rows);
        EXPECT_EQ(window->MatchCount(), c.rows.size());
        EXPECT_EQ(window->panelText(1), QStringLiteral("Status : %1 matches found").arg(c.rows.size()));
        // Every case here has matches, so no "no matches" box or error box may appear.
        EXPECT_THAT(m_prompts->boxes(), IsEmpty());
    }
    // One window per case: no entry reused an earlier window or opened a second one.
    EXPECT_EQ(windows().size(), kEntryCases.size());
}

TEST_F(CatalogueTest, PromptsComeInOrderWithTheirTitlesAndDefaults)
{
    // Each recorded input box becomes "prompt / title / default", and the record is cleared so the
    // next command's prompts are checked on their own.
    const auto asked = [this] {
        QStringList texts;
        for (const RecordedInput& input : m_prompts->inputBoxes())
            texts << input.prompt + " / " + input.title + " / " + input.defaultText;
        m_prompts->clear();
        return texts;
    };
    answer({"AK", "01/12/26", "10/12/26"});
    runCommand("mnuFaultsViewSelectAllBetween");
    EXPECT_THAT(asked(), ElementsAre("Enter the initial of the engineer to use for the criteria / Engineer Query / ",
                                     "Enter the date to begin searching from (00/00/00) / Criteria Query / ",
                                     "Enter the date to stop searching at (00/00/00) / Criteria Query / "));

    // The calls prompt offers this setting as its default text.
    settings().CallCheckingNumber = QStringLiteral("40");
    // Cancelling the prompt ends the entry, so only the prompt itself is checked and no answer has
    // to be given.
    m_prompts->answerInput(std::nullopt);
    runCommand("mnuFaultsViewOtherFrequent");
    EXPECT_THAT(asked(),
                ElementsAre("Enter the number of calls to be used as the criteria for this check / Criteria query / 40"));

    answer({"smith"});
    runCommand("mnuFaultsViewSearchContact");
    EXPECT_THAT(asked(), ElementsAre("Enter the name of the contact to search for / Customer Search / "));

    // Two answers, one per prompt; the second prompt only appears once the first is answered.
    answer({"pay", "reboot"});
    runCommand("mnuFaultsViewSearchProdprob");
    EXPECT_THAT(asked(), ElementsAre("Enter the product name to search for / Product Search / ",
                                     "Enter the problem brief to search for / Problem Search / "));
}

TEST_F(CatalogueTest, DateCheckRefusesBadShapesBeforeTheNextPrompt)
{
    struct DateCase {
        const char* answer;
        bool passes;
    };
    // The check looks at shape alone: two characters, a slash, two, a slash, two. Letters pass,
    // but one-digit parts, hyphens and four-digit years fail.
    const DateCase cases[] = {
        {"01/02/03", true}, {"ab/cd/ef", true}, {"1/2/2003", false}, {"01-02-03", false}, {"01/02/2003", false},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(catalogue::passesDateCheck(c.answer), c.passes);
    }

    // A bad begin date: the message, and the stop date is never asked for
    // (an unscripted prompt would fail the test).
    m_prompts->answerInput(QStringLiteral("1/2/2003"));
    // The failure message is a box, so an answer for it is queued with the bad date.
    m_prompts->answerBox(BoxAnswer::Ok);
    runCommand("mnuFaultsViewAllBetween");
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, "Invalid date format, can't perform search");
    EXPECT_EQ(m_prompts->boxes()[0].title, "Search Failure");
    EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Exclamation);
    EXPECT_TRUE(windows().empty());

    // A shape that passes but names no day lists nothing.
    m_prompts->clear();
    // "ab/cd/ef" passes the check but is no date, so the search finds nothing and the "no matches"
    // box takes the queued OK.
    m_prompts->answerInput(QStringLiteral("ab/cd/ef"));
    m_prompts->answerBox(BoxAnswer::Ok);
    runCommand("mnuFaultsViewAllDate");
    EXPECT_THAT(m_prompts->boxTexts(), ElementsAre("There were no matches found"));
    EXPECT_TRUE(windows().empty());
}

TEST_F(CatalogueTest, SinceAndBetweenStartAtTheStartOfTheTypedDays)
{
    // Only the faults added below remain, so each case's expected list names all of its rows.
    exec("DELETE FROM Faults");
    const char* logged[][2] = {{"B0", "2026-12-01 00:00:00"}, {"B1", "2026-12-01 00:00:01"},
                               {"B2", "2026-12-09 23:59:59"}, {"B3", "2026-12-10 00:00:00"},
                               {"B4", "2026-12-10 12:00:00"}, {"L1976", "1976-06-01 09:00:00"},
                               {"L2031", "2031-03-31 10:00:00"}};
    // Every fault goes to the same customer and engineer, so only the logged time decides whether
    // it is listed.
    for (const auto& l : logged) addFault(l[0], "CU0001", "JB", l[1]);
    const struct {
        const char* item;
        std::vector<QString> answers;
        QStringList numbers;
    } cases[] = {
        {"mnuFaultsViewAllBetween", {"01/12/26", "10/12/26"}, {"B1", "B2"}},
        {"mnuFaultsViewAllDate", {"01/12/26"}, {"B1", "B2", "B3", "B4", "L2031"}},
        {"mnuFaultsViewAllDate", {"10/12/26"}, {"B4", "L2031"}},
        {"mnuFaultsViewAllBetween", {"10/12/26", "01/12/26"}, {}},
        // two-digit years from 50 years back to 49 ahead of today (2026)
        {"mnuFaultsViewAllDate", {"31/12/30"}, {"L2031"}},
        {"mnuFaultsViewAllBetween", {"01/01/76", "01/01/77"}, {"L1976"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.front().toStdString() + " " + c.item);
        answer(c.answers);
        // A case with no rows raises the "no matches" box, which needs a queued answer.
        if (c.numbers.isEmpty()) m_prompts->answerBox(BoxAnswer::Ok);
        runCommand(c.item);
        QStringList numbers;
        if (!c.numbers.isEmpty()) {
            ASSERT_NE(newestWindow(), nullptr);
            for (const QString& row : sortedRows(*newestWindow())) numbers << row.section('|', 0, 0);
            // Deleting the window's parent removes the window with it, so windows do not pile up
            // across cases.
            delete newestWindow()->parentWidget();
        }
        EXPECT_EQ(numbers, c.numbers);
        m_prompts->clear();
    }
}

TEST_F(CatalogueTest, BetweenTheSameDateTwiceListsNothing)
{
    // The range ends where it begins, so even QF10001, logged at 09:30 on 01/12/26, falls outside
    // it.
    answer({"01/12/26", "01/12/26"});
    m_prompts->answerBox(BoxAnswer::Ok);
    runCommand("mnuFaultsViewAllBetween");
    EXPECT_THAT(m_prompts->boxTexts(), ElementsAre("There were no matches found"));
}

TEST_F(CatalogueTest, MonthFirstDatesAreReadByTheSessionsOrder)
{
    // With the month-first format both the typed answers and the shown dates follow it; these
    // answers name the same days as 01/12/26 and 10/12/26 and give the same two faults.
    appState().DateFormat = QStringLiteral("mm/dd/yy");
    answer({"12/01/26", "12/10/26"});
    runCommand("mnuFaultsViewAllBetween");
    ASSERT_NE(newestWindow(), nullptr);
    EXPECT_THAT(sortedRows(*newestWindow()),
                ElementsAre("QF10001|ACME LTD|12/01/26 09:30|Network down 50% of time",
                            "QF10003|O'BRIEN & CO|12/09/26 23:59|Slow [login]"));
    EXPECT_EQ(newestWindow()->windowTitle(), "Statistics - All faults opened between dates 12/01/26 - 12/10/26");
}

TEST_F(CatalogueTest, AnEmptyOrCancelledAnswerEndsSilently)
{
    // An empty answer or a cancel at any prompt ends the entry with no box and no window. In the
    // second case the first date is accepted and the cancel comes at the second prompt.
    const struct {
        const char* item;
        std::vector<std::optional<QString>> answers;
    } cases[] = {
        {"mnuFaultsViewAllBetween", {QString()}},
        {"mnuFaultsViewAllBetween", {QStringLiteral("01/12/26"), std::nullopt}},
        {"mnuFaultsViewSelectAllBetween", {QString()}},  // before any date is asked for
        {"mnuFaultsViewSelectCompleted", {std::nullopt}},
        {"mnuFaultsViewOtherFrequent", {QString()}},
        {"mnuFaultsViewSearchProdprob", {QStringLiteral("pay"), QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // A case may queue fewer answers than the entry has prompts, because the entry stops at
        // the first empty or cancelled one.
        for (const auto& a : c.answers) m_prompts->answerInput(a);
        runCommand(c.item);
        EXPECT_THAT(m_prompts->boxes(), IsEmpty());
        EXPECT_TRUE(windows().empty());
    }
}

TEST_F(CatalogueTest, CurrentEngineerEntriesNeedAnEngineerFirst)
{
    // With no current initial, a current-engineer entry shows a message before any prompt.
    settings().CurrentUserInitial.clear();
    m_prompts->answerBox(BoxAnswer::Ok);
    runCommand("mnuFaultsViewEngineerAllDates");  // no prompt comes
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, "You must first select your engineer initial");
    EXPECT_EQ(m_prompts->boxes()[0].title, "Quillfern");
    EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Information);
    // The entry also recorded one request in m_optionsTabs, for tab 2.
    EXPECT_THAT(m_optionsTabs, ElementsAre(2));
    EXPECT_TRUE(windows().empty());

    // With an engineer chosen, the entry runs the next time.
    settings().CurrentUserInitial = QStringLiteral("JB");
    // The message is not shown again once an initial is set, so no box answer is queued here.
    runCommand("mnuFaultsViewEngineerAwaiting");
    EXPECT_EQ(windows().size(), 1u);
}

TEST_F(CatalogueTest, SearchAnswersKeepThePatternCharacters)
{
    // The faults whose problem the search can list; "?" and "*" both give all of them.
    const QStringList all = {"QF10000", "QF10001", "QF10002", "QF10003", "QF10005"};
    const struct {
        const char* answer;
        QStringList numbers;
    } cases[] = {
        {"50%", {"QF10001"}},          // the SQL wildcards are plain characters
        {"_", {}},
        {"#0%", {"QF10001"}},          // one digit
        {"do[u-x]n", {"QF10001"}},     // one of a range
        {"jam[!s]", {}},               // one character but s
        {"[[]login]", {"QF10003"}},    // a bracketed bracket is itself
        {"'", {"QF10002"}},
        {"net*TIME", {"QF10001"}},
        {"?", all},
        {"*", all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        m_prompts->answerInput(QString::fromUtf8(c.answer));
        // Cases with no rows raise the "no matches" box and need an OK queued for it.
        if (c.numbers.isEmpty()) m_prompts->answerBox(BoxAnswer::Ok);
        runCommand("mnuFaultsViewSearchProblem");
        QStringList numbers;
        if (!c.numbers.isEmpty()) {
            ASSERT_NE(newestWindow(), nullptr);
            for (const QString& row : sortedRows(*newestWindow())) numbers << row.section('|', 0, 0);
            delete newestWindow()->parentWidget();
        }
        EXPECT_EQ(numbers, c.numbers);
        m_prompts->clear();
    }
}

TEST_F(CatalogueTest, CallsAnswerThatIsNoNumberSelectsNoCustomer)
{
    // Beyond the range of any count, or no number at all, even below it.
    for (const char* answer : {"many", "1e300", "-1e300", "nan", "inf", "-inf", "1e19"}) {
        SCOPED_TRACE(answer);
        m_prompts->clear();
        m_prompts->answerInput(QString::fromLatin1(answer));
        m_prompts->answerBox(BoxAnswer::Ok);
        runCommand("mnuFaultsViewOtherFrequent");
        EXPECT_THAT(m_prompts->boxTexts(), ElementsAre("There were no matches found"));
    }
}

TEST_F(CatalogueTest, AnswersReachTheQueryAsBoundValues)
{
    const catalogue::Entry* entry = catalogue::findEntry("mnuFaultsViewSearchProdprob");
    ASSERT_NE(entry, nullptr);
    // An answer that looks like SQL must stay out of the statement text and arrive as a bound
    // value, wrapped in "*" like any search answer.
    const StatisticsQuery query = catalogue::buildQuery(*entry, {"x') OR 1=1 --", "y"});
    EXPECT_FALSE(query.sql.contains("OR 1=1"));
    EXPECT_THAT(query.values, ElementsAre(QVariant("*x') OR 1=1 --*"), QVariant("*y*")));
}

// Unlike the menu entries, an empty or cancelled answer to this entry gives a box, just as a badly
// shaped date does; a good date gives neither a box nor a window.
TEST_F(CatalogueTest, HiddenPeriodEntryOnlyChecksItsDate)
{
    const struct {
        std::optional<QString> answer;
        bool refused;
    } cases[] = {{QStringLiteral("01/12/26"), false}, {QString(), true}, {std::nullopt, true},
                 {QStringLiteral("1/12/26"), true}};
    for (const auto& c : cases) {
        m_prompts->answerInput(c.answer);
        if (c.refused) m_prompts->answerBox(BoxAnswer::Ok);
        // The item is hidden: nothing on the screen chooses it.
        catalogue::runCustomersByPeriod();
        EXPECT_EQ(m_prompts->boxes().size(), c.refused ? 1u : 0u);
        EXPECT_TRUE(windows().empty());
        m_prompts->clear();
    }
}

// The menu as it stands: one line per item, indented by its depth, "-" for
// a separator, hidden items marked.
QStringList outline(const QMenu& menu, int depth = 0)
{
    QStringList lines;
    for (QAction* action : menu.actions()) {
        // Two spaces per level, so a submenu's items sit under their parent line.
        const QString lead(depth * 2, QLatin1Char(' '));
        if (action->isSeparator()) {
            lines << lead + "-";
            continue;
        }
        lines << lead + action->text() + (action->isVisible() ? "" : " (hidden)");
        if (action->menu()) lines << outline(*action->menu(), depth + 1);
    }
    return lines;
}

TEST_F(CatalogueTest, StatisticsMenuHoldsEveryEntryInItsPlace)
{
    QAction* statistics = m_form->menuItem("mnuFaultsView");
    ASSERT_NE(statistics, nullptr);
    ASSERT_NE(statistics->menu(), nullptr);
    EXPECT_EQ(statistics->text(), "&Statistics");
    const QStringList status = {"Awaiting-&Patch logs", "&Completed logs", "&Outstanding logs"};
    const QStringList allLogs = {"Bet&ween dates ...", "Since &beginning", "Since &date ..."};
    QStringList expected;
    // The three engineer groups have the same layout: one submenu of three date items and then the
    // three status items.
    for (const char* group : {"&All Engineers", "&Current Engineer", "Select &Engineer"}) {
        // Only the "Select &Engineer" group's first submenu has no "&" in its text.
        expected << group << (QLatin1String(group) == "Select &Engineer" ? "  All logs opened" : "  &All logs opened");
        for (const QString& item : allLogs) expected << "    " + item;
        for (const QString& item : status) expected << "  " + item;
    }
    // After the separator come the report items, including the hidden period item, and then the
    // seven searches.
    expected << "-" << "&Reports" << "  &Contract customers" << "    &All" << "    &Expired only" << "    &Valid only"
             << "  Contacts with &email" << "  &Frequent customers" << "  Customers by &period (hidden)"
             << "&Search by ..." << "  Cus&tomer name" << "  &Contact name" << "  &Hardware name"
             << "  &Operating system" << "  &Problem detail" << "  Product &name" << "  Product &and Problem";
    EXPECT_EQ(outline(*statistics->menu()), expected);

    // Each catalogue entry runs from a visible item of that menu.
    for (const catalogue::Entry& entry : catalogue::entries()) {
        // Every entry must be visible, so the hidden period item cannot be one of the catalogue's
        // entries.
        QAction* item = m_form->menuItem(QString::fromLatin1(entry.menuItem));
        ASSERT_NE(item, nullptr) << entry.menuItem;
        EXPECT_TRUE(item->isVisible()) << entry.menuItem;
    }
}

} // namespace
} // namespace qf::test
