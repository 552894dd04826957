/*
 * Tests SaveFaultRecords and ReleaseCountedCall against a seeded database, checking what each kind
 * of window writes to the fault log, its customer and its contact, and what happens when a save
 * fails. The fixture seeds two customers, three contacts, one lookup row each for software,
 * operating system and hardware, and the log QF10000. It then fills `values` and `state` the way a
 * freshly opened New window holds them. loadOpen turns that into an Open window that has read the
 * stored rows, and the save helper reloads the history rows from `state` after each save, as the
 * window does.
 */
#include "faults/fault_save.h"

#include <gtest/gtest.h>

#include <chrono>

#include "connection_fixture.h"
#include "core/database/dates.h"
#include "core/database/problem_detail.h"
#include "core/session/session_settings.h"
#include "lock_wait_clock.h"
#include "platform/db/connection.h"

namespace qf::test {
namespace {

// Shared fixture on top of ConnectionTest. SetUp must run before loadOpen or rowKey, because both
// look up rows that SetUp inserts; `values` and `state` are the window's boxes and its read state,
// handed by reference to every save.
class FaultSaveTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        // The failure test reads the window's progress value, expecting 100.
        settings().DisplayProgressbar = kTrue;
        // CU0001 starts at 4 calls and CU0002 at NULL, which the New test sees become 1 after one
        // counted call. The apostrophe in the second name is doubled inside the SQL literal.
        exec(R"(INSERT INTO "Customer"("Customer id","Customer Name","Tel No","NO CALLS","CONTRACT")
                VALUES ('CU0001','ACME LTD','111',4,'N'), ('CU0002','O''NEIL & CO','',NULL,'N'))");
        // Two contacts of CU0001 share the name JO BLOGGS, so a name alone cannot pick one;
        // CT00002 starts with an empty email.
        exec(R"(INSERT INTO "Contact"("Contact id","Customer id","Contact Name","Email")
                VALUES ('CT00001','CU0001','JO BLOGGS','OLD@ACME'), ('CT00002','CU0001','JO BLOGGS',''),
                       ('CT00003','CU0002','PAT','P@ONEIL'))");
        exec(R"(INSERT INTO "Software"("SW Id","Product Description") VALUES ('SW00001','LEDGER'))");
        exec(R"(INSERT INTO "OperatingSystem"("OS Id","OS Description") VALUES ('OS00001','UNIX'))");
        exec(R"(INSERT INTO "Hardware"("HW Id","HW Description") VALUES ('HW00001','PC'))");
        // FAULT DESCRIPTION is bound to opened(), the single history row the window starts with.
        exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO","ENGINEER","FAULT PROBLEM","ONSITE NUMBER",
                  "FAULT DESCRIPTION","SOFTWARE VERSION") VALUES (1,'QF10000','AB','OLD BRIEF','77',?,'9'))",
             {opened()});
        // loadedHistory is the description as the window read it; rows appended by others after
        // this are found against it.
        state.logNumber = QStringLiteral("QF10000");
        state.loadedHistory = opened();
        values.log.status = QStringLiteral("O");
        // The row read from the store carries its position 0, while rows the tests add carry -1.
        values.historyRows = {{{stamp(), QStringLiteral("Opened by AB")}, 0}};
        // A New window as it opens: the boxes empty, the log just made.
        state.loadedValues = values;
    }

    // Saves, then shows the stored history as the window does.
    bool save(FaultWindowKind kind)
    {
        // On failure the window's history rows are left exactly as they were.
        if (!SaveFaultRecords(kind, values, state)) return false;
        values.historyRows.clear();
        // The history is rebuilt from what the save left in state.loadedHistory, numbering each
        // row by position. The next save therefore sends no -1 rows again, which the history test
        // relies on to keep each row once.
        const std::vector<ProblemDetailEntry> stored = parseProblemDetailText(state.loadedHistory);
        for (size_t i = 0; i < stored.size(); ++i) values.historyRows.push_back({stored[i], int(i)});
        return true;
    }
    // An Open window that read the log and its customer as the set-up stores them.
    void loadOpen()
    {
        // The row keys let a save notice that the rows it writes are no longer the ones the window
        // shows, even when an identifier was changed in place.
        state.selectedCustomerId = QStringLiteral("CU0001");
        state.customerRowKey = rowKey("Customer", "Customer id", "CU0001");
        state.logRowKey = rowKey("Faults", "FAULT REFERENCE NO", "QF10000");
        // The boxes are set to the stored values, so after the snapshot below nothing reads as
        // changed.
        values.log.faultProblem = QStringLiteral("OLD BRIEF");
        values.log.onsiteNumber = QStringLiteral("77");
        values.log.softwareVersion = QStringLiteral("9");
        values.customerName = QStringLiteral("ACME LTD");
        values.customerTel = QStringLiteral("111");
        state.loadedValues = values;
    }

    // The key of the row of table whose field holds value, as a window keeps it.
    qint64 rowKey(const char* table, const char* field, const char* value)
    {
        // Takes the first column of the first row, so the row must exist. The arguments are
        // spliced into the SQL text unquoted, and only fixed test strings pass through.
        return rows(QStringLiteral(R"(SELECT qf_row FROM "%1" WHERE "%2" = '%3')")
                        .arg(QLatin1String(table), QLatin1String(field), QLatin1String(value)))[0][0]
            .toLongLong();
    }
    // A history stamp is the date, three spaces, then the time; opened() adds four spaces before
    // the text, the same layout as "15/12/26   14:05    Rebooted" below.
    static QString stamp() { return QStringLiteral("15/12/26   14:03"); }
    static QString opened() { return stamp() + QStringLiteral("    Opened by AB"); }
    // A NULL column reads back as an empty string.
    QString faultField(const char* name)
    {
        return rows(QStringLiteral(R"(SELECT "%1" FROM "Faults" WHERE "FAULT REFERENCE NO"='QF10000')")
                        .arg(QLatin1String(name)))[0][0].toString();
    }
    // Returns the raw QVariant so a test can tell NULL from an empty value, as the RENEWAL DATE
    // check does.
    QVariant customerField(const char* name, const char* id = "CU0001")
    {
        return rows(QStringLiteral(R"(SELECT "%1" FROM "Customer" WHERE "Customer id"='%2')")
                        .arg(QLatin1String(name), QLatin1String(id)))[0][0];
    }

    FaultFormValues values;
    FaultSaveState state;
};

