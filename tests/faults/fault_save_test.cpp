#include "faults/fault_save.h"

#include <gtest/gtest.h>

#include "connection_fixture.h"
#include "core/database/problem_detail.h"
#include "core/session/session_settings.h"

namespace qf::test {
namespace {

class FaultSaveTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        settings().DisplayProgressbar = kTrue;
        exec(R"(INSERT INTO "Customer"("Customer id","Customer Name","Tel No","NO CALLS","CONTRACT")
                VALUES ('CU0001','ACME LTD','111',4,'N'), ('CU0002','O''NEIL & CO','',NULL,'N'))");
        exec(R"(INSERT INTO "Contact"("Contact id","Customer id","Contact Name","Email")
                VALUES ('CT00001','CU0001','JO BLOGGS','OLD@ACME'), ('CT00002','CU0001','JO BLOGGS',''),
                       ('CT00003','CU0002','PAT','P@ONEIL'))");
        exec(R"(INSERT INTO "Software"("SW Id","Product Description") VALUES ('SW00001','LEDGER'))");
        exec(R"(INSERT INTO "OperatingSystem"("OS Id","OS Description") VALUES ('OS00001','UNIX'))");
        exec(R"(INSERT INTO "Hardware"("HW Id","HW Description") VALUES ('HW00001','PC'))");
        exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO","ENGINEER","FAULT PROBLEM","ONSITE NUMBER",
                  "FAULT DESCRIPTION","SOFTWARE VERSION") VALUES (1,'QF10000','AB','OLD BRIEF','77',?,'9'))",
             {opened()});
        state.logNumber = QStringLiteral("QF10000");
        state.loadedHistory = opened();
        values.log.status = QStringLiteral("O");
        values.log.faultDescription = opened();
    }

    static QString opened() { return QStringLiteral("15/12/26   14:03    Opened by AB"); }
    QString faultField(const char* name)
    {
        return rows(QStringLiteral(R"(SELECT "%1" FROM "Faults" WHERE "FAULT REFERENCE NO"='QF10000')")
                        .arg(QLatin1String(name)))[0][0].toString();
    }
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
    values.log.faultProblem = QStringLiteral("printer jams");
    values.softwareName = QStringLiteral("ledger");
    values.log.softwareVersion = QStringLiteral("2.1");
    values.osName = QStringLiteral("UNIX");
    values.hardwareName = QStringLiteral("PC");
    values.customerName = QStringLiteral("ACME LTD");
    values.customerTel = QStringLiteral("  222  ");
    values.contactName = QStringLiteral("JO BLOGGS");
    values.log.contactId = QStringLiteral("CT00002");  // the second of two namesakes
    values.contactEmail = QStringLiteral("jo@acme");
    values.log.faultDescription = AppendProblemDetailRow(opened(), QStringLiteral("15/12/26   14:05    Rebooted"));

    ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::New, values, state));
    EXPECT_EQ(faultField("FAULT PROBLEM"), "PRINTER JAMS");
    EXPECT_EQ(faultField("ONSITE NUMBER"), "77");  // an empty box leaves the stored value
    EXPECT_EQ(faultField("SOFTWARE ID"), "SW00001");
    EXPECT_EQ(faultField("SOFTWARE VERSION"), "2.1");
    EXPECT_EQ(faultField("O/S ID"), "OS00001");
    EXPECT_EQ(faultField("HARDWARE ID"), "HW00001");
    EXPECT_EQ(faultField("CUSTOMER ID"), "CU0001");
    EXPECT_EQ(faultField("CONTACT ID"), "CT00002");
    EXPECT_EQ(faultField("FAULT DESCRIPTION"), values.log.faultDescription);
    EXPECT_EQ(customerField("Tel No").toString(), "222");
    EXPECT_EQ(customerField("NO CALLS").toDouble(), 5);
    EXPECT_EQ(rows(R"(SELECT "Email" FROM "Contact" WHERE "Contact id"='CT00002')")[0][0].toString(), "JO@ACME");
    EXPECT_EQ(rows(R"(SELECT "Email" FROM "Contact" WHERE "Contact id"='CT00001')")[0][0].toString(), "OLD@ACME");
    EXPECT_EQ(appState().LastFaultCreated, "QF10000");
    EXPECT_TRUE(inOrder(statusLines(), {"Attempting to save modifications to log", "Log modifications saved successfully"}));

    // Saved again: not counted again. Moved to another customer: the call moves.
    ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::New, values, state));
    EXPECT_EQ(customerField("NO CALLS").toDouble(), 5);
    values.customerName = QStringLiteral("O'NEIL & CO");
    values.log.contactId.clear();
    values.contactName = QStringLiteral("PAT");
    ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::New, values, state));
    EXPECT_EQ(customerField("NO CALLS").toDouble(), 4);
    EXPECT_EQ(customerField("NO CALLS", "CU0002").toDouble(), 1);
    EXPECT_EQ(faultField("CONTACT ID"), "CT00003");
    ASSERT_TRUE(ReleaseCountedCall(state));
    EXPECT_EQ(customerField("NO CALLS", "CU0002").toDouble(), 0);
}

