// The statistics window driven as a person would: lists opened from the
// Statistics menu, its commands, the keys on its grid and its closing.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <gmock/gmock.h>
#include <stdexcept>

#include "core/subsystem_hooks.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "platform/ui/twips.h"
#include "statistics/frm_statistics.h"
#include "statistics/statistics_catalogue.h"
#include "statistics/statistics_query.h"
#include "statistics_fixture.h"

namespace qf::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test starts from the sample rows, which give the all-faults list five matches; tests that
// need long lists add their own rows on top with addManyFaults.
class StatisticsWindowTest : public StatisticsTest {
protected:
    void SetUp() override
    {
        StatisticsTest::SetUp();
        addSampleRows();
    }

    // Goes through the Statistics menu entry, as a user would, rather than building the window
    // directly, and throws if no window came up, so a test never goes on with a dangling
    // reference.
    frmStatistics& openAllFaults()
    {
        runCommand("mnuFaultsViewAllAllBegin");
        frmStatistics* window = newestWindow();
        if (!window) throw std::runtime_error("no window opened");
        return *window;
    }

    void closeWindow(frmStatistics& window)
    {
        // Closes the MDI subwindow that holds the list rather than the list widget, which is the
        // path a user's close takes.
        window.parentWidget()->close();
        windows();  // lets the closed window go
    }

    // Many fault logs of ACME LTD, numbered X0, X1, ...
    void addManyFaults(int count)
    {
        // The recursive CTE counts i from 0 up to count - 1, so addManyFaults(3) inserts X0, X1
        // and X2, all open (O), logged by JB for CU0001 at the same time.
        exec(QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                 "INSERT INTO Faults (\"FAULT REFERENCE NO\", \"CUSTOMER ID\", ENGINEER, \"DATE LOGGED\", STATUS) "
                 "SELECT 'X' || i, 'CU0001', 'JB', '2026-12-02 10:00:00', 'O' FROM n"),
             {count});
    }
};

TEST_F(StatisticsWindowTest, ListOpensCountedAndClosesGivingItsPlaceBack)
{
    frmStatistics& window = openAllFaults();
    // OpenWindowCount goes up by one for each list that opens and back down when it closes; the
    // test below checks that it returns to 0.
    EXPECT_EQ(appState().OpenWindowCount, 1);
    // Five matches is the number of sample rows; panel 2 shows the engineer filter, which is All
    // for this menu entry.
    EXPECT_EQ(window.panelText(1), "Status : 5 matches found");
    EXPECT_EQ(window.panelText(2), "Engineer : All");
    EXPECT_EQ(window.currentRow(), 0);
    // Each row has four cells, which match the four columns named in the export header checked
    // later: reference, customer name, engineer and problem.
    EXPECT_EQ(window.rowTexts(0).size(), 4);
    EXPECT_THAT(statusLines(), Contains("Opening - Statistics - All faults opened since beginning"));

    closeWindow(window);
    EXPECT_EQ(appState().OpenWindowCount, 0);
    EXPECT_THAT(statusLines(), Contains("Closing - Statistics - All faults opened since beginning"));
    EXPECT_TRUE(windows().empty());
}

TEST_F(StatisticsWindowTest, NoMatchesReportsAndClosesWithItsDesignCaption)
{
    exec("DELETE FROM Faults WHERE STATUS = 'A'");
    // The answer is queued before the command runs, because the no-matches box comes up while
    // runCommand is still running.
    m_prompts->answerBox(BoxAnswer::Ok);
    runCommand("mnuFaultsViewAllAwaiting");
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, "There were no matches found");
    EXPECT_EQ(m_prompts->boxes()[0].title, "Quillfern");
    EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Information);
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(appState().OpenWindowCount, 0);
    // A list that never got shown logs its close with the bare caption, not with the list name
    // used in the closing line of the test above.
    EXPECT_EQ(statusLines().last(), "Closing - Statistics");
}

TEST_F(StatisticsWindowTest, AQueryTheDatabaseCannotRunEndsAsNoMatches)
{
    m_prompts->answerBox(BoxAnswer::Ok);
    // The query names a table that does not exist, so the database refuses it; the window handles
    // that the same way as an empty result, with one box and no window.
    openStatisticsWindow({{QStringLiteral("SELECT nothing FROM nowhere"), {}, {}}, "x", -1, "All"});
    EXPECT_THAT(m_prompts->boxTexts(), ElementsAre("There were no matches found"));
    EXPECT_TRUE(windows().empty());
}

