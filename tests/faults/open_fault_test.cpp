#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest/QTest>
#include <functional>

#include "connection_fixture.h"
#include "core/database/problem_detail.h"
#include "core/subsystem_hooks.h"
#include "core/session/session_settings.h"
#include "faults/fault_tab_strip.h"
#include "faults/frm_open_fault.h"
#include "faults/install.h"

using namespace qf;
using namespace qf::test;

namespace {

const QString kOpened = QStringLiteral("14/12/26   09:30    Opened by AB");
const QString kRow2 = QStringLiteral("14/12/26   10:05    Rebooted");

class OpenFaultTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        settings().CurrentUserInitial = QStringLiteral("AB");
        settings().DisplayProgressbar = kTrue;
        appState().LogPrefix = QStringLiteral("QF");
        exec(R"(INSERT INTO "Contracts"("CONTRACTLEVEL","NUMCALLS","NUMSITEVISITS") VALUES ('SIL',5,2),('GLD',10,4))");
        exec(R"(INSERT INTO "Customer"("Customer id","Customer Name","Tel No","Fax No","Notes","NO CALLS","CONTRACT",
                  "CONTRACT NUM","CONTRACT LEVEL","RENEWAL DATE","NUM SITE VISITS")
                VALUES ('CU0001','ACME LTD','0101','0102','good payers',3,'C','K9','GLD','2027-01-31',1))");
        // The log's contact is the first row of Contact; a namesake follows it.
        exec(R"(INSERT INTO "Contact"("Contact id","Customer id","Contact Name","Contact Tel Num","Email")
                VALUES ('CT00001','CU0001','JO BLOGGS','111','JO@ACME'), ('CT00002','CU0001','JO BLOGGS','222',''),
                       ('CT00003','CU0002','PAT','333',''))");
        exec(R"(INSERT INTO "Software"("SW Id","Product Description") VALUES ('SW00001','LEDGER'),('SW00002','BOOKS'))");
        exec(R"(INSERT INTO "OperatingSystem"("OS Id","OS Description") VALUES ('OS00001','UNIX'))");
        exec(R"(INSERT INTO "Hardware"("HW Id","HW Description") VALUES ('HW00001','PC'))");
        addLog("QF10000", "AB", "C");
        addLog("QF10001", "CD", "O");
        addLog("QF10002", QVariant(), "A");
        addLog("QF10003", "ab", "O");
    }

    void addLog(const char* number, const QVariant& engineer, const char* status)
    {
        static int id = 0;
        exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO","ENGINEER","STATUS","DATE LOGGED","DATE CLOSED",
                  "ONSITE NUMBER","FAULT PROBLEM","FAULT DESCRIPTION","CUSTOMER ID","CONTACT ID","SOFTWARE ID",
                  "SOFTWARE VERSION","O/S ID","OS VERSION","HARDWARE ID","HARDWARE VERSION")
                VALUES (?,?,?,?,'2026-12-14 09:30:00','2026-12-15 11:45:00','0800 1','PRINTER JAMS',?,'CU0001',
                        'CT00001','SW00002','2.1','OS00001','7','HW00001','486'))",
             {double(++id), QString::fromLatin1(number), engineer, QString::fromLatin1(status),
              AppendProblemDetailRow(kOpened, kRow2)});
    }

    std::unique_ptr<frmOpenFault> window()
    {
        auto w = std::make_unique<frmOpenFault>();
        w->Form_Load();
        return w;
    }
    static QLineEdit& box(FaultWindow& w, const char* name) { return *w.control<QLineEdit>(QString::fromLatin1(name)); }
    static QComboBox& list(FaultWindow& w, const char* name) { return *w.control<QComboBox>(QString::fromLatin1(name)); }
    static bool enabled(FaultWindow& w, const char* name) { return ownEnabled(*w.control(QString::fromLatin1(name))); }
    static QStringList entries(QComboBox& l)
    {
        QStringList items;
        for (int i = 0; i < l.count(); ++i) items << l.itemText(i);
        return items;
    }
    // Types a number and presses Enter.
    void find(frmOpenFault& w, const QString& number)
    {
        box(w, "FaultLogNumber").setText(number);
        w.FaultLogNumber_KeyPress(13);
    }
    // Two windows that found QF10000 after its history was set to history.
    std::pair<std::unique_ptr<frmOpenFault>, std::unique_ptr<frmOpenFault>> twoWindowsOn(const QString& history)
    {
        exec(R"(UPDATE "Faults" SET "FAULT DESCRIPTION" = ? WHERE "FAULT REFERENCE NO" = 'QF10000')", {history});
        auto a = window();
        auto b = window();
        find(*a, QStringLiteral("QF10000"));
        find(*b, QStringLiteral("QF10000"));
        return {std::move(a), std::move(b)};
    }
    // The texts of QF10000's history as stored.
    QStringList storedTexts()
    {
        QStringList texts;
        for (const ProblemDetailEntry& e : parseProblemDetailText(
                 rows(R"(SELECT "FAULT DESCRIPTION" FROM "Faults" WHERE "FAULT REFERENCE NO"='QF10000')")[0][0].toString()))
            texts << e.description;
        return texts;
    }
};

TEST_F(OpenFaultTest, ListModeListsTheLogsTheEngineerMayOpenInTableOrder)
{
    settings().FaultQuickFind = kTrue;
    for (IntBool unlimited : {kFalse, kTrue}) {
        settings().FaultAccessUnlimited = unlimited;
        auto w = window();
        EXPECT_EQ(entries(list(*w, "FaultLogNumberList")),
                  unlimited ? QStringList({"QF10000", "QF10001", "QF10002", "QF10003"}) : QStringList({"QF10000"}));
        EXPECT_TRUE(ownVisible(list(*w, "FaultLogNumberList")));
        EXPECT_FALSE(ownVisible(box(*w, "FaultLogNumber")));
        EXPECT_FALSE(ownVisible(*w->control(QStringLiteral("FaultFindButton"))));
        EXPECT_FALSE(enabled(*w, "TabStrip"));
        EXPECT_EQ(m_window->progressValues.front(), 0);
        EXPECT_EQ(m_window->progressValues.back(), 100);
    }
    EXPECT_EQ(appState().FaultWindowCount, 2);

    // An empty table: an empty list, both lines, no progress.
    exec(R"(DELETE FROM "Faults")");
    m_window->progressValues.clear();
    auto w = window();
    EXPECT_EQ(list(*w, "FaultLogNumberList").count(), 0);
    EXPECT_TRUE(m_window->progressValues.empty());
    EXPECT_TRUE(inOrder(statusLines().mid(statusLines().size() - 2),
                        {"Attempting to obtain list of fault logs", "Successfully obtained list of fault logs"}));
}

