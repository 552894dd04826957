// The fault windows' choices made from the keyboard: a status button or a
// list entry the engineer only passes over with the arrow keys does nothing;
// Space on a status button and Enter in an open list do what the same click
// does.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "connection_fixture.h"
#include "core/database/problem_detail.h"
#include "core/session/session_settings.h"
#include "faults/fault_tab_strip.h"
#include "faults/frm_new_fault.h"
#include "faults/frm_open_fault.h"

using namespace qf;
using namespace qf::test;

namespace {

// The two history rows QF10000 is seeded with; stored() keeps only their descriptions, so the
// first test expects "Opened by AB" then "Rebooted" whatever their dates.
const QString kOpened = QStringLiteral("14/12/26   09:30    Opened by AB");
const QString kRow2 = QStringLiteral("14/12/26   10:05    Rebooted");

// What a save of QF10000 left stored: status, closing date and time, and
// the history's texts.
struct Stored {
    // STATUS, DATE CLOSED and TIME CLOSED in that order, kept as QVariant so a null date stays
    // apart from an empty string.
    std::vector<QVariant> closing;
    QStringList history;
    // The defaulted equality compares both members, so a keyboard save matches a mouse save only
    // when the status, both closing values and every history text agree.
    bool operator==(const Stored&) const = default;
};

// gtest calls this to print a Stored when an EXPECT_EQ fails: each closing value, "(null)" for
// nulls, then the history texts joined by " / ".
void PrintTo(const Stored& s, std::ostream* os)
{
    for (const QVariant& v : s.closing) *os << (v.isNull() ? std::string("(null)") : v.toString().toStdString()) << " | ";
    *os << s.history.join(QStringLiteral(" / ")).toStdString();
}

class StatusAndListKeysTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        // Contract checking is off and call checking is on with a limit of 25; both customers
        // below carry 24 calls, and the list test expects a warning naming 25 calls on a customer
        // pick.
        settings().CurrentUserInitial = QStringLiteral("AB");
        settings().ContractChecking = kFalse;
        settings().CallChecking = kTrue;
        settings().CallCheckingNumber = QStringLiteral("25");
        appState().LogPrefix = QStringLiteral("QF");
        // Both customers without a contract and at the call-count limit:
        // each pick of one warns.
        exec(R"(INSERT INTO "Customer"("Customer id","Customer Name","Tel No","NO CALLS","CONTRACT")
                VALUES ('CU0001','ZETA','0202',24,'N'), ('CU0002','ACME','0101',24,'N'))");
        // Both contacts belong to ACME (CU0002), so the contact list has entries only once ACME
        // has been picked, which is what customerChosen does.
        exec(R"(INSERT INTO "Contact"("Contact id","Customer id","Contact Name","Contact Tel Num")
                VALUES ('CT00001','CU0002','PAT','111'), ('CT00002','CU0002','JO','222'))");
        // Each list gets two entries. The list test expects the alphabetically later one (LEDGER,
        // UNIX, PC, ZETA, PAT) after Down, Down.
        exec(R"(INSERT INTO "Software"("SW Id","Product Description") VALUES ('SW00001','LEDGER'),('SW00002','BOOKS'))");
        exec(R"(INSERT INTO "OperatingSystem"("OS Id","OS Description") VALUES ('OS00001','UNIX'),('OS00002','DOS'))");
        exec(R"(INSERT INTO "Hardware"("HW Id","HW Description") VALUES ('HW00001','PC'),('HW00002','MAC'))");
        // QF10000 starts open ('O') for ACME, with its history built from kOpened and kRow2.
        exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO","ENGINEER","STATUS","DATE LOGGED",
                  "FAULT DESCRIPTION","CUSTOMER ID")
                VALUES (1,'QF10000','AB','O','2026-12-14 09:30:00',?,'CU0002'))",
             {AppendProblemDetailRow(kOpened, kRow2)});
    }

    // Key clicks go to QApplication::focusWidget(), which has a value only once a window is
    // active. A failing ASSERT here returns from this helper alone.
    static void activate(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Each key goes to whichever widget has the focus when it is sent, so the arrows that move the
    // focus between status buttons decide where the next key lands.
    static void press(const std::vector<Qt::Key>& keys)
    {
        for (Qt::Key key : keys) QTest::keyClick(QApplication::focusWidget(), key);
    }

    // Reads the single QF10000 row; [0] requires it to exist. The history text is parsed and only
    // descriptions are kept, so the time a row was written does not enter the comparison.
    Stored stored()
    {
        Stored s;
        const auto r = rows(R"(SELECT "STATUS", "DATE CLOSED", "TIME CLOSED", "FAULT DESCRIPTION" FROM "Faults"
                               WHERE "FAULT REFERENCE NO"='QF10000')")[0];
        s.closing = {r[0], r[1], r[2]};
        for (const ProblemDetailEntry& e : parseProblemDetailText(r[3].toString())) s.history << e.description;
        return s;
    }
    // Opens QF10000, puts the focus on Outstanding, acts, saves and reads
    // back what the save stored.
    Stored saveAfter(const std::function<void(frmOpenFault&)>& act)
    {
        // Puts the log back to open, with no closing date or time and the two seeded rows, so
        // every case and both its mouse and key runs save from the same start.
        exec(R"(UPDATE "Faults" SET "STATUS"='O', "DATE CLOSED"=NULL, "TIME CLOSED"=NULL, "FAULT DESCRIPTION"=?
                WHERE "FAULT REFERENCE NO"='QF10000')",
             {AppendProblemDetailRow(kOpened, kRow2)});
        frmOpenFault w;
        w.Form_Load();
        activate(w);
        w.control<QLineEdit>(QStringLiteral("FaultLogNumber"))->setText(QStringLiteral("QF10000"));
        // 13 is the Enter character code; passing it to the log-number key handler loads the log,
        // as openWindow does below.
        w.FaultLogNumber_KeyPress(13);
        EXPECT_TRUE(w.loaded());
        auto* outstanding = w.control<QRadioButton>(QStringLiteral("FaultOutstandingRadio"));
        EXPECT_TRUE(outstanding->isChecked());
        // A tab-reason focus lets the arrow keys in each case start from Outstanding.
        outstanding->setFocus(Qt::TabFocusReason);
        act(w);
        // The save must succeed before stored() reads it back; a failed save would leave the reset
        // row to compare.
        EXPECT_TRUE(w.SaveFault());
        return stored();
    }
};