TEST_F(FaultSaveTest, NewWindowWritesEveryFieldAndCountsTheCallOncePerCustomer)
{
    // Typed in lower case, stored upper case: "PRINTER JAMS".
    values.log.faultProblem = QStringLiteral("printer jams");
    // Lower-case "ledger" still resolves to the LEDGER row, SW00001.
    values.softwareName = QStringLiteral("ledger");
    values.log.softwareVersion = QStringLiteral("2.1");
    values.osName = QStringLiteral("UNIX");
    values.hardwareName = QStringLiteral("PC");
    values.customerName = QStringLiteral("ACME LTD");
    // The padding is trimmed, so the stored value is "222".
    values.customerTel = QStringLiteral("  222  ");
    values.contactName = QStringLiteral("JO BLOGGS");
    values.log.contactId = QStringLiteral("CT00002");  // the second of two namesakes
    // Only CT00002 gets the email, stored as "JO@ACME"; its namesake CT00001 keeps "OLD@ACME".
    values.contactEmail = QStringLiteral("jo@acme");
    // Index -1 marks the row to append; the check below expects it after the opened row, stamp and
    // text joined by four spaces.
    values.historyRows.push_back({{QStringLiteral("15/12/26   14:05"), QStringLiteral("Rebooted")}, -1});

    ASSERT_TRUE(save(FaultWindowKind::New));
    EXPECT_EQ(faultField("FAULT PROBLEM"), "PRINTER JAMS");
    EXPECT_EQ(faultField("ONSITE NUMBER"), "77");  // an empty box leaves the stored value
    EXPECT_EQ(faultField("SOFTWARE ID"), "SW00001");
    EXPECT_EQ(faultField("SOFTWARE VERSION"), "2.1");
    EXPECT_EQ(faultField("O/S ID"), "OS00001");
    EXPECT_EQ(faultField("HARDWARE ID"), "HW00001");
    EXPECT_EQ(faultField("CUSTOMER ID"), "CU0001");
    EXPECT_EQ(faultField("CONTACT ID"), "CT00002");
    EXPECT_EQ(faultField("FAULT DESCRIPTION"),
              AppendProblemDetailRow(opened(), QStringLiteral("15/12/26   14:05    Rebooted")));
    EXPECT_EQ(customerField("Tel No").toString(), "222");
    // The first save of a New window counts the call: 4 becomes 5.
    EXPECT_EQ(customerField("NO CALLS").toDouble(), 5);
    EXPECT_EQ(rows(R"(SELECT "Email" FROM "Contact" WHERE "Contact id"='CT00002')")[0][0].toString(), "JO@ACME");
    EXPECT_EQ(rows(R"(SELECT "Email" FROM "Contact" WHERE "Contact id"='CT00001')")[0][0].toString(), "OLD@ACME");
    // Only a New window's save records LastFaultCreated; the Open test expects it empty.
    EXPECT_EQ(appState().LastFaultCreated, "QF10000");
    EXPECT_TRUE(inOrder(statusLines(), {"Attempting to save modifications to log", "Log modifications saved successfully"}));

    // Saved again: not counted again. Moved to another customer: the call moves.
    ASSERT_TRUE(save(FaultWindowKind::New));
    EXPECT_EQ(customerField("NO CALLS").toDouble(), 5);
    // The call moves with the log: CU0001 drops back to 4, and CU0002 goes from NULL to 1.
    values.customerName = QStringLiteral("O'NEIL & CO");
    // With the id cleared, the contact is found by name under the new customer, which gives PAT as
    // CT00003.
    values.log.contactId.clear();
    values.contactName = QStringLiteral("PAT");
    ASSERT_TRUE(save(FaultWindowKind::New));
    EXPECT_EQ(customerField("NO CALLS").toDouble(), 4);
    EXPECT_EQ(customerField("NO CALLS", "CU0002").toDouble(), 1);
    EXPECT_EQ(faultField("CONTACT ID"), "CT00003");
    // Releasing takes the counted call off the customer that now holds it, so 1 becomes 0.
    ASSERT_TRUE(ReleaseCountedCall(state));
    EXPECT_EQ(customerField("NO CALLS", "CU0002").toDouble(), 0);
}

