// The New Fault window driven as an engineer drives it: Faults > New, the
// pages filled in, Faults > Save, and the closing question answered Yes,
// No or Cancel; what lands in the database, the counters and the main
// window's commands.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include "connection_fixture.h"
#include "core/database/problem_detail.h"
#include "core/subsystem_hooks.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "faults/frm_new_fault.h"
#include "faults/install.h"
#include "platform/ui/twips.h"
#include "refdata/frm_add.h"
#include "choose_menu_item.h"
#include "faults/fault_tab_strip.h"
#include "faults/frm_open_fault.h"
#include "faults/open_fault_commands.h"

using namespace qf;
using namespace qf::test;

namespace {

// Each test starts on a database holding two customers, one contact, one each of software,
// operating system and hardware, and two contract levels, with engineer AB chosen and a main form
// shown; the helpers drive the fault windows through the form's menus and controls and read
// results back from the tables.
class NewFaultWindowTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        // Set before any window opens; the test that needs no engineer clears it again before
        // calling openNew.
        settings().CurrentUserInitial = QStringLiteral("AB");
        installFaultsSubsystem();
        // CU0001 starts with NO CALLS 4, so a log saved for it reads back as 5, and CU0002 starts
        // at NULL, which the test moving a log onto it sees become 1.
        exec(R"(INSERT INTO "Customer"("Customer id","Customer Name","Tel No","NO CALLS","CONTRACT")
                VALUES ('CU0001','ACME LTD','111',4,'N'), ('CU0002','BETA PLC','',NULL,'N'))");
        exec(R"(INSERT INTO "Contact"("Contact id","Customer id","Contact Name","Email")
                VALUES ('CT00001','CU0001','JO BLOGGS','OLD@ACME'))");
        exec(R"(INSERT INTO "Software"("SW Id","Product Description") VALUES ('SW00001','LEDGER'))");
        exec(R"(INSERT INTO "OperatingSystem"("OS Id","OS Description") VALUES ('OS00001','UNIX'))");
        exec(R"(INSERT INTO "Hardware"("HW Id","HW Description") VALUES ('HW00001','PC'))");
        // Two levels, which is why the new window's ContractLevel list is expected to hold exactly
        // two items.
        exec(R"(INSERT INTO "Contracts"("CONTRACTLEVEL") VALUES ('GLD'), ('BRZ'))");
        // Held in a QPointer so TearDown can tell when the form no longer exists.
        m_main = new MainForm;
        m_main->show();
    }
    void TearDown() override
    {
        // subWindowList returns a list by value, so closing sub-windows inside the loop does not
        // disturb the iteration; when m_main is null the loop runs over an empty list.
        for (QMdiSubWindow* child : m_main ? m_main->mdiArea()->subWindowList() : QList<QMdiSubWindow*>()) {
            if (auto* window = qobject_cast<FaultWindow*>(child->widget())) {
                // Closing without asking: the test has seen what it wanted.
                m_prompts->answerBox(BoxAnswer::No);
                child->close();
                (void)window;
            }
        }
        // The print hook is reset after the form goes because some tests install lambdas capturing
        // their own locals by reference, which must not outlive the test.
        delete m_main.data();
        subsystemHooks().printActiveFault = {};
        ConnectionTest::TearDown();
    }

    // Faults > New; the new window, null when none opened.
    frmNewFault* openNew()
    {
        // Counted before the menu choice so that, when nothing opens (a refused or failed
        // creation), the helper returns null instead of some older window.
        const qsizetype before = m_main->mdiArea()->subWindowList().size();
        // The answer is queued before the menu choice because the prompt reads it from the queue
        // while the choice is handled; an empty answer leaves the default, which is why the first
        // number is QF10000.
        if (faultCount() == 0 && !settings().CurrentUserInitial.isEmpty()) m_prompts->answerInput(QString());  // the first log's prefix: the default
        chooseMenuItem(*m_main, "mnuFaultsNew");
        // Posted events and deferred deletions are processed so that a window torn down while
        // opening has left the sub-window list before it is counted.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Creation order makes last() the window just made, whichever sub-window happens to be
        // active.
        const auto children = m_main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        if (children.size() <= before) return nullptr;
        return qobject_cast<frmNewFault*>(children.last()->widget());
    }
    // Closes the window answering the closing question (and the boxes
    // after it); true when it closed.
    bool closeAnswering(frmNewFault* w, BoxAnswer answer, std::vector<BoxAnswer> later = {})
    {
        // Answers are queued before close() because the closing question, and any box after it, is
        // asked while close() runs; they are consumed in the order given.
        m_prompts->answerBox(answer);
        for (BoxAnswer a : later) m_prompts->answerBox(a);
        // The QPointer goes null once the window is destroyed, and processing deferred deletions
        // first means a window removed with deleteLater also counts as closed.
        QPointer<frmNewFault> watched(w);
        // The containing sub-window is closed, the path the close box takes, so the window's own
        // closing question is asked.
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watched.isNull();
    }
    static void choose(FaultWindow& w, const char* list, const QString& text)
    {
        // An ASSERT failing here returns only from this helper; the calling test carries on and
        // reports the failure.
        auto* combo = w.control<QComboBox>(QString::fromLatin1(list));
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << list << " " << text.toStdString();
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so it
        // is emitted here to run the handlers a real pick runs.
        emit combo->activated(index);
    }
    static void type(FaultWindow& w, const char* box, const QString& text)
    {
        // A programmatic setText: it emits textChanged but not textEdited.
        w.control<QLineEdit>(QString::fromLatin1(box))->setText(text);
    }
    // The customer and contact as the customer panel leaves them after a
    // pick: the customer chosen, its contacts listed with their ids.
    static void pickCustomerAndContact(FaultWindow& w)
    {
        choose(w, "CustomerName", QStringLiteral("ACME LTD"));
        auto* contacts = w.control<QComboBox>(QStringLiteral("ContactName"));
        // The contact is added by hand with its id as item data and activated is not emitted; the
        // saved CONTACT ID of CT00001 comes from this data.
        contacts->addItem(QStringLiteral("JO BLOGGS"), QStringLiteral("CT00001"));
        contacts->setCurrentIndex(0);
    }
    QString fault(const QString& number, const char* field)
    {
        // A missing log reads "(no log)" so a deleted or never-made log can be compared like any
        // other text.
        const auto found = rows(QStringLiteral(R"(SELECT "%1" FROM "Faults" WHERE "FAULT REFERENCE NO" = '%2')")
                                    .arg(QLatin1String(field), number));
        return found.empty() ? QStringLiteral("(no log)") : found[0][0].toString();
    }
    int faultCount() { return rows(QStringLiteral(R"(SELECT count(*) FROM "Faults")"))[0][0].toInt(); }
    // The customer's call counter as text; each test reads it to see how many times a log was
    // counted against the customer.
    QString calls(const char* customer = "CU0001")
    {
        return rows(QStringLiteral(R"(SELECT "NO CALLS" FROM "Customer" WHERE "Customer id" = '%1')")
                        .arg(QLatin1String(customer)))[0][0]
            .toString();
    }
    // Looks the menu command up by its object name on the main form.
    bool menuOn(const char* item) const { return m_main->isMenuEnabled(QString::fromLatin1(item)); }

    QPointer<MainForm> m_main;
};