TEST_F(FaultSaveTest, TwoNewWindowsForOneCustomerRaiseItsCountByTwo)
{
    exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO","ENGINEER") VALUES (2,'QF10001','AB'))");
    values.customerName = QStringLiteral("ACME LTD");
    FaultSaveState other;
    other.logNumber = QStringLiteral("QF10001");
    ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::New, values, state));
    ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::New, values, other));
    EXPECT_EQ(customerField("NO CALLS").toDouble(), 6);
    EXPECT_EQ(other.storedCallCount, 6.0);
}

TEST_F(FaultSaveTest, RowsAppendedByOthersSinceTheWindowReadTheLogAreKept)
{
    const QString answer = QStringLiteral("15/12/26   14:04    Transfer accepted by CD");
    exec(R"(UPDATE "Faults" SET "FAULT DESCRIPTION" = ?)", {AppendProblemDetailRow(opened(), answer)});
    const QString mine = QStringLiteral("15/12/26   14:06    Replaced toner");
    values.log.faultDescription = AppendProblemDetailRow(opened(), mine);
    ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::Open, values, state));
    EXPECT_EQ(faultField("FAULT DESCRIPTION"), AppendProblemDetailRow(values.log.faultDescription, answer));
    // Saved once more, nothing is doubled.
    values.log.faultDescription = state.loadedHistory;
    ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::Open, values, state));
    EXPECT_EQ(faultField("FAULT DESCRIPTION"), AppendProblemDetailRow(AppendProblemDetailRow(opened(), mine), answer));
}

TEST_F(FaultSaveTest, OpenWindowWritesBoxesAsTheyStandAndKeepsItsCustomer)
{
    state.selectedCustomerId = QStringLiteral("CU0001");
    state.selectedOsId = QStringLiteral("OS00009");
    values.contactName = QStringLiteral("NOBODY");
    values.log.status = QStringLiteral("C");
    values.dateClosedText = QStringLiteral("16/12/26 09:30");
    ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::Open, values, state));
    EXPECT_EQ(faultField("FAULT PROBLEM"), "");
    EXPECT_EQ(faultField("ONSITE NUMBER"), "");
    EXPECT_EQ(faultField("STATUS"), "C");
    EXPECT_EQ(faultField("DATE CLOSED"), "2026-12-16 09:30:00");
    EXPECT_EQ(faultField("TIME CLOSED"), "09:30");
    EXPECT_EQ(faultField("O/S ID"), "OS00009");
    EXPECT_EQ(faultField("SOFTWARE VERSION"), "9");  // no product chosen: version untouched
    EXPECT_EQ(state.selectedContactId, "");
    EXPECT_EQ(customerField("Tel No").toString(), "");
    EXPECT_EQ(customerField("NO CALLS").toDouble(), 4);
    EXPECT_EQ(appState().LastFaultCreated, "");
}