TEST_F(FaultSaveTest, TwoNewWindowsForOneCustomerRaiseItsCountByTwo)
{
    // A second log for the second window, so the two states hold different logs.
    exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO","ENGINEER") VALUES (2,'QF10001','AB'))");
    values.customerName = QStringLiteral("ACME LTD");
    FaultSaveState other;
    other.logNumber = QStringLiteral("QF10001");
    ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::New, values, state));
    // The second count builds on the first one's write: 4 becomes 5, then 6, and
    // other.storedCallCount holds 6.
    ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::New, values, other));
    EXPECT_EQ(customerField("NO CALLS").toDouble(), 6);
    EXPECT_EQ(other.storedCallCount, 6.0);
}

TEST_F(FaultSaveTest, RowsAppendedByOthersSinceTheWindowReadTheLogAreKeptOnce)
{
    const QString answer = QStringLiteral("15/12/26   14:04    Transfer accepted by CD");
    // Another workstation appends a row after the window read only opened(), which is still in
    // state.loadedHistory.
    exec(R"(UPDATE "Faults" SET "FAULT DESCRIPTION" = ?)", {AppendProblemDetailRow(opened(), answer)});
    const QString mine = QStringLiteral("15/12/26   14:06    Replaced toner");
    // Added before loadOpen, so the snapshot holds this row too; it is still appended, because its
    // index is -1.
    values.historyRows.push_back({{QStringLiteral("15/12/26   14:06"), QStringLiteral("Replaced toner")}, -1});
    loadOpen();
    // Expected order: the stored rows, including the other workstation's answer, then the window's
    // own row.
    const QString expected = AppendProblemDetailRow(AppendProblemDetailRow(opened(), answer), mine);
    ASSERT_TRUE(save(FaultWindowKind::Open));
    EXPECT_EQ(faultField("FAULT DESCRIPTION"), expected);
    // A repeat save writes neither row twice, since save() re-read the rows with their positions.
    ASSERT_TRUE(save(FaultWindowKind::Open));
    EXPECT_EQ(faultField("FAULT DESCRIPTION"), expected);
}