TEST_F(OpenFaultTest, PickingFromTheListOpensAtOnce)
{
    settings().FaultQuickFind = kTrue;
    settings().FaultAccessUnlimited = kTrue;
    auto w = window();
    QComboBox& numbers = list(*w, "FaultLogNumberList");
    w->FaultLogNumberList_Click();  // nothing picked: nothing happens
    EXPECT_TRUE(w->searching());
    numbers.setCurrentIndex(1);
    w->FaultLogNumberList_Click();
    EXPECT_TRUE(w->loaded());
    EXPECT_EQ(w->logNumber(), "QF10001");
    EXPECT_FALSE(enabled(*w, "FaultLogNumberList"));
    EXPECT_EQ(box(*w, "FaultEngineer").text(), "CD");
}

TEST_F(OpenFaultTest, TypedFindAppliesTheOwnershipRule)
{
    struct Case {
        const char* typed;
        IntBool unlimited;
        const char* box;  // null: loaded
        const char* opened;
    };
    const char* refused = "This fault log is owned by another engineer, you cannot open this fault";
    const char* missing = "Sorry, this log number could not be located";
    const Case cases[] = {
        {"QF10000", kFalse, nullptr, "QF10000"},
        {"qf10000", kFalse, nullptr, "QF10000"},  // letter case ignored, the stored number kept
        {"QF10002", kFalse, nullptr, "QF10002"},  // no engineer: anyone may open
        {"QF10001", kFalse, refused, ""},
        {"QF10003", kFalse, refused, ""},         // "ab" is not "AB"
        {"QF10001", kTrue, nullptr, "QF10001"},
        {"QF99999", kTrue, missing, ""},
        {"", kTrue, missing, ""},
        {"QF1000'", kTrue, missing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.unlimited ? " unlimited" : ""));
        settings().FaultAccessUnlimited = c.unlimited;
        settings().ContractChecking = kFalse;
        auto w = window();
        EXPECT_EQ(box(*w, "FaultLogNumber").text(), "QF");
        EXPECT_EQ(box(*w, "FaultLogNumber").cursorPosition(), 2);
        m_prompts->clear();
        if (c.box) m_prompts->answerBox(BoxAnswer::Ok);
        find(*w, QString::fromLatin1(c.typed));
        ASSERT_EQ(m_prompts->boxes().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(m_prompts->boxes()[0].text, QString::fromLatin1(c.box));
            EXPECT_EQ(m_prompts->boxes()[0].title, c.box == refused ? "Fault Open Failure" : "Quillfern");
            EXPECT_TRUE(w->searching());
            EXPECT_EQ(box(*w, "FaultLogNumber").text(), "QF");
            EXPECT_FALSE(enabled(*w, "TabStrip"));
            if (c.box == refused)
                EXPECT_EQ(statusLines().last(), "Could not open fault log, user does not own the fault");
            continue;
        }
        EXPECT_TRUE(w->loaded());
        EXPECT_EQ(w->logNumber(), QString::fromLatin1(c.opened));
        EXPECT_TRUE(box(*w, "FaultLogNumber").isReadOnly());
        EXPECT_FALSE(enabled(*w, "FaultFindButton"));
        EXPECT_TRUE(enabled(*w, "TabStrip"));
        // Found once, never again.
        find(*w, QStringLiteral("QF10001"));
        EXPECT_EQ(w->logNumber(), QString::fromLatin1(c.opened));
    }
}

TEST_F(OpenFaultTest, AutoOpenOpensInTypedModeAndRefusesAsAFind)
{
    installFaultsSubsystem();
    // The window the service opened: the one not known before.
    const auto openedWindow = [](const QWidget* known) {
        frmOpenFault* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* o = qobject_cast<frmOpenFault*>(w); o && o != known) found = o;
        return std::unique_ptr<frmOpenFault>(found);
    };
    OpenFaultLog(QStringLiteral("QF10000"));
    auto mine = openedWindow(nullptr);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->loaded());
    EXPECT_EQ(mine->logNumber(), "QF10000");
    mine->hide();
    mine->setAttribute(Qt::WA_DeleteOnClose, false);

    m_prompts->answerBox(BoxAnswer::Ok);
    OpenFaultLog(QStringLiteral("QF10001"));
    auto other = openedWindow(mine.get());
    ASSERT_TRUE(other && other.get() != mine.get());
    EXPECT_TRUE(other->searching());
    EXPECT_EQ(box(*other, "FaultLogNumber").text(), "QF");
    EXPECT_EQ(m_prompts->boxes().back().title, "Fault Open Failure");
    other->hide();
}