TEST_F(NewFaultWindowTest, WithoutAnEngineerTheOptionsOpenOnTheDatabaseTabAndNoLogIsMade)
{
    settings().CurrentUserInitial.clear();
    // Ok is queued for the single box that refuses the new log.
    m_prompts->answerBox(BoxAnswer::Ok);
    EXPECT_EQ(openNew(), nullptr);
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, "You must first select your engineer initial");
    EXPECT_EQ(m_prompts->boxes()[0].title, "Quillfern");
    // m_optionsTabs records the tab each options window was shown on: here exactly one, at index
    // 2.
    EXPECT_EQ(m_optionsTabs, std::vector<int>{2});
    EXPECT_EQ(faultCount(), 0);
}

TEST_F(NewFaultWindowTest, FilledInAndClosedWithYesStoresWhatWasTyped)
{
    // Notes with a CR LF are stored before the window opens so that picking the customer below
    // shows them.
    const QString notes = QStringLiteral("ring first\r\nthen mail");
    exec(R"(UPDATE "Customer" SET "Notes" = ? WHERE "Customer id" = 'CU0001')", {notes});
    frmNewFault* w = openNew();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(appState().OpenWindowCount, 1);
    EXPECT_EQ(appState().FaultWindowCount, 1);
    // With an empty Faults table and the default prefix, the first number given is QF10000.
    EXPECT_EQ(w->control<QLineEdit>(QStringLiteral("FaultLogNumber"))->text(), "QF10000");
    EXPECT_TRUE(w->control<QLineEdit>(QStringLiteral("FaultLogNumber"))->isReadOnly());
    EXPECT_TRUE(w->control<QLineEdit>(QStringLiteral("FaultDateLogged"))->isReadOnly());  // dates are not hand-edited
    // The same minute stamps both rows of the stored history checked after closing.
    EXPECT_EQ(w->control<QLineEdit>(QStringLiteral("FaultDateLogged"))->text(), "15/12/26 14:03");
    EXPECT_EQ(w->control<QLineEdit>(QStringLiteral("FaultEngineer"))->text(), "AB");
    EXPECT_EQ(w->control<QComboBox>(QStringLiteral("ContractLevel"))->count(), 2);
    EXPECT_EQ(w->control<QComboBox>(QStringLiteral("CustomerName"))->count(), 2);
    EXPECT_EQ(w->HandlersArmed, kTrue);
    EXPECT_TRUE(menuOn("mnuFaultsSave"));
    EXPECT_TRUE(menuOn("mnuFilePrint"));
    EXPECT_FALSE(menuOn("mnuFaultsTransfer"));
    EXPECT_FALSE(menuOn("mnuFaultsEmail"));  // the responder is off
    EXPECT_EQ(m_main->panelToolTip(QStringLiteral("Contract")), "Not working on a contract customer");

    type(*w, "FaultProblemBrief", QStringLiteral("printer jams"));
    type(*w, "FaultOnsiteno", QStringLiteral("0123 456"));
    pickCustomerAndContact(*w);
    type(*w, "ContactEmail", QStringLiteral("jo@acme"));
    choose(*w, "DetailSoftwareName", QStringLiteral("LEDGER"));
    type(*w, "DetailSoftwareVersion", QStringLiteral("2.1"));
    choose(*w, "DetailOsName", QStringLiteral("UNIX"));
    choose(*w, "DetailHardwareName", QStringLiteral("PC"));
    // Add, then Ok on the edit box, appends a history row stamped with the window's minute after
    // the "Opened by AB" row.
    w->ProblemAddButton_Click();
    w->control<QTextEdit>(QStringLiteral("Editbox"))->setPlainText(QStringLiteral("Paper path cleaned"));
    w->EditOkButton_Click();

    ASSERT_TRUE(closeAnswering(w, BoxAnswer::Yes));
    EXPECT_EQ(m_prompts->boxes().back().text, "Would you like to create this log?");
    EXPECT_EQ(m_prompts->boxes().back().title, "Closing Log");
    EXPECT_EQ(m_prompts->boxes().back().buttons, BoxButtons::YesNoCancel);
    // The brief is stored upper-cased, as is the contact's e-mail checked below.
    EXPECT_EQ(fault("QF10000", "FAULT PROBLEM"), "PRINTER JAMS");
    EXPECT_EQ(fault("QF10000", "ONSITE NUMBER"), "0123 456");
    EXPECT_EQ(fault("QF10000", "CUSTOMER ID"), "CU0001");
    EXPECT_EQ(fault("QF10000", "CONTACT ID"), "CT00001");
    EXPECT_EQ(fault("QF10000", "SOFTWARE ID"), "SW00001");
    EXPECT_EQ(fault("QF10000", "SOFTWARE VERSION"), "2.1");
    EXPECT_EQ(fault("QF10000", "O/S ID"), "OS00001");
    EXPECT_EQ(fault("QF10000", "HARDWARE ID"), "HW00001");
    // The stored rows are joined by LF then CR, in that order; each row is the stamp, four spaces,
    // then the text.
    EXPECT_EQ(fault("QF10000", "FAULT DESCRIPTION"),
              "15/12/26   14:03    Opened by AB\n\r15/12/26   14:03    Paper path cleaned");
    EXPECT_EQ(rows(R"(SELECT "Email" FROM "Contact" WHERE "Contact id"='CT00001')")[0][0].toString(), "JO@ACME");
    // The notes shown on the customer's pick and left alone keep their CR LF.
    EXPECT_EQ(rows(R"(SELECT "Notes" FROM "Customer" WHERE "Customer id"='CU0001')")[0][0].toString(), notes);
    // One call counted for the new log: 4 becomes 5.
    EXPECT_EQ(calls(), "5");
    EXPECT_EQ(appState().LastFaultCreated, "QF10000");
    // The save's own status line is expected before the creation's.
    EXPECT_TRUE(inOrder(statusLines(), {"Log modifications saved successfully", "Log created successfully"}));
    // Closed: counted out, the fault and edit commands off.
    EXPECT_EQ(appState().OpenWindowCount, 0);
    EXPECT_EQ(appState().FaultWindowCount, 0);
    EXPECT_FALSE(menuOn("mnuFaultsSave"));
    EXPECT_FALSE(menuOn("mnuFilePrint"));
    EXPECT_FALSE(menuOn("mnuEditCopy"));
}

