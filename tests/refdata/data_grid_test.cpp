/*
 * Exercises the administration grid opened from the Database Administrate menu items: its columns,
 * find and sort on a header-selected column, position commands, refresh, cell edits and row
 * deletes, each confirmed through the fixture's scripted boxes. SetUp stores three customers,
 * ZETA, ACME and MIDI, in that table order, so row positions in the tests follow insertion order.
 * A find or sort needs a column selected by a header click first, and either one clears that
 * selection afterwards. Later tests change the table behind an open grid to check that rows keep
 * their places until refresh, and that an edit or delete aimed at a row removed elsewhere is
 * refused without touching a row added after it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>

#include "core/database/schema.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "refdata/admin_rows.h"
#include "refdata/frm_data_grid.h"
#include "refdata/install.h"
#include "refdata_fixture.h"
#include "choose_menu_item.h"

using namespace qf;
using qf::test::chooseMenuItem;

namespace {

// m_ids is shared by SetUp and the paging test, so later customers continue the numbering after
// the three SetUp adds.
class DataGridTest : public test::RefDataWindowTest {
protected:
    void SetUp() override
    {
        RefDataWindowTest::SetUp();
        // m_ids is incremented before use, which gives CU0001, CU0002 and CU0003. The "CU000"
        // prefix only fits ids under ten.
        for (const char* name : {"ZETA", "ACME", "MIDI"})
            addCustomer(QStringLiteral("CU000%1").arg(++m_ids), QString::fromLatin1(name));
    }

    // Opens the Customer grid through the menu and returns the child window created last.
    frmDataGrid* customers()
    {
        chooseMenuItem(*m_form, "mnuDatabaseAdminCustomers");
        return newestChild<frmDataGrid>();
    }
    static QString cell(frmDataGrid* grid, int row, int column)
    {
        // Reads the DisplayRole, so dates come back in the display format and a row deleted
        // elsewhere reads as an empty string.
        return grid->model()->data(grid->model()->index(row, column), Qt::DisplayRole).toString();
    }
    static QStringList names(frmDataGrid* grid)
    {
        QStringList list;
        // Column 1 is the name column of the Customer table, in the order the grid shows its rows.
        for (int r = 0; r < grid->model()->rowCount(); ++r) list << cell(grid, r, 1);
        return list;
    }
    // Clicks the header of column with the modifiers held.
    static void clickHeader(frmDataGrid* grid, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // HeadClick selects the column, and the modifiers reach the grid only at mouse-up. The
        // sort test expects Shift, Control and Alt each to make the next sort descend.
        grid->grdDataGrid_HeadClick(column);
        grid->grdDataGrid_MouseUp(modifiers);
    }

    int m_ids = 0;
};

} // namespace

TEST_F(DataGridTest, EachAdministrateCommandShowsItsTableFieldByField)
{
    const struct {
        const char* item;
        const char* table;
        const char* caption;
    } cases[] = {
        {"mnuDatabaseAdminContacts", "Contact", "Database - Administrate Contacts"},
        {"mnuDatabaseAdminContracts", "Contracts", "Database - Administrate Contract Levels"},
        {"mnuDatabaseAdminCustomers", "Customer", "Database - Administrate Customers"},
        {"mnuDatabaseAdminFaults", "Faults", "Database - Administrate Faults"},
        {"mnuDatabaseAdminHardware", "Hardware", "Database - Administrate Hardware"},
        {"mnuDatabaseAdminOS", "OperatingSystem", "Database - Administrate Operating Systems"},
        {"mnuDatabaseAdminSoftware", "Software", "Database - Administrate Software"},
        {"mnuDatabaseAdminUsers", "Engineers", "Database - Administrate Users"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        chooseMenuItem(*m_form, c.item);
        // The last sub-window in creation order is the grid just opened, whichever window is
        // active.
        auto* grid = qobject_cast<frmDataGrid*>(m_form->mdiArea()->subWindowList(QMdiArea::CreationOrder).last()->widget());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(appState().AdminTableName, QString::fromLatin1(c.table));
        EXPECT_EQ(grid->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(statusLines().last(), QStringLiteral("Opening - ") + QString::fromLatin1(c.caption));
        QStringList headers, design;
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            headers << grid->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        // The headers must match the schema's field names one for one and in order.
        for (const FieldDef& f : findTable(QString::fromLatin1(c.table))->fields) design << QString::fromLatin1(f.name);
        EXPECT_EQ(headers, design);
        EXPECT_EQ(grid->SelectedColumn(), -1);
    }
    // Eight menu items give eight grids. Closing all of them drops the count to 0, and the last
    // status line belongs to Users, the last one opened.
    EXPECT_EQ(appState().OpenWindowCount, 8);
    m_form->mdiArea()->closeAllSubWindows();
    EXPECT_EQ(appState().OpenWindowCount, 0);
    EXPECT_EQ(statusLines().last(), QStringLiteral("Closing - Database - Administrate Users"));
}

TEST_F(DataGridTest, ATableThatCannotBeOpenedShowsTheErrorAndNoWindow)
{
    // With the table dropped, opening the grid must fail, show one error box with no icon, and
    // leave no window behind.
    exec(QStringLiteral("DROP TABLE Hardware"));
    m_prompts->answerBox(BoxAnswer::Ok);
    EXPECT_EQ(OpenDataGrid(QStringLiteral("Hardware"), QStringLiteral("Database - Administrate Hardware")), nullptr);
    // Deletes posted by the failed open are carried out before the sub-window list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_TRUE(m_prompts->boxes().front().text.startsWith(QStringLiteral("Error:")));
    EXPECT_EQ(m_prompts->boxes().front().icon, BoxIcon::None);
    EXPECT_EQ(appState().OpenWindowCount, 0);
    EXPECT_TRUE(m_form->mdiArea()->subWindowList().isEmpty());
}

TEST_F(DataGridTest, FindNeedsAColumnAndMakesTheFirstMatchCurrent)
{
    insert(QStringLiteral("Customer"), {{QStringLiteral("Customer id"), QStringLiteral("CU0009")},
                                        {QStringLiteral("Customer Name"), QStringLiteral("O'NEIL")},
                                        {QStringLiteral("Tel No"), QStringLiteral("555")}});
    exec(QStringLiteral(R"(UPDATE Customer SET "Tel No" = '555' WHERE "Customer Name" = 'ACME')"));
    frmDataGrid* grid = customers();
    // A new grid starts on row 0.
    EXPECT_EQ(grid->currentRow(), 0);

    m_prompts->answerBox(BoxAnswer::Ok);
    grid->mnuActionFind_Click();
    EXPECT_EQ(m_prompts->boxTexts().back(), QStringLiteral("You must select a column before you can perform a find"));

    // The search text is typed in lower case with an apostrophe, and it still finds O'NEIL on row
    // 3.
    clickHeader(grid, 1);
    m_prompts->answerInput(QStringLiteral("o'neil"));
    grid->mnuActionFind_Click();
    EXPECT_EQ(m_prompts->inputBoxes().back().prompt, QStringLiteral("Enter the record text to find"));
    EXPECT_EQ(m_prompts->inputBoxes().back().title, QStringLiteral("Record Find"));
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->SelectedColumn(), -1);

    // Two rows hold the value: the first in the grid's order.
    clickHeader(grid, 2);
    m_prompts->answerInput(QStringLiteral("555"));
    grid->mnuActionFind_Click();
    // ACME (row 1) and O'NEIL (row 3) both hold 555, and the find stops on row 1.
    EXPECT_EQ(grid->currentRow(), 1);

    clickHeader(grid, 1);
    m_prompts->answerInput(QStringLiteral("NOBODY"));
    m_prompts->answerBox(BoxAnswer::Ok);
    grid->mnuActionFind_Click();
    EXPECT_EQ(m_prompts->boxes().back().text, QStringLiteral("No matching record was found"));
    EXPECT_EQ(m_prompts->boxes().back().title, QStringLiteral("Record Find"));
    // A failed find leaves the current row where the last find put it.
    EXPECT_EQ(grid->currentRow(), 1);

    // Cancelled: nothing searched, and the column is no longer selected.
    clickHeader(grid, 1);
    // A null answer means the input box was cancelled.
    m_prompts->answerInput(std::nullopt);
    grid->mnuActionFind_Click();
    EXPECT_EQ(grid->SelectedColumn(), -1);
    EXPECT_EQ(grid->currentRow(), 1);
}

TEST_F(DataGridTest, SortAscendsAndDescendsWithAModifierHeld)
{
    frmDataGrid* grid = customers();
    m_prompts->answerBox(BoxAnswer::Ok);
    grid->mnuActionSort_Click();
    EXPECT_EQ(m_prompts->boxTexts().back(), QStringLiteral("You must select a column before you can perform a sort"));

    // Without a modifier the sort ascends, and the column is deselected afterwards, so each later
    // sort needs a fresh header click.
    clickHeader(grid, 1);
    grid->mnuActionSort_Click();
    EXPECT_EQ(names(grid), (QStringList{QStringLiteral("ACME"), QStringLiteral("MIDI"), QStringLiteral("ZETA")}));
    EXPECT_EQ(grid->SelectedColumn(), -1);
    for (Qt::KeyboardModifiers held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        clickHeader(grid, 1, held);
        grid->mnuActionSort_Click();
        EXPECT_EQ(names(grid), (QStringList{QStringLiteral("ZETA"), QStringLiteral("MIDI"), QStringLiteral("ACME")}));
        // GridShift reads 0 after each modified sort.
        EXPECT_EQ(grid->GridShift(), 0);
    }
    // Refresh keeps the order and shows rows added elsewhere.
    insert(QStringLiteral("Customer"), {{QStringLiteral("Customer id"), QStringLiteral("CU0009")},
                                        {QStringLiteral("Customer Name"), QStringLiteral("NEW")}});
    grid->mnuDataRefresh_Click();
    // NEW lands between ZETA and MIDI, so refresh reapplied the descending sort instead of
    // returning to table order.
    EXPECT_EQ(names(grid).join(','), QStringLiteral("ZETA,NEW,MIDI,ACME"));
    grid->mnuPositionLast_Click();
    EXPECT_EQ(grid->currentRow(), 3);
    grid->mnuPositionFirst_Click();
    EXPECT_EQ(grid->currentRow(), 0);
}

TEST_F(DataGridTest, EditsAreConfirmedAndCheckedByTheDatabase)
{
    frmDataGrid* grid = customers();
    AdminGridModel* model = grid->model();
    // Edits row 0 through the model exactly as a cell editor would. The result is false when the
    // commit is declined or refused.
    const auto edit = [&](int column, const QString& text) { return model->setData(model->index(0, column), text, Qt::EditRole); };
    const auto stored = [&](const char* field) {
        // Reads the first row in table order, which is ZETA's row in this fixture.
        return column(QStringLiteral(R"(SELECT "%1" FROM Customer ORDER BY qf_row LIMIT 1)").arg(QLatin1String(field)));
    };

    // Declining the commit question leaves both the database and the shown value unchanged.
    m_prompts->answerBox(BoxAnswer::No);
    EXPECT_FALSE(edit(1, QStringLiteral("ZEDS")));
    EXPECT_EQ(m_prompts->boxes().back().text, QStringLiteral("Commit changes?"));
    EXPECT_EQ(m_prompts->boxes().back().buttons, BoxButtons::YesNo);
    EXPECT_EQ(stored("Customer Name"), QStringList{QStringLiteral("ZETA")});

    m_prompts->answerBox(BoxAnswer::Yes);
    EXPECT_TRUE(edit(1, QStringLiteral("ZEDS")));
    EXPECT_EQ(stored("Customer Name"), QStringList{QStringLiteral("ZEDS")});
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("ZEDS"));

    // Dates are typed and shown in DateFormat, stored as ISO.
    const int renewal = int(findTable(QStringLiteral("Customer"))->fields.size()) - 2;
    m_prompts->answerBox(BoxAnswer::Yes);
    // The text 31/01/27 is stored as 2027-01-31 and shown again as typed.
    EXPECT_TRUE(edit(renewal, QStringLiteral("31/01/27")));
    EXPECT_EQ(stored("RENEWAL DATE"), QStringList{QStringLiteral("2027-01-31")});
    EXPECT_EQ(cell(grid, 0, renewal), QStringLiteral("31/01/27"));

    // Values the database refuses: a box naming the field, the row as stored.
    const struct {
        int column;
        const char* typed;
        const char* field;
    } refused[] = {
        {renewal, "31/02/27", "RENEWAL DATE"},
        {5, "many", "NO CALLS"},
        {1, "ACME", "Customer Name"},  // a duplicate name
        {8, "1234567890", "CONTRACT NUM"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.field);
        // Each refused edit needs two answers: Yes to the commit question, then Ok to the
        // exclamation box that names the field.
        m_prompts->answerBox(BoxAnswer::Yes);
        m_prompts->answerBox(BoxAnswer::Ok);
        EXPECT_FALSE(edit(r.column, QString::fromLatin1(r.typed)));
        // Lets queued events run before the last box is inspected.
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_prompts->boxes().back().text.contains(QString::fromLatin1(r.field)));
        EXPECT_EQ(m_prompts->boxes().back().icon, BoxIcon::Exclamation);
    }
    // After all four refusals the row still holds the last accepted values.
    EXPECT_EQ(stored("RENEWAL DATE"), QStringList{QStringLiteral("2027-01-31")});
    EXPECT_EQ(stored("NO CALLS"), QStringList{QStringLiteral("0")});
    EXPECT_EQ(stored("Customer Name"), QStringList{QStringLiteral("ZEDS")});
}

TEST_F(DataGridTest, ARowIsDeletedOnlyWhenConfirmed)
{
    frmDataGrid* grid = customers();
    // The last row is MIDI, so confirming the delete leaves ZETA and ACME.
    grid->mnuPositionLast_Click();
    m_prompts->answerBox(BoxAnswer::No);
    grid->deleteCurrentRow();
    EXPECT_EQ(m_prompts->boxes().back().text, QStringLiteral("Delete Current Row?"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Customer")).size(), 3u);

    m_prompts->answerBox(BoxAnswer::Yes);
    grid->deleteCurrentRow();
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "Customer Name" FROM Customer ORDER BY qf_row)")),
              (QStringList{QStringLiteral("ZETA"), QStringLiteral("ACME")}));
    EXPECT_EQ(names(grid), (QStringList{QStringLiteral("ZETA"), QStringLiteral("ACME")}));
}

TEST_F(DataGridTest, TheGridKeepsItsRowsInPlaceWhileOthersDeleteAndAdd)
{
    // Adds CU0004 to CU0303, zero-padded to four digits, giving 303 rows in all.
    for (int i = 0; i < 300; ++i)
        addCustomer(QStringLiteral("CU%1").arg(++m_ids, 4, 10, QLatin1Char('0')), QStringLiteral("CUSTOMER %1").arg(i));
    frmDataGrid* grid = customers();
    const QString byTableOrder = QStringLiteral(R"(SELECT "Customer Name" FROM Customer ORDER BY qf_row)");
    const QStringList before = column(byTableOrder);
    // The model reports every row up front, before any later page is read.
    ASSERT_EQ(grid->model()->rowCount(), 303);

    // Another workstation deletes rows on the second and third pages and adds one.
    exec(QStringLiteral("DELETE FROM Customer WHERE qf_row BETWEEN 120 AND 229"));
    addCustomer(QStringLiteral("CU9000"), QStringLiteral("LATE ARRIVAL"));
    const QStringList remaining = column(byTableOrder);

    // Page by page every row stays in its place; the deleted ones show empty.
    EXPECT_EQ(grid->model()->rowCount(), 303);
    for (int r = 0; r < 303; ++r) {
        SCOPED_TRACE(r);
        // Grid row r is matched to qf_row r + 1. For example, r = 119 maps to qf_row 120, which
        // was deleted, so it shows empty. r = 229 maps to qf_row 230, which still shows its
        // original name.
        EXPECT_EQ(cell(grid, r, 1), r + 1 >= 120 && r + 1 <= 229 ? QString() : before.at(r));
    }
    // Refresh takes the rows afresh: the deleted ones go, the new one comes.
    grid->mnuDataRefresh_Click();
    // Refresh drops the 110 deleted rows and adds LATE ARRIVAL at the end: 303 − 110 + 1 = 194
    // rows.
    EXPECT_EQ(names(grid), remaining);
    EXPECT_EQ(remaining.last(), QStringLiteral("LATE ARRIVAL"));
}

// The box the grid gives when the row it acts on was deleted elsewhere.
const char* const kRowGoneBox = "Error:6 The row was removed meanwhile";

// Elsewhere the last customer is deleted and a new one added: the grid still
// shows the deleted one, and neither an edit nor a Delete of it reaches the
// new customer.
TEST_F(DataGridTest, ARowDeletedElsewhereIsRefusedAndTheRowAddedAfterItIsLeftAlone)
{
    // Row 2 is MIDI. It is deleted underneath the grid, and NEWCO is added after it with its own
    // phone number.
    frmDataGrid* grid = customers();
    AdminGridModel* model = grid->model();
    ASSERT_EQ(cell(grid, 2, 1), QStringLiteral("MIDI"));
    exec(QStringLiteral(R"(DELETE FROM Customer WHERE "Customer Name" = 'MIDI')"));
    addCustomer(QStringLiteral("CU0009"), QStringLiteral("NEWCO"), {{QStringLiteral("Tel No"), QStringLiteral("555 0100")}});
    EXPECT_EQ(cell(grid, 2, 1), QStringLiteral("MIDI")) << "shown as read";

    // The expected box sequence is the question followed by the row-gone error. Row 2 then shows
    // empty, and every stored row, including NEWCO's phone, is unchanged. The prompts are cleared
    // so the next attempt is checked on its own.
    const auto refused = [&](const char* question) {
        QCoreApplication::processEvents();
        ASSERT_EQ(m_prompts->boxTexts(), (std::vector<QString>{QString::fromLatin1(question), kRowGoneBox}));
        EXPECT_EQ(m_prompts->boxes().back().icon, BoxIcon::Exclamation);
        EXPECT_EQ(m_prompts->boxes().back().title, programTitle());
        EXPECT_EQ(cell(grid, 2, 1), QString()) << "shown as deleted";
        EXPECT_EQ(rows(QStringLiteral(R"(SELECT "Customer Name", "Tel No" FROM Customer ORDER BY qf_row)")),
                  (std::vector<std::vector<QVariant>>{{QStringLiteral("ZETA"), QStringLiteral("")},
                                                      {QStringLiteral("ACME"), QStringLiteral("")},
                                                      {QStringLiteral("NEWCO"), QStringLiteral("555 0100")}}));
        m_prompts->clear();
    };
    m_prompts->answerBox(BoxAnswer::Yes);
    m_prompts->answerBox(BoxAnswer::Ok);
    // Column 2 is the phone column. The edit targets the deleted MIDI row and must not reach
    // NEWCO.
    EXPECT_FALSE(model->setData(model->index(2, 2), QStringLiteral("555 0199"), Qt::EditRole));
    refused("Commit changes?");

    grid->mnuPositionLast_Click();
    m_prompts->answerBox(BoxAnswer::Yes);
    m_prompts->answerBox(BoxAnswer::Ok);
    grid->deleteCurrentRow();
    refused("Delete Current Row?");
}

// A New Fault window's log, deleted when the window closes with No, and the
// next real log, which takes its number: a Faults grid that still shows the
// first deletes nothing.
TEST_F(DataGridTest, DeletingALogThatWasDeletedElsewhereLeavesTheLogThatTookItsNumber)
{
    // Three fault logs, QF10001 to QF10003, so row 2 of the grid is QF10003.
    for (const char* number : {"QF10001", "QF10002", "QF10003"})
        insert(QStringLiteral("Faults"), {{QStringLiteral("FAULT REFERENCE NO"), QString::fromLatin1(number)}});
    chooseMenuItem(*m_form, "mnuDatabaseAdminFaults");
    frmDataGrid* grid = newestChild<frmDataGrid>();
    ASSERT_EQ(cell(grid, 2, 1), QStringLiteral("QF10003"));

    // The log is deleted and a new one stored under the same number QF10003, so only the number is
    // shared with the row the grid shows.
    exec(QStringLiteral(R"(DELETE FROM Faults WHERE "FAULT REFERENCE NO" = 'QF10003')"));
    insert(QStringLiteral("Faults"), {{QStringLiteral("FAULT REFERENCE NO"), QStringLiteral("QF10003")},
                                      {QStringLiteral("FAULT PROBLEM"), QStringLiteral("REAL FAULT")}});
    grid->mnuPositionLast_Click();
    m_prompts->answerBox(BoxAnswer::Yes);
    m_prompts->answerBox(BoxAnswer::Ok);
    // The delete is refused with the row-gone box, and the log that took the number keeps its
    // problem text.
    grid->deleteCurrentRow();

    EXPECT_EQ(m_prompts->boxTexts(), (std::vector<QString>{QStringLiteral("Delete Current Row?"), kRowGoneBox}));
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "FAULT PROBLEM" FROM Faults WHERE "FAULT REFERENCE NO" = 'QF10003')")),
              QStringList{QStringLiteral("REAL FAULT")});
    // Refresh shows the real log in the deleted one's place.
    grid->mnuDataRefresh_Click();
    EXPECT_EQ(cell(grid, 2, 1), QStringLiteral("QF10003"));
    // After refresh, row 2 shows the new log, with column 17 reading its FAULT PROBLEM text.
    EXPECT_EQ(cell(grid, 2, 17), QStringLiteral("REAL FAULT"));
}