TEST_F(FaultSaveTest, OpenWindowWritesChangedBoxesAsTheyStandAndKeepsItsCustomer)
{
    loadOpen();
    // OS00009 has no row, yet as the window's selection it is stored as given.
    state.selectedOsId = QStringLiteral("OS00009");
    // For an Open window, boxes cleared since loading are written empty, whereas an empty New box
    // keeps the stored value.
    values.log.faultProblem.clear();
    values.log.onsiteNumber.clear();
    values.customerTel.clear();
    // No contact matches NOBODY, so the selected contact id ends empty.
    values.contactName = QStringLiteral("NOBODY");
    values.log.status = QStringLiteral("C");
    // Read day first here: "16/12/26 09:30" is stored as "2026-12-16 09:30:00", with TIME CLOSED
    // "09:30".
    values.dateClosedText = QStringLiteral("16/12/26 09:30");
    values.osName = QStringLiteral("SOLARIS");  // no such system: the loaded one stays
    ASSERT_TRUE(save(FaultWindowKind::Open));
    EXPECT_EQ(faultField("FAULT PROBLEM"), "");
    EXPECT_EQ(faultField("ONSITE NUMBER"), "");
    EXPECT_EQ(faultField("STATUS"), "C");
    EXPECT_EQ(faultField("DATE CLOSED"), "2026-12-16 09:30:00");
    EXPECT_EQ(faultField("TIME CLOSED"), "09:30");
    EXPECT_EQ(faultField("O/S ID"), "OS00009");
    EXPECT_EQ(faultField("SOFTWARE VERSION"), "9");  // no product chosen: version untouched
    EXPECT_EQ(state.selectedContactId, "");
    EXPECT_EQ(customerField("Tel No").toString(), "");
    // An Open window's save leaves the call count at 4.
    EXPECT_EQ(customerField("NO CALLS").toDouble(), 4);
    EXPECT_EQ(appState().LastFaultCreated, "");
}