TEST_F(NewFaultWindowTest, NoDeletesTheLogAndTakesBackItsCallCancelKeepsTheWindow)
{
    frmNewFault* w = openNew();
    ASSERT_NE(w, nullptr);
    pickCustomerAndContact(*w);
    // Faults > Save before closing already writes the log and counts the call, 4 becoming 5, which
    // the window's ContractNocallsMade box shows too.
    chooseMenuItem(*m_main, "mnuFaultsSave");
    EXPECT_EQ(calls(), "5");
    EXPECT_EQ(w->control<QLineEdit>(QStringLiteral("ContractNocallsMade"))->text(), "5");

    // Cancel leaves the window open and the row saved a moment ago in place.
    EXPECT_FALSE(closeAnswering(w, BoxAnswer::Cancel));
    EXPECT_EQ(appState().FaultWindowCount, 1);
    EXPECT_EQ(faultCount(), 1);

    // No deletes the row the earlier save wrote and takes its call back, 5 becoming 4.
    ASSERT_TRUE(closeAnswering(w, BoxAnswer::No));
    EXPECT_EQ(faultCount(), 0);
    EXPECT_EQ(calls(), "4");
    EXPECT_TRUE(statusLines().contains("Log not created"));
    EXPECT_EQ(appState().FaultWindowCount, 0);
    // The number of the log deleted is not given again.
    frmNewFault* next = openNew();
    ASSERT_NE(next, nullptr);
    // The table is empty again, yet the next window gets QF10001 and not QF10000.
    EXPECT_EQ(next->control<QLineEdit>(QStringLiteral("FaultLogNumber"))->text(), "QF10001");
}

