// What an engineer cannot see in a fault window, the keyboard cannot
// change: the transfer panel over the Fault page, the history editor over
// the Problem Detail page and the pages not shown. Driven by keys through
// the real main window and its children.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include "choose_menu_item.h"
#include "connection_fixture.h"
#include "core/database/problem_detail.h"
#include "core/session/session_settings.h"
#include "faults/frm_new_fault.h"
#include "faults/frm_open_fault.h"
#include "faults/install.h"
#include "seen_walk.h"
#include "shell/main_form.h"

using namespace qf;
using namespace qf::test;

namespace {

class UnseenControlsTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        settings().CurrentUserInitial = QStringLiteral("AB");
        appState().LogPrefix = QStringLiteral("QF");
        appState().EngineerList = {QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("EF"), QString()};
        installFaultsSubsystem();
        exec(R"(INSERT INTO "Customer"("Customer id","Customer Name","Tel No","NO CALLS","CONTRACT")
                VALUES ('CU0001','ACME LTD','111',4,'N'))");
        exec(R"(INSERT INTO "Contact"("Contact id","Customer id","Contact Name","Email")
                VALUES ('CT00001','CU0001','JO BLOGGS','jo@acme.test'))");
        exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO","ENGINEER","STATUS","DATE LOGGED",
                  "ONSITE NUMBER","FAULT PROBLEM","FAULT DESCRIPTION","CUSTOMER ID","CONTACT ID")
                VALUES (1,'QF10000','AB','O','2026-12-14 09:30:00','0800 1','PRINTER JAMS',
                        '14/12/26   09:30    Opened by AB','CU0001','CT00001'))");
        m_main = new MainForm;
        m_main->show();
        m_main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.data()));
    }
    void TearDown() override
    {
        for (QMdiSubWindow* child : m_main ? m_main->mdiArea()->subWindowList() : QList<QMdiSubWindow*>()) {
            m_prompts->answerBox(BoxAnswer::No);
            child->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_main.data();
        ConnectionTest::TearDown();
    }

    static QWidget* focus() { return QApplication::focusWidget(); }
    // A key to the control with the focus, or to the main window when none has it.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(focus() ? focus() : m_main.data(), Qt::Key(key), mods);
        QCoreApplication::sendPostedEvents();
    }
    static void typeKeys(const QString& text)
    {
        ASSERT_NE(focus(), nullptr);
        QTest::keyClicks(focus(), text);
    }
    FaultWindow* activeFaultWindow() const
    {
        QMdiSubWindow* child = m_main->mdiArea()->activeSubWindow();
        return child ? qobject_cast<FaultWindow*>(child->widget()) : nullptr;
    }
    // Faults > Open, the log's number typed after the prefix (End first: the
    // box may take the focus with its prefix selected), Enter.
    frmOpenFault* openByKeys(const QString& digits)
    {
        press(Qt::Key_O, Qt::ControlModifier);
        auto* w = qobject_cast<frmOpenFault*>(activeFaultWindow());
        if (!w) return nullptr;
        press(Qt::Key_End);
        typeKeys(digits);
        EXPECT_EQ(w->control<QLineEdit>(QStringLiteral("FaultLogNumber"))->text(), "QF" + digits);
        press(Qt::Key_Return);
        return w;
    }
    QString stored(const char* field)
    {
        return rows(QStringLiteral(R"(SELECT "%1" FROM "Faults" WHERE "FAULT REFERENCE NO"='QF10000')")
                        .arg(QLatin1String(field)))[0][0]
            .toString();
    }

    QPointer<MainForm> m_main;
};

// Open a log, Faults > Transfer, type "oops", Ctrl+S: the brief under the
// panel is as stored, and no walk of Tab reaches what lies under the panel.
TEST_F(UnseenControlsTest, TypingWithTheTransferPanelShownChangesNothingUnderIt)
{
    frmOpenFault* w = openByKeys(QStringLiteral("10000"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->loaded());
    chooseMenuItem(*m_main, "mnuFaultsTransfer");
    ASSERT_TRUE(w->control(QStringLiteral("FaultTransferPic"))->isVisible());
    EXPECT_EQ(focus(), w->control(QStringLiteral("FaultTransferUserList")));
    typeKeys(QStringLiteral("oops"));
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(stored("FAULT PROBLEM"), "PRINTER JAMS");
    EXPECT_EQ(w->control<QLineEdit>(QStringLiteral("FaultProblemBrief"))->text(), "PRINTER JAMS");

    EXPECT_EQ(unseenOnWalks(30), "");
    EXPECT_EQ(stored("STATUS"), "O");

    // Cancel gives the focus back to where the panel took it from.
    QWidget* cancel = w->control(QStringLiteral("FaultTransferCancelButton"));
    cancel->setFocus();
    press(Qt::Key_Space);
    EXPECT_FALSE(w->control(QStringLiteral("FaultTransferPic"))->isVisible());
    EXPECT_EQ(focus(), w->control(QStringLiteral("FaultProblemBrief")));
}

// Ctrl+N; Ctrl+Shift+Tab (Problem Detail); Space (Add Row); a text; Tab;
// Tab; Space: no button under the editor is pressed and the text is kept.
TEST_F(UnseenControlsTest, TheHistoryEditorKeepsTheKeysAwayFromTheButtonsUnderIt)
{
    press(Qt::Key_N, Qt::ControlModifier);
    FaultWindow* w = activeFaultWindow();
    ASSERT_NE(w, nullptr);
    auto* grid = w->control<QTableWidget>(QStringLiteral("ProblemGrid"));
    const int rowsBefore = grid->rowCount();
    press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(focus(), w->control(QStringLiteral("ProblemAddButton")));
    press(Qt::Key_Space);
    auto* editor = w->control<QTextEdit>(QStringLiteral("Editbox"));
    ASSERT_EQ(focus(), editor);
    typeKeys(QStringLiteral("customer rang back"));
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    EXPECT_EQ(grid->rowCount(), rowsBefore + 1);
    const bool inEditor = editor->isVisible() && editor->toPlainText() == QLatin1String("customer rang back");
    const QTableWidgetItem* last = grid->item(grid->rowCount() - 1, 1);
    const bool onRow = last && last->text() == QLatin1String("customer rang back");
    EXPECT_TRUE(inEditor || onRow);

    // With the editor open, Tab and Shift+Tab stay among what is seen.
    if (!editor->isVisible()) {
        grid->setFocus();
        press(Qt::Key_Return);  // Enter edits the current row, as a double-click does
        ASSERT_TRUE(editor->isVisible());
    }
    EXPECT_EQ(unseenOnWalks(20), "");
}

// The pages not shown take nothing from Tab, on the way in or out of the
// history grid, which Tab and Shift+Tab leave rather than moving its row.
TEST_F(UnseenControlsTest, TabLeavesTheHistoryGridAndEnterEditsItsRow)
{
    frmOpenFault* w = openByKeys(QStringLiteral("10000"));
    ASSERT_NE(w, nullptr);
    press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    auto* grid = w->control<QTableWidget>(QStringLiteral("ProblemGrid"));
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    press(Qt::Key_Tab);
    EXPECT_NE(focus(), grid);
    EXPECT_EQ(grid->currentRow(), 0);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), grid);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(focus(), grid);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(unseenOnWalks(20), "");

    grid->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(w->control(QStringLiteral("EditPic"))->isVisible());
    EXPECT_EQ(focus(), w->control(QStringLiteral("Editbox")));
    EXPECT_EQ(w->control<QTextEdit>(QStringLiteral("Editbox"))->toPlainText(), "Opened by AB");
}

} // namespace