// The contract block by the tick and the renewal date, in both date orders.
TEST_F(FaultSaveTest, ContractBlockFollowsTheTickAndTheRenewalRule)
{
    struct Case {
        const char* dateFormat;
        bool ticked;
        const char* renewal;
        QVariant stored;  // RENEWAL DATE afterwards; the original is 2027-01-31
        bool warned;
    };
    const Case cases[] = {
        {"dd/mm/yy", true, "28/02/27", QStringLiteral("2027-02-28"), false},
        {"mm/dd/yy", true, "02/28/27", QStringLiteral("2027-02-28"), false},
        {"dd/mm/yy", true, "31/02/27", QStringLiteral("2027-01-31"), true},
        {"mm/dd/yy", true, "28/02/27", QStringLiteral("2027-01-31"), true},
        {"dd/mm/yy", true, "ab/cd/ef", QStringLiteral("2027-01-31"), true},
        {"dd/mm/yy", true, "28-02-27", QStringLiteral("2027-01-31"), true},
        {"dd/mm/yy", true, "1/2/27", QStringLiteral("2027-01-31"), true},
        {"dd/mm/yy", false, "28/02/27", QVariant(), false},
    };
    state.selectedCustomerId = QStringLiteral("CU0001");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renewal);
        exec(R"(UPDATE "Customer" SET "RENEWAL DATE"='2027-01-31', "CONTRACT"='C', "CONTRACT LEVEL"='GLD' WHERE "Customer id"='CU0001')");
        appState().DateFormat = QString::fromLatin1(c.dateFormat);
        values.contractTicked = c.ticked;
        values.contractLevel = QStringLiteral("SIL");
        values.visitsMade = QStringLiteral(" 3 visits");
        values.renewal = QString::fromLatin1(c.renewal);
        m_prompts->clear();
        if (c.warned) m_prompts->answerBox(BoxAnswer::Ok);
        ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::Open, values, state));
        EXPECT_EQ(m_prompts->boxTexts().size(), c.warned ? 1u : 0u);
        EXPECT_EQ(customerField("RENEWAL DATE"), c.stored);
        EXPECT_EQ(customerField("CONTRACT").toString(), c.ticked ? "C" : "N");
        EXPECT_EQ(customerField("CONTRACT LEVEL").toString(), c.ticked ? "SIL" : "");
        EXPECT_EQ(customerField("NUM SITE VISITS").toDouble(), c.ticked ? 3 : 0);
    }
}

TEST_F(FaultSaveTest, AFailingSaveWritesNothingAndReportsTheFailure)
{
    struct Case {
        const char* name;
        std::function<void(FaultFormValues&, FaultSaveState&)> spoil;
    };
    const Case cases[] = {
        // The contact's extension is refused by its width in the last step.
        {"last step refused", [](FaultFormValues& v, FaultSaveState&) { v.contactExt = QStringLiteral("1234567"); }},
        {"log deleted meanwhile", [](FaultFormValues&, FaultSaveState& s) { s.logNumber = QStringLiteral("QF19999"); }},
        {"closing date is no date", [](FaultFormValues& v, FaultSaveState&) {
             v.log.status = QStringLiteral("C");
             v.dateClosedText = QStringLiteral("99/99/99 99:99");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultFormValues v = values;
        FaultSaveState s = state;
        v.log.faultProblem = QStringLiteral("changed");
        v.customerName = QStringLiteral("ACME LTD");
        v.log.contactId = QStringLiteral("CT00001");
        v.customerTel = QStringLiteral("999");
        c.spoil(v, s);
        m_prompts->answerBox(BoxAnswer::Ok);
        EXPECT_FALSE(SaveFaultRecords(FaultWindowKind::New, v, s));
        ASSERT_EQ(m_prompts->boxes().back().text, "Failed to save the fault details");
        EXPECT_EQ(m_prompts->boxes().back().title, "Fault Save Error");
        EXPECT_EQ(faultField("FAULT PROBLEM"), "OLD BRIEF");
        EXPECT_EQ(faultField("CUSTOMER ID"), "");
        EXPECT_EQ(customerField("Tel No").toString(), "111");
        EXPECT_EQ(customerField("NO CALLS").toDouble(), 4);
        EXPECT_EQ(statusLines().back(), "Failed to save fault details");
        EXPECT_EQ(m_window->progressValue(), 100);
    }
}

TEST_F(FaultSaveTest, AnOpenWindowWithoutALoadedLogNeverWrites)
{
    state.loaded = false;
    values.log.faultProblem = QStringLiteral("changed");
    m_prompts->answerBox(BoxAnswer::Ok);
    EXPECT_FALSE(SaveFaultRecords(FaultWindowKind::Open, values, state));
    EXPECT_EQ(faultField("FAULT PROBLEM"), "OLD BRIEF");
}

} // namespace
} // namespace qf::test