// Two windows for one customer count a call each, 4 to 6; saving a window again counts nothing
// more, and moving its log to another customer moves its call with it.
TEST_F(NewFaultWindowTest, TheCallIsCountedOncePerWindowAndCustomer)
{
    frmNewFault* first = openNew();
    frmNewFault* second = openNew();
    ASSERT_TRUE(first && second);
    for (frmNewFault* w : {first, second}) {
        pickCustomerAndContact(*w);
        // Made active because Faults > Save acts on the active window only.
        m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        chooseMenuItem(*m_main, "mnuFaultsSave");
    }
    EXPECT_EQ(calls(), "6");
    // The second window was activated last in the loop, so this save is its second.
    chooseMenuItem(*m_main, "mnuFaultsSave");  // the second window again
    EXPECT_EQ(calls(), "6");
    EXPECT_EQ(second->control<QLineEdit>(QStringLiteral("ContractNocallsMade"))->text(), "6");

    // Moving the log to another customer moves its call.
    choose(*second, "CustomerName", QStringLiteral("BETA PLC"));
    chooseMenuItem(*m_main, "mnuFaultsSave");
    EXPECT_EQ(calls(), "5");
    EXPECT_EQ(calls("CU0002"), "1");
}

TEST_F(NewFaultWindowTest, ASaveKeepsHistoryRowsAppendedByOthersSinceTheLoad)
{
    frmNewFault* w = openNew();
    ASSERT_NE(w, nullptr);
    const QString opened = fault("QF10000", "FAULT DESCRIPTION");
    // A row written straight into the table after the window loaded, as another party would append
    // it, stamped a minute after the window's own rows.
    const QString responder = QStringLiteral("15/12/26   14:04    Mail request answered");
    exec(R"(UPDATE "Faults" SET "FAULT DESCRIPTION" = ? WHERE "FAULT REFERENCE NO" = 'QF10000')",
         {AppendProblemDetailRow(opened, responder)});
    w->ProblemAddButton_Click();
    w->control<QTextEdit>(QStringLiteral("Editbox"))->setPlainText(QStringLiteral("Rebooted"));
    w->EditOkButton_Click();
    // The save merges rather than overwrites: the stored rows come first, then the window's
    // Rebooted row, stamped 14:03 even though it follows a 14:04 row.
    chooseMenuItem(*m_main, "mnuFaultsSave");
    // The stored rows first, then the window's own.
    const QString merged =
        AppendProblemDetailRow(AppendProblemDetailRow(opened, responder), "15/12/26   14:03    Rebooted");
    EXPECT_EQ(fault("QF10000", "FAULT DESCRIPTION"), merged);
    // The grid shows the history as stored, and saving again keeps it.
    auto* grid = w->control<QTableWidget>(QStringLiteral("ProblemGrid"));
    // After saving, the grid is reloaded to the stored three rows, so a second save finds nothing
    // new and leaves the text as it was, with no row doubled.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(1, 1)->text(), "Mail request answered");
    EXPECT_EQ(grid->item(2, 1)->text(), "Rebooted");
    chooseMenuItem(*m_main, "mnuFaultsSave");
    EXPECT_EQ(fault("QF10000", "FAULT DESCRIPTION"), merged);
}

TEST_F(NewFaultWindowTest, AFailedSaveOnClosingKeepsTheWindowAndChangesNoRecord)
{
    bool printed = false;
    // The hook notes any print; with PrintOnExit on, a successful closing would print, so printed
    // staying false shows the failed closing never got that far.
    subsystemHooks().printActiveFault = [&printed] { printed = true; };
    settings().PrintOnExit = kTrue;
    frmNewFault* w = openNew();
    ASSERT_NE(w, nullptr);
    // One snapshot of all three tables, so the comparison after the failure covers the fault, the
    // telephone number typed and the contact alike.
    const auto before = rows(R"(SELECT * FROM "Faults", "Customer", "Contact" ORDER BY 1)");
    type(*w, "FaultProblemBrief", QStringLiteral("disk full"));
    pickCustomerAndContact(*w);
    type(*w, "CustomerTelno", QStringLiteral("999"));
    type(*w, "ContactExtno", QStringLiteral("1234567"));  // wider than the extension field

    EXPECT_FALSE(closeAnswering(w, BoxAnswer::Yes, {BoxAnswer::Ok}));  // Ok: "Failed to save the fault details"
    EXPECT_EQ(m_prompts->boxes().back().title, "Fault Save Error");
    // Equal snapshots show that nothing was written to any table, not even the 999 typed into the
    // customer's telephone box.
    EXPECT_EQ(rows(R"(SELECT * FROM "Faults", "Customer", "Contact" ORDER BY 1)"), before);
    EXPECT_FALSE(printed);
    EXPECT_FALSE(statusLines().contains("Log created successfully"));
    EXPECT_EQ(appState().FaultWindowCount, 1);

    // Mended, the same closing saves, prints while the window is still active, and closes.
    type(*w, "ContactExtno", QStringLiteral("12"));
    QString printedLog;
    // The hook reads the number from whichever sub-window is current when printing runs; getting
    // QF10000 shows the closing window was still the active one.
    subsystemHooks().printActiveFault = [this, &printedLog] {
        auto* active = m_main->mdiArea()->currentSubWindow();
        printedLog = qobject_cast<FaultWindow*>(active->widget())->control<QLineEdit>("FaultLogNumber")->text();
    };
    // Turns on the check whose two status lines are expected before the save's.
    settings().NewFaultDetailChecking = kTrue;
    ASSERT_TRUE(closeAnswering(w, BoxAnswer::Yes));
    EXPECT_EQ(printedLog, "QF10000");
    EXPECT_TRUE(inOrder(statusLines(), {"Performing detail-nanny check", "Passed detail-nanny check",
                                        "Log modifications saved successfully", "Log created successfully"}));
    // The second closing wrote the telephone number that the failed one held back.
    EXPECT_EQ(rows(R"(SELECT "Tel No" FROM "Customer" WHERE "Customer id"='CU0001')")[0][0].toString(), "999");
}