TEST_F(OpenFaultTest, LoadingFillsEveryPage)
{
    settings().DateManualEdit = kTrue;
    settings().ContractChecking = kTrue;
    auto w = window();
    find(*w, QStringLiteral("QF10000"));
    ASSERT_TRUE(w->loaded());
    EXPECT_TRUE(w->control<QRadioButton>(QStringLiteral("FaultCompletedRadio"))->isChecked());
    EXPECT_EQ(box(*w, "FaultDateClosed").text(), "15/12/26 11:45");
    EXPECT_EQ(box(*w, "FaultDateLogged").text(), "14/12/26 09:30");
    EXPECT_FALSE(box(*w, "FaultDateLogged").isReadOnly());
    EXPECT_FALSE(box(*w, "FaultDateClosed").isReadOnly());
    EXPECT_EQ(box(*w, "FaultOnsiteno").text(), "0800 1");
    EXPECT_EQ(box(*w, "FaultEngineer").text(), "AB");
    EXPECT_EQ(box(*w, "FaultProblemBrief").text(), "PRINTER JAMS");
    auto* grid = w->control<QTableWidget>(QStringLiteral("ProblemGrid"));
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 1)->text(), "Rebooted");

    EXPECT_EQ(box(*w, "CustomerName").text(), "ACME LTD");
    EXPECT_EQ(box(*w, "CustomerTelno").text(), "0101");
    EXPECT_EQ(box(*w, "CustomerFaxno").text(), "0102");
    EXPECT_EQ(w->control<QTextEdit>(QStringLiteral("CustomerNotes"))->toPlainText(), "good payers");
    EXPECT_TRUE(enabled(*w, "CustomerTelno"));

    QComboBox& contacts = list(*w, "ContactName");
    EXPECT_EQ(contacts.count(), 2);
    EXPECT_EQ(contacts.currentText(), "JO BLOGGS");
    EXPECT_EQ(w->chosenContactId(), "CT00001");
    EXPECT_EQ(box(*w, "ContactTelno").text(), "111");
    EXPECT_EQ(box(*w, "ContactEmail").text(), "JO@ACME");
    EXPECT_TRUE(enabled(*w, "ContactTelno"));

    EXPECT_EQ(list(*w, "DetailSoftwareName").currentText(), "BOOKS");
    EXPECT_EQ(box(*w, "DetailSoftwareVersion").text(), "2.1");
    EXPECT_EQ(list(*w, "DetailOsName").currentText(), "UNIX");
    EXPECT_EQ(box(*w, "DetailOsVersion").text(), "7");
    EXPECT_EQ(list(*w, "DetailHardwareName").currentText(), "PC");
    EXPECT_EQ(box(*w, "DetailHardwareVersion").text(), "486");
    EXPECT_TRUE(enabled(*w, "DetailHardwareVersion"));

    EXPECT_TRUE(w->control<QCheckBox>(QStringLiteral("ContractOnCheck"))->isChecked());
    EXPECT_EQ(list(*w, "ContractLevel").currentText(), "GLD");
    EXPECT_EQ(entries(list(*w, "ContractLevel")), QStringList({"GLD", "SIL"}));
    EXPECT_EQ(box(*w, "ContractNumber").text(), "K9");
    EXPECT_EQ(box(*w, "ContractRenewal").text(), "31/01/27");
    EXPECT_EQ(box(*w, "ContractVisitsMade").text(), "1");
    EXPECT_EQ(box(*w, "ContractNocallsMade").text(), "3");  // as stored
    EXPECT_EQ(box(*w, "ContractNocallsAvailable").text(), "10");
    EXPECT_EQ(box(*w, "ContractVisitsAvailable").text(), "4");
    EXPECT_TRUE(enabled(*w, "ContractInfoFrame"));
    EXPECT_TRUE(m_window->panelEnabled.value(QStringLiteral("Contract")));
    EXPECT_TRUE(m_window->menuEnabled.value(QStringLiteral("mnuFaultsTransfer")));
    EXPECT_FALSE(m_window->menuEnabled.value(QStringLiteral("mnuFaultsEmail")));
    EXPECT_EQ(statusLines().last(), "Log QF10000 successfully opened");
    EXPECT_EQ(w->HandlersArmed, kTrue);
    // Loading added no history row.
    EXPECT_EQ(grid->rowCount(), 2);

    // The contact list's refresh lists every contact again, the first row of
    // Contact among them, and keeps the details.
    w->ContactRefreshButton_Click();
    EXPECT_EQ(contacts.count(), 2);
    EXPECT_EQ(contacts.currentText(), "");
    EXPECT_EQ(box(*w, "ContactTelno").text(), "111");
}

TEST_F(OpenFaultTest, ALogWhoseRowsAreGoneLoadsTheRest)
{
    exec(R"(DELETE FROM "Customer")");
    exec(R"(DELETE FROM "Contact")");
    exec(R"(DELETE FROM "Software")");
    exec(R"(UPDATE "Faults" SET "FAULT DESCRIPTION" = NULL, "STATUS" = 'O')");
    auto w = window();
    find(*w, QStringLiteral("QF10000"));
    ASSERT_TRUE(w->loaded());
    EXPECT_EQ(box(*w, "FaultDateClosed").text(), "");  // shown for completed logs only
    EXPECT_EQ(box(*w, "CustomerName").text(), "");
    EXPECT_FALSE(enabled(*w, "CustomerTelno"));
    EXPECT_FALSE(w->control<QCheckBox>(QStringLiteral("ContractOnCheck"))->isChecked());
    EXPECT_FALSE(enabled(*w, "ContractInfoFrame"));
    EXPECT_EQ(list(*w, "ContactName").count(), 0);
    EXPECT_EQ(list(*w, "DetailSoftwareName").currentText(), "");
    EXPECT_EQ(box(*w, "DetailSoftwareVersion").text(), "");
    EXPECT_FALSE(enabled(*w, "DetailSoftwareVersion"));
    EXPECT_EQ(box(*w, "DetailOsVersion").text(), "7");
    auto* grid = w->control<QTableWidget>(QStringLiteral("ProblemGrid"));
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Date/Time");
}

TEST_F(OpenFaultTest, ClosingAsksOnlyWhenLoaded)
{
    auto searching = window();
    IntBool cancel = kFalse;
    searching->Form_Unload(cancel);  // no box
    EXPECT_EQ(cancel, kFalse);

    settings().ContractChecking = kFalse;
    auto w = window();
    find(*w, QStringLiteral("QF10000"));
    ASSERT_TRUE(w->loaded());
    const int open = appState().FaultWindowCount;
    m_prompts->answerBox(BoxAnswer::Cancel);
    w->Form_Unload(cancel);
    EXPECT_EQ(cancel, kTrue);
    EXPECT_EQ(appState().FaultWindowCount, open);
    EXPECT_EQ(m_prompts->boxes().back().title, "Closing Log");
    cancel = kFalse;
    m_prompts->answerBox(BoxAnswer::No);
    w->Form_Unload(cancel);
    EXPECT_EQ(cancel, kFalse);
    EXPECT_EQ(appState().FaultWindowCount, open - 1);
    EXPECT_EQ(statusLines().last(), "Log modifications not saved");
    EXPECT_FALSE(m_window->menuEnabled.value(QStringLiteral("mnuFilePrint")));
    EXPECT_FALSE(m_window->panelEnabled.value(QStringLiteral("Contract")));
}

TEST_F(OpenFaultTest, EditsSavedAreThereInAFreshWindowWithRowsOthersAppended)
{
    auto w = window();
    find(*w, QStringLiteral("QF10000"));
    ASSERT_TRUE(w->loaded());
    box(*w, "FaultProblemBrief").setText(QStringLiteral("toner empty"));
    const QString other = QStringLiteral("15/12/26   14:00    Transfer accepted by CD");
    exec(R"(UPDATE "Faults" SET "FAULT DESCRIPTION" = "FAULT DESCRIPTION" || ? WHERE "FAULT REFERENCE NO"='QF10000')",
         {QStringLiteral("\n\r") + other});
    ASSERT_TRUE(w->SaveFault());

    auto again = window();
    find(*again, QStringLiteral("QF10000"));
    ASSERT_TRUE(again->loaded());
    EXPECT_EQ(box(*again, "FaultProblemBrief").text(), "TONER EMPTY");
    auto* grid = again->control<QTableWidget>(QStringLiteral("ProblemGrid"));
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(2, 1)->text(), "Transfer accepted by CD");
    EXPECT_EQ(list(*again, "ContactName").currentText(), "JO BLOGGS");
    EXPECT_EQ(again->chosenContactId(), "CT00001");
}