TEST_F(StatisticsWindowTest, EachRunOpensAnotherWindowCascaded)
{
    openAllFaults();
    openAllFaults();
    const auto all = windows();
    ASSERT_EQ(all.size(), 2u);
    const QPoint first = all[0]->parentWidget()->pos();
    const QPoint second = all[1]->parentWidget()->pos();
    // Windows are cascaded 100 twips apart: the first sits at (100, 100) twips and the second at
    // (200, 200), converted to pixels for the comparison.
    EXPECT_EQ(first, QPoint(twipsToPixels(100), twipsToPixels(100)));
    EXPECT_EQ(second, QPoint(twipsToPixels(200), twipsToPixels(200)));
    EXPECT_EQ(appState().OpenWindowCount, 2);
}

TEST_F(StatisticsWindowTest, BecomingActiveSwitchesTheFaultAndEditCommandsOff)
{
    frmStatistics& first = openAllFaults();
    openAllFaults();
    const QStringList items = {"mnuFilePrint", "mnuFilePrintPreview", "mnuFaultsSave", "mnuFaultsEmail",
                               "mnuFaultsTransfer", "mnuEditCut", "mnuEditCopy", "mnuEditPaste"};
    // Every item and button is switched on first, so the asserts below see what activation
    // switched off and not the state the items started in.
    for (const QString& item : items) m_form->setMenuEnabled(item, true);
    for (const QString& key : {"Print", "Save", "Cut"}) m_form->setButtonEnabled(key, true);

    // The first window is made active, not the newest one, because the newest is already active;
    // this way activation really happens.
    m_form->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first.parentWidget()));
    for (const QString& item : items) EXPECT_FALSE(m_form->isMenuEnabled(item)) << item.toStdString();
    for (const QString& key : {"Print", "Save", "Cut"}) EXPECT_FALSE(m_form->isButtonEnabled(key)) << key.toStdString();
}

TEST_F(StatisticsWindowTest, OpenRecordOpensTheFaultWithQuickFindOffMeanwhile)
{
    frmStatistics& window = openAllFaults();
    // The current cell is in column 3, but the key is still read from column 0 of the row, so the
    // column the user clicked does not matter.
    window.grid()->setCurrentIndex(window.grid()->model()->index(2, 3));
    const QString key = window.rowTexts(2).first();

    window.mnuActionOpen_Click();
    EXPECT_THAT(m_openedFaults, ElementsAre(key));
    EXPECT_THAT(m_quickFindWhileOpening, ElementsAre(kFalse));
    EXPECT_EQ(settings().FaultQuickFind, kTrue);
    EXPECT_THAT(statusLines(), Contains("Attempting to open fault " + key + " from statistics screen"));
    // Opening a record leaves the list on the same line.
    EXPECT_EQ(window.currentRow(), 2);

    // A double-click on a row does the same.
    Q_EMIT window.grid()->doubleClicked(window.grid()->model()->index(0, 1));
    // The double-click opens the fault on row 0 without a box and without adding a window.
    EXPECT_EQ(m_openedFaults.size(), 2);
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_EQ(windows().size(), 1u);
}

TEST_F(StatisticsWindowTest, OpenRecordOpensTheCustomerOfACustomerRow)
{
    // This entry lists customers, not faults, so Open Record sends the customer name to the
    // customer opener.
    runCommand("mnuFaultsViewOtherContractValid");
    ASSERT_NE(newestWindow(), nullptr);
    newestWindow()->mnuActionOpen_Click();
    EXPECT_THAT(m_openedCustomers, ElementsAre("ACME LTD"));
    EXPECT_THAT(m_openedFaults, IsEmpty());
    EXPECT_THAT(statusLines(), Contains("Attempting to open customer ACME LTD from statistics screen"));
}

TEST_F(StatisticsWindowTest, OpenRecordFailureIsReportedAndQuickFindRestored)
{
    // The hook throws, which stands for any failure while the record window is opening; the list
    // has to catch it, report it and still put QuickFind back.
    subsystemHooks().openFaultLog = [](const QString&) { throw std::runtime_error("window failed"); };
    frmStatistics& window = openAllFaults();
    m_prompts->answerBox(BoxAnswer::Ok);
    window.mnuActionOpen_Click();
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, "There was an error opening the record");
    EXPECT_EQ(m_prompts->boxes()[0].title, "Record Open Failure");
    EXPECT_EQ(settings().FaultQuickFind, kTrue);
    EXPECT_EQ(statusLines().last(), "Error opening record");
    // The failure leaves the list open.
    EXPECT_EQ(windows().size(), 1u);
}