// Picking a customer shows what its record holds; closing with Yes writes
// none of it back, so a renewal date shown "31/03/31" and a Null stay as
// stored, and only the customer's count goes up.
TEST_F(NewFaultWindowTest, APickedCustomerLeftAloneKeepsItsRecord)
{
    // The record holds values the window shows in other forms: an ISO renewal date shown as
    // 31/03/31 and NULLs shown as empty boxes.
    exec(R"(UPDATE "Customer" SET "CONTRACT"='C', "CONTRACT LEVEL"='GLD', "RENEWAL DATE"='2031-03-31',
              "NUM SITE VISITS"=2, "Fax No"=NULL, "Notes"=NULL WHERE "Customer id"='CU0001')");
    exec(R"(UPDATE "Contact" SET "Contact Fax Num"=NULL)");
    frmNewFault* w = openNew();
    ASSERT_NE(w, nullptr);
    choose(*w, "CustomerName", QStringLiteral("ACME LTD"));
    choose(*w, "ContactName", QStringLiteral("JO BLOGGS"));
    EXPECT_EQ(w->control<QLineEdit>(QStringLiteral("ContractRenewal"))->text(), "31/03/31");
    // The snapshot is taken after the picks and before closing, so only the closing itself can
    // change it.
    const char* records = R"(SELECT * FROM "Customer", "Contact" ORDER BY 1)";
    const auto before = rows(records);
    ASSERT_TRUE(closeAnswering(w, BoxAnswer::Yes));
    EXPECT_EQ(calls(), "5");
    // The counter is put back to 4 so that the comparison proves nothing else in either table
    // changed.
    exec(R"(UPDATE "Customer" SET "NO CALLS"=4 WHERE "Customer id"='CU0001')");
    EXPECT_EQ(rows(records), before);
    EXPECT_EQ(fault("QF10000", "CUSTOMER ID"), "CU0001");
    EXPECT_EQ(fault("QF10000", "CONTACT ID"), "CT00001");
}

// The customer chosen is renamed elsewhere before the window saves: the
// save fails naming it, and the window stays open with what was typed.
TEST_F(NewFaultWindowTest, ACustomerRenamedElsewhereFailsTheSaveNamingIt)
{
    frmNewFault* w = openNew();
    ASSERT_NE(w, nullptr);
    choose(*w, "CustomerName", QStringLiteral("ACME LTD"));
    type(*w, "FaultProblemBrief", QStringLiteral("disk full"));
    // Renamed after the pick, so the window still holds ACME LTD when it saves.
    exec(R"(UPDATE "Customer" SET "Customer Name"='ACME LIMITED' WHERE "Customer id"='CU0001')");
    const auto before = rows(R"(SELECT * FROM "Faults", "Customer" ORDER BY 1)");
    EXPECT_FALSE(closeAnswering(w, BoxAnswer::Yes, {BoxAnswer::Ok}));
    // The box names the customer as the window shows it, not as it is now stored.
    EXPECT_EQ(m_prompts->boxes().back().text,
              "Failed to save the fault details, the customer ACME LTD could not be located");
    EXPECT_EQ(m_prompts->boxes().back().title, "Fault Save Error");
    EXPECT_EQ(rows(R"(SELECT * FROM "Faults", "Customer" ORDER BY 1)"), before);
    EXPECT_FALSE(statusLines().contains("Log created successfully"));
    EXPECT_EQ(w->control<QLineEdit>(QStringLiteral("FaultProblemBrief"))->text(), "disk full");

    // The customer list refreshed and the customer chosen again, it saves.
    w->CustomerRefreshButton_Click();
    choose(*w, "CustomerName", QStringLiteral("ACME LIMITED"));
    ASSERT_TRUE(closeAnswering(w, BoxAnswer::Yes));
    EXPECT_EQ(fault("QF10000", "CUSTOMER ID"), "CU0001");
    EXPECT_EQ(fault("QF10000", "FAULT PROBLEM"), "DISK FULL");
}

