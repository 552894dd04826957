#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>

#include "connection_fixture.h"
#include "core/session/session_settings.h"
#include "faults/frm_new_fault.h"
#include "faults/frm_open_fault.h"
#include "core/database/problem_detail.h"
#include "platform/db/data_source.h"

using namespace qf;
using namespace qf::test;

namespace {

const QString kGap = QStringLiteral("    ");
const QString kSep = QStringLiteral("\n\r");
const QString kS1 = QStringLiteral("14/12/26   09:30");
const QString kS2 = QStringLiteral("14/12/26   10:05");
const QString kS3 = QStringLiteral("14/12/26   11:00");
// The fixture's clock stands at 15/12/26 14:03.
const QString kNow = QStringLiteral("15/12/26   14:03");

class FaultHistoryWindowTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        settings().CurrentUserInitial = QStringLiteral("AB");
    }

    QTableWidget& grid(FaultWindow& w) { return *w.control<QTableWidget>(QStringLiteral("ProblemGrid")); }
    QTextEdit& editor(FaultWindow& w) { return *w.control<QTextEdit>(QStringLiteral("Editbox")); }
    bool editorShown(FaultWindow& w) { return ownVisible(*w.control(QStringLiteral("EditPic"))); }
    QLineEdit& dateClosed(FaultWindow& w) { return *w.control<QLineEdit>(QStringLiteral("FaultDateClosed")); }
    QRadioButton& radio(FaultWindow& w, const char* name) { return *w.control<QRadioButton>(QString::fromLatin1(name)); }

    // The grid's rows as (stamp, description) texts.
    std::vector<std::pair<QString, QString>> gridRows(FaultWindow& w)
    {
        std::vector<std::pair<QString, QString>> rows;
        QTableWidget& g = grid(w);
        for (int r = 0; r < g.rowCount(); ++r)
            rows.emplace_back(g.item(r, 0) ? g.item(r, 0)->text() : QString(),
                              g.item(r, 1) ? g.item(r, 1)->text() : QString());
        return rows;
    }
    // An Open Fault window that found QF10000, stored with history, as a
    // second workstation would hold it.
    std::unique_ptr<frmOpenFault> openLog()
    {
        auto w = std::make_unique<frmOpenFault>();
        w->Form_Load();
        w->control<QLineEdit>(QStringLiteral("FaultLogNumber"))->setText(QStringLiteral("QF10000"));
        w->FaultLogNumber_KeyPress(13);
        EXPECT_TRUE(w->loaded());
        return w;
    }
    void storeLog(const QString& history)
    {
        settings().ContractChecking = kFalse;
        appState().LogPrefix = QStringLiteral("QF");
        exec(QStringLiteral(R"(DELETE FROM "Faults")"));
        exec(QStringLiteral(R"(INSERT INTO "Faults"("FAULT REFERENCE NO","ENGINEER","STATUS","DATE LOGGED",
                                 "FAULT DESCRIPTION") VALUES ('QF10000','AB','O','2026-12-14 09:30:00',?))"),
             {history});
    }
    std::vector<std::pair<QString, QString>> storedRows()
    {
        std::vector<std::pair<QString, QString>> entries;
        for (const ProblemDetailEntry& e : parseProblemDetailText(
                 rows(QStringLiteral(R"(SELECT "FAULT DESCRIPTION" FROM "Faults")"))[0][0].toString()))
            entries.emplace_back(e.stamp, e.description);
        return entries;
    }
    void openEditorOn(FaultWindow& w, int row)
    {
        grid(w).setCurrentCell(row, 1);
        w.ProblemEditButton_Click();
        ASSERT_TRUE(editorShown(w));
    }
    void editRow(FaultWindow& w, int row, const QString& typed)
    {
        grid(w).setCurrentCell(row, 1);
        editCurrentRow(w, typed);
    }

    void editCurrentRow(FaultWindow& w, const QString& typed)
    {
        w.ProblemEditButton_Click();
        ASSERT_TRUE(editorShown(w));
        editor(w).setPlainText(typed);
        w.EditOkButton_Click();
        EXPECT_FALSE(editorShown(w));
    }
};