TEST_F(StatusAndListKeysTest, AStatusPassedOverWritesNothingAndOneChosenBySpaceWritesWhatItsClickWrites)
{
    // The key vector is captured by value, so the returned action still holds it after the factory
    // call ends.
    const auto keys = [](std::vector<Qt::Key> pressed) {
        return [pressed](frmOpenFault&) { press(pressed); };
    };
    const auto clickOn = [](const char* name) {
        return [name](frmOpenFault& w) {
            QTest::mouseClick(w.control<QRadioButton>(QString::fromLatin1(name)), Qt::LeftButton);
        };
    };
    // The mouse counterpart for cases where the arrows only pass over the buttons: the keys must
    // then change no more than doing nothing does.
    const auto untouched = [](frmOpenFault&) {};
    struct Case {
        const char* name;
        std::function<void(frmOpenFault&)> byKeys, byMouse;
        const char* status;
        const char* added;  // the history entry the choice adds; null: none
    };
    // For example, "Completed by Space" must store C, a closing date, TIME CLOSED 14:03 and an
    // added "Closed by AB". Outstanding by Space re-chooses the status already set and adds
    // nothing.
    const Case cases[] = {
        {"passed over to Awaiting Patch", keys({Qt::Key_Down, Qt::Key_Down}), untouched, "O", nullptr},
        {"passed over and back", keys({Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left}), untouched, "O",
         nullptr},
        {"Completed by Space", keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Space}),
         clickOn("FaultCompletedRadio"), "C", "Closed by AB"},
        {"Awaiting Patch by Space", keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space}),
         clickOn("FaultAwaitingRadio"), "A", "Status changed to Awaiting-Patch by AB"},
        {"Outstanding by Space", keys({Qt::Key_Space}), clickOn("FaultOutstandingRadio"), "O", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mouse run goes first and the key run second. saveAfter resets the row each time, so
        // the first run cannot leak into the second.
        const Stored byMouse = saveAfter(c.byMouse);
        const Stored byKeys = saveAfter(c.byKeys);
        EXPECT_EQ(byKeys, byMouse);
        EXPECT_EQ(byKeys.closing[0].toString(), c.status);
        // DATE CLOSED is null exactly when the stored status is not C.
        EXPECT_EQ(byKeys.closing[1].isNull(), c.status != std::string_view("C"));
        // Only Completed closes the log, at the fixture clock's 14:03.
        EXPECT_EQ(byKeys.closing[2].toString(), c.status == std::string_view("C") ? "14:03" : "");
        // The expected history is the two seeded descriptions plus at most the one entry the
        // choice adds.
        QStringList history{"Opened by AB", "Rebooted"};
        if (c.added) history << QString::fromLatin1(c.added);
        EXPECT_EQ(byKeys.history.join(QStringLiteral(" / ")), history.join(QStringLiteral(" / ")));
    }
    // Across all ten saves, five cases by two ways, no message box may show.
    EXPECT_TRUE(m_prompts->boxes().empty());
}