// Open Record reads the row shown again by its key and opens it only while
// it holds what the line shows; the line has been read (and shown) before
// the change elsewhere, so the list still shows the old text.
TEST_F(StatisticsWindowTest, OpenRecordRefusesALineWhoseRowNoLongerHoldsWhatItShows)
{
    struct Case {
        const char* name;
        const char* entry;  // the Statistics menu item
        const char* shown;  // the key of the line opened
        QString elsewhere;  // SQL run by another workstation meanwhile
        bool opens;
    };
    const Case cases[] = {
        {"unchanged", "mnuFaultsViewAllAllBegin", "QF10002", {}, true},
        {"deleted, its number given to a new log", "mnuFaultsViewAllAllBegin", "QF10002",
         "DELETE FROM Faults WHERE \"FAULT REFERENCE NO\" = 'QF10002'; "
         "INSERT INTO Faults (\"FAULT REFERENCE NO\", \"CUSTOMER ID\", ENGINEER, \"DATE LOGGED\", STATUS) "
         "VALUES ('QF10002', 'CU0001', 'JB', '2026-12-11 09:00:00', 'O')",
         false},
        {"renumbered in place", "mnuFaultsViewAllAllBegin", "QF10002",
         "UPDATE Faults SET \"FAULT REFERENCE NO\" = 'QF19999' WHERE \"FAULT REFERENCE NO\" = 'QF10002'", false},
        {"customer unchanged", "mnuFaultsViewOtherContractValid", "ACME LTD", {}, true},
        {"customer renamed", "mnuFaultsViewOtherContractValid", "ACME LTD",
         "UPDATE Customer SET \"Customer Name\" = 'ACME PLC' WHERE \"Customer id\" = 'CU0001'", false},
        {"customer deleted, a namesake added", "mnuFaultsViewOtherContractValid", "ACME LTD",
         "DELETE FROM Customer WHERE \"Customer id\" = 'CU0001'; "
         "INSERT INTO Customer (\"Customer id\", \"Customer Name\", CONTRACT, \"RENEWAL DATE\") "
         "VALUES ('CU0009', 'ACME LTD', 'C', '2026-12-20')",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All six tables are emptied and the samples reseeded, so the changes made in one case do
        // not carry over to the next.
        exec("DELETE FROM Faults");
        exec("DELETE FROM Customer");
        exec("DELETE FROM Contact");
        exec("DELETE FROM Hardware");
        exec("DELETE FROM OperatingSystem");
        exec("DELETE FROM Software");
        addSampleRows();
        m_openedFaults.clear();
        m_openedCustomers.clear();
        m_prompts->clear();
        runCommand(QString::fromLatin1(c.entry));
        frmStatistics* window = newestWindow();
        ASSERT_NE(window, nullptr);
        int line = -1;
        // The line is found by its shown key, not by a fixed index; if the key appears on more
        // than one row, the last one wins.
        for (int r = 0; r < window->MatchCount(); ++r)
            if (window->rowTexts(r).value(0) == QLatin1String(c.shown)) line = r;
        ASSERT_GE(line, 0);
        window->moveTo(line);
        // The SQL runs after the line has been read and moved to, so the list still shows the old
        // text while the stored row has changed.
        for (const QString& sql : c.elsewhere.split(QStringLiteral("; "), Qt::SkipEmptyParts)) exec(sql);
        // Only a refused open raises a box, so an answer is queued only in those cases.
        if (!c.opens) m_prompts->answerBox(BoxAnswer::Ok);
        window->mnuActionOpen_Click();
        // Faults and customers are compared together, so a refused open has to leave both lists
        // empty.
        const QStringList opened = m_openedFaults + m_openedCustomers;
        EXPECT_EQ(opened, c.opens ? QStringList{QString::fromLatin1(c.shown)} : QStringList{});
        if (!c.opens) {
            ASSERT_EQ(m_prompts->boxes().size(), 1u);
            EXPECT_EQ(m_prompts->boxes()[0].text, "There was an error opening the record");
            EXPECT_EQ(m_prompts->boxes()[0].title, "Record Open Failure");
            EXPECT_EQ(statusLines().last(), "Error opening record");
        }
        // Each window is closed, so newestWindow in the next case finds the window that case
        // opened.
        closeWindow(*window);
    }
}

TEST_F(StatisticsWindowTest, RefreshShowsRowsAddedSinceAndRenewsTheCount)
{
    frmStatistics& window = openAllFaults();
    const QString caption = window.windowTitle();
    addFault("QF10006", "CU0002", "AK", "2026-12-14 09:00:00", "O", "New one");
    window.mnuDataRefresh_Click();
    EXPECT_EQ(window.MatchCount(), 6);
    EXPECT_EQ(window.panelText(1), "Status : 6 matches found");
    EXPECT_THAT(sortedRows(window), Contains("QF10006|MÜLLER GMBH|AK|New one"));
    // Refresh runs the query again, but the caption and the engineer panel stay as they were.
    EXPECT_EQ(window.windowTitle(), caption);
    EXPECT_EQ(window.panelText(2), "Engineer : All");

    // Emptied elsewhere: the count says so and nothing moves.
    exec("DELETE FROM Faults");
    window.mnuDataRefresh_Click();
    EXPECT_EQ(window.MatchCount(), 0);
    EXPECT_EQ(window.panelText(1), "Status : 0 matches found");
    // With no rows, Last and First have nothing to move to, so the current row stays at -1.
    window.mnuPositionLast_Click();
    window.mnuPositionFirst_Click();
    EXPECT_EQ(window.currentRow(), -1);
    EXPECT_EQ(windows().size(), 1u);
    EXPECT_TRUE(m_prompts->boxes().empty());

    // A query that cannot run again leaves the list as it was.
    addFault("QF10007", "CU0001", "JB", "2026-12-14 09:00:00");
    // This refresh leaves the list holding only QF10007; once the table is dropped, the refresh
    // that fails keeps that one row and its count.
    window.mnuDataRefresh_Click();
    exec("DROP TABLE Faults");
    window.mnuDataRefresh_Click();
    EXPECT_EQ(window.MatchCount(), 1);
    EXPECT_EQ(window.panelText(1), "Status : 1 matches found");
}

TEST_F(StatisticsWindowTest, FileExportWritesTheRowsShownAfterARefresh)
{
    frmStatistics& window = openAllFaults();
    addFault("QF10006", "CU0002", "AK", "2026-12-14 09:00:00", "O", "New, urgent");
    window.mnuDataRefresh_Click();
    const QString file = path("list.qfx");
    m_prompts->answerSaveFile(file);
    window.mnuDataExportFile_Click();
    QStringList lines = QString::fromUtf8(readFileBytes(file)).split("\r\n");
    ASSERT_EQ(lines.takeLast(), "");
    EXPECT_EQ(lines.takeFirst(), "FAULT REFERENCE NO,CUSTOMER NAME,ENGINEER,FAULT PROBLEM");
    // Row order is not checked here, so the lines are sorted first; the new row's key then sorts
    // after the five samples.
    lines.sort();
    EXPECT_EQ(lines.size(), 6);
    // The problem text contains a comma, so that field is written inside double quotes.
    EXPECT_EQ(lines.last(), "QF10006,MÜLLER GMBH,AK,\"New, urgent\"");
    EXPECT_TRUE(m_prompts->boxes().empty());
}

TEST_F(StatisticsWindowTest, AListKeepsItsRowsInPlaceWhileOthersDeleteAndAdd)
{
    // Together with the five samples this gives 405 rows, more than fit on one page.
    addManyFaults(400);
    frmStatistics& window = openAllFaults();
    // The rows as the list took them, read apart from the window.
    StatisticsRows taken(m_database);
    // A separate StatisticsRows runs the same catalogue query to learn the order the list took its
    // keys in, without going through the window.
    taken.run(catalogue::buildQuery(*catalogue::findEntry("mnuFaultsViewAllAllBegin"), {}));
    QStringList keys;
    for (int r = 0; r < taken.count(); ++r) keys << taken.keyText(r).value();
    ASSERT_EQ(window.MatchCount(), keys.size());

    // Another workstation deletes 60 logs from the second page on, and the
    // log added last, and adds one, which the engine would once have given
    // the deleted last log's key.
    QStringList deleted;
    for (int r = 150; r < 210; ++r) deleted << keys.at(r);
    ASSERT_FALSE(deleted.contains("X399"));
    deleted << "X399";
    for (const QString& number : deleted) exec("DELETE FROM Faults WHERE \"FAULT REFERENCE NO\" = ?", {number});
    addFault("QF20000", "CU0001", "JB", "2026-12-14 09:00:00");

    // Page by page every row stays in its place; the deleted ones show empty.
    EXPECT_EQ(window.panelText(1), "Status : " + QString::number(keys.size()) + " matches found");
    QStringList shown;
    for (int r = 0; r < keys.size(); ++r) {
        const QStringList cells = window.rowTexts(r);
        // A deleted row reads as an empty list of cells and keeps its position, so the rows after
        // it keep their indexes.
        if (deleted.contains(keys.at(r)))
            EXPECT_TRUE(cells.isEmpty()) << r;
        else if (!cells.isEmpty())
            shown << cells.first();
    }
    QStringList remaining = keys;
    for (const QString& number : deleted) remaining.removeOne(number);
    // The rows left, read in list order, must match the taken keys with the deleted ones removed,
    // in the same order.
    EXPECT_EQ(shown, remaining);
    window.mnuPositionLast_Click();
    EXPECT_EQ(window.currentRow(), keys.size() - 1);

    // Open Record on a deleted row opens nothing: its number may be another log's by now.
    window.moveTo(150);
    m_prompts->answerBox(BoxAnswer::Ok);
    window.mnuActionOpen_Click();
    EXPECT_THAT(m_openedFaults, IsEmpty());
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, "There was an error opening the record");
    EXPECT_EQ(m_prompts->boxes()[0].title, "Record Open Failure");
    EXPECT_EQ(statusLines().last(), "Error opening record");
    m_prompts->clear();

    // The export holds what the list holds, and says what it left out.
    const QString file = path("kept.qfx");
    m_prompts->answerSaveFile(file);
    window.mnuDataExportFile_Click();
    QStringList lines = QString::fromUtf8(readFileBytes(file)).split("\r\n");
    ASSERT_EQ(lines.takeLast(), "");
    lines.takeFirst();
    QStringList exported;
    for (const QString& line : lines) exported << line.section(QLatin1Char(','), 0, 0);
    EXPECT_EQ(exported, remaining);
    // The status line gives the number of rows left out, 60 plus X399.
    EXPECT_EQ(statusLines().last(), "Exported data to " + file + ", leaving out 61 rows deleted meanwhile");

    // Refresh takes the rows afresh: the deleted ones go, the new one comes.
    window.mnuDataRefresh_Click();
    // 405 taken, minus 61 deleted, plus QF20000, gives 345 rows after the refresh.
    EXPECT_EQ(window.MatchCount(), keys.size() - 61 + 1);
    EXPECT_THAT(sortedRows(window), Contains("QF20000|ACME LTD|JB|"));
}