// Two workstations on one log: A adds a row, B adds one and saves, A saves
// twice, the responder appends a row, B saves again. Each window shows the
// history as stored after its save, every row is stored once, and saves
// that change nothing store the same bytes. Then A corrects a row and
// removes another; B, which read the log before, adds a row: the old text
// does not come back, nor does the removed row.
TEST_F(OpenFaultTest, SavesOfTwoWindowsKeepEveryRowOnce)
{
    settings().ContractChecking = kFalse;
    const auto addRow = [](FaultWindow& w, const QString& text) {
        w.ProblemAddButton_Click();
        w.control<QTextEdit>(QStringLiteral("Editbox"))->setPlainText(text);
        w.EditOkButton_Click();
    };
    const auto gridTexts = [](FaultWindow& w) {
        auto* grid = w.control<QTableWidget>(QStringLiteral("ProblemGrid"));
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r) texts << grid->item(r, 1)->text();
        return texts;
    };
    const auto storedText = [this] {
        return rows(R"(SELECT "FAULT DESCRIPTION" FROM "Faults" WHERE "FAULT REFERENCE NO"='QF10000')")[0][0].toString();
    };
    const auto storedTexts = [&] {
        QStringList texts;
        for (const ProblemDetailEntry& e : parseProblemDetailText(storedText())) texts << e.description;
        return texts;
    };
    auto a = window();
    auto b = window();
    find(*a, QStringLiteral("QF10000"));
    find(*b, QStringLiteral("QF10000"));
    ASSERT_TRUE(a->loaded() && b->loaded());
    addRow(*a, QStringLiteral("A: toner replaced"));
    addRow(*b, QStringLiteral("B: rang the customer"));
    ASSERT_TRUE(b->SaveFault());
    ASSERT_TRUE(a->SaveFault());
    const QStringList afterA = {"Opened by AB", "Rebooted", "B: rang the customer", "A: toner replaced"};
    EXPECT_EQ(storedTexts(), afterA);
    EXPECT_EQ(gridTexts(*a), afterA);
    ASSERT_TRUE(a->SaveFault());
    EXPECT_EQ(storedTexts(), afterA);

    exec(R"(UPDATE "Faults" SET "FAULT DESCRIPTION" = "FAULT DESCRIPTION" || ? WHERE "FAULT REFERENCE NO"='QF10000')",
         {QStringLiteral("\n\r15/12/26   14:10    Closed by customer (jo@acme) via email")});
    ASSERT_TRUE(b->SaveFault());
    const QStringList afterB = {"Opened by AB", "Rebooted", "B: rang the customer", "A: toner replaced",
                                "Closed by customer (jo@acme) via email"};
    EXPECT_EQ(storedTexts(), afterB);
    EXPECT_EQ(gridTexts(*b), afterB);
    const QString settled = storedText();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(a->SaveFault());
        EXPECT_EQ(storedText(), settled);
        ASSERT_TRUE(b->SaveFault());
        EXPECT_EQ(storedText(), settled);
    }
    EXPECT_EQ(gridTexts(*a), afterB);

    auto* grid = a->control<QTableWidget>(QStringLiteral("ProblemGrid"));
    grid->setCurrentCell(1, 1);
    a->ProblemEditButton_Click();
    a->control<QTextEdit>(QStringLiteral("Editbox"))->setPlainText(QStringLiteral("Rebooted twice"));
    a->EditOkButton_Click();
    grid->setCurrentCell(3, 1);
    a->ProblemDeleteButton_Click();
    ASSERT_TRUE(a->SaveFault());
    addRow(*b, QStringLiteral("B: customer happy"));
    ASSERT_TRUE(b->SaveFault());
    const QStringList afterBoth = {"Opened by AB", "Rebooted twice", "B: rang the customer",
                                   "Closed by customer (jo@acme) via email", "B: customer happy"};
    EXPECT_EQ(storedTexts(), afterBoth);
    EXPECT_EQ(gridTexts(*b), afterBoth);
}

// Saved without a change, a window writes nothing back: Nulls, a closing
// time's seconds and a renewal date shown "31/03/31" stay as stored, and a
// customer's CLOSE by e-mail made while the window was open stays done.
TEST_F(OpenFaultTest, AnUnchangedSaveKeepsWhatIsStoredNow)
{
    settings().FaultAccessUnlimited = kTrue;
    exec(R"(UPDATE "Customer" SET "RENEWAL DATE"='2031-03-31', "Fax No"=NULL, "Notes"=NULL)");
    exec(R"(UPDATE "Contact" SET "Contact Fax Num"=NULL, "Extension"=NULL)");
    exec(R"(UPDATE "Faults" SET "DATE CLOSED"='2026-12-15 10:11:12', "TIME CLOSED"='10:11', "ONSITE NUMBER"=NULL)");
    const auto everything = [this] { return rows(R"(SELECT * FROM "Faults", "Customer", "Contact" ORDER BY 1)"); };
    auto closed = window();
    auto open = window();
    find(*closed, QStringLiteral("QF10000"));
    find(*open, QStringLiteral("QF10001"));
    ASSERT_TRUE(closed->loaded() && open->loaded());
    EXPECT_EQ(box(*closed, "ContractRenewal").text(), "31/03/31");

    // The responder closes QF10001 at the customer's request.
    const QString byMail = QStringLiteral("15/12/26   14:20    Closed by customer (jo@acme) via email");
    exec(R"(UPDATE "Faults" SET "STATUS"='C', "DATE CLOSED"='2026-12-15 14:20:00', "TIME CLOSED"='14:20',
              "FAULT DESCRIPTION"="FAULT DESCRIPTION" || ? WHERE "FAULT REFERENCE NO"='QF10001')",
         {QStringLiteral("\n\r") + byMail});
    const auto before = everything();
    ASSERT_TRUE(closed->SaveFault());
    ASSERT_TRUE(open->SaveFault());
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(open->control<QTableWidget>(QStringLiteral("ProblemGrid"))->rowCount(), 3);
}