TEST_F(NewFaultWindowTest, ACreationFailureClosesTheWindowAtOnceAndChangesNothing)
{
    // A row written beforehand makes the window's creation fail; faultCount then stays at that one
    // row.
    exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO") VALUES (5,'QF32767'))");
    m_prompts->answerBox(BoxAnswer::Ok);
    EXPECT_EQ(openNew(), nullptr);
    // A single box: the window closes straight away without asking the closing question.
    EXPECT_EQ(m_prompts->boxes().size(), 1u);  // the creation's own box; no closing question
    EXPECT_EQ(m_prompts->boxes()[0].title, "Fault Creation Error");
    EXPECT_EQ(faultCount(), 1);
    EXPECT_EQ(appState().OpenWindowCount, 0);
    EXPECT_EQ(appState().FaultWindowCount, 0);
    EXPECT_TRUE(m_main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(NewFaultWindowTest, FaultCommandsFollowTheActiveWindow)
{
    // With the responder on, the e-mail command is enabled; with manual date edits on, the date
    // box is editable.
    settings().ResponderEnabled = kTrue;
    settings().DateManualEdit = kTrue;
    frmNewFault* first = openNew();
    frmNewFault* second = openNew();
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->control<QLineEdit>(QStringLiteral("FaultDateLogged"))->isReadOnly());
    EXPECT_TRUE(menuOn("mnuFaultsEmail"));
    // Each new window is placed 100 twips further from the area's corner than the one before: the
    // first at 100, the second at 200.
    EXPECT_EQ(qobject_cast<QMdiSubWindow*>(first->parentWidget())->pos(), QPoint(twipsToPixels(100), twipsToPixels(100)));
    EXPECT_EQ(qobject_cast<QMdiSubWindow*>(second->parentWidget())->pos(), QPoint(twipsToPixels(200), twipsToPixels(200)));

    // Closing one switches the commands off; the other, active again, switches them on.
    ASSERT_TRUE(closeAnswering(second, BoxAnswer::No));
    EXPECT_EQ(m_main->mdiArea()->currentSubWindow()->widget(), first);
    EXPECT_TRUE(menuOn("mnuFaultsSave"));
    EXPECT_TRUE(menuOn("mnuFaultsEmail"));

    // Faults > Save with a window of another kind active does nothing.
    frmAdd* add = OpenAddDialog(QStringLiteral("Hardware"));
    ASSERT_EQ(m_main->mdiArea()->currentSubWindow()->widget(), add);
    // An unchanged count of status lines shows that neither Save nor Transfer did anything with
    // the Add dialog active.
    const qsizetype lines = statusLines().size();
    chooseMenuItem(*m_main, "mnuFaultsSave");
    chooseMenuItem(*m_main, "mnuFaultsTransfer");
    EXPECT_EQ(statusLines().size(), lines);
    // No is queued in case the Add dialog asks a question on closing.
    m_prompts->answerBox(BoxAnswer::No);
    add->close();
}

// The window's log is deleted elsewhere, and another workstation's log may
// have taken its number since: No deletes only the window's own row, and Yes
// fails, writing nothing, to either.
TEST_F(NewFaultWindowTest, ClosingActsOnlyOnTheWindowsOwnLog)
{
    // Four cases: No or Yes, each with the window's number left free or taken by another row.
    struct Case {
        BoxAnswer answer;
        bool numberGivenAgain;
    };
    const Case cases[] = {
        {BoxAnswer::No, false},
        {BoxAnswer::No, true},
        {BoxAnswer::Yes, false},
        {BoxAnswer::Yes, true},
    };
    const auto everything = [this] { return rows(R"(SELECT * FROM "Faults", "Customer", "Contact" ORDER BY 1)"); };
    // Each inserted row gets a FAULT ID of its own, 91 and then 92.
    int otherId = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer == BoxAnswer::Yes ? "Yes" : "No") + (c.numberGivenAgain ? ", number given again" : ""));
        frmNewFault* w = openNew();
        ASSERT_NE(w, nullptr);
        const QString number = w->control<QLineEdit>(QStringLiteral("FaultLogNumber"))->text();
        type(*w, "FaultProblemBrief", QStringLiteral("A's brief"));
        pickCustomerAndContact(*w);
        type(*w, "CustomerTelno", QStringLiteral("999"));

        // The window's own row is deleted after the edits, as another workstation would delete it.
        exec(R"(DELETE FROM "Faults" WHERE "FAULT REFERENCE NO" = ?)", {number});
        // A row by another engineer, for CU0002 and with brief C'S BRIEF, then takes the same
        // number.
        if (c.numberGivenAgain)
            exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO","ENGINEER","STATUS","FAULT PROBLEM","CUSTOMER ID")
                    VALUES (?,?,'CD','O','C''S BRIEF','CU0002'))",
                 {double(++otherId), number});
        // The snapshot is taken after the outside changes, so any write made by the closing shows
        // up as a difference.
        const auto before = everything();
        if (c.answer == BoxAnswer::No) {
            ASSERT_TRUE(closeAnswering(w, BoxAnswer::No));
            EXPECT_EQ(statusLines().last(), "Log not created");
        } else {
            ASSERT_FALSE(closeAnswering(w, BoxAnswer::Yes, {BoxAnswer::Ok}));
            EXPECT_EQ(m_prompts->boxes().back().text, "Failed to save the fault details");
            EXPECT_EQ(m_prompts->boxes().back().title, "Fault Save Error");
            EXPECT_FALSE(statusLines().contains("Log created successfully"));
        }
        EXPECT_EQ(everything(), before);
        // The number reads C's brief when it was given again and "(no log)" otherwise: A's brief
        // was never written.
        EXPECT_EQ(fault(number, "FAULT PROBLEM"), c.numberGivenAgain ? "C'S BRIEF" : "(no log)");
        // After a failed Yes the window is still open; closing it with No must leave the snapshot
        // equal too, so C's row survives.
        if (c.answer == BoxAnswer::Yes) ASSERT_TRUE(closeAnswering(w, BoxAnswer::No));
        EXPECT_EQ(everything(), before);
    }
}