// What the window did not change keeps what is stored now: a Null, a date's
// seconds, a two-digit year that would be read in another century, and what
// another workstation or the responder wrote after the window read the log.
TEST_F(FaultSaveTest, AnUnchangedSaveKeepsEveryStoredValue)
{
    // Values the boxes can't show exactly: NULL columns and the contract block as stored.
    exec(R"(UPDATE "Customer" SET "Fax No"=NULL, "Notes"=NULL, "CONTRACT"='C', "CONTRACT LEVEL"='GLD',
              "RENEWAL DATE"='2031-03-31', "NUM SITE VISITS"=2 WHERE "Customer id"='CU0001')");
    // Stored dates carry seconds that the boxes show only to the minute.
    exec(R"(UPDATE "Faults" SET "STATUS"='C', "DATE CLOSED"='2026-12-15 10:11:12', "TIME CLOSED"='10:11',
              "DATE LOGGED"='2026-12-15 14:03:09')");
    settings().DateManualEdit = kTrue;
    loadOpen();
    values.log.status = QStringLiteral("C");
    values.dateClosedText = QStringLiteral("15/12/26 10:11");
    values.dateLoggedText = QStringLiteral("15/12/26 14:03");
    // Contract boxes: ticked, level, number, visits made, renewal. The year 31 is written with two
    // digits, and re-reading it must not move the date.
    values.contract = {true, QStringLiteral("GLD"), QString(), QStringLiteral("2"), QStringLiteral("31/03/31")};
    // The snapshot equals the boxes, so the save sees no change.
    state.loadedValues = values;
    // Whole rows are compared, so a write to any column fails the check.
    const auto customer = [this] { return rows(R"(SELECT * FROM "Customer" WHERE "Customer id"='CU0001')"); };
    const auto log = [this] { return rows(R"(SELECT * FROM "Faults")"); };
    const auto customerBefore = customer();
    const auto logBefore = log();
    ASSERT_TRUE(save(FaultWindowKind::Open));
    EXPECT_EQ(customer(), customerBefore);
    EXPECT_EQ(log(), logBefore);

    // Elsewhere the log is opened again and the customer's contract ends;
    // the window's next unchanged save undoes neither.
    exec(R"(UPDATE "Faults" SET "STATUS"='O', "DATE CLOSED"=NULL, "TIME CLOSED"='')");
    exec(R"(UPDATE "Customer" SET "CONTRACT"='N', "CONTRACT LEVEL"='', "RENEWAL DATE"=NULL)");
    const auto customerElsewhere = customer();
    const auto logElsewhere = log();
    ASSERT_TRUE(save(FaultWindowKind::Open));
    EXPECT_EQ(customer(), customerElsewhere);
    EXPECT_EQ(log(), logElsewhere);
    // No prompt box was raised by either save.
    EXPECT_TRUE(m_prompts->boxes().empty());
}

// The contract block: taken off whole, or each box the engineer changed,
// with the renewal rule on a changed date, in both date orders.
TEST_F(FaultSaveTest, ContractBlockWritesWhatChangedAndTheRenewalRule)
{
    struct Case {
        const char* dateFormat;
        bool ticked;
        const char* renewal;  // null: as the window read it
        QVariant stored;      // RENEWAL DATE afterwards; the original is 2031-03-31
        bool warned;
    };
    // The warned cases are all rejected renewals: 31 February day first, month 28 month first,
    // letters, the wrong separator and single-digit parts. In each the stored 2031-03-31 stays,
    // yet the save still succeeds. Unticked clears the block: renewal NULL, level and number
    // empty, visits 0.
    const Case cases[] = {
        {"dd/mm/yy", true, nullptr, QStringLiteral("2031-03-31"), false},
        {"mm/dd/yy", true, nullptr, QStringLiteral("2031-03-31"), false},
        {"dd/mm/yy", true, "28/02/27", QStringLiteral("2027-02-28"), false},
        {"mm/dd/yy", true, "02/28/27", QStringLiteral("2027-02-28"), false},
        {"dd/mm/yy", true, "31/02/27", QStringLiteral("2031-03-31"), true},
        {"mm/dd/yy", true, "28/02/27", QStringLiteral("2031-03-31"), true},
        {"dd/mm/yy", true, "ab/cd/ef", QStringLiteral("2031-03-31"), true},
        {"dd/mm/yy", true, "28-02-27", QStringLiteral("2031-03-31"), true},
        {"dd/mm/yy", true, "1/2/27", QStringLiteral("2031-03-31"), true},
        {"dd/mm/yy", false, nullptr, QVariant(), false},
    };
    loadOpen();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dateFormat) + " " + (c.renewal ? c.renewal : "as read"));
        // Reset before every case, so each case starts from the same stored contract.
        exec(R"(UPDATE "Customer" SET "RENEWAL DATE"='2031-03-31', "CONTRACT"='C', "CONTRACT LEVEL"='GLD',
                  "CONTRACT NUM"='K9', "NUM SITE VISITS"=1 WHERE "Customer id"='CU0001')");
        appState().DateFormat = QString::fromLatin1(c.dateFormat);
        // The stored date shown in the case's format, so "as read" matches what the window loaded.
        const QString shown = showStoredDate(QStringLiteral("2031-03-31"), appState().DateFormat, false);
        state.loadedValues.contract = {true, QStringLiteral("GLD"), QStringLiteral("K9"), QStringLiteral("1"), shown};
        values.contract = state.loadedValues.contract;
        values.contract.onContract = c.ticked;
        values.contract.level = QStringLiteral("SIL");
        // Stored as 3: the number at the start of the box is kept.
        values.contract.visitsMade = QStringLiteral(" 3 visits");
        if (c.renewal) values.contract.renewal = QString::fromLatin1(c.renewal);
        m_prompts->clear();
        // Only warned cases get an Ok queued, for the single warning box.
        if (c.warned) m_prompts->answerBox(BoxAnswer::Ok);
        ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::Open, values, state));
        EXPECT_EQ(m_prompts->boxTexts().size(), c.warned ? 1u : 0u);
        EXPECT_EQ(customerField("RENEWAL DATE"), c.stored);
        EXPECT_EQ(customerField("CONTRACT").toString(), c.ticked ? "C" : "N");
        EXPECT_EQ(customerField("CONTRACT LEVEL").toString(), c.ticked ? "SIL" : "");
        // An unchanged contract number K9 survives while the contract stays ticked.
        EXPECT_EQ(customerField("CONTRACT NUM").toString(), c.ticked ? "K9" : "");
        EXPECT_EQ(customerField("NUM SITE VISITS").toDouble(), c.ticked ? 3 : 0);
    }
}