// Each list opens on the arrows, which choose nothing: no handler runs and
// no warning shows. Enter in the open list chooses the entry reached there
// and runs what a click runs.
TEST_F(StatusAndListKeysTest, EachListChoosesOnlyWhenEnterChooses)
{
    // Fills all four lists and enables the fault tab, so every list the cases name has its
    // entries.
    const auto newWindow = [] {
        auto w = std::make_unique<frmNewFault>();
        w->FillCustomerBox();
        w->FillSoftwareBox();
        w->FillOsBox();
        w->FillHardwareBox();
        w->EnableFaultTab();
        w->HandlersArmed = kTrue;
        return std::unique_ptr<FaultWindow>(std::move(w));
    };
    // Loads QF10000, so these cases test the Open window's software and hardware lists.
    const auto openWindow = [] {
        auto w = std::make_unique<frmOpenFault>();
        w->Form_Load();
        w->control<QLineEdit>(QStringLiteral("FaultLogNumber"))->setText(QStringLiteral("QF10000"));
        w->FaultLogNumber_KeyPress(13);
        return std::unique_ptr<FaultWindow>(std::move(w));
    };
    // The Ok is queued before CustomerName_Click because the call-count warning shows during that
    // handler. The contact list is then filled with ACME's contacts.
    const auto customerChosen = [this, newWindow] {
        auto w = newWindow();
        m_prompts->answerBox(BoxAnswer::Ok);  // ACME's call count
        auto* customers = w->control<QComboBox>(QStringLiteral("CustomerName"));
        customers->setCurrentIndex(customers->findText(QStringLiteral("ACME")));
        w->CustomerName_Click();
        return w;
    };
    struct Case {
        const char* list;
        std::function<std::unique_ptr<FaultWindow>()> make;
        int page;            // the tab that shows the list
        const char* chosen;  // the second entry, reached by Down, Down in the open list
        const char* field;   // what the pick fills and enables
        const char* shows;
        const char* warning = nullptr;
    };
    const Case cases[] = {
        {"CustomerName", newWindow, 2, "ZETA", "CustomerTelno", "0202",
         "This customer has made 25 calls and does not have a contract"},
        {"ContactName", customerChosen, 3, "PAT", "ContactTelno", "111"},
        {"DetailSoftwareName", newWindow, 4, "LEDGER", "DetailSoftwareVersion", ""},
        {"DetailOsName", newWindow, 4, "UNIX", "DetailOsVersion", ""},
        {"DetailHardwareName", newWindow, 4, "PC", "DetailHardwareVersion", ""},
        {"DetailSoftwareName", openWindow, 4, "LEDGER", "DetailSoftwareVersion", ""},
        {"DetailHardwareName", openWindow, 4, "PC", "DetailHardwareVersion", ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FaultWindow> w = c.make();
        SCOPED_TRACE(w->objectName().toStdString() + " " + c.list);
        m_prompts->clear();
        activate(*w);
        w->TabStrip()->select(c.page);
        auto* list = w->control<QComboBox>(QString::fromLatin1(c.list));
        auto* field = w->control<QLineEdit>(QString::fromLatin1(c.field));
        // With no entry chosen and the field disabled and holding "typed", any handler that ran on
        // the arrows would show as a changed field.
        list->setCurrentIndex(-1);
        field->setEnabled(false);
        field->setText(QStringLiteral("typed"));
        list->setFocus(Qt::TabFocusReason);

        // Down on the closed list opens its popup; the next two Downs go to the popup's view and
        // only move its highlight.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_TRUE(list->view()->isVisible());
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Down);
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_FALSE(field->isEnabled());
        EXPECT_EQ(field->text(), QStringLiteral("typed"));
        EXPECT_TRUE(m_prompts->boxes().empty());

        // The Ok is queued before Enter, since the warning shows while Enter's pick runs.
        if (c.warning) m_prompts->answerBox(BoxAnswer::Ok);
        QTest::keyClick(list->view(), Qt::Key_Return);
        EXPECT_FALSE(list->view()->isVisible());
        EXPECT_EQ(list->currentText(), QString::fromLatin1(c.chosen));
        EXPECT_TRUE(field->isEnabled());
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shows));
        // Exactly the one expected warning, or no box at all.
        EXPECT_EQ(m_prompts->boxTexts(), c.warning ? std::vector<QString>{QString::fromLatin1(c.warning)}
                                                   : std::vector<QString>{});
        m_prompts->clear();
    }
}

// In list mode the Open window's list of log numbers opens a log when one is
// chosen: the arrows passing over the logs open none; Enter opens the one
// reached.
TEST_F(StatusAndListKeysTest, TheLogListOpensOnlyTheLogEnterChooses)
{
    // A second log gives the list two entries, so Down in the open view can reach QF10001.
    exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO","ENGINEER","STATUS","DATE LOGGED","CUSTOMER ID")
            VALUES (2,'QF10001','AB','O','2026-12-14 11:00:00','CU0002'))");
    // With FaultQuickFind on, the window is driven through FaultLogNumberList rather than the
    // number box.
    settings().FaultQuickFind = kTrue;
    frmOpenFault w;
    w.Form_Load();
    activate(w);
    auto* list = w.control<QComboBox>(QStringLiteral("FaultLogNumberList"));
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(list->view()->isVisible());
    QTest::keyClick(list->view(), Qt::Key_Down);
    // Highlighting QF10001 loads nothing, and the list stays usable.
    EXPECT_FALSE(w.loaded());
    EXPECT_TRUE(list->isEnabled());
    QTest::keyClick(list->view(), Qt::Key_Return);
    EXPECT_TRUE(w.loaded());
    // The loaded log is the one Enter chose in the list.
    EXPECT_EQ(list->currentText(), QStringLiteral("QF10001"));
    EXPECT_TRUE(m_prompts->boxes().empty());
}

} // namespace