// The customer and the contact are the ones chosen, by identifier and row
// key: gone or renamed elsewhere, the save fails naming them and writes
// nothing; a namesake never takes the log.
TEST_F(NewFaultWindowTest, TheCustomerAndContactChosenAreNeverTakenByName)
{
    struct Case {
        const char* name;
        const char* elsewhere;
        const char* box;  // null: saved
    };
    // A renamed contact and a deleted one give the same message, so a contact whose stored name no
    // longer matches counts as not found.
    const char* contactGone = "Failed to save the fault details, the contact JO BLOGGS could not be located";
    const Case cases[] = {
        {"nothing", "", nullptr},
        {"contact renamed", R"(UPDATE "Contact" SET "Contact Name"='JOSEPH BLOGGS' WHERE "Contact id"='CT00001')",
         contactGone},
        {"contact deleted", R"(DELETE FROM "Contact" WHERE "Contact id"='CT00001')", contactGone},
        {"customer deleted, a namesake added",
         R"(DELETE FROM "Customer" WHERE "Customer id"='CU0001';
            INSERT INTO "Customer"("Customer id","Customer Name","Tel No","CONTRACT") VALUES ('CU0009','ACME LTD','','N');
            UPDATE "Contact" SET "Customer id"='CU0009')",
         "Failed to save the fault details, the customer ACME LTD could not be located"},
    };
    // Each case rebuilds CU0001 with two contacts both named JO BLOGGS, the second with an empty
    // e-mail, so a contact taken by name could be either.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(R"(DELETE FROM "Contact")");
        exec(R"(DELETE FROM "Customer" WHERE "Customer id" IN ('CU0001','CU0009'))");
        exec(R"(INSERT INTO "Customer"("Customer id","Customer Name","Tel No","NO CALLS","CONTRACT")
                VALUES ('CU0001','ACME LTD','111',4,'N'))");
        exec(R"(INSERT INTO "Contact"("Contact id","Customer id","Contact Name","Email")
                VALUES ('CT00001','CU0001','JO BLOGGS','OLD@ACME'), ('CT00002','CU0001','JO BLOGGS',''))");
        frmNewFault* w = openNew();
        ASSERT_NE(w, nullptr);
        const QString number = w->control<QLineEdit>(QStringLiteral("FaultLogNumber"))->text();
        choose(*w, "CustomerName", QStringLiteral("ACME LTD"));
        auto* contacts = w->control<QComboBox>(QStringLiteral("ContactName"));
        // Chosen by id, since both contacts show the same text.
        const int first = contacts->findData(QStringLiteral("CT00001"));
        ASSERT_GE(first, 0);
        contacts->setCurrentIndex(first);
        emit contacts->activated(first);
        type(*w, "ContactEmail", QStringLiteral("jo@acme"));
        // Each part of the case's change runs as its own statement, after the window has made its
        // picks.
        for (const QString& statement : QString::fromLatin1(c.elsewhere).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            exec(statement);

        const auto before = rows(R"(SELECT * FROM "Faults", "Customer", "Contact" ORDER BY 1)");
        if (!c.box) {
            ASSERT_TRUE(closeAnswering(w, BoxAnswer::Yes));
            // The e-mail typed goes to CT00001 alone, upper-cased; its namesake CT00002 keeps its
            // empty e-mail.
            EXPECT_EQ(fault(number, "CONTACT ID"), "CT00001");
            EXPECT_EQ(rows(R"(SELECT "Email" FROM "Contact" WHERE "Contact id"='CT00001')")[0][0], "JO@ACME");
            EXPECT_EQ(rows(R"(SELECT "Email" FROM "Contact" WHERE "Contact id"='CT00002')")[0][0], "");
            continue;
        }
        ASSERT_FALSE(closeAnswering(w, BoxAnswer::Yes, {BoxAnswer::Ok}));
        EXPECT_EQ(m_prompts->boxes().back().text, QString::fromLatin1(c.box));
        EXPECT_EQ(m_prompts->boxes().back().title, "Fault Save Error");
        EXPECT_EQ(rows(R"(SELECT * FROM "Faults", "Customer", "Contact" ORDER BY 1)"), before);
        // A window whose save failed is closed with No before the next case, leaving the area
        // empty for openNew.
        ASSERT_TRUE(closeAnswering(w, BoxAnswer::No));
    }
}

} // namespace

