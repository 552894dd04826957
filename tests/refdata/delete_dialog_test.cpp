/*
 * Tests the delete dialog, frmDel, by driving it as a user would and checking what it leaves
 * behind. Each test seeds tables through the fixture's row helpers, then opens a dialog from a
 * menu item or with OpenDeleteDialog. It picks an entry in the dialog's controls and closes it
 * with a queued answer to the closing question. It then checks the status lines, the message boxes
 * recorded by m_prompts and the table contents. Tests take the count of status lines just before a
 * close, so that linesSince returns only the lines that one close wrote.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <functional>

#include "core/database/connection.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "platform/ui/twips.h"
#include "refdata/frm_del.h"
#include "refdata/install.h"
#include "refdata_fixture.h"
#include "choose_menu_item.h"
#include "refdata/refdata_commands.h"

using namespace qf;
using qf::test::chooseMenuItem;

namespace {

// Fixture that adds row builders using the column names the dialog reads, plus lookups for the
// newest dialog and its named child controls.
class DeleteDialogTest : public test::RefDataWindowTest {
protected:
    // Returns the most recently created frmDel child. The first test calls it right after each
    // menu item to get the dialog that item opened.
    frmDel* newestDialog() const { return newestChild<frmDel>(); }
    // The type defaults to QComboBox because most lookups are lists; callers name QLineEdit,
    // QLabel, QGroupBox or QWidget for the other controls.
    template <typename T = QComboBox>
    static T* control(frmDel* dialog, const char* name)
    {
        return controlOf<T>(dialog, name);
    }
    // The status lines written since the closing question was answered.
    QStringList linesSince(qsizetype count) const { return statusLines().mid(count); }

    // The count defaults to 0 and the phone number to an empty QVariant. Callers pass QVariant()
    // for both to get a customer whose detail fields should show empty.
    void customer(const QString& id, const QString& name, const QVariant& calls = 0, const QVariant& tel = {})
    {
        insert(QStringLiteral("Customer"), {{QStringLiteral("Customer id"), id},
                                            {QStringLiteral("Customer Name"), name},
                                            {QStringLiteral("NO CALLS"), calls},
                                            {QStringLiteral("Tel No"), tel}});
    }
    // Ties the contact to a customer through customerId; the contact tests expect the dialog to
    // list only the chosen company's contacts by that id.
    void contact(const QString& id, const QString& customerId, const QString& name, const QString& tel = {})
    {
        insert(QStringLiteral("Contact"), {{QStringLiteral("Contact id"), id},
                                           {QStringLiteral("Customer id"), customerId},
                                           {QStringLiteral("Contact Name"), name},
                                           {QStringLiteral("Contact Tel Num"), tel}});
    }
    // customerId is a QVariant so that a fault can be stored with no customer at all, as the
    // fault-log test does.
    void fault(const QString& number, const QVariant& customerId)
    {
        insert(QStringLiteral("Faults"), {{QStringLiteral("FAULT REFERENCE NO"), number},
                                          {QStringLiteral("CUSTOMER ID"), customerId}});
    }
    void engineer(const QString& ref, const QString& initials)
    {
        insert(QStringLiteral("Engineers"),
               {{QStringLiteral("ENGINEERS REFERENCE NO"), ref}, {QStringLiteral("ENGINEERS INITIALS"), initials}});
    }
};

// Names all eight panels. The first test checks every panel's x position, so that exactly one
// panel is placed for the chosen type.
const char* const kPanels[] = {"picContact", "picContract", "picCustomer", "picFault",
                               "picHardware", "picOs",      "picSoftware", "picUser"};

} // namespace

TEST_F(DeleteDialogTest, EachMenuEntryOpensItsPanelOnATabNamedAfterTheType)
{
    // Administration mode is set before the menu item is enabled, and cleared at the end to check
    // that a User deletion is then refused.
    settings().AdminUser = kTrue;
    // Administration mode switches the engineers' item on.
    m_form->setMenuEnabled(QStringLiteral("mnuDatabaseDeleteUser"), true);
    // Sets the fault number prefix; the fault dialog is expected to open with "QF" already typed
    // in its number box.
    appState().LogPrefix = QStringLiteral("QF");
    struct Case {
        const char* item;
        const char* tab;
        const char* panel;
        const char* focus;
    };
    const Case cases[] = {
        {"mnuDatabaseDeleteContact", "Existing Contact", "picContact", "ContactCompanyName"},
        {"mnuDatabaseDeleteContract", "Existing Contract Level", "picContract", "ContractLevel"},
        {"mnuDatabaseDeleteCustomer", "Existing Customer", "picCustomer", "CustomerName"},
        {"mnuDatabaseDeleteFault", "Existing Fault", "picFault", "FaultNumber"},
        {"mnuDatabaseDeleteHardware", "Existing Hardware", "picHardware", "HardwareName"},
        {"mnuDatabaseDeleteOs", "Existing Operating System", "picOs", "OsName"},
        {"mnuDatabaseDeleteSoftware", "Existing Product", "picSoftware", "SoftwareName"},
        {"mnuDatabaseDeleteUser", "Existing User", "picUser", "UserInitial"},
    };
    // The fault dialog is kept so its number box can be checked once all eight dialogs are open.
    frmDel* faultDialog = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        chooseMenuItem(*m_form, c.item);
        frmDel* dialog = newestDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Delete"));
        EXPECT_EQ(control<QTabWidget>(dialog, "TabStrip")->tabText(0), QString::fromLatin1(c.tab));
        // Each opening writes "Opening - " followed by the tab text, for example "Opening -
        // Existing Contact".
        EXPECT_EQ(statusLines().last(), QStringLiteral("Opening - ") + QString::fromLatin1(c.tab));
        // For the Contact case, picContact must sit at x = twipsToPixels(240) and the other seven
        // panels at twipsToPixels(-20000).
        for (const char* panel : kPanels)
            EXPECT_EQ(control<QWidget>(dialog, panel)->x(), twipsToPixels(qstrcmp(panel, c.panel) == 0 ? 240 : -20000))
                << panel;
        EXPECT_EQ(dialog->focusWidget(), control<QWidget>(dialog, c.focus));
        // qstrcmp returns 0 on equal strings, so only the picFault case stores its dialog.
        if (qstrcmp(c.panel, "picFault") == 0) faultDialog = dialog;
    }
    // None of the eight dialogs was closed, so the open window count is one per menu entry.
    EXPECT_EQ(appState().OpenWindowCount, 8);

    // The fault number box holds the prefix with the caret after it.
    QLineEdit* number = control<QLineEdit>(faultDialog, "FaultNumber");
    EXPECT_EQ(number->text(), QStringLiteral("QF"));
    // The caret sits at 2, the length of "QF", with no selection, so typed digits follow the
    // prefix instead of replacing it.
    EXPECT_EQ(number->cursorPosition(), 2);
    EXPECT_FALSE(number->hasSelectedText());

    // Engineers are deleted in administration mode only.
    settings().AdminUser = kFalse;
    // With AdminUser back at kFalse, deleteRecord for users returns null and opens no ninth
    // window.
    EXPECT_EQ(deleteRecord(RecordKind::User), nullptr);
    EXPECT_EQ(appState().OpenWindowCount, 8);
}

TEST_F(DeleteDialogTest, EachListedKindIsDeletedAndNothingElse)
{
    // CU0002 is named O'NEIL: the apostrophe in the name must not stop its deletion. The contact
    // and fault below refer to CU0002 to check that they survive it.
    customer(QStringLiteral("CU0001"), QStringLiteral("ZETA"));
    customer(QStringLiteral("CU0002"), QStringLiteral("O'NEIL"));
    contact(QStringLiteral("CT00001"), QStringLiteral("CU0002"), QStringLiteral("ANN"));
    fault(QStringLiteral("QF10000"), QStringLiteral("CU0002"));
    insert(QStringLiteral("Contracts"), {{QStringLiteral("CONTRACTLEVEL"), QStringLiteral("GLD")}});
    insert(QStringLiteral("Contracts"), {{QStringLiteral("CONTRACTLEVEL"), QStringLiteral("BRZ")}});
    insert(QStringLiteral("Hardware"), {{QStringLiteral("HW Id"), QStringLiteral("HW00001")},
                                        {QStringLiteral("HW Description"), QStringLiteral("DELL")}});
    insert(QStringLiteral("OperatingSystem"), {{QStringLiteral("OS Id"), QStringLiteral("OS00001")},
                                               {QStringLiteral("OS Description"), QStringLiteral("LINUX")}});
    insert(QStringLiteral("Software"), {{QStringLiteral("SW Id"), QStringLiteral("SW00001")},
                                        {QStringLiteral("Product Description"), QStringLiteral("QUILL")}});
    struct Case {
        const char* itemType;
        const char* list;
        const char* choice;
        const char* left;  // the names left in the table
        const char* query;
    };
    // left is the comma-joined list of names still in the table; it is "" where the chosen row was
    // the table's only one.
    const Case cases[] = {
        {"Customer", "CustomerName", "O'NEIL", "ZETA", R"(SELECT "Customer Name" FROM Customer ORDER BY qf_row)"},
        {"Contract Level", "ContractLevel", "BRZ", "GLD", "SELECT CONTRACTLEVEL FROM Contracts"},
        {"Hardware", "HardwareName", "DELL", "", R"(SELECT "HW Description" FROM Hardware)"},
        {"Operating System", "OsName", "LINUX", "", R"(SELECT "OS Description" FROM OperatingSystem)"},
        {"Product", "SoftwareName", "QUILL", "", R"(SELECT "Product Description" FROM Software)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemType);
        frmDel* dialog = OpenDeleteDialog(QString::fromLatin1(c.itemType));
        QComboBox* list = control(dialog, c.list);
        // Each list opens with nothing chosen.
        EXPECT_EQ(list->currentIndex(), -1);
        list->setCurrentText(QString::fromLatin1(c.choice));
        // Setting the text only counts as a choice if it matches an entry; this assertion stops
        // the case before Yes is answered on an empty choice.
        ASSERT_EQ(list->currentText(), QString::fromLatin1(c.choice));
        const qsizetype before = statusLines().size();
        // Yes is expected to return true here. A Cancel answer later in the file returns false and
        // leaves the dialog holding its choice.
        EXPECT_TRUE(closeAnswering(dialog, BoxAnswer::Yes));
        const QString tab = QStringLiteral("Existing ") + QString::fromLatin1(c.itemType);
        EXPECT_EQ(linesSince(before), (QStringList{QStringLiteral("Attempting to remove ") + tab,
                                                   tab + QStringLiteral(" successfully removed")}));
        // Customer rows are read in qf_row order, so after O'NEIL goes the result is "ZETA".
        EXPECT_EQ(column(QString::fromLatin1(c.query)).join(','), QString::fromLatin1(c.left));
    }
    // What referred to the deleted customer stays as it was.
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "Customer id" FROM Contact)")), QStringList{QStringLiteral("CU0002")});
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "CUSTOMER ID" FROM Faults)")), QStringList{QStringLiteral("CU0002")});
    // m_prompts is not cleared between cases, so five cases give five boxes: the closing question
    // each time and no other box on success.
    EXPECT_TRUE(m_prompts->boxes().size() == std::size(cases));
}

TEST_F(DeleteDialogTest, SortedListsAndTheCustomersDetails)
{
    // ZETA has 4 calls and a phone number; ACME, added second, has neither, so switching between
    // them checks that fields are overwritten.
    customer(QStringLiteral("CU0001"), QStringLiteral("ZETA"), 4, QStringLiteral("0123"));
    customer(QStringLiteral("CU0002"), QStringLiteral("ACME"), QVariant(), QVariant());
    insert(QStringLiteral("Contracts"), {{QStringLiteral("CONTRACTLEVEL"), QStringLiteral("ZZZ")},
                                         {QStringLiteral("NUMCALLS"), 12}, {QStringLiteral("NUMSITEVISITS"), 3}});
    insert(QStringLiteral("Contracts"), {{QStringLiteral("CONTRACTLEVEL"), QStringLiteral("AAA")}});

    frmDel* dialog = OpenDeleteDialog(QStringLiteral("Customer"));
    QComboBox* names = control(dialog, "CustomerName");
    // ACME is listed first although it was inserted after ZETA, so customer names are expected in
    // sorted order.
    EXPECT_EQ(names->itemText(0), QStringLiteral("ACME"));
    names->setCurrentText(QStringLiteral("ZETA"));
    // Choosing ZETA fills the phone and call-count boxes from its row; the count 4 shows as the
    // text "4".
    EXPECT_EQ(control<QLineEdit>(dialog, "CustomerTelno")->text(), QStringLiteral("0123"));
    EXPECT_EQ(control<QLineEdit>(dialog, "CustomerNocalls")->text(), QStringLiteral("4"));
    // A value that is not there replaces the one shown before.
    names->setCurrentText(QStringLiteral("ACME"));
    // ACME's missing values must blank the boxes rather than leave ZETA's "0123" and "4" in them.
    EXPECT_EQ(control<QLineEdit>(dialog, "CustomerTelno")->text(), QString());
    EXPECT_EQ(control<QLineEdit>(dialog, "CustomerNocalls")->text(), QString());
    // With ACME chosen, the phone box and its label are expected to be disabled.
    EXPECT_FALSE(control<QLineEdit>(dialog, "CustomerTelno")->isEnabled());
    EXPECT_FALSE(control<QLabel>(dialog, "CustomerTelnoLabel")->isEnabled());
    // No closes the dialog without deleting, ready for the next dialog.
    closeAnswering(dialog, BoxAnswer::No);

    // Contract levels keep table order.
    dialog = OpenDeleteDialog(QStringLiteral("Contract Level"));
    QComboBox* levels = control(dialog, "ContractLevel");
    // ZZZ comes before AAA because it was inserted first, unlike the sorted customer names.
    EXPECT_EQ(levels->itemText(0), QStringLiteral("ZZZ"));
    levels->setCurrentText(QStringLiteral("ZZZ"));
    // The level's NUMCALLS 12 and NUMSITEVISITS 3 fill the two availability boxes.
    EXPECT_EQ(control<QLineEdit>(dialog, "ContractFaultsAvailable")->text(), QStringLiteral("12"));
    EXPECT_EQ(control<QLineEdit>(dialog, "ContractVisitsAvailable")->text(), QStringLiteral("3"));
    EXPECT_TRUE(control<QLineEdit>(dialog, "ContractVisitsAvailable")->isEnabled());
    closeAnswering(dialog, BoxAnswer::No);
}

TEST_F(DeleteDialogTest, NoCancelAndAnEmptyChoiceDeleteNothing)
{
    customer(QStringLiteral("CU0001"), QStringLiteral("ACME"));
    frmDel* dialog = OpenDeleteDialog(QStringLiteral("Customer"));
    control(dialog, "CustomerName")->setCurrentText(QStringLiteral("ACME"));

    // Cancel yields false; the only recorded box is the closing question, checked field by field
    // below.
    EXPECT_FALSE(closeAnswering(dialog, BoxAnswer::Cancel));
    const test::RecordedBox& box = m_prompts->boxes().front();
    EXPECT_EQ(box.text, QStringLiteral("Would you like to delete this item?"));
    EXPECT_EQ(box.buttons, BoxButtons::YesNoCancel);
    EXPECT_EQ(box.icon, BoxIcon::Question);
    EXPECT_EQ(box.title, QStringLiteral("Quillfern"));
    // After Cancel the choice stays and no status line follows the opening one.
    EXPECT_EQ(control(dialog, "CustomerName")->currentText(), QStringLiteral("ACME"));
    EXPECT_EQ(statusLines().last(), QStringLiteral("Opening - Existing Customer"));

    // No closes the dialog, writes "not removed", keeps ACME and brings the open window count back
    // to 0.
    EXPECT_TRUE(closeAnswering(dialog, BoxAnswer::No));
    EXPECT_EQ(statusLines().last(), QStringLiteral("Existing Customer not removed"));
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "Customer Name" FROM Customer)")), QStringList{QStringLiteral("ACME")});
    EXPECT_EQ(appState().OpenWindowCount, 0);

    // Yes with nothing chosen: one line, no box beyond the question.
    for (const char* type : {"Customer", "User", "Fault"}) {
        dialog = OpenDeleteDialog(QString::fromLatin1(type));
        // Only the fault dialog has a FaultNumber box, and it opens holding the prefix; clearing
        // it makes the choice empty. For the other types findChild returns null and nothing is
        // cleared.
        if (QLineEdit* number = dialog->findChild<QLineEdit*>(QStringLiteral("FaultNumber"))) number->clear();
        // The recorded boxes are cleared so that the count of 1 below covers only this close.
        m_prompts->clear();
        const qsizetype before = statusLines().size();
        closeAnswering(dialog, BoxAnswer::Yes);
        const QString tab = QStringLiteral("Existing ") + QString::fromLatin1(type);
        EXPECT_EQ(linesSince(before),
                  (QStringList{QStringLiteral("Attempting to remove ") + tab, QStringLiteral("Failed to delete ") + tab}));
        // An empty choice writes the failure line but shows no failure box, only the question.
        EXPECT_EQ(m_prompts->boxes().size(), 1u);
    }
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "Customer Name" FROM Customer)")), QStringList{QStringLiteral("ACME")});
}

TEST_F(DeleteDialogTest, AFaultLogTakesItsCallAndItsTransferRequestAlong)
{
    // ACME starts at 3 calls and BETA at 0; the lowering of the count is checked against both.
    customer(QStringLiteral("CU0001"), QStringLiteral("ACME"), 3);
    customer(QStringLiteral("CU0002"), QStringLiteral("BETA"), 0);
    fault(QStringLiteral("QF10000"), QStringLiteral("CU0001"));
    fault(QStringLiteral("QF10001"), QStringLiteral("CU0002"));
    fault(QStringLiteral("QF10002"), QStringLiteral("CU0009"));  // its customer is gone
    fault(QStringLiteral("QF10003"), QVariant());
    // Transfer rows for QF10000 and QF10001 check that deleting a log removes its transfer and no
    // other.
    insert(QStringLiteral("Transfers"), {{QStringLiteral("FAULT REFERENCE NO"), QStringLiteral("QF10000")},
                                         {QStringLiteral("ENGINEER TO"), QStringLiteral("JB")}});
    insert(QStringLiteral("Transfers"), {{QStringLiteral("FAULT REFERENCE NO"), QStringLiteral("QF10001")},
                                         {QStringLiteral("ENGINEER TO"), QStringLiteral("JB")}});
    // Opens a fault dialog, types the number, answers Yes and returns the lines after "Attempting
    // to remove", so each result is just the outcome.
    const auto remove = [&](const QString& typed) {
        frmDel* dialog = OpenDeleteDialog(QStringLiteral("Fault"));
        control<QLineEdit>(dialog, "FaultNumber")->setText(typed);
        const qsizetype before = statusLines().size();
        closeAnswering(dialog, BoxAnswer::Yes);
        return linesSince(before).mid(1);
    };
    // Typed in lower case, found in upper case.
    EXPECT_EQ(remove(QStringLiteral("qf10000")), QStringList{QStringLiteral("Existing Fault successfully removed")});
    // Deleting QF10000 took ACME from 3 calls to 2 and left BETA at 0.
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "NO CALLS" FROM Customer ORDER BY qf_row)")),
              (QStringList{QStringLiteral("2"), QStringLiteral("0")}));
    // Only the transfer of the deleted log went; QF10001's transfer remains.
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "FAULT REFERENCE NO" FROM Transfers)")),
              QStringList{QStringLiteral("QF10001")});
    // A count of 0 stays 0; a missing customer or none still lets the log go.
    for (const char* number : {"QF10001", "QF10002", "QF10003"})
        EXPECT_EQ(remove(QString::fromLatin1(number)), QStringList{QStringLiteral("Existing Fault successfully removed")});
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "NO CALLS" FROM Customer ORDER BY qf_row)")),
              (QStringList{QStringLiteral("2"), QStringLiteral("0")}));
    // Once all four logs are deleted, no fault and no transfer is left.
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM Faults")).empty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM Transfers")).empty());

    fault(QStringLiteral("QF10004"), QStringLiteral("CU0001"));
    // A leading space makes the number miss QF10004. The message repeats the text as typed, hence
    // two spaces after the dash. The log is kept.
    EXPECT_EQ(remove(QStringLiteral(" QF10004")),
              (QStringList{QStringLiteral("Can't delete -  QF10004 - could not locate"),
                           QStringLiteral("Failed to delete Existing Fault")}));
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "FAULT REFERENCE NO" FROM Faults)")), QStringList{QStringLiteral("QF10004")});
}

TEST_F(DeleteDialogTest, AStoredCountBeyondAnyCountIsLeftAsItIs)
{
    const struct {
        const char* stored;  // as SQL
        const char* after;   // "" when it stays as stored
    } cases[] = {{"1e300", ""}, {"9e999", ""}, {"-9e999", ""}, {"1e20", ""}, {"2.5", "1.5"}, {"1", "0"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // For n = 1 this gives CU0001 and QF10001, so every case has its own customer and log.
        const QString id = QStringLiteral("CU%1").arg(++n, 4, 10, QLatin1Char('0'));
        const QString number = QStringLiteral("QF1%1").arg(n, 4, 10, QLatin1Char('0'));
        customer(id, QStringLiteral("CUSTOMER %1").arg(n));
        // The count is written as a raw SQL literal, so the stored value is whatever the database
        // makes of that literal.
        exec(QStringLiteral(R"(UPDATE Customer SET "NO CALLS" = %1 WHERE "Customer id" = '%2')").arg(QLatin1String(c.stored), id));
        fault(number, id);
        const QString countOf = QStringLiteral(R"(SELECT "NO CALLS" FROM Customer WHERE "Customer id" = '%1')").arg(id);
        // The stored count is read back as text before deletion, so the cases that leave it alone
        // compare against the database's own form of the value.
        const QStringList before = column(countOf);
        frmDel* dialog = OpenDeleteDialog(QStringLiteral("Fault"));
        control<QLineEdit>(dialog, "FaultNumber")->setText(number);
        closeAnswering(dialog, BoxAnswer::Yes);
        // In every case the log itself is deleted, whatever happens to the count.
        EXPECT_TRUE(column(QStringLiteral(R"(SELECT 1 FROM Faults WHERE "FAULT REFERENCE NO" = '%1')").arg(number)).isEmpty());
        // An empty after means the count must equal the text read before.
        EXPECT_EQ(column(countOf), *c.after ? QStringList{QString::fromLatin1(c.after)} : before);
    }
}

TEST_F(DeleteDialogTest, AFailedCallCountUpdateKeepsTheFaultLog)
{
    customer(QStringLiteral("CU0001"), QStringLiteral("ACME"), 3);
    fault(QStringLiteral("QF10000"), QStringLiteral("CU0001"));
    insert(QStringLiteral("Transfers"), {{QStringLiteral("FAULT REFERENCE NO"), QStringLiteral("QF10000")}});
    // The trigger aborts every update of Customer, so lowering the call count fails during the
    // deletion.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Customer BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    frmDel* dialog = OpenDeleteDialog(QStringLiteral("Fault"));
    control<QLineEdit>(dialog, "FaultNumber")->setText(QStringLiteral("QF10000"));
    // Two answers are queued in order: Yes for the closing question, then Ok for the failure box
    // that the failed update brings up.
    m_prompts->answerBox(BoxAnswer::Yes);
    m_prompts->answerBox(BoxAnswer::Ok);
    dialog->close();
    // Runs any pending deferred deletions before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The failure is shown in a box titled "Database Delete Failure" with an exclamation icon, and
    // written as the last status line.
    const test::RecordedBox& box = m_prompts->boxes().back();
    EXPECT_EQ(box.text, QStringLiteral("Failed to delete Existing Fault"));
    EXPECT_EQ(box.title, QStringLiteral("Database Delete Failure"));
    EXPECT_EQ(box.icon, BoxIcon::Exclamation);
    EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to delete Existing Fault"));
    // Nothing of the deletion stays: the log, its transfer and the count of 3 are all as before.
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "FAULT REFERENCE NO" FROM Faults)")), QStringList{QStringLiteral("QF10000")});
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Transfers")).size(), 1u);
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "NO CALLS" FROM Customer)")), QStringList{QStringLiteral("3")});
}

TEST_F(DeleteDialogTest, ContactsAreChosenWithinALockedCompanyAndDeletedById)
{
    customer(QStringLiteral("CU0001"), QStringLiteral("ACME"));
    customer(QStringLiteral("CU0002"), QStringLiteral("EMPTY"));
    contact(QStringLiteral("CT00001"), QStringLiteral("CU0001"), QStringLiteral("ANN"), QStringLiteral("111"));
    contact(QStringLiteral("CT00002"), QStringLiteral("CU0001"), QStringLiteral("ANN"), QStringLiteral("222"));
    contact(QStringLiteral("CT00003"), QStringLiteral("CU0002"), QStringLiteral("ANN"), QStringLiteral("333"));
    contact(QStringLiteral("CT00004"), QStringLiteral("CU0001"), QStringLiteral("BOB"));

    frmDel* dialog = OpenDeleteDialog(QStringLiteral("Contact"));
    QComboBox* companies = control(dialog, "ContactCompanyName");
    QComboBox* contacts = control(dialog, "ContactName");
    // Before a company is chosen, the contact frame and list are disabled.
    EXPECT_FALSE(control<QGroupBox>(dialog, "ContactFrame")->isEnabled());
    EXPECT_FALSE(contacts->isEnabled());
    // Choosing ACME sets SelectedCustomerId to CU0001, locks the company list and its frame, and
    // enables the contact frame and list.
    companies->setCurrentText(QStringLiteral("ACME"));
    EXPECT_EQ(dialog->SelectedCustomerId(), QStringLiteral("CU0001"));
    EXPECT_FALSE(companies->isEnabled());
    EXPECT_FALSE(control<QGroupBox>(dialog, "ContactCompanyFrame")->isEnabled());
    EXPECT_TRUE(control<QGroupBox>(dialog, "ContactFrame")->isEnabled());
    EXPECT_TRUE(contacts->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(dialog, "ContactTelno")->isEnabled());
    // ACME has ANN, ANN and BOB; the third ANN belongs to CU0002 and is not listed.
    ASSERT_EQ(contacts->count(), 3);
    EXPECT_EQ(dialog->focusWidget(), contacts);

    // The second ANN of the company: shown and deleted, the first kept.
    contacts->setCurrentIndex(1);
    // Index 1 is the second ANN, phone 222; index 2 is BOB, whose missing phone blanks the box.
    EXPECT_EQ(control<QLineEdit>(dialog, "ContactTelno")->text(), QStringLiteral("222"));
    contacts->setCurrentIndex(2);
    EXPECT_EQ(control<QLineEdit>(dialog, "ContactTelno")->text(), QString());
    contacts->setCurrentIndex(1);
    // The second ANN is deleted and the first ANN kept, so the delete goes by contact id rather
    // than by name.
    closeAnswering(dialog, BoxAnswer::Yes);
    EXPECT_EQ(statusLines().last(), QStringLiteral("Existing Contact successfully removed"));
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "Contact id" FROM Contact)")),
              (QStringList{QStringLiteral("CT00001"), QStringLiteral("CT00003"), QStringLiteral("CT00004")}));

    // A company chosen but no contact, and a company without contacts.
    for (const char* company : {"ACME", "EMPTY"}) {
        // Removes EMPTY's only contact, CT00003, so EMPTY has none; on the second pass the
        // statement finds nothing to delete.
        exec(QStringLiteral(R"(DELETE FROM Contact WHERE "Customer id" = 'CU0002')"));
        dialog = OpenDeleteDialog(QStringLiteral("Contact"));
        control(dialog, "ContactCompanyName")->setCurrentText(QString::fromLatin1(company));
        // The contact list is enabled for ACME, which has contacts, and stays disabled for EMPTY.
        EXPECT_EQ(control(dialog, "ContactName")->isEnabled(), qstrcmp(company, "ACME") == 0);
        closeAnswering(dialog, BoxAnswer::Yes);
        EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to delete Existing Contact"));
    }
    // Both failed attempts deleted nothing, leaving CT00001 and CT00004.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Contact")).size(), 2u);
}

// Two customers of one name (letter case aside), as an older file or two
// workstations adding one name at once leave them: the company entry picked
// is the customer whose contacts are listed and deleted. An entry whose
// customer is gone or renamed since the list was filled names no company:
// nothing is chosen, and nothing can be deleted.
TEST_F(DeleteDialogTest, TheCompanyPickedAmongNamesakesIsTheOneWhoseContactsAreDeleted)
{
    // The index on Customer Name is dropped so the two namesakes can be inserted.
    exec(QStringLiteral(R"(DROP INDEX "Customer by Customer Name")"));
    struct Case {
        const char* name;
        const char* secondName;  // the first customer is ACME
        int picked;              // the entry picked in the company list
        std::vector<const char*> elsewhere;  // another workstation's, after the list was filled
        const char* customerId;  // chosen; "" when none is
        const char* listed;      // the contacts listed
        const char* left;        // the contacts left after Yes with the first listed chosen
    };
    // For example, "the second" picks entry 1, chooses CU0002, lists only BOB, and after deleting
    // BOB leaves CT00001.
    const Case cases[] = {
        {"the first", "ACME", 0, {}, "CU0001", "ANN", "CT00002"},
        {"the second", "ACME", 1, {}, "CU0002", "BOB", "CT00001"},
        {"the second, in other letter case", "Acme", 1, {}, "CU0002", "BOB", "CT00001"},
        {"the second, renamed", "ACME", 1,
         {R"(UPDATE Customer SET "Customer Name" = 'ZETA' WHERE "Customer id" = 'CU0002')"}, "", "", "CT00001,CT00002"},
        {"the second, deleted and added again", "ACME", 1,
         {R"(DELETE FROM Customer WHERE "Customer id" = 'CU0002')",
          R"(INSERT INTO Customer ("Customer id", "Customer Name") VALUES ('CU0002', 'ACME'))"},
         "", "", "CT00001,CT00002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied each case, so every case starts from the same two customers and
        // two contacts.
        exec(QStringLiteral("DELETE FROM Customer"));
        exec(QStringLiteral("DELETE FROM Contact"));
        customer(QStringLiteral("CU0001"), QStringLiteral("ACME"));
        customer(QStringLiteral("CU0002"), QString::fromLatin1(c.secondName));
        contact(QStringLiteral("CT00001"), QStringLiteral("CU0001"), QStringLiteral("ANN"));
        contact(QStringLiteral("CT00002"), QStringLiteral("CU0002"), QStringLiteral("BOB"));

        frmDel* dialog = OpenDeleteDialog(QStringLiteral("Contact"));
        QComboBox* companies = control(dialog, "ContactCompanyName");
        QComboBox* contacts = control(dialog, "ContactName");
        // Both entries are listed even when the names are equal.
        ASSERT_EQ(companies->count(), 2);
        // The other workstation's changes run after the list is filled and before the pick.
        for (const char* change : c.elsewhere) exec(QString::fromLatin1(change));
        companies->setCurrentIndex(c.picked);
        EXPECT_EQ(dialog->SelectedCustomerId().toStdString(), c.customerId);
        // The company list locks only when a customer is chosen; it stays enabled when the entry
        // names no company.
        EXPECT_EQ(companies->isEnabled(), !*c.customerId);
        QStringList listed;
        for (int i = 0; i < contacts->count(); ++i) listed << contacts->itemText(i);
        EXPECT_EQ(listed.join(',').toStdString(), c.listed);

        // With no contacts listed, nothing is chosen and Yes is answered on an empty choice.
        if (contacts->count() > 0) contacts->setCurrentIndex(0);
        closeAnswering(dialog, BoxAnswer::Yes);
        EXPECT_EQ(statusLines().last().toStdString(),
                  *c.customerId ? "Existing Contact successfully removed" : "Failed to delete Existing Contact");
        EXPECT_EQ(column(QStringLiteral(R"(SELECT "Contact id" FROM Contact ORDER BY qf_row)")).join(',').toStdString(),
                  c.left);
    }
}

TEST_F(DeleteDialogTest, EngineersOtherThanTheCurrentOneAreListedAndDeleted)
{
    engineer(QStringLiteral("A0001"), QStringLiteral("JB"));
    engineer(QStringLiteral("A0002"), QStringLiteral("AB"));
    engineer(QStringLiteral("A0003"), QStringLiteral("CD"));
    // JB is the current engineer while connecting; the initial is then set to "jb", and the list
    // below still leaves JB out.
    settings().AdminUser = kTrue;
    settings().CurrentUserInitial = QStringLiteral("JB");
    ConnectDatabase();
    ASSERT_EQ(appState().DatabaseConnected, kTrue);
    settings().CurrentUserInitial = QStringLiteral("jb");

    frmDel* dialog = OpenDeleteDialog(QStringLiteral("User"));
    QComboBox* initials = control(dialog, "UserInitial");
    // Two of the three engineers are offered, AB and CD; JB is left out as the current one.
    ASSERT_EQ(initials->count(), 2);
    EXPECT_EQ(initials->itemText(0), QStringLiteral("AB"));
    EXPECT_EQ(initials->itemText(1), QStringLiteral("CD"));
    initials->setCurrentText(QStringLiteral("CD"));
    const qsizetype before = statusLines().size();
    closeAnswering(dialog, BoxAnswer::Yes);
    const QStringList lines = linesSince(before);
    // The second line after the attempt is the reconnect that refreshes the engineers.
    EXPECT_EQ(lines.at(1), QStringLiteral("Attempting to re-connect the database to refresh the user database"));
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{QStringLiteral("Successfully refreshed the user database"),
                           QStringLiteral("Existing User successfully removed")}));
    // After CD's deletion, EngineerList is expected to hold exactly JB, AB and an empty string.
    EXPECT_EQ(appState().EngineerList, (QStringList{QStringLiteral("JB"), QStringLiteral("AB"), QString()}));

    // With no current engineer, every engineer is offered.
    settings().CurrentUserInitial.clear();
    dialog = OpenDeleteDialog(QStringLiteral("User"));
    // Only JB and AB remain after CD's deletion, so offering every engineer gives a count of 2.
    EXPECT_EQ(control(dialog, "UserInitial")->count(), 2);
    closeAnswering(dialog, BoxAnswer::No);
}

TEST_F(DeleteDialogTest, AListThatCannotBeReadLeavesTheDialogUsable)
{
    // The database points at a file that does not exist, so reading the hardware list fails.
    settings().DatabaseLocation = path(QStringLiteral("missing.mdb"));
    frmDel* dialog = OpenDeleteDialog(QStringLiteral("Hardware"));
    EXPECT_EQ(control(dialog, "HardwareName")->count(), 0);
    EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to read the list of Existing Hardware"));
    // The list stays empty and the failure is written, but the hardware panel is still placed at
    // 240 twips and the dialog still closes.
    EXPECT_EQ(control<QWidget>(dialog, "picHardware")->x(), twipsToPixels(240));
    EXPECT_TRUE(closeAnswering(dialog, BoxAnswer::Yes));
    EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to delete Existing Hardware"));
}

// An entry chosen from a list deletes the row it was read from, reached by
// its row key, and only while that row still holds what the dialog shows:
// the identifier and name it was listed with, and for a contact the
// customer. Changed since by another workstation in any of them (deleted and
// replaced, renamed, its name given to another row, its identifier changed,
// a contact moved to another customer), nothing is deleted and the choice
// "could not locate"; a name changed only in letter case is the same name.
// A contact's company renamed since is no company of the name shown.
TEST_F(DeleteDialogTest, AChosenEntryIsDeletedOnlyWhileItsRowHoldsWhatTheDialogShows)
{
    // One row type per list that the dialog deletes from; otherId is the identifier that the other
    // workstation's new row gets.
    struct Type {
        const char* itemType;
        const char* list;
        const char* table;
        const char* nameField;
        const char* idField;
        const char* id;
        const char* name;
        const char* otherId;  // an identifier another workstation gives
    };
    const Type types[] = {
        {"Contact", "ContactName", "Contact", "Contact Name", "Contact id", "CT00001", "ANN", "CT00002"},
        {"Contract Level", "ContractLevel", "Contracts", "CONTRACTLEVEL", "CONTRACTLEVEL", "GLD", "GLD", "PLT"},
        {"Customer", "CustomerName", "Customer", "Customer Name", "Customer id", "CU0002", "ZETA", "CU0003"},
        {"Hardware", "HardwareName", "Hardware", "HW Description", "HW Id", "HW00001", "DELL", "HW00002"},
        {"Operating System", "OsName", "OperatingSystem", "OS Description", "OS Id", "OS00001", "LINUX", "OS00002"},
        {"Product", "SoftwareName", "Software", "Product Description", "SW Id", "SW00001", "QUILL", "SW00002"},
    };
    // Only contacts need a company chosen first, and only they take part in the contact-only
    // cases.
    const auto isContact = [](const Type& t) { return qstrcmp(t.table, "Contact") == 0; };
    // A row of the type's table; a contact belongs to ACME.
    const auto addRow = [&](const Type& t, const char* id, const QString& name) {
        std::vector<std::pair<QString, QVariant>> row{{QString::fromLatin1(t.nameField), name}};
        // A contract level's identifier field is its name field, so its row gets a single column.
        if (qstrcmp(t.idField, t.nameField) != 0) row.push_back({QString::fromLatin1(t.idField), QString::fromLatin1(id)});
        if (isContact(t)) row.push_back({QStringLiteral("Customer id"), QStringLiteral("CU0001")});
        insert(QString::fromLatin1(t.table), row);
    };
    // Sets field of the chosen row to value.
    const auto set = [&](const Type& t, const QString& fieldName, const QString& value) {
        // The value and the chosen row's identifier are bound as parameters.
        exec(QStringLiteral(R"(UPDATE %1 SET "%2" = ? WHERE "%3" = ?)")
                 .arg(QLatin1String(t.table), fieldName, QLatin1String(t.idField)),
             {value, QString::fromLatin1(t.id)});
    };
    // Removed: deleted with the success line. NotLocated: the could-not-locate line plus failure.
    // NoCompany: the failure line only.
    enum class Outcome { Removed, NotLocated, NoCompany };
    struct Elsewhere {
        const char* name;
        std::function<void(const Type&)> change;  // another workstation's, after the choice
        Outcome outcome;
        // Cases marked contactsOnly are skipped for every type but Contact.
        bool contactsOnly = false;
    };
    const Elsewhere cases[] = {
        {"nothing", [](const Type&) {}, Outcome::Removed},
        {"the name in other letter case",
         [&](const Type& t) { set(t, QLatin1String(t.nameField), QString::fromLatin1(t.name).toLower()); },
         Outcome::Removed},
        {"deleted, its identifier and name given again",
         [&](const Type& t) {
             exec(QStringLiteral(R"(DELETE FROM %1 WHERE "%2" = ?)").arg(QLatin1String(t.table), QLatin1String(t.idField)),
                  {QString::fromLatin1(t.id)});
             addRow(t, t.id, QString::fromLatin1(t.name));
         },
         Outcome::NotLocated},
        {"renamed", [&](const Type& t) { set(t, QLatin1String(t.nameField), QStringLiteral("RNM")); },
         Outcome::NotLocated},
        {"renamed, another row takes the name",
         [&](const Type& t) {
             set(t, QLatin1String(t.nameField), QStringLiteral("RNM"));
             addRow(t, t.otherId, QString::fromLatin1(t.name));
         },
         Outcome::NotLocated},
        {"its identifier changed", [&](const Type& t) { set(t, QLatin1String(t.idField), QString::fromLatin1(t.otherId)); },
         Outcome::NotLocated},
        {"moved to another customer", [&](const Type& t) { set(t, QStringLiteral("Customer id"), QStringLiteral("CU0009")); },
         Outcome::NotLocated, true},
        {"its company renamed", [&](const Type&) { exec(QStringLiteral(R"(UPDATE Customer SET "Customer Name" = 'ACME PLC')")); },
         Outcome::NoCompany, true},
    };
    // Contacts run all eight cases and the five other types run six each, so the loop runs 38
    // cases.
    for (const Type& t : types) {
        for (const Elsewhere& elsewhere : cases) {
            if (elsewhere.contactsOnly && !isContact(t)) continue;
            SCOPED_TRACE(std::string(t.itemType) + ", " + elsewhere.name);
            const QString name = QString::fromLatin1(t.name);
            // All six tables are emptied each run so the keys below start fresh.
            for (const char* emptied : {"Customer", "Contact", "Contracts", "Hardware", "OperatingSystem", "Software"})
                exec(QStringLiteral("DELETE FROM ") + QLatin1String(emptied));
            customer(QStringLiteral("CU0001"), QStringLiteral("ACME"));
            addRow(t, t.id, name);
            const QString keys = QStringLiteral("SELECT qf_row FROM ") + QLatin1String(t.table)
                                 + QStringLiteral(" ORDER BY qf_row");
            QStringList keysLeft = column(keys);
            // For Customer the keys are ACME's then ZETA's, so ACME's key is left; for the other
            // types the chosen row is the table's only row, so the list becomes empty.
            keysLeft.removeLast();  // the chosen row's

            frmDel* dialog = OpenDeleteDialog(QString::fromLatin1(t.itemType));
            // The contact list fills only after ACME is chosen as the company.
            if (isContact(t)) control(dialog, "ContactCompanyName")->setCurrentText("ACME");
            QComboBox* list = control(dialog, t.list);
            list->setCurrentText(name);
            ASSERT_EQ(list->currentText(), name);
            // The change comes after the choice and before the close, as another workstation's
            // would.
            elsewhere.change(t);
            // When nothing may be deleted, the table must stay exactly as the change left it,
            // including any row the change added.
            const QStringList keysElsewhere = column(keys);

            const qsizetype before = statusLines().size();
            closeAnswering(dialog, BoxAnswer::Yes);
            const QString tab = QStringLiteral("Existing ") + QLatin1String(t.itemType);
            const QString attempt = QStringLiteral("Attempting to remove ") + tab;
            const QString failed = QStringLiteral("Failed to delete ") + tab;
            switch (elsewhere.outcome) {
            case Outcome::Removed:
                EXPECT_EQ(linesSince(before), (QStringList{attempt, tab + " successfully removed"}));
                // Only the chosen row's key is gone.
                EXPECT_EQ(column(keys), keysLeft);
                break;
            case Outcome::NotLocated:
                EXPECT_EQ(linesSince(before),
                          (QStringList{attempt, QStringLiteral("Can't delete - ") + name + " - could not locate", failed}));
                EXPECT_EQ(column(keys), keysElsewhere);
                break;
            case Outcome::NoCompany:
                EXPECT_EQ(linesSince(before), (QStringList{attempt, failed}));
                EXPECT_EQ(column(keys), keysElsewhere);
                break;
            }
            EXPECT_EQ(m_prompts->boxes().size(), 1u);  // the closing question only
            // Cleared so the single-box check holds for the next run.
            m_prompts->clear();
        }
    }
}

// A typed log number names no row until the dialog closes: the log holding
// it then is the one deleted, and its customer's count the one lowered.
TEST_F(DeleteDialogTest, ATypedLogNumberDeletesTheLogHoldingItAtTheClose)
{
    // ACME has 3 calls and ZETA 5; only the customer of the log found at close time should lose
    // one.
    customer(QStringLiteral("CU0001"), QStringLiteral("ACME"), 3);
    customer(QStringLiteral("CU0002"), QStringLiteral("ZETA"), 5);
    fault(QStringLiteral("QF10002"), QStringLiteral("CU0001"));
    frmDel* dialog = OpenDeleteDialog(QStringLiteral("Fault"));
    // The number is typed in lower case while QF10002 still belongs to ACME.
    control<QLineEdit>(dialog, "FaultNumber")->setText(QStringLiteral("qf10002"));
    // The log is replaced by one with the same number under ZETA before the close.
    exec(QStringLiteral(R"(DELETE FROM Faults)"));
    fault(QStringLiteral("QF10002"), QStringLiteral("CU0002"));
    closeAnswering(dialog, BoxAnswer::Yes);
    EXPECT_EQ(statusLines().last(), QStringLiteral("Existing Fault successfully removed"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM Faults")).empty());
    // ZETA went from 5 to 4 while ACME kept 3, so the log matched at close, not at typing, was
    // deleted.
    EXPECT_EQ(column(QStringLiteral(R"(SELECT "NO CALLS" FROM Customer ORDER BY qf_row)")),
              (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
}