TEST_F(FaultHistoryWindowTest, GridRoundTrip)
{
    for (FaultWindow* w : std::initializer_list<FaultWindow*>{new frmNewFault, new frmOpenFault}) {
        std::unique_ptr<FaultWindow> window(w);
        SCOPED_TRACE(w->objectName().toStdString());
        w->fillProblemGrid(kS1 + kGap + "Opened by CD" + kSep + kS2 + kGap + "line one\r\n\r\nline three" + kSep + kS3
                           + kGap + "to be removed");
        QTableWidget& g = grid(*w);
        EXPECT_EQ(g.horizontalHeaderItem(0)->text(), QStringLiteral("Date/Time"));
        EXPECT_EQ(g.horizontalHeaderItem(1)->text(), QStringLiteral("Description"));
        EXPECT_EQ(g.currentRow(), 0);
        ASSERT_EQ(g.rowCount(), 3);
        for (int r = 0; r < g.rowCount(); ++r)
            for (int c = 0; c < 2; ++c) EXPECT_FALSE(g.item(r, c)->flags() & Qt::ItemIsEditable) << r << c;

        // The editor shows line breaks as such and stores them as CR LF.
        g.setCurrentCell(1, 0);
        w->ProblemEditButton_Click();
        EXPECT_EQ(g.currentColumn(), 1);
        EXPECT_EQ(editor(*w).toPlainText(), QStringLiteral("line one\n\nline three"));
        editor(*w).setPlainText(QStringLiteral("line one\n\nline two"));
        w->EditOkButton_Click();

        // Delete removes the current row at once; the first row stays.
        g.setCurrentCell(2, 0);
        w->ProblemDeleteButton_Click();
        m_prompts->answerBox(BoxAnswer::Ok);
        g.setCurrentCell(0, 0);
        w->ProblemDeleteButton_Click();
        ASSERT_EQ(m_prompts->boxes().size(), 1u);
        EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("You cannot remove the first row from the table"));
        EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Quillfern"));
        EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Information);
        m_prompts->clear();

        // Add opens the editor on a new last row; Cancel leaves it empty and unsaved.
        w->ProblemAddButton_Click();
        EXPECT_TRUE(editorShown(*w));
        EXPECT_EQ(g.currentRow(), 2);
        w->EditCancelButton_Click();
        EXPECT_FALSE(editorShown(*w));
        w->ProblemAddButton_Click();
        editor(*w).setPlainText(QStringLiteral("rang back"));
        w->EditOkButton_Click();

        const QString expected = kS1 + kGap + "Opened by CD" + kSep + kS2 + kGap + "line one\r\n\r\nline two" + kSep
                                 + kNow + kGap + "rang back";
        EXPECT_EQ(w->problemHistoryText(), expected);
        w->fillProblemGrid(expected);
        EXPECT_EQ(gridRows(*w), (std::vector<std::pair<QString, QString>>{
                                    {kS1, "Opened by CD"}, {kS2, "line one\r\n\r\nline two"}, {kNow, "rang back"}}));
    }
}

TEST_F(FaultHistoryWindowTest, EmptyAndOddTexts)
{
    frmNewFault w;
    w.fillProblemGrid(QString());
    EXPECT_EQ(grid(w).rowCount(), 1);
    EXPECT_EQ(w.problemHistoryText(), QString());
    // An entry without its stamp gap and a separator at the end lose nothing.
    w.fillProblemGrid(QStringLiteral("typed by hand") + kSep + kS1 + kGap + "Opened by AB" + kSep);
    EXPECT_EQ(gridRows(w), (std::vector<std::pair<QString, QString>>{{"", "typed by hand"}, {kS1, "Opened by AB"}}));
    EXPECT_EQ(w.problemHistoryText(), "typed by hand" + kSep + kS1 + kGap + "Opened by AB");
}

