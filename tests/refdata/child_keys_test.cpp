// The reference-data windows closed from the keyboard: Ctrl+F4 on the
// active child asks that child's own close question, and its answer does
// what the same answer to the close box does. A list whose choice locks it
// chooses only when Enter chooses.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include "core/session/session_settings.h"
#include "refdata/frm_add.h"
#include "refdata/frm_data_grid.h"
#include "refdata/frm_del.h"
#include "refdata/frm_edit.h"
#include "refdata_fixture.h"
#include "choose_menu_item.h"

using namespace qf;

namespace {

class ChildKeysTest : public test::RefDataWindowTest {
protected:
    void SetUp() override
    {
        RefDataWindowTest::SetUp();
        m_form->show();
    }
    // Ctrl+F4 typed into the control that has the focus in window (the
    // window itself when none has); true when the window closed.
    bool closeByKeys(QWidget* window)
    {
        QPointer<QWidget> watched(window);
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(focus, Qt::Key_F4, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watched.isNull();
    }
};

} // namespace

TEST_F(ChildKeysTest, CtrlF4AsksEachDialogsCloseQuestionAndYesDoesWhatTheCloseBoxDoes)
{
    insert(QStringLiteral("Hardware"), {{QStringLiteral("HW Id"), QStringLiteral("HW00001")},
                                        {QStringLiteral("HW Description"), QStringLiteral("DELL")}});
    insert(QStringLiteral("Contracts"), {{QStringLiteral("CONTRACTLEVEL"), QStringLiteral("GLD")},
                                         {QStringLiteral("NUMCALLS"), 10}});
    struct Case {
        const char* question;
        std::function<QWidget*()> open;  // opens the dialog and fills it in
        const char* query;
        QStringList stored;              // what the query reads after Yes
    };
    const Case cases[] = {
        {"Would you like to create this new item?",
         [this] {
             frmAdd* add = OpenAddDialog(QStringLiteral("Hardware"));
             type(add, "HardwareName", QStringLiteral("acer"));
             return add;
         },
         R"(SELECT "HW Description" FROM Hardware ORDER BY qf_row)", {"DELL", "ACER"}},
        {"Would you like to implement these modifications?",
         [] {
             frmEdit* edit = OpenEditDialog(QStringLiteral("Contract Level"));
             auto* list = edit->findChild<QComboBox*>(QStringLiteral("ContractLevelList"));
             list->setCurrentIndex(list->findText(QStringLiteral("GLD")));
             edit->ContractLevelList_Click();
             edit->findChild<QLineEdit*>(QStringLiteral("ContractFaultsAvailable"))->setText(QStringLiteral("12"));
             return edit;
         },
         "SELECT NUMCALLS FROM Contracts", {"12"}},
        {"Would you like to delete this item?",
         [] {
             frmDel* del = OpenDeleteDialog(QStringLiteral("Hardware"));
             del->findChild<QComboBox*>(QStringLiteral("HardwareName"))->setCurrentText(QStringLiteral("DELL"));
             return del;
         },
         R"(SELECT "HW Description" FROM Hardware ORDER BY qf_row)", {"ACER"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        QWidget* dialog = c.open();
        ASSERT_NE(dialog, nullptr);
        const QStringList before = column(QString::fromLatin1(c.query));

        m_prompts->clear();
        m_prompts->answerBox(BoxAnswer::Cancel);
        EXPECT_FALSE(closeByKeys(dialog));
        ASSERT_EQ(m_prompts->boxTexts(), std::vector<QString>{QString::fromLatin1(c.question)});
        EXPECT_EQ(column(QString::fromLatin1(c.query)), before);
        EXPECT_EQ(appState().OpenWindowCount, 1);

        m_prompts->answerBox(BoxAnswer::Yes);
        EXPECT_TRUE(closeByKeys(dialog));
        EXPECT_EQ(column(QString::fromLatin1(c.query)), c.stored);
        EXPECT_EQ(appState().OpenWindowCount, 0);
        EXPECT_TRUE(m_form->mdiArea()->subWindowList().isEmpty());
    }
}

TEST_F(ChildKeysTest, CtrlF4ClosesTheActiveChildOnlyAndTheGridWithoutAQuestion)
{
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"));
    frmAdd* add = OpenAddDialog(QStringLiteral("Hardware"));
    test::chooseMenuItem(*m_form, "mnuDatabaseAdminCustomers");
    auto* grid = newestChild<frmDataGrid>();
    ASSERT_NE(grid, nullptr);
    m_form->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(grid->parentWidget()));
    EXPECT_EQ(appState().OpenWindowCount, 2);

    // Typed on the grid: the grid closes; the Add dialog stays, unasked.
    EXPECT_TRUE(closeByKeys(grid->findChild<QTableView*>(QStringLiteral("grdDataGrid"))));
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_EQ(appState().OpenWindowCount, 1);
    ASSERT_EQ(m_form->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(m_form->mdiArea()->subWindowList().first()->widget(), add);

    m_prompts->answerBox(BoxAnswer::No);
    EXPECT_TRUE(closeByKeys(add));
    EXPECT_EQ(appState().OpenWindowCount, 0);
}

// Choosing the company locks it in both dialogs, so the keys only open the
// list and move through it; Enter in the open list chooses.
TEST_F(ChildKeysTest, TheContactsCompanyListChoosesOnlyWhenEnterChooses)
{
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ZETA"));
    addCustomer(QStringLiteral("CU0002"), QStringLiteral("ACME"));
    insert(QStringLiteral("Contact"), {{QStringLiteral("Contact id"), QStringLiteral("CT00001")},
                                       {QStringLiteral("Customer id"), QStringLiteral("CU0001")},
                                       {QStringLiteral("Contact Name"), QStringLiteral("PAT")}});
    struct Case {
        const char* dialog;
        std::function<QWidget*()> open;
    };
    const Case cases[] = {
        {"Add", [] { return OpenAddDialog(QStringLiteral("Contact")); }},
        {"Delete", [] { return OpenDeleteDialog(QStringLiteral("Contact")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        QWidget* dialog = c.open();
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("ContactCompanyName"));
        // The contact name, which choosing the company opens.
        QWidget* contact = dialog->findChild<QWidget*>(QStringLiteral("ContactName"));
        ASSERT_TRUE(list && contact);

        // The first Down opens the list; nothing is chosen or locked yet.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_TRUE(list->view()->isVisible());
        EXPECT_TRUE(list->isEnabled());
        EXPECT_EQ(list->currentIndex(), -1);
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Down);
        EXPECT_TRUE(list->isEnabled());
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_FALSE(contact->isEnabled());

        // Esc leaves the list unchosen; Enter in the open list chooses.
        QTest::keyClick(list->view(), Qt::Key_Escape);
        EXPECT_FALSE(list->view()->isVisible());
        EXPECT_TRUE(list->isEnabled());
        QTest::keyClick(list, Qt::Key_Z);
        ASSERT_TRUE(list->view()->isVisible());
        EXPECT_EQ(list->currentIndex(), -1);
        QTest::keyClick(list->view(), Qt::Key_Return);
        EXPECT_EQ(list->currentText(), QStringLiteral("ZETA"));
        EXPECT_FALSE(list->isEnabled());
        EXPECT_TRUE(contact->isEnabled());

        m_prompts->answerBox(BoxAnswer::No);
        EXPECT_TRUE(closeByKeys(dialog));
    }
}