// Texts the engineer leaves alone are written back byte for byte; a line
// break typed into a multi-line box is stored as CR LF.
TEST_F(OpenFaultTest, MultiLineTextsKeepTheirLineBreaks)
{
    settings().ContractChecking = kFalse;
    const QString notes = QStringLiteral("first line\r\nsecond line");
    // A row holding LF CR, and a separator at the end: written by another program.
    const QString history = kOpened + QStringLiteral("\n\r14/12/26   10:05    note\n\r with LF CR\n\r");
    exec(R"(UPDATE "Customer" SET "Notes" = ? WHERE "Customer id" = 'CU0001')", {notes});
    exec(R"(UPDATE "Faults" SET "FAULT DESCRIPTION" = ? WHERE "FAULT REFERENCE NO" = 'QF10000')", {history});
    const auto stored = [this](const char* query) { return rows(QString::fromLatin1(query))[0][0].toString(); };
    const char* storedNotes = R"(SELECT "Notes" FROM "Customer" WHERE "Customer id" = 'CU0001')";
    const char* storedHistory = R"(SELECT "FAULT DESCRIPTION" FROM "Faults" WHERE "FAULT REFERENCE NO" = 'QF10000')";

    auto w = window();
    find(*w, QStringLiteral("QF10000"));
    ASSERT_TRUE(w->loaded());
    auto* box = w->control<QTextEdit>(QStringLiteral("CustomerNotes"));
    EXPECT_EQ(box->toPlainText(), "first line\nsecond line");
    // The row opened in the editor and left as it was.
    w->control<QTableWidget>(QStringLiteral("ProblemGrid"))->setCurrentCell(1, 0);
    w->ProblemEditButton_Click();
    w->EditOkButton_Click();
    ASSERT_TRUE(w->SaveFault());
    EXPECT_EQ(stored(storedNotes), notes);
    EXPECT_EQ(stored(storedHistory), history);

    // Typed as the engineer types: on the page in view.
    const auto bringToView = [&w](QWidget* control) {
        for (int tab = 1; tab <= w->TabStrip()->tabBar()->count() && !control->isEnabled(); ++tab)
            w->TabStrip()->select(tab);
        ASSERT_TRUE(control->isEnabled());
    };
    bringToView(box);
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("third"));
    w->ProblemEditButton_Click();
    auto* editor = w->control<QTextEdit>(QStringLiteral("Editbox"));
    bringToView(editor);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("typed"));
    w->EditOkButton_Click();
    ASSERT_TRUE(w->SaveFault());
    EXPECT_EQ(stored(storedNotes), "first line\r\nsecond line\r\nthird");
    // Shown as two line breaks, the LF CR is stored as two once the text changes.
    EXPECT_EQ(stored(storedHistory), kOpened + "\n\r14/12/26   10:05    note\r\n\r\n with LF CR\r\ntyped");
}

// Another workstation deletes the log a window shows, and another log may
// take its number meanwhile: the window's save and its closing Yes write
// nothing, to either.
TEST_F(OpenFaultTest, ASaveActsOnlyOnTheRowTheWindowLoaded)
{
    settings().FaultAccessUnlimited = kTrue;
    settings().ContractChecking = kFalse;
    struct Case {
        const char* number;
        bool deleted;
        bool numberGivenAgain;  // a log of another customer made with the number
    };
    const Case cases[] = {
        {"QF10000", false, false},
        {"QF10001", true, false},
        {"QF10002", true, true},
    };
    const auto everything = [this] { return rows(R"(SELECT * FROM "Faults", "Customer", "Contact" ORDER BY 1)"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const QString number = QString::fromLatin1(c.number);
        auto a = window();
        find(*a, number);
        ASSERT_TRUE(a->loaded());
        a->ProblemAddButton_Click();
        a->control<QTextEdit>(QStringLiteral("Editbox"))->setPlainText(QStringLiteral("A: toner replaced"));
        a->EditOkButton_Click();
        box(*a, "FaultProblemBrief").setText(QStringLiteral("A's brief"));
        box(*a, "CustomerTelno").setText(QStringLiteral("0199"));
        box(*a, "ContactTelno").setText(QStringLiteral("999"));

        if (c.deleted) exec(R"(DELETE FROM "Faults" WHERE "FAULT REFERENCE NO" = ?)", {number});
        if (c.numberGivenAgain)
            exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO","ENGINEER","STATUS","FAULT PROBLEM",
                      "FAULT DESCRIPTION","CUSTOMER ID","CONTACT ID") VALUES (90,?,'CD','O','C''S BRIEF',?,'CU0002','CT00003'))",
                 {number, QStringLiteral("15/12/26   14:00    Opened by CD")});
        const auto before = everything();
        m_prompts->clear();
        if (!c.deleted) {
            ASSERT_TRUE(a->SaveFault());
            EXPECT_EQ(rows(R"(SELECT "FAULT PROBLEM" FROM "Faults" WHERE "FAULT REFERENCE NO" = 'QF10000')")[0][0], "A'S BRIEF");
            continue;
        }
        m_prompts->answerBox(BoxAnswer::Ok);
        EXPECT_FALSE(a->SaveFault());
        ASSERT_EQ(m_prompts->boxes().size(), 1u);
        EXPECT_EQ(m_prompts->boxes()[0].text, "Failed to save the fault details");
        EXPECT_EQ(m_prompts->boxes()[0].title, "Fault Save Error");
        EXPECT_EQ(statusLines().last(), "Failed to save fault details");
        EXPECT_EQ(everything(), before);

        // Closed with Yes: the same failure, and the window stays open.
        m_prompts->answerBox(BoxAnswer::Yes);
        m_prompts->answerBox(BoxAnswer::Ok);
        IntBool cancel = kFalse;
        a->Form_Unload(cancel);
        EXPECT_EQ(cancel, kTrue);
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(box(*a, "FaultProblemBrief").text(), "A's brief");
    }
}