// The keys of the platform's windows: Ctrl+F4 closes the active fault window
// through its own question, and Yes creates or saves as the close box does.
TEST_F(NewFaultWindowTest, CtrlF4AsksTheClosingQuestionAndYesCreatesOrSaves)
{
    frmNewFault* created = openNew();
    ASSERT_NE(created, nullptr);
    type(*created, "FaultProblemBrief", QStringLiteral("printer jams"));
    pickCustomerAndContact(*created);
    QPointer<frmNewFault> watched(created);
    // Cancel first: the close is refused and the window stays, which shows Ctrl+F4 asks the
    // closing question.
    m_prompts->answerBox(BoxAnswer::Cancel);
    // The key goes to a control inside the window, so the shortcut has to reach the sub-window
    // from a focused child.
    QTest::keyClick(created->control(QStringLiteral("FaultProblemBrief")), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_FALSE(watched.isNull());
    EXPECT_EQ(m_prompts->boxes().back().text, "Would you like to create this log?");
    m_prompts->answerBox(BoxAnswer::Yes);
    QTest::keyClick(created->control(QStringLiteral("FaultProblemBrief")), Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(fault("QF10000", "FAULT PROBLEM"), "PRINTER JAMS");
    EXPECT_EQ(fault("QF10000", "CUSTOMER ID"), "CU0001");
    EXPECT_EQ(appState().FaultWindowCount, 0);

    // The log just created is opened in an Open Fault window; Yes on Ctrl+F4 saves the new brief
    // and closes it.
    frmOpenFault* opened = openFaultLogWindow(QStringLiteral("QF10000"));
    ASSERT_TRUE(opened->loaded());
    QPointer<frmOpenFault> open(opened);
    type(*opened, "FaultProblemBrief", QStringLiteral("toner empty"));
    m_prompts->answerBox(BoxAnswer::Yes);
    QTest::keyClick(opened->control(QStringLiteral("FaultProblemBrief")), Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(m_prompts->boxes().back().title, "Closing Log");
    EXPECT_EQ(fault("QF10000", "FAULT PROBLEM"), "TONER EMPTY");
    // The open-window count falls back to 0 once the Open Fault window closes.
    EXPECT_EQ(appState().OpenWindowCount, 0);
}

TEST_F(NewFaultWindowTest, CtrlTabAndCtrlPageKeysTurnThePagesAndThePageTakesTheFocus)
{
    frmNewFault* w = openNew();
    ASSERT_NE(w, nullptr);
    auto* strip = w->control<FaultTabStrip>(QStringLiteral("TabStrip"));
    // Pages are counted from 1, while the page panels are named picFault(0) upward, hence the
    // page() - 1 in the checks.
    const auto page = [&] { return strip->selectedIndex(); };
    // The focused control lies on the page shown.
    const auto focusOnPage = [&] {
        QWidget* focus = w->focusWidget();
        return focus && w->control(QStringLiteral("picFault(%1)").arg(page() - 1))->isAncestorOf(focus);
    };
    // Focus starts on the tab bar.
    strip->tabBar()->setFocus();
    // The contact page has nothing usable before a customer is picked: the
    // tabs keep the focus there.
    const struct {
        // Traced from page 1: Ctrl+Tab gives 2, then 3; Ctrl+Shift+Backtab 2; Ctrl+PageUp 1, then
        // 6; Ctrl+PageDown 1; Ctrl+Shift+Tab 6, so the six pages wrap both ways.
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
        bool focusOnPage;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 2, true},
        {Qt::Key_Tab, Qt::ControlModifier, 3, false},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2, true},
        {Qt::Key_PageUp, Qt::ControlModifier, 1, true},
        {Qt::Key_PageUp, Qt::ControlModifier, 6, true},  // round from the first to the last
        {Qt::Key_PageDown, Qt::ControlModifier, 1, true},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 6, true},
    };
    for (const auto& step : steps) {
        // Each key goes to whatever holds the focus, or to the window when nothing does, as a real
        // key press would.
        QWidget* focus = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(focus, step.key, step.modifiers);
        EXPECT_EQ(page(), step.page) << step.key;
        if (step.focusOnPage)
            EXPECT_TRUE(focusOnPage()) << step.page;
        else
            EXPECT_EQ(w->focusWidget(), strip->tabBar()) << step.page;
        // The window shows the page it turned to.
        EXPECT_TRUE(w->control(QStringLiteral("picFault(%1)").arg(step.page - 1))->isEnabled());
    }
    // After the last step, on page 6, the focus rests on ProblemAddButton.
    EXPECT_EQ(w->focusWidget(), w->control(QStringLiteral("ProblemAddButton")));
}

// An Open Fault window puts no control forward itself: once active, its
// first control takes the focus, so that the number can be typed at once.
TEST_F(NewFaultWindowTest, AnActivatedChildGivesTheFocusToItsFirstControl)
{
    // The main window is activated and events processed so the child window is activated as it
    // would be for a user, which is what gives the focus away.
    m_main->activateWindow();
    QCoreApplication::processEvents();
    chooseMenuItem(*m_main, "mnuFaultsOpen");
    QCoreApplication::processEvents();
    // The window just opened is the current sub-window.
    auto* open = qobject_cast<frmOpenFault*>(m_main->mdiArea()->currentSubWindow()->widget());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->focusWidget(), open->control(QStringLiteral("FaultLogNumber")));
    // Closed directly, with no answer queued for any question.
    m_main->mdiArea()->currentSubWindow()->close();
}
