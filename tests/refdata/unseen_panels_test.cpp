// The Add, Edit and Delete dialogs keep one panel in view, the one of their
// item type, and the others parked out of the window: Tab and Shift+Tab
// reach only the panel in view, and Ctrl+Tab turns the dialog's own tabs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "refdata/frm_add.h"
#include "refdata/frm_del.h"
#include "refdata/frm_edit.h"
#include "refdata_fixture.h"
#include "seen_walk.h"

using namespace qf;
using namespace qf::test;

namespace {

class UnseenPanelsTest : public RefDataWindowTest {
protected:
    void SetUp() override
    {
        RefDataWindowTest::SetUp();
        m_form->show();
        m_form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.data()));
    }
    // Closes the dialog without its action.
    void closeDialog(QWidget* dialog)
    {
        m_prompts->answerBox(BoxAnswer::No);
        qobject_cast<QMdiSubWindow*>(dialog->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QTabWidget* tabsOf(QWidget* dialog) { return dialog->findChild<QTabWidget*>(QStringLiteral("TabStrip")); }
};

TEST_F(UnseenPanelsTest, TabReachesOnlyThePanelOfTheDialogsType)
{
    const struct {
        const char* dialog;
        const char* type;
        std::function<QWidget*(const QString&)> open;
    } cases[] = {
        {"Add", "Contact", [](const QString& t) { return OpenAddDialog(t); }},
        {"Add", "Contract Level", [](const QString& t) { return OpenAddDialog(t); }},
        {"Add", "Customer", [](const QString& t) { return OpenAddDialog(t); }},
        {"Add", "Hardware", [](const QString& t) { return OpenAddDialog(t); }},
        {"Add", "Product", [](const QString& t) { return OpenAddDialog(t); }},
        {"Edit", "Contact", [](const QString& t) { return OpenEditDialog(t); }},
        {"Edit", "Contract Level", [](const QString& t) { return OpenEditDialog(t); }},
        {"Edit", "Customer", [](const QString& t) { return OpenEditDialog(t); }},
        {"Delete", "Contact", [](const QString& t) { return OpenDeleteDialog(t); }},
        {"Delete", "Customer", [](const QString& t) { return OpenDeleteDialog(t); }},
        {"Delete", "Operating System", [](const QString& t) { return OpenDeleteDialog(t); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.type);
        QWidget* dialog = c.open(QString::fromLatin1(c.type));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        ASSERT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(unseenOnWalks(30), "");
        closeDialog(dialog);
    }
}

// Ctrl+Tab in the Edit dialog turns its Customer and Contract tabs; with
// the focus outside every child it turns the tabs of the active child, not
// of the first child found.
TEST_F(UnseenPanelsTest, CtrlTabTurnsTheTabsOfTheActiveDialog)
{
    frmAdd* add = OpenAddDialog(QStringLiteral("Hardware"));
    frmEdit* edit = OpenEditDialog(QStringLiteral("Customer"));
    ASSERT_TRUE(add && edit);
    QMdiArea* area = m_form->mdiArea();
    ASSERT_EQ(area->activeSubWindow()->widget(), edit);
    QTabWidget* tabs = tabsOf(edit);
    ASSERT_EQ(tabs->count(), 2);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(area->activeSubWindow()->widget(), edit);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(edit->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(unseenOnWalks(30), "");

    QApplication::focusWidget()->clearFocus();
    QTest::keyClick(m_form.data(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(area->activeSubWindow()->widget(), edit);
    EXPECT_EQ(tabs->currentIndex(), 0);
    // A dialog of one tab keeps its tab and the focus.
    EXPECT_EQ(tabsOf(add)->currentIndex(), 0);

    closeDialog(edit);
    closeDialog(add);
}

} // namespace