// The window's customer and contact are the rows it loaded, reached by
// their identifiers and row keys: renamed elsewhere, the contact still takes
// the fields the engineer changed, and only those; a namesake, or a row that
// took the identifier of one deleted, is never written.
TEST_F(OpenFaultTest, CustomerAndContactAreReachedByIdentifierNeverByName)
{
    settings().ContractChecking = kFalse;
    struct Case {
        const char* name;
        const char* elsewhere;
        QVariant contactTel;   // of the contact CT00001 afterwards (invalid: none)
        const char* customerTel;  // of the customer CU0001 afterwards
    };
    const Case cases[] = {
        {"nothing", "", "999", "0199"},
        {"contact renamed",
         R"(UPDATE "Contact" SET "Contact Name"='JOSEPH BLOGGS', "Email"='JB@ACME' WHERE "Contact id"='CT00001')", "999",
         "0199"},
        {"contact deleted", R"(DELETE FROM "Contact" WHERE "Contact id"='CT00001')", QVariant(), "0199"},
        {"contact deleted, its identifier given again",
         R"(DELETE FROM "Contact" WHERE "Contact id"='CT00001';
            INSERT INTO "Contact"("Contact id","Customer id","Contact Name","Contact Tel Num")
            VALUES ('CT00001','CU0001','JO BLOGGS','555'))",
         "555", "0199"},
        {"customer deleted, its identifier given again",
         R"(DELETE FROM "Customer" WHERE "Customer id"='CU0001';
            INSERT INTO "Customer"("Customer id","Customer Name","Tel No") VALUES ('CU0001','NEWCO','0777'))",
         "999", "0777"},
    };
    const auto single = [this](const char* sql) {
        const auto found = rows(QString::fromLatin1(sql));
        return found.empty() ? QVariant() : found[0][0];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(R"(DELETE FROM "Contact" WHERE "Contact id" IN ('CT00001','CT00002'))");
        exec(R"(INSERT INTO "Contact"("Contact id","Customer id","Contact Name","Contact Tel Num","Email")
                VALUES ('CT00001','CU0001','JO BLOGGS','111','JO@ACME'), ('CT00002','CU0001','JO BLOGGS','222',''))");
        exec(R"(DELETE FROM "Customer")");
        exec(R"(INSERT INTO "Customer"("Customer id","Customer Name","Tel No","CONTRACT") VALUES ('CU0001','ACME LTD','0101','N'))");
        auto w = window();
        find(*w, QStringLiteral("QF10000"));
        ASSERT_TRUE(w->loaded());
        ASSERT_EQ(w->chosenContactId(), "CT00001");
        box(*w, "ContactTelno").setText(QStringLiteral("999"));
        box(*w, "CustomerTelno").setText(QStringLiteral("0199"));
        for (const QString& statement : QString::fromLatin1(c.elsewhere).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            exec(statement);
        // The entry chosen again shows no other contact in its place.
        if (&c == &cases[3]) {
            emit list(*w, "ContactName").activated(list(*w, "ContactName").currentIndex());
            EXPECT_EQ(box(*w, "ContactTelno").text(), "999");
        }

        ASSERT_TRUE(w->SaveFault());
        EXPECT_EQ(single(R"(SELECT "Contact Tel Num" FROM "Contact" WHERE "Contact id"='CT00001')"), c.contactTel);
        EXPECT_EQ(single(R"(SELECT "Contact Tel Num" FROM "Contact" WHERE "Contact id"='CT00002')"), "222");
        EXPECT_EQ(single(R"(SELECT "Tel No" FROM "Customer" WHERE "Customer id"='CU0001')"), c.customerTel);
        // Only the changed field: a name and an address written elsewhere stay.
        if (&c == &cases[1]) {
            EXPECT_EQ(single(R"(SELECT "Contact Name" FROM "Contact" WHERE "Contact id"='CT00001')"), "JOSEPH BLOGGS");
            EXPECT_EQ(single(R"(SELECT "Email" FROM "Contact" WHERE "Contact id"='CT00001')"), "JB@ACME");
        }
        EXPECT_EQ(single(R"(SELECT "CONTACT ID" FROM "Faults" WHERE "FAULT REFERENCE NO"='QF10000')"), "CT00001");
    }
}

// What an engineer did is saved as done: a status clicked to Completed and
// back to Outstanding writes Outstanding over a closing made elsewhere
// meanwhile. Without a click, or at the next save, the status stored stays.
TEST_F(OpenFaultTest, AStatusButtonClickedIsSavedEvenWhenTheStatusEndsAsRead)
{
    settings().FaultAccessUnlimited = kTrue;
    settings().ContractChecking = kFalse;
    const auto closeByMail = [this](const char* number) {
        exec(R"(UPDATE "Faults" SET "STATUS"='C', "DATE CLOSED"='2026-12-15 14:20:00', "TIME CLOSED"='14:20',
                  "FAULT DESCRIPTION"="FAULT DESCRIPTION" || ? WHERE "FAULT REFERENCE NO"=?)",
             {QStringLiteral("\n\r15/12/26   14:20    Closed by customer (jo@acme) via email"), QString::fromLatin1(number)});
    };
    const auto stored = [this](const char* number) {
        const auto r = rows(QStringLiteral(R"(SELECT "STATUS", "DATE CLOSED", "TIME CLOSED" FROM "Faults"
                                               WHERE "FAULT REFERENCE NO"='%1')").arg(QLatin1String(number)));
        return std::vector<QVariant>(r[0]);
    };
    struct Case {
        const char* number;
        bool clicked;
        std::vector<QVariant> afterSave;
    };
    const Case cases[] = {
        {"QF10001", true, {QStringLiteral("O"), QVariant(), QString()}},
        {"QF10003", false, {QStringLiteral("C"), QStringLiteral("2026-12-15 14:20:00"), QStringLiteral("14:20")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto w = window();
        find(*w, QString::fromLatin1(c.number));
        ASSERT_TRUE(w->loaded());
        if (c.clicked) {
            w->control<QRadioButton>(QStringLiteral("FaultCompletedRadio"))->click();
            w->control<QRadioButton>(QStringLiteral("FaultOutstandingRadio"))->click();
        }
        closeByMail(c.number);
        ASSERT_TRUE(w->SaveFault());
        EXPECT_EQ(stored(c.number), c.afterSave);
        QStringList texts;
        for (const ProblemDetailEntry& e : parseProblemDetailText(
                 rows(QStringLiteral(R"(SELECT "FAULT DESCRIPTION" FROM "Faults" WHERE "FAULT REFERENCE NO"='%1')")
                          .arg(QLatin1String(c.number)))[0][0].toString()))
            texts << e.description;
        if (c.clicked) {
            EXPECT_EQ(texts, QStringList({"Opened by AB", "Rebooted", "Closed by customer (jo@acme) via email",
                                          "Closed by AB", "Re-Opened by AB"}));
            // The click is saved once: closed again elsewhere, the next save keeps it.
            closeByMail(c.number);
            ASSERT_TRUE(w->SaveFault());
            EXPECT_EQ(stored(c.number)[0], "C");
        }
    }
}

} // namespace

// The contract boxes are one group. Another workstation takes ACME off
// contract while window A shows it on contract; A changes one contract box
// and saves: the customer is stored as A's whole group, its renewal date the
// full stored value A read (shown "31/12/75", which read back would be
// 2075). A save that changes no contract box leaves the other's change.
TEST_F(OpenFaultTest, AChangedContractBoxWritesTheWholeGroupAsTheWindowShowsIt)
{
    settings().ContractChecking = kFalse;
    using Act = std::function<void(FaultWindow&)>;
    struct Case {
        const char* name;
        Act act;
        // CONTRACT, CONTRACT LEVEL, CONTRACT NUM, RENEWAL DATE, NUM SITE VISITS
        std::vector<QVariant> stored;
    };
    const QVariant null;
    const auto type = [](const char* box, const char* text) {
        return [box, text](FaultWindow& w) {
            w.control<QLineEdit>(QString::fromLatin1(box))->setText(QString::fromLatin1(text));
        };
    };
    const Case cases[] = {
        {"number", type("ContractNumber", "K10"), {"C", "GLD", "K10", "1975-12-31", "1"}},
        {"visits", type("ContractVisitsMade", "2"), {"C", "GLD", "K9", "1975-12-31", "2"}},
        {"renewal typed", type("ContractRenewal", "31/12/98"), {"C", "GLD", "K9", "1998-12-31", "1"}},
        {"no contract box", type("FaultProblemBrief", "toner"), {"N", "", "", null, "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(R"(UPDATE "Customer" SET "CONTRACT"='C', "CONTRACT LEVEL"='GLD', "CONTRACT NUM"='K9',
                  "RENEWAL DATE"='1975-12-31', "NUM SITE VISITS"=1)");
        auto a = window();
        find(*a, QStringLiteral("QF10000"));
        ASSERT_TRUE(a->loaded());
        ASSERT_EQ(box(*a, "ContractRenewal").text(), "31/12/75");
        exec(R"(UPDATE "Customer" SET "CONTRACT"='N', "CONTRACT LEVEL"='', "CONTRACT NUM"='', "RENEWAL DATE"=NULL,
                  "NUM SITE VISITS"=0)");
        c.act(*a);
        ASSERT_TRUE(a->SaveFault());
        const auto stored = rows(R"(SELECT "CONTRACT", "CONTRACT LEVEL", "CONTRACT NUM", "RENEWAL DATE",
                                      CAST("NUM SITE VISITS" AS TEXT) FROM "Customer" WHERE "Customer id"='CU0001')");
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0], c.stored);
        // Saved again, the window writes its group once more as it shows it.
        if (c.stored[0] == QVariant(QStringLiteral("C"))) {
            exec(R"(UPDATE "Customer" SET "CONTRACT"='N', "CONTRACT LEVEL"='', "CONTRACT NUM"='',
                      "RENEWAL DATE"=NULL)");
            box(*a, "ContractNumber").setText(QStringLiteral("K11"));
            ASSERT_TRUE(a->SaveFault());
            EXPECT_EQ(rows(R"(SELECT "RENEWAL DATE" FROM "Customer")")[0][0], c.stored[3]);
        }
    }
}

namespace {

// Edits of the history grid as an engineer makes them.
void editRow(FaultWindow& w, int row, const QString& text)
{
    w.control<QTableWidget>(QStringLiteral("ProblemGrid"))->setCurrentCell(row, 1);
    w.ProblemEditButton_Click();
    w.control<QTextEdit>(QStringLiteral("Editbox"))->setPlainText(text);
    w.EditOkButton_Click();
}
void deleteRow(FaultWindow& w, int row)
{
    w.control<QTableWidget>(QStringLiteral("ProblemGrid"))->setCurrentCell(row, 1);
    w.ProblemDeleteButton_Click();
}
QStringList gridTexts(FaultWindow& w)
{
    auto* grid = w.control<QTableWidget>(QStringLiteral("ProblemGrid"));
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r) texts << grid->item(r, 1)->text();
    return texts;
}

} // namespace