TEST_F(StatisticsWindowTest, OnlyPageUpAndPageDownReachTheGrid)
{
    addManyFaults(200);
    // The form is sized and shown so the grid has a real page height for PageDown to move by.
    m_form->resize(1000, 800);
    m_form->show();
    frmStatistics& window = openAllFaults();
    QTableView* grid = window.grid();
    grid->setFocus();
    const auto press = [grid](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(grid, &event);
    };
    for (int key : {int(Qt::Key_Down), int(Qt::Key_End), int(Qt::Key_Return), int(Qt::Key_A), int(Qt::Key_F2)})
        press(key);
    EXPECT_EQ(window.currentRow(), 0);
    press(Qt::Key_PageDown);
    const int paged = window.currentRow();
    // The size of the step depends on the grid's visible height, so only a move forward is
    // checked.
    EXPECT_GT(paged, 0);
    press(Qt::Key_PageUp);
    EXPECT_EQ(window.currentRow(), 0);
    EXPECT_TRUE(m_openedFaults.isEmpty());

    window.mnuPositionLast_Click();
    EXPECT_EQ(window.currentRow(), window.MatchCount() - 1);
    window.mnuPositionFirst_Click();
    EXPECT_EQ(window.currentRow(), 0);
}

TEST_F(StatisticsWindowTest, ListsPastSixteenBitsAreCountedAndReadWhole)
{
    // 40005 rows is more than sixteen bits can count, so this checks the count, the last index and
    // reading every row.
    addManyFaults(40000);
    frmStatistics& window = openAllFaults();
    EXPECT_EQ(window.MatchCount(), 40005);
    EXPECT_EQ(window.panelText(1), "Status : 40005 matches found");
    window.mnuPositionLast_Click();
    EXPECT_EQ(window.currentRow(), 40004);
    EXPECT_EQ(window.rowTexts(40004).size(), 4);
    int read = 0;
    // forEachRow calls the callback once for each row and returns 0 when the whole walk succeeds.
    EXPECT_EQ(window.forEachRow([&read](const QStringList&) { ++read; }), 0);
    EXPECT_EQ(read, 40005);
}