TEST_F(FaultSaveTest, AFailingSaveWritesNothingAndReportsTheFailure)
{
    const QString failed = QStringLiteral("Failed to save the fault details");
    struct Case {
        const char* name;
        std::function<void(FaultFormValues&, FaultSaveState&)> spoil;
        QString box;
    };
    const Case cases[] = {
        // The contact's extension is refused by its width in the last step.
        {"last step refused", [](FaultFormValues& v, FaultSaveState&) { v.contactExt = QStringLiteral("1234567"); },
         failed},
        {"log deleted meanwhile", [](FaultFormValues&, FaultSaveState& s) { s.logNumber = QStringLiteral("QF19999"); },
         failed},
        {"closing date is no date",
         [](FaultFormValues& v, FaultSaveState&) {
             v.log.status = QStringLiteral("C");
             v.dateClosedText = QStringLiteral("99/99/99 99:99");
         },
         failed},
        // A New window's customer or contact renamed elsewhere since it was chosen.
        {"customer renamed", [](FaultFormValues& v, FaultSaveState&) { v.customerName = QStringLiteral("ACME"); },
         QStringLiteral("Failed to save the fault details, the customer ACME could not be located")},
        {"contact renamed", [](FaultFormValues& v, FaultSaveState&) { v.contactName = QStringLiteral("JO BLOGS"); },
         QStringLiteral("Failed to save the fault details, the contact JO BLOGS could not be located")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies, so each case starts from the fixture's window.
        FaultFormValues v = values;
        FaultSaveState s = state;
        v.log.faultProblem = QStringLiteral("changed");
        // A New window changing the log, the customer's phone and its call count, so any write
        // that survived a failure would show in the checks below.
        v.customerName = QStringLiteral("ACME LTD");
        v.contactName = QStringLiteral("JO BLOGGS");
        v.log.contactId = QStringLiteral("CT00001");
        v.customerTel = QStringLiteral("999");
        c.spoil(v, s);
        // Ok is queued for the error box each case expects.
        m_prompts->answerBox(BoxAnswer::Ok);
        EXPECT_FALSE(SaveFaultRecords(FaultWindowKind::New, v, s));
        ASSERT_EQ(m_prompts->boxes().back().text, c.box);
        EXPECT_EQ(m_prompts->boxes().back().title, "Fault Save Error");
        EXPECT_EQ(m_prompts->boxes().back().icon, BoxIcon::Exclamation);
        // Nothing is written: the brief, the log's customer, the phone and the call count all stay
        // as seeded.
        EXPECT_EQ(faultField("FAULT PROBLEM"), "OLD BRIEF");
        EXPECT_EQ(faultField("CUSTOMER ID"), "");
        EXPECT_EQ(customerField("Tel No").toString(), "111");
        EXPECT_EQ(customerField("NO CALLS").toDouble(), 4);
        EXPECT_EQ(statusLines().back(), "Failed to save fault details");
        // Progress ends at 100 even when the save fails.
        EXPECT_EQ(m_window->progressValue(), 100);
        // The snapshot isn't updated, so the next save still sees the edits as changes.
        EXPECT_EQ(s.loadedValues.customerName, "");  // the window's edits are still edits
    }
}

// A save is one wait for another workstation's locks from its BEGIN to its
// commit: a write lock, then a read lock at the commit, that together pass
// the limit fail the save at the limit with nothing written; together
// within the limit, the save waits for both.
TEST_F(FaultSaveTest, AWriteLockThenAReadLockAtTheCommitShareOneWait)
{
    using std::chrono::milliseconds;
    // The one limit the two locks share.
    const milliseconds limit(db::kBusyTimeoutMs);
    struct Case {
        const char* name;
        milliseconds writeLock, readLock;
        bool saved;
    };
    // 2/3 + 2/3 is 4/3 of the limit, past it; 2/5 + 2/5 is 4/5, within it.
    const Case cases[] = {
        {"together past the limit", limit * 2 / 3, limit * 2 / 3, false},
        {"together within it", limit * 2 / 5, limit * 2 / 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultFormValues v = values;
        FaultSaveState s = state;
        v.log.faultProblem = QStringLiteral("changed");
        if (!c.saved) m_prompts->answerBox(BoxAnswer::Ok);
        bool saved = false;
        // The save runs while the helper holds first a write lock, then a read lock, for the
        // case's times; `waited` is how long the save took.
        const auto [waited, outlasted] =
            underWriteThenReadLock(m_database, c.writeLock, c.readLock,
                                   [&] { saved = SaveFaultRecords(FaultWindowKind::New, v, s); });
        EXPECT_FALSE(outlasted) << "the save waited for the write lock";
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(faultField("FAULT PROBLEM"), c.saved ? "CHANGED" : "OLD BRIEF");
        if (c.saved) {
            // A saved case waited out both locks together and still stayed under the limit.
            EXPECT_GE(waited, c.writeLock + c.readLock);
            EXPECT_LT(waited, limit);
        } else {
            // The failing case stops at exactly one limit rather than restarting the wait for the
            // second lock.
            EXPECT_EQ(waited, limit);
            EXPECT_EQ(m_prompts->boxes().back().text, "Failed to save the fault details");
        }
        // Restores the brief for the next case.
        exec(R"(UPDATE "Faults" SET "FAULT PROBLEM" = 'OLD BRIEF')");
    }
}

TEST_F(FaultSaveTest, AnOpenWindowWithoutALoadedLogNeverWrites)
{
    // A window that never loaded its log must not write, whatever its boxes hold.
    state.loaded = false;
    values.log.faultProblem = QStringLiteral("changed");
    m_prompts->answerBox(BoxAnswer::Ok);
    EXPECT_FALSE(SaveFaultRecords(FaultWindowKind::Open, values, state));
    EXPECT_EQ(faultField("FAULT PROBLEM"), "OLD BRIEF");
}

// The log, customer and contact a window holds, their number or identifier
// changed in place by another program (the row key unchanged), are not the
// rows the window shows: the save fails with nothing written.
TEST_F(FaultSaveTest, ANumberOrIdentifierChangedUnderTheWindowFailsTheSave)
{
    const QString failed = QStringLiteral("Failed to save the fault details");
    struct Case {
        const char* name;
        FaultWindowKind kind;
        QString elsewhere;
        QString box;
    };
    const Case cases[] = {
        {"New window, the log number", FaultWindowKind::New,
         R"(UPDATE Faults SET "FAULT REFERENCE NO" = 'QF10099')", failed},
        {"New window, the customer's identifier", FaultWindowKind::New,
         R"(UPDATE Customer SET "Customer id" = 'CU0009' WHERE "Customer id" = 'CU0001')",
         QStringLiteral("Failed to save the fault details, the customer ACME LTD could not be located")},
        {"New window, the contact's identifier", FaultWindowKind::New,
         R"(UPDATE Contact SET "Contact id" = 'CT00009' WHERE "Contact id" = 'CT00001')",
         QStringLiteral("Failed to save the fault details, the contact JO BLOGGS could not be located")},
        // Last: the Open window's set-up changes the fixture's values.
        {"Open window, the log number", FaultWindowKind::Open,
         R"(UPDATE Faults SET "FAULT REFERENCE NO" = 'QF10099')", failed},
    };
    // Snapshots taken before the outside change and compared after the failed save.
    const QString stored = QStringLiteral(R"(SELECT "FAULT PROBLEM", "CUSTOMER ID", "CONTACT ID" FROM Faults)");
    const QString customerTel = QStringLiteral(R"(SELECT "Tel No" FROM Customer ORDER BY qf_row)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultFormValues v = values;
        FaultSaveState s = state;
        // Both kinds hold the log's row key from before the change.
        s.logRowKey = rowKey("Faults", "FAULT REFERENCE NO", "QF10000");
        // loadOpen rewrites the fixture's values and state, which is why this case runs last.
        if (c.kind == FaultWindowKind::Open) {
            loadOpen();
            v = values;
            s = state;
        } else {
            s.selectedCustomerId = QStringLiteral("CU0001");
            s.customerRowKey = rowKey("Customer", "Customer id", "CU0001");
            v.customerName = QStringLiteral("ACME LTD");
            v.contactName = QStringLiteral("JO BLOGGS");
            v.log.contactId = QStringLiteral("CT00001");
            v.contactRowKey = rowKey("Contact", "Contact id", "CT00001");
        }
        v.log.faultProblem = QStringLiteral("changed");
        v.customerTel = QStringLiteral("999");
        const auto before = rows(stored);
        const auto telBefore = rows(customerTel);
        // The change lands after the window took its row keys; the row keys stay the same.
        exec(c.elsewhere);
        m_prompts->answerBox(BoxAnswer::Ok);
        EXPECT_FALSE(SaveFaultRecords(c.kind, v, s));
        ASSERT_FALSE(m_prompts->boxes().empty());
        EXPECT_EQ(m_prompts->boxes().back().text, c.box);
        EXPECT_EQ(m_prompts->boxes().back().title, "Fault Save Error");
        EXPECT_EQ(rows(stored), before);
        EXPECT_EQ(rows(customerTel), telBefore);
        EXPECT_EQ(statusLines().back(), "Failed to save fault details");
        // Back as the set-up left it, for the next case.
        exec(R"(UPDATE Faults SET "FAULT REFERENCE NO" = 'QF10000')");
        exec(R"(UPDATE Customer SET "Customer id" = 'CU0001' WHERE "Customer id" = 'CU0009')");
        exec(R"(UPDATE Contact SET "Contact id" = 'CT00001' WHERE "Contact id" = 'CT00009')");
    }
}

} // namespace
} // namespace qf::test