TEST_F(FaultHistoryWindowTest, GridKeysAndFocus)
{
    frmOpenFault w;
    w.fillProblemGrid(kS1 + kGap + "Opened by AB" + kSep + kS2 + kGap + "second");
    grid(w).setCurrentCell(1, 0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&grid(w), &del);
    EXPECT_EQ(grid(w).rowCount(), 1);
    QKeyEvent ins(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid(w), &ins);
    EXPECT_EQ(grid(w).rowCount(), 2);
    EXPECT_TRUE(editorShown(w));
    w.EditCancelButton_Click();

    w.ProblemGrid_GotFocus();
    for (const char* menu : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"})
        EXPECT_FALSE(m_window->isMenuEnabled(QString::fromLatin1(menu))) << menu;
}

TEST_F(FaultHistoryWindowTest, StatusRadiosAddTheirRows)
{
    // Date Closed starts locked; its lock changes only while dates may be edited by hand.
    struct Case {
        IntBool dateManualEdit;
        bool lockedAfterCompleted;  // and after Awaiting Patch, which leaves the lock alone
        bool lockedAfterOutstanding;
    };
    for (const Case c : {Case{kTrue, false, true}, Case{kFalse, true, true}}) {
        SCOPED_TRACE(c.dateManualEdit);
        settings().DateManualEdit = c.dateManualEdit;
        frmOpenFault w;
        w.EnableFaultTab();
        w.fillProblemGrid(kS1 + kGap + "Opened by CD");
        // While the window sets its radios itself they add nothing.
        w.HandlersArmed = kFalse;
        radio(w, "FaultCompletedRadio").setChecked(true);
        radio(w, "FaultOutstandingRadio").setChecked(true);
        EXPECT_EQ(grid(w).rowCount(), 1);
        EXPECT_TRUE(dateClosed(w).text().isEmpty());

        w.HandlersArmed = kTrue;
        radio(w, "FaultCompletedRadio").click();
        EXPECT_EQ(dateClosed(w).text(), QStringLiteral("15/12/26 14:03"));
        EXPECT_EQ(dateClosed(w).isReadOnly(), c.lockedAfterCompleted);
        radio(w, "FaultAwaitingRadio").click();
        EXPECT_TRUE(dateClosed(w).text().isEmpty());
        EXPECT_EQ(dateClosed(w).isReadOnly(), c.lockedAfterCompleted);
        radio(w, "FaultOutstandingRadio").click();
        EXPECT_TRUE(dateClosed(w).text().isEmpty());
        EXPECT_EQ(dateClosed(w).isReadOnly(), c.lockedAfterOutstanding);

        EXPECT_EQ(w.problemHistoryText(), kS1 + kGap + "Opened by CD" + kSep + kNow + kGap + "Closed by AB" + kSep + kNow
                                              + kGap + "Status changed to Awaiting-Patch by AB" + kSep + kNow + kGap
                                              + "Re-Opened by AB");
    }
}

// B corrects "Closed by AB" and saves. A, whose row editor is open on that
// entry (on its own correction OK'd before, or on the entry as read, typed
// into or not), saves, then presses OK and saves again. The editor's OK
// corrects the text it was opened on: it joins what the save stored as two
// corrections of one entry are joined (taking the place of its own
// correction that the save joined on), or, left as opened, leaves the entry
// as stored.
TEST_F(FaultHistoryWindowTest, ARowEditorOpenAcrossASaveKeepsBothEngineersWords)
{
    const QString patch = QStringLiteral("Closed by AB: patch 2 sent");
    const QString told = QStringLiteral("Closed by AB: customer told");
    const QString ringing = QStringLiteral("Closed by AB: customer told, rings back Monday");
    struct Case {
        const char* name;
        QString okFirst;  // A's correction OK'd before the editor opens again
        QString typed;    // typed into the open editor before A's save
        QString stored;   // the entry as stored at the end
    };
    const Case cases[] = {
        {"CorrectedThenOpenedAgain", told, {}, patch + "\r\n" + told},
        {"CorrectedThenTypedIntoAgain", told, ringing, patch + "\r\n" + ringing},
        {"OnlyTheOtherCorrected", {}, {}, patch},
        {"TypedWhileTheOtherCorrected", {}, told, patch + "\r\n" + told},
        {"TypedTheOthersCorrection", {}, patch, patch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeLog(kS1 + kGap + "Opened by AB" + kSep + kS2 + kGap + "Closed by AB");
        const auto a = openLog();
        const auto b = openLog();
        editRow(*b, 1, patch);
        ASSERT_TRUE(b->SaveFault());

        if (!c.okFirst.isEmpty()) editRow(*a, 1, c.okFirst);
        openEditorOn(*a, 1);
        if (!c.typed.isEmpty()) editor(*a).setPlainText(c.typed);
        ASSERT_TRUE(a->SaveFault());
        ASSERT_TRUE(editorShown(*a));
        ASSERT_EQ(grid(*a).currentRow(), 1);
        a->EditOkButton_Click();
        ASSERT_TRUE(a->SaveFault());
        const std::vector<std::pair<QString, QString>> stored = {{kS1, "Opened by AB"}, {kS2, c.stored}};
        EXPECT_EQ(storedRows(), stored);
        EXPECT_EQ(gridRows(*a), stored);
        // Both windows settle on it.
        ASSERT_TRUE(b->SaveFault());
        ASSERT_TRUE(a->SaveFault());
        EXPECT_EQ(storedRows(), stored);
        EXPECT_EQ(gridRows(*b), stored);
    }
}

// B removes "Closed by AB" and adds a row, and saves; A has typed a
// correction of that entry into its open row editor and saves before its
// OK. The correction stays in the editor, on the entry's row kept after the
// entries stored, as a save keeps a correction of an entry removed
// elsewhere; OK stores it there, and Cancel leaves the entry removed.
TEST_F(FaultHistoryWindowTest, ACorrectionTypedOnAnEntryRemovedElsewhereIsKept)
{
    const QString told = QStringLiteral("Closed by AB: customer told");
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        storeLog(kS1 + kGap + "Opened by AB" + kSep + kS2 + kGap + "Closed by AB" + kSep + kS3 + kGap
                 + "Parts ordered");
        const auto a = openLog();
        const auto b = openLog();
        grid(*b).setCurrentCell(1, 1);
        b->ProblemDeleteButton_Click();
        b->ProblemAddButton_Click();
        editor(*b).setPlainText(QStringLiteral("B: rang back"));
        b->EditOkButton_Click();
        ASSERT_TRUE(b->SaveFault());

        openEditorOn(*a, 1);
        editor(*a).setPlainText(told);
        ASSERT_TRUE(a->SaveFault());
        std::vector<std::pair<QString, QString>> shown = {
            {kS1, "Opened by AB"}, {kS3, "Parts ordered"}, {kNow, "B: rang back"}, {kS2, ""}};
        EXPECT_EQ(gridRows(*a), shown);
        EXPECT_EQ(grid(*a).currentRow(), 3);
        ASSERT_TRUE(editorShown(*a));
        EXPECT_EQ(editor(*a).toPlainText(), told);

        if (ok)
            a->EditOkButton_Click();
        else
            a->EditCancelButton_Click();
        ASSERT_TRUE(a->SaveFault());
        if (ok) shown.back().second = told;
        // Cancelled, the row stays empty, as a row just added, and unstored.
        EXPECT_EQ(gridRows(*a), shown);
        if (!ok) shown.pop_back();
        EXPECT_EQ(storedRows(), shown);
    }
}

TEST_F(FaultHistoryWindowTest, NewWindowCreatesItsLog)
{
    exec(QStringLiteral(R"(INSERT INTO "Faults"("FAULT ID", "FAULT REFERENCE NO") VALUES (1, 'QF10000'))"));
    frmNewFault w;
    w.CreateFaultLog();
    ASSERT_TRUE(w.createdLog());
    EXPECT_EQ(w.createdLog()->number, QStringLiteral("QF10001"));
    EXPECT_EQ(w.Data1().recordset().text(QStringLiteral("FAULT REFERENCE NO")), QStringLiteral("QF10001"));
    w.Data1().close();

    // At the limit the window holds no log and its data source stands on no row.
    exec(QStringLiteral(R"(UPDATE "Faults" SET "FAULT REFERENCE NO" = 'QF32767' WHERE "FAULT ID" = 2)"));
    m_prompts->answerBox(BoxAnswer::Ok);
    frmNewFault full;
    full.CreateFaultLog();
    EXPECT_FALSE(full.createdLog());
    EXPECT_FALSE(full.Data1().isOpen());
}

} // namespace