// Two workstations edit one history holding two equal "Closed by AB" rows
// (Completed, Outstanding, Completed within a minute); B saves, then A. Each
// edit lands on the row the engineer edited, and what B did stays done.
TEST_F(OpenFaultTest, TwoWindowsEditingOneHistoryWithEqualRows)
{
    settings().ContractChecking = kFalse;
    const QString closed = QStringLiteral("14/12/26   11:00    Closed by AB");
    const QString reopened = QStringLiteral("14/12/26   11:00    Re-Opened by AB");
    const QString history = kOpened + "\n\r" + closed + "\n\r" + reopened + "\n\r" + closed;
    struct Case {
        const char* name;
        std::function<void(FaultWindow&)> b, a;
        QStringList stored;
    };
    const Case cases[] = {
        {"RemovedThereEditedHere", [](FaultWindow& w) { deleteRow(w, 1); },
         [](FaultWindow& w) { editRow(w, 3, QStringLiteral("Closed by AB, customer agreed")); },
         {"Opened by AB", "Re-Opened by AB", "Closed by AB, customer agreed"}},
        {"BothRemovedOne", [](FaultWindow& w) { deleteRow(w, 1); }, [](FaultWindow& w) { deleteRow(w, 3); },
         {"Opened by AB", "Re-Opened by AB"}},
        {"SameCorrectionInBoth", [](FaultWindow& w) { editRow(w, 3, QStringLiteral("Closed by AB in error")); },
         [](FaultWindow& w) { editRow(w, 3, QStringLiteral("Closed by AB in error")); },
         {"Opened by AB", "Closed by AB", "Re-Opened by AB", "Closed by AB in error"}},
        {"DifferentCorrections", [](FaultWindow& w) { editRow(w, 1, QStringLiteral("Closed by AB in error")); },
         [](FaultWindow& w) { editRow(w, 1, QStringLiteral("Closed by AB, printer fixed")); },
         {"Opened by AB", "Closed by AB in error\r\nClosed by AB, printer fixed", "Re-Opened by AB", "Closed by AB"}},
        {"EditedThereRemovedHere", [](FaultWindow& w) { editRow(w, 1, QStringLiteral("Closed by AB in error")); },
         [](FaultWindow& w) { deleteRow(w, 1); },
         {"Opened by AB", "Closed by AB in error", "Re-Opened by AB", "Closed by AB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [a, b] = twoWindowsOn(history);
        ASSERT_TRUE(a->loaded() && b->loaded());
        c.b(*b);
        ASSERT_TRUE(b->SaveFault());
        c.a(*a);
        ASSERT_TRUE(a->SaveFault());
        EXPECT_EQ(storedTexts(), c.stored);
        EXPECT_EQ(gridTexts(*a), c.stored);
    }
}

// Both windows read "Opened by AB" of 14:00 and "Closed by AB" of 14:01. B
// corrects its 14:01 row and, in the same minute, clicks Completed again,
// which appends another "Closed by AB" of 14:01, and saves; A deletes its
// 14:01 row and saves. The correction stays, and so does B's new row.
TEST_F(OpenFaultTest, ARowAppendedElsewhereEqualToOneReadIsKept)
{
    settings().ContractChecking = kFalse;
    const QString opened = QStringLiteral("15/12/26   14:00    Opened by AB");
    const QString closed = QStringLiteral("15/12/26   14:01    Closed by AB");
    exec(R"(UPDATE "Faults" SET "FAULT DESCRIPTION" = ?, "STATUS" = 'O' WHERE "FAULT REFERENCE NO" = 'QF10000')",
         {opened + "\n\r" + closed});
    setNow(QDateTime(QDate(2026, 12, 15), QTime(14, 1, 40)));
    auto a = window();
    auto b = window();
    find(*a, QStringLiteral("QF10000"));
    find(*b, QStringLiteral("QF10000"));
    ASSERT_TRUE(a->loaded() && b->loaded());
    editRow(*b, 1, QStringLiteral("Closed by AB: patch 2 sent"));
    b->control<QRadioButton>(QStringLiteral("FaultCompletedRadio"))->click();
    ASSERT_EQ(gridTexts(*b), QStringList({"Opened by AB", "Closed by AB: patch 2 sent", "Closed by AB"}));
    ASSERT_TRUE(b->SaveFault());
    deleteRow(*a, 1);
    ASSERT_TRUE(a->SaveFault());
    const QString stored =
        rows(R"(SELECT "FAULT DESCRIPTION" FROM "Faults" WHERE "FAULT REFERENCE NO"='QF10000')")[0][0].toString();
    EXPECT_EQ(stored, opened + "\n\r" + QStringLiteral("15/12/26   14:01    Closed by AB: patch 2 sent") + "\n\r"
                          + closed);
    EXPECT_EQ(gridTexts(*a), QStringList({"Opened by AB", "Closed by AB: patch 2 sent", "Closed by AB"}));
}

// Both windows read Opened, Closed and Parts ordered. B corrects Closed and
// saves; A corrects it its own way and saves, so both versions stand as
// lines of one entry; B, still open on what its save stored, then deletes
// or corrects Parts ordered and saves again. Its change lands there, and
// A's stays.
TEST_F(OpenFaultTest, ASecondSaveAfterAConflictingOneActsOnTheRowItNames)
{
    settings().ContractChecking = kFalse;
    const QString history = QStringLiteral("15/12/26   14:00    Opened by AB\n\r15/12/26   14:01    Closed by AB\n\r"
                                           "15/12/26   14:05    Parts ordered");
    struct Case {
        const char* name;
        std::function<void(FaultWindow&)> again;
        QStringList stored;
    };
    const Case cases[] = {
        {"Deleted", [](FaultWindow& w) { deleteRow(w, 2); },
         {"Opened by AB", "Closed by AB: patch 2 sent\r\nClosed by AB: customer told"}},
        {"Corrected", [](FaultWindow& w) { editRow(w, 2, QStringLiteral("Parts ordered: due Monday")); },
         {"Opened by AB", "Closed by AB: patch 2 sent\r\nClosed by AB: customer told", "Parts ordered: due Monday"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [a, b] = twoWindowsOn(history);
        ASSERT_TRUE(a->loaded() && b->loaded());
        editRow(*b, 1, QStringLiteral("Closed by AB: patch 2 sent"));
        ASSERT_TRUE(b->SaveFault());
        editRow(*a, 1, QStringLiteral("Closed by AB: customer told"));
        ASSERT_TRUE(a->SaveFault());
        ASSERT_EQ(gridTexts(*b), QStringList({"Opened by AB", "Closed by AB: patch 2 sent", "Parts ordered"}));
        c.again(*b);
        ASSERT_TRUE(b->SaveFault());
        EXPECT_EQ(storedTexts(), c.stored);
        EXPECT_EQ(gridTexts(*b), c.stored);
    }
}

// All in one minute, as the status buttons make it: A deletes "Called back"
// and saves; B, loaded before, corrects it and saves, the correction going
// after what A stored, as A's window would otherwise misread it; A, showing
// what it stored, corrects "Closed by AB" and saves again. A save made while
// the row editor is open leaves the current row, and the editor, on the
// entry the engineer had current, wherever the save stored it.
TEST_F(OpenFaultTest, ACorrectionOfARowRemovedElsewhereAndASecondSave)
{
    settings().ContractChecking = kFalse;
    const auto [a, b] = twoWindowsOn(QStringLiteral("15/12/26   14:00    Opened by AB\n\r15/12/26   14:00    Called back"
                                                    "\n\r15/12/26   14:00    Closed by AB"));
    ASSERT_TRUE(a->loaded() && b->loaded());
    deleteRow(*a, 1);
    ASSERT_TRUE(a->SaveFault());
    ASSERT_EQ(gridTexts(*a), QStringList({"Opened by AB", "Closed by AB"}));

    editRow(*b, 1, QStringLiteral("Called back twice"));
    b->ProblemEditButton_Click();
    b->control<QTextEdit>(QStringLiteral("Editbox"))->setPlainText(QStringLiteral("Called back twice, no answer"));
    ASSERT_TRUE(b->SaveFault());
    const QStringList afterB = {"Opened by AB", "Closed by AB", "Called back twice"};
    EXPECT_EQ(storedTexts(), afterB);
    EXPECT_EQ(gridTexts(*b), afterB);
    EXPECT_EQ(b->control<QTableWidget>(QStringLiteral("ProblemGrid"))->currentRow(), 2);
    EXPECT_FALSE(b->control(QStringLiteral("EditPic"))->isHidden());
    b->EditOkButton_Click();
    EXPECT_EQ(gridTexts(*b), QStringList({"Opened by AB", "Closed by AB", "Called back twice, no answer"}));

    editRow(*a, 1, QStringLiteral("Closed by AB, customer told"));
    ASSERT_TRUE(a->SaveFault());
    const QStringList afterA = {"Opened by AB", "Closed by AB, customer told", "Called back twice"};
    EXPECT_EQ(storedTexts(), afterA);
    EXPECT_EQ(gridTexts(*a), afterA);
    EXPECT_EQ(a->control<QTableWidget>(QStringLiteral("ProblemGrid"))->currentRow(), 1);
}

// A first row typed without a stamp into an emptied history, while the
// responder appends a row, is stored after that row and reads back as typed,
// blanks included.
TEST_F(OpenFaultTest, ARowTypedWithoutAStampReadsBackAsTyped)
{
    settings().ContractChecking = kFalse;
    const QString byMail = QStringLiteral("15/12/26   14:20    Closed by customer (jo@acme) via email");
    const QString typed = QStringLiteral("   Called back    customer will reboot");
    const char* history = R"(SELECT "FAULT DESCRIPTION" FROM "Faults" WHERE "FAULT REFERENCE NO"='QF10000')";
    for (const bool appended : {false, true}) {
        SCOPED_TRACE(appended);
        exec(R"(UPDATE "Faults" SET "FAULT DESCRIPTION" = '' WHERE "FAULT REFERENCE NO" = 'QF10000')");
        auto w = window();
        find(*w, QStringLiteral("QF10000"));
        ASSERT_TRUE(w->loaded());
        editRow(*w, 0, typed);
        if (appended)
            exec(R"(UPDATE "Faults" SET "FAULT DESCRIPTION" = ? WHERE "FAULT REFERENCE NO" = 'QF10000')", {byMail});
        ASSERT_TRUE(w->SaveFault());
        const QString stored = rows(history)[0][0].toString();

        auto again = window();
        find(*again, QStringLiteral("QF10000"));
        ASSERT_TRUE(again->loaded());
        auto* grid = again->control<QTableWidget>(QStringLiteral("ProblemGrid"));
        const int row = appended ? 1 : 0;
        ASSERT_EQ(grid->rowCount(), row + 1);
        EXPECT_EQ(grid->item(row, 0)->text(), QString());
        EXPECT_EQ(grid->item(row, 1)->text(), typed);
        if (appended) EXPECT_EQ(grid->item(0, 1)->text(), "Closed by customer (jo@acme) via email");
        ASSERT_TRUE(again->SaveFault());
        EXPECT_EQ(rows(history)[0][0].toString(), stored);
    }
}