TEST_F(StatisticsWindowTest, ADatabaseErrorWhileRowsAreShownIsReportedOnce)
{
    // 305 rows, so rows 250 and 260 lie past the first page and must be read from the database
    // after the table has been dropped.
    addManyFaults(300);
    frmStatistics& window = openAllFaults();
    exec("DROP TABLE Faults");
    m_prompts->answerBox(BoxAnswer::Ok);
    EXPECT_TRUE(window.rowTexts(250).isEmpty());
    EXPECT_TRUE(window.rowTexts(260).isEmpty());
    // The box comes up only after events are processed, not inside rowTexts, and two failed reads
    // still give just one box.
    QApplication::processEvents();
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_TRUE(m_prompts->boxes()[0].text.startsWith("Data error event hit err:no such table"))
        << m_prompts->boxes()[0].text.toStdString();
    EXPECT_EQ(m_prompts->boxes()[0].title, "Quillfern");
    EXPECT_EQ(m_prompts->boxes()[0].buttons, BoxButtons::Ok);
}

TEST_F(StatisticsWindowTest, MenusCarryTheirNamesAndCaptions)
{
    frmStatistics& window = openAllFaults();
    const struct {
        const char* name;
        const char* caption;
    } items[] = {{"mnuAction", "&Action"},           {"mnuActionOpen", "&Open Record"},
                 {"mnuData", "&Data"},               {"mnuDataExport", "&Export"},
                 {"mnuDataExportExcel", "to &Excel"}, {"mnuDataExportFile", "to &File"},
                 {"mnuDataRefresh", "&Refresh"},     {"mnuPosition", "&Position"},
                 {"mnuPositionFirst", "&First Record"}, {"mnuPositionLast", "&Last Record"}};
    // The ampersand in each caption marks the item's access letter; each action is found by its
    // object name.
    for (const auto& item : items) {
        auto* action = window.findChild<QAction*>(item.name);
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), item.caption);
    }
}

} // namespace
} // namespace qf::test

