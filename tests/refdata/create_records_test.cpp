/*
 * Drives the reference-data Add dialog from typing to the stored row and checks what each kind of
 * item writes, which inputs it refuses, and which status lines and boxes a close produces. Each
 * test opens a dialog with OpenAddDialog, types into named fields, closes it after queuing the
 * answers for the boxes it expects in the order they appear, then reads the tables back with SQL.
 * linesOfLastClose isolates the status lines of one close so several closes can run in one test.
 * The last test skips the dialog and calls NextReferenceId from two threads, each with its own
 * data source and transaction.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTextEdit>
#include <thread>

#include "core/database/connection.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "platform/db/data_source.h"
#include "refdata/frm_add.h"
#include "refdata/install.h"
#include "refdata/reference_ids.h"
#include "refdata_fixture.h"

using namespace qf;

namespace {

using Fields = std::vector<std::pair<const char*, QString>>;
using Row = std::vector<QVariant>;

// Shared helpers for the Add tests: add runs one dialog from open to Yes, and linesOfLastClose
// picks out what that close reported.
class CreateRecordsTest : public test::RefDataWindowTest {
protected:
    // Types the fields into a new Add dialog of the type and closes it with Yes.
    // Boxes expected after the close question are answered from laterAnswers.
    void add(const char* itemType, const Fields& fields, const QString& company = QString(),
             const std::vector<BoxAnswer>& laterAnswers = {})
    {
        // Opens the dialog through the main form, so it counts as an open child window like any
        // menu-opened one.
        frmAdd* dialog = OpenAddDialog(QString::fromLatin1(itemType));
        // A null QString means the item has no company step. The company is chosen before the
        // fields are typed because choosing it is what enables the contact name.
        if (!company.isNull()) {
            dialog->ContactCompanyName()->setCurrentText(company);
            dialog->ContactCompanyName_Click();
        }
        // Fields are typed in the order given, so a case can rely on an earlier field being set
        // when a later one is typed.
        for (const auto& [name, text] : fields) type(dialog, name, text);
        // The close question is answered Yes first, then laterAnswers in order. The close itself
        // is expected to go ahead even when creation is refused.
        EXPECT_TRUE(closeAnswering(dialog, BoxAnswer::Yes, laterAnswers));
    }
    // The status lines after the opening line of the last dialog.
    QStringList linesOfLastClose() const
    {
        // Walks back from the end to the nearest "Opening - " line. For example, with "Opening -
        // Add", "Attempting to create New Hardware", "Failed to create New Hardware" at the end,
        // it returns the last two lines. With no opening line at all, at reaches 0 and every line
        // is returned.
        const QStringList all = statusLines();
        qsizetype at = all.size();
        while (at > 0 && !all.at(at - 1).startsWith(QStringLiteral("Opening - "))) --at;
        return all.mid(at);
    }
};

// Wraps UTF-8 text as a QString variant so the expected Row values can be compared directly with
// the QVariant rows the queries return.
QVariant t(const char* s) { return QString::fromUtf8(s); }

} // namespace

// Checks one row per kind: text trimmed and upper-cased, unset fields stored as defaults, and the
// identifier one past the highest stored one. For example, customer CU0007 makes the next CU0008,
// and engineer A0999 makes the next A1000.
TEST_F(CreateRecordsTest, EachKindIsStoredTrimmedInCapitalsWithItsNextIdentifier)
{
    // The existing customer both gives the Contact case its company and sets the Customer case's
    // identifier to CU0008.
    addCustomer(QStringLiteral("CU0007"), QStringLiteral("ACME LTD"));
    insert(QStringLiteral("Engineers"), {{QStringLiteral("ENGINEERS REFERENCE NO"), QStringLiteral("A0999")},
                                         {QStringLiteral("ENGINEERS INITIALS"), QStringLiteral("JB")}});
    struct Case {
        const char* itemType;
        Fields fields;
        QString company;
        const char* query;
        Row stored;
    };
    // The Notes case keeps its leading spaces, is upper-cased, and has its newline stored as CR
    // LF. The Contract Level cases expect "12abc" stored as 12 and "abc" as 0.
    const Case cases[] = {
        {"Customer",
         {{"CustomerName", " o'brien & sons "}, {"CustomerTelno", " 01234 5678 "}, {"CustomerNotes", "  call first\nthen mail"}},
         QString(),
         R"(SELECT "Customer id", "Customer Name", "Tel No", "Fax No", "Notes", "NO CALLS", "CONTRACT", "CONTRACT LEVEL" FROM Customer WHERE "Customer id" = 'CU0008')",
         {t("CU0008"), t("O'BRIEN & SONS"), t("01234 5678"), t(""), t("  CALL FIRST\r\nTHEN MAIL"), t("0"), t("N"), t("")}},
        {"Contact",
         {{"ContactName", " jane \"jj\" doe "}, {"ContactTelno", " 555 "}, {"ContactEmail", " jane@acme.example "}},
         QStringLiteral("ACME LTD"),
         R"(SELECT "Contact id", "Customer id", "Contact Name", "Contact Tel Num", "Contact Fax Num", "Extension", "Email" FROM Contact)",
         {t("CT00001"), t("CU0007"), t("JANE \"JJ\" DOE"), t("555"), t(""), t(""), t("JANE@ACME.EXAMPLE")}},
        {"Contract Level",
         {{"ContractLevel", " au"}, {"ContractFaultsAvailable", "12abc"}, {"ContractVisitsAvailable", " 4 "}},
         QString(), R"(SELECT CONTRACTLEVEL, NUMCALLS, NUMSITEVISITS FROM Contracts)", {t("AU"), t("12"), t("4")}},
        {"Contract Level",
         {{"ContractLevel", "slv"}, {"ContractFaultsAvailable", "abc"}, {"ContractVisitsAvailable", "40000"}},
         QString(), R"(SELECT CONTRACTLEVEL, NUMCALLS, NUMSITEVISITS FROM Contracts WHERE CONTRACTLEVEL = 'SLV')",
         {t("SLV"), t("0"), t("40000")}},
        {"Hardware", {{"HardwareName", " dell optiplex "}}, QString(), R"(SELECT "HW Id", "HW Description" FROM Hardware)",
         {t("HW00001"), t("DELL OPTIPLEX")}},
        {"Operating System", {{"OsName", "linux"}}, QString(), R"(SELECT "OS Id", "OS Description" FROM OperatingSystem)",
         {t("OS00001"), t("LINUX")}},
        {"Product", {{"SoftwareName", "ledger"}}, QString(), R"(SELECT "SW Id", "Product Description" FROM Software)",
         {t("SW00001"), t("LEDGER")}},
        {"User", {{"UserInitial", "ab "}}, QString(),
         R"(SELECT "ENGINEERS REFERENCE NO", "ENGINEERS INITIALS" FROM Engineers WHERE "ENGINEERS INITIALS" = 'AB')",
         {t("A1000"), t("AB")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemType);
        // The dialogs run one after another in the same database, so every query is narrowed to
        // the row that case just wrote.
        add(c.itemType, c.fields, c.company);
        const auto stored = rows(QString::fromLatin1(c.query));
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored.front(), c.stored);
        EXPECT_EQ(linesOfLastClose().last(), QStringLiteral("New ") + QString::fromLatin1(c.itemType) +
                                                 QStringLiteral(" successfully created"));
    }
    // One box per case, the close question, so no case raised a failure or warning box.
    EXPECT_TRUE(m_prompts->boxes().size() == std::size(cases));  // only the close questions
}

// Duplicates are compared after trimming and regardless of case: "  Dell " is refused against the
// stored DELL, and the message quotes the text exactly as typed. Blank names and a contact with no
// company give only the failure line. None of these refusals shows a box beyond the close
// question.
TEST_F(CreateRecordsTest, RefusalsWriteNothingAndShowNoBox)
{
    insert(QStringLiteral("Hardware"), {{QStringLiteral("HW Id"), QStringLiteral("HW00001")},
                                        {QStringLiteral("HW Description"), QStringLiteral("DELL")}});
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"));
    struct Case {
        const char* itemType;
        Fields fields;
        QString company;
        QStringList lines;  // after "Attempting to create ..."
    };
    const Case cases[] = {
        {"Hardware", {{"HardwareName", "dell"}}, QString(),
         {"Can't create - dell - already exists", "Failed to create New Hardware"}},
        {"Hardware", {{"HardwareName", "  Dell "}}, QString(),
         {"Can't create -   Dell  - already exists", "Failed to create New Hardware"}},
        {"Hardware", {{"HardwareName", ""}}, QString(), {"Failed to create New Hardware"}},
        {"Hardware", {{"HardwareName", "   "}}, QString(), {"Failed to create New Hardware"}},
        {"User", {{"UserInitial", "  "}}, QString(), {"Failed to create New User"}},
        {"Customer", {{"CustomerName", "acme"}}, QString(),
         {"Can't create - acme - already exists", "Failed to create New Customer"}},
        {"Contract Level", {{"ContractLevel", "GLD"}, {"ContractFaultsAvailable", "1"}}, QString(),
         {"Failed to create New Contract Level"}},
        {"Contact", {{"ContactName", "JANE"}}, QString(), {"Failed to create New Contact"}},
        {"Contact", {{"ContactName", ""}}, QStringLiteral("ACME"), {"Failed to create New Contact"}},
        {"Contact", {{"ContactName", " "}}, QStringLiteral("ACME"), {"Failed to create New Contact"}},
    };
    // Every case runs with the administrator setting on.
    settings().AdminUser = kTrue;
    for (const Case& c : cases) {
        // The item type alone would not tell apart the several Hardware and Contact cases, so the
        // first field's text is added to the trace.
        SCOPED_TRACE(std::string(c.itemType) + " " + c.fields.front().second.toStdString());
        add(c.itemType, c.fields, c.company);
        QStringList wanted{QStringLiteral("Attempting to create New ") + QString::fromLatin1(c.itemType)};
        wanted += c.lines;
        EXPECT_EQ(linesOfLastClose(), wanted);
    }
    // As many boxes as cases means each close showed its question and nothing else.
    EXPECT_EQ(m_prompts->boxes().size(), std::size(cases));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Hardware")).size(), 1u);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Customer")).size(), 1u);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM Contact")).empty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM Contracts")).empty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM Engineers")).empty());
}

// The company list was filled while ACME still existed. Deleting every customer before Yes tests
// that the insert checks the company again at close rather than trusting the list.
TEST_F(CreateRecordsTest, AContactForACompanyDeletedSinceTheListWasFilledIsRefused)
{
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"));
    frmAdd* dialog = OpenAddDialog(QStringLiteral("Contact"));
    dialog->ContactCompanyName()->setCurrentText(QStringLiteral("ACME"));
    dialog->ContactCompanyName_Click();
    dialog->findChild<QLineEdit*>(QStringLiteral("ContactName"))->setText(QStringLiteral("JANE"));
    exec(QStringLiteral("DELETE FROM Customer"));
    m_prompts->answerBox(BoxAnswer::Yes);
    // close() still returns true: a refused create does not keep the dialog open.
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to create New Contact"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM Contact")).empty());
}

// The next contact identifier comes from the whole table, not from the chosen company's contacts.
// CT00041 belongs to ZETA, yet ACME's contacts become CT00042 and then CT00043. Both contacts are
// named JANE, so a repeated name within a company is stored.
TEST_F(CreateRecordsTest, ContactsTakeTheNextIdentifierOfTheWholeTableAndMayRepeatANameForACompany)
{
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"));
    addCustomer(QStringLiteral("CU0002"), QStringLiteral("ZETA"));
    insert(QStringLiteral("Contact"), {{QStringLiteral("Contact id"), QStringLiteral("CT00041")},
                                       {QStringLiteral("Customer id"), QStringLiteral("CU0002")}});
    add("Contact", {{"ContactName", "jane"}}, QStringLiteral("ACME"));
    add("Contact", {{"ContactName", "jane"}}, QStringLiteral("ACME"));
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT "Contact id", "Customer id", "Contact Name" FROM Contact WHERE "Customer id" = 'CU0001')")),
              (std::vector<Row>{{t("CT00042"), t("CU0001"), t("JANE")}, {t("CT00043"), t("CU0001"), t("JANE")}}));
}

// With CU32767 stored, the identifier step is expected to fail. The expected boxes are two: the
// close question, then the exclamation box answered with Ok.
TEST_F(CreateRecordsTest, AFailedIdentifierShowsTheFailureBoxAndWritesNothing)
{
    addCustomer(QStringLiteral("CU32767"), QStringLiteral("LAST"));
    frmAdd* dialog = OpenAddDialog(QStringLiteral("Customer"));
    dialog->findChild<QLineEdit*>(QStringLiteral("CustomerName"))->setText(QStringLiteral("NEXT"));
    m_prompts->answerBox(BoxAnswer::Yes);
    m_prompts->answerBox(BoxAnswer::Ok);
    EXPECT_TRUE(dialog->close());
    ASSERT_EQ(m_prompts->boxes().size(), 2u);
    const test::RecordedBox& box = m_prompts->boxes().back();
    EXPECT_EQ(box.text, QStringLiteral("Failed to create New Customer"));
    EXPECT_EQ(box.title, QStringLiteral("Database Add Failure"));
    EXPECT_EQ(box.icon, BoxIcon::Exclamation);
    EXPECT_EQ(linesOfLastClose(),
              (QStringList{QStringLiteral("Attempting to create New Customer"), QStringLiteral("Failed to create New Customer")}));
    // Only the customer added at the start remains.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Customer")).size(), 1u);
}

// Only CU0001 exists in Customer, but a fault log still names CU0002, so the new customer is
// expected to take CU0003 rather than reuse CU0002.
TEST_F(CreateRecordsTest, ANewCustomerDoesNotInheritADeletedCustomersFaultLogs)
{
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"));
    insert(QStringLiteral("Faults"), {{QStringLiteral("FAULT REFERENCE NO"), QStringLiteral("QF10000")},
                                      {QStringLiteral("CUSTOMER ID"), QStringLiteral("CU0002")}});
    add("Customer", {{"CustomerName", "NEW"}});
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "Customer id" FROM Customer WHERE "Customer Name" = 'NEW')")),
              QStringList{QStringLiteral("CU0003")});
}

// With the database connected, adding a user reconnects and refreshes the engineer list, which is
// expected to read JB, AB and a trailing empty entry.
TEST_F(CreateRecordsTest, AddingAnEngineerWhileConnectedRefreshesTheEngineerList)
{
    insert(QStringLiteral("Engineers"), {{QStringLiteral("ENGINEERS REFERENCE NO"), QStringLiteral("A0001")},
                                         {QStringLiteral("ENGINEERS INITIALS"), QStringLiteral("JB")}});
    settings().AdminUser = kTrue;
    settings().CurrentUserInitial = QStringLiteral("JB");
    ConnectDatabase();
    ASSERT_EQ(appState().DatabaseConnected, kTrue);
    add("User", {{"UserInitial", "ab"}});
    EXPECT_EQ(appState().EngineerList, (QStringList{QStringLiteral("JB"), QStringLiteral("AB"), QString()}));
    const QStringList lines = linesOfLastClose();
    const QStringList wanted{QStringLiteral("Attempting to create New User"),
                             QStringLiteral("Attempting to re-connect the database to refresh the user database"),
                             QStringLiteral("Attempting to connect to the database"),
                             QStringLiteral("Database connected"),
                             QStringLiteral("Successfully refreshed the user database"),
                             QStringLiteral("New User successfully created")};
    // Checks that the wanted lines appear in this order while letting other lines sit between
    // them. Each search starts where the previous one matched, which works because all wanted
    // lines differ.
    qsizetype at = 0;
    for (const QString& w : wanted) {
        at = lines.indexOf(w, at);
        EXPECT_GE(at, 0) << w.toStdString();
        // Stops at the first missing line so that no later search starts from -1.
        if (at < 0) break;
    }
}

// The record must be stored and the close must still report success, even though the refresh
// message is left out because the reconnection failed.
TEST_F(CreateRecordsTest, AFailedReconnectionDoesNotClaimTheRefresh)
{
    settings().AdminUser = kTrue;
    ConnectDatabase();
    ASSERT_EQ(appState().DatabaseConnected, kTrue);
    // The engineer is stored, but the version check of the re-connection fails.
    exec(QStringLiteral(R"(UPDATE "Database Info" SET "Version" = 1.0)"));
    // The connection's own failure boxes.
    add("User", {{"UserInitial", "ab"}}, QString(), {BoxAnswer::Ok, BoxAnswer::Ok});
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "ENGINEERS INITIALS" FROM Engineers)")), QStringList{QStringLiteral("AB")});
    const QStringList lines = linesOfLastClose();
    EXPECT_FALSE(lines.contains(QStringLiteral("Successfully refreshed the user database")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Failed to connect to the database")));
    EXPECT_EQ(lines.last(), QStringLiteral("New User successfully created"));
}

// Two threads each add 25 customers, each in its own short transaction on a fresh connection. The
// expected result is exactly CU0001 to CU0050 with no gaps or repeats, and HIGHEST GIVEN in
// "Numbers Given" ending at 50.
TEST_F(CreateRecordsTest, TwoWorkstationsAddingAtOnceGetDistinctIdentifiers)
{
    const ReferenceTable& customers = *findReferenceTable(u"Customer");
    const auto workstation = [&](const QString& tag) {
        for (int i = 0; i < 25; ++i) {
            db::DataSource source;
            source.setDatabaseName(m_database);
            source.beginTransaction();
            // The identifier is taken inside the same transaction that inserts the row and
            // commits.
            const std::optional<QString> id = NextReferenceId(source, customers);
            ASSERT_TRUE(id.has_value());
            db::Recordset& rows = source.recordset();
            rows.AddNew();
            rows.setField(QStringLiteral("Customer id"), *id);
            rows.setField(QStringLiteral("Customer Name"), tag + QString::number(i));
            rows.Update();
            source.commit();
            source.close();
        }
    };
    std::thread a(workstation, QStringLiteral("A"));
    std::thread b(workstation, QStringLiteral("B"));
    a.join();
    b.join();
    const QStringList ids = column(QStringLiteral(R"(SELECT "Customer id" FROM Customer ORDER BY "Customer id")"));
    // 2 threads × 25 rows = 50 rows. A repeated identifier would show as fewer rows or a gap in
    // the range.
    ASSERT_EQ(ids.size(), 50);
    EXPECT_EQ(ids.first(), QStringLiteral("CU0001"));
    EXPECT_EQ(ids.last(), QStringLiteral("CU0050"));
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "HIGHEST GIVEN" FROM "Numbers Given" WHERE "NUMBERED FIELD" = 'Customer id')")),
              QStringList{QStringLiteral("50")});
}