namespace qf::test {
namespace {

// While a list is the active child its own menus answer their letters
// first: Alt+D opens its Data menu, not the main window's Database menu;
// with no child active the main window's answers. Ctrl+F4 closes it.
TEST_F(StatisticsWindowTest, ItsOwnMenusAnswerTheirLettersFirstAndCtrlF4ClosesIt)
{
    // The form must be shown for Alt key presses to reach the menu bars.
    m_form->show();
    auto* database = m_form->findChild<QMenu*>(QStringLiteral("mnuDatabase"));
    ASSERT_NE(database, nullptr);
    // No list exists yet, so Alt+D goes to the main window and opens its Database menu.
    QTest::keyClick(m_form->mdiArea(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(database->isVisible());
    // The first Escape closes the popup and the second takes the menu bar out of keyboard mode, so
    // the next Alt+D starts from a clean state.
    QTest::keyClick(database, Qt::Key_Escape);
    QTest::keyClick(m_form->menuBar(), Qt::Key_Escape);

    frmStatistics& window = openAllFaults();
    m_form->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window.parentWidget()));
    auto* data = window.findChild<QMenu*>(QStringLiteral("mnuData"));
    ASSERT_NE(data, nullptr);
    QWidget* grid = window.findChild<QTableView*>();
    // Alt+D is sent to the list's grid, so the list's own menu bar answers before the main one.
    QTest::keyClick(grid, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(data->isVisible());
    EXPECT_FALSE(database->isVisible());
    // Its first item is highlighted; Enter opens the Export submenu.
    EXPECT_EQ(data->activeAction(), window.findChild<QMenu*>(QStringLiteral("mnuDataExport"))->menuAction());
    QTest::keyClick(data, Qt::Key_Escape);
    QTest::keyClick(window.menuBar(), Qt::Key_Escape);

    // The QPointer becomes null once the window is deleted, which shows that Ctrl+F4 destroyed the
    // list and did not just hide it.
    QPointer<frmStatistics> watched(&window);
    QTest::keyClick(grid, Qt::Key_F4, Qt::ControlModifier);
    // Called for the same reason as in closeWindow: it lets the closed window go before the
    // checks.
    windows();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(appState().OpenWindowCount, 0);
}

} // namespace
} // namespace qf::test
