/*
 * Drives the frmEdit dialog through its three kinds (contact, contract level and customer) and
 * checks what reaches the database tables, the status lines, the message boxes and the main form's
 * menu states. Each test opens a dialog from a menu entry, OpenEditDialog or a by-name open. It
 * then picks a row through a combo and its click handler, types into boxes, and closes through
 * closeAnswering, which answers the close question and then any boxes that follow, in order. All
 * tests share the fixture's database, prompt recorder and status log, so looping tests clear
 * prompts or delete rows between cases and give each case its own customer id.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeZone>
#include <functional>

#include "core/subsystem_hooks.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "platform/capslock.h"
#include "platform/ui/twips.h"
#include "refdata/frm_edit.h"
#include "refdata/install.h"
#include "refdata_fixture.h"
#include "choose_menu_item.h"

using namespace qf;
using qf::test::chooseMenuItem;

namespace {

// Stored text form of the clock date set in SetUp; a contract ticked on in a dialog gets this as
// its renewal date.
const QString kToday = QStringLiteral("2026-12-15");

// Adds shortcuts over the refdata window fixture for finding dialogs and controls, seeding rows
// and reading back one customer row and the edit menu states.
class EditDialogTest : public test::RefDataWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first so the database and main form exist before the clock is
        // pinned.
        RefDataWindowTest::SetUp();
        // A fixed clock keeps every renewal date the dialog fills in with today predictable across
        // runs.
        setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone::utc()));
    }

    // Returns the newest frmEdit child of the main form, which the tests use right after a menu
    // choice or by-name open to reach the dialog it produced.
    frmEdit* newestDialog() const { return newestChild<frmEdit>(); }
    // Defaults to QLineEdit because most of the dialog's boxes are line edits; combos, check
    // boxes, buttons and panels pass their own type.
    template <typename T = QLineEdit>
    static T* control(frmEdit* dialog, const char* name)
    {
        return controlOf<T>(dialog, name);
    }
    // Picks the entry of a list as a click would, and runs its handler.
    static void pick(frmEdit* dialog, const char* list, const QString& entry, void (frmEdit::*handler)())
    {
        // Looks the entry up by its text, so for lists holding two equal texts it always lands on
        // the first; pickIndex covers the other.
        auto* combo = control<QComboBox>(dialog, list);
        const int index = combo->findText(entry);
        // An ASSERT inside a void helper only returns from the helper, so on a missing entry the
        // handler is skipped and the test carries on with a recorded failure.
        ASSERT_GE(index, 0) << entry.toStdString();
        // The index is set directly and the handler is then called by hand, so the test does not
        // rely on any signal wiring for the click.
        combo->setCurrentIndex(index);
        (dialog->*handler)();
    }
    // Used where entries share a text, e.g. two contacts of one company with the same name, and
    // only the position tells them apart.
    static void pickIndex(frmEdit* dialog, const char* list, int index, void (frmEdit::*handler)())
    {
        control<QComboBox>(dialog, list)->setCurrentIndex(index);
        (dialog->*handler)();
    }
    // The telephone defaults to an invalid QVariant, which the tests use for a Null column.
    void addContact(const QString& id, const QString& customerId, const QString& name,
                    const QVariant& telno = QVariant())
    {
        insert(QStringLiteral("Contact"), {{QStringLiteral("Contact id"), id},
                                           {QStringLiteral("Customer id"), customerId},
                                           {QStringLiteral("Contact Name"), name},
                                           {QStringLiteral("Contact Tel Num"), telno}});
    }
    // Calls and visits are QVariants so a test can seed a Null allowance by passing QVariant().
    void addLevel(const QString& level, const QVariant& calls, const QVariant& visits)
    {
        insert(QStringLiteral("Contracts"), {{QStringLiteral("CONTRACTLEVEL"), level},
                                             {QStringLiteral("NUMCALLS"), calls},
                                             {QStringLiteral("NUMSITEVISITS"), visits}});
    }
    std::vector<QVariant> customerRow(const QString& id)
    {
        // Column order matters: index 0 is Tel No, 3 is NO CALLS, 4 CONTRACT, 7 RENEWAL DATE and 8
        // NUM SITE VISITS, and the tests pick by these positions.
        const auto all = rows(QStringLiteral("SELECT \"Tel No\", \"Fax No\", Notes, \"NO CALLS\", CONTRACT, "
                                             "\"CONTRACT LEVEL\", \"CONTRACT NUM\", \"RENEWAL DATE\", "
                                             "\"NUM SITE VISITS\" FROM Customer WHERE \"Customer id\" = '") +
                              id + QStringLiteral("'"));
        // An unknown id gives an empty vector, so callers' size-9 assertion fails instead of
        // indexing past the end.
        return all.empty() ? std::vector<QVariant>{} : all.front();
    }
    std::vector<bool> editCommands() const
    {
        // Order is cut, copy, paste, matching the expectations written as {cut, copy, paste}
        // throughout.
        return {m_form->isMenuEnabled(QStringLiteral("mnuEditCut")), m_form->isMenuEnabled(QStringLiteral("mnuEditCopy")),
                m_form->isMenuEnabled(QStringLiteral("mnuEditPaste"))};
    }
};

} // namespace

TEST_F(EditDialogTest, EachMenuEntryOpensItsKindOnATabNamedAfterIt)
{
    // One row per Database menu entry: the tab text expected, which pic panel must be the visible
    // one, the control that must get focus and the number of tabs.
    const struct {
        const char* item;
        const char* tab;
        const char* panelName;
        // Panels can share an object name and differ only in their Index property, so both are
        // needed to single out the visible one.
        int panelIndex;
        const char* focus;
        // Only the customer kind has two tabs; the second shows its contract panel.
        int tabs;
    } cases[] = {
        {"mnuDatabaseEditContact", "Existing Contact", "picContact", 2, "ContactCompanyName", 1},
        {"mnuDatabaseEditContract", "Existing Contract Level", "picContract", 0, "ContractLevelList", 1},
        {"mnuDatabaseEditCustomer", "Existing Customer", "picCustomer", 1, "CustomerName", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        // Dialogs from earlier iterations stay open, which is why the window count below is three.
        chooseMenuItem(*m_form, c.item);
        frmEdit* dialog = newestDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit"));
        auto* tabs = control<QTabWidget>(dialog, "TabStrip");
        ASSERT_EQ(tabs->count(), c.tabs);
        EXPECT_EQ(tabs->tabText(0), QString::fromLatin1(c.tab));
        // The status line reads the dash-joined opening text followed by the tab's name.
        EXPECT_EQ(statusLines().last(), QStringLiteral("Opening - ") + QString::fromLatin1(c.tab));
        // Every child whose name starts with pic is a panel; exactly the one matching both name
        // and Index is expected in place and unhidden.
        for (QWidget* panel : dialog->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^pic")))) {
            const bool shown = panel->objectName() == QLatin1String(c.panelName) &&
                               panel->property("Index").toInt() == c.panelIndex;
            // The visible panel sits at 240 twips and every other at -20000 twips, each converted
            // with twipsToPixels.
            EXPECT_EQ(panel->x(), twipsToPixels(shown ? 240 : -20000)) << panel->objectName().toStdString();
            EXPECT_EQ(panel->isHidden(), !shown);
        }
        EXPECT_EQ(dialog->focusWidget(), control<QWidget>(dialog, c.focus));
    }
    // Three dialogs were opened in the loop and none closed.
    EXPECT_EQ(appState().OpenWindowCount, 3);
    // The newest dialog's parent window is expected at 300 by 300 twips.
    EXPECT_EQ(newestDialog()->parentWidget()->pos(), QPoint(twipsToPixels(300), twipsToPixels(300)));
}

TEST_F(EditDialogTest, CloseQuestionYesNoCancelAndTheCommandsItSwitches)
{
    std::vector<bool> switched;
    bool lock = false;
    // The caps-lock backend is replaced: the getter reports the local flag and the setter flips it
    // and records each switch, so the sequence of switches can be checked.
    setCapsLockBackend([&] { return std::optional<bool>(lock); }, [&](bool on) { lock = on; switched.push_back(on); });
    // With automatic caps lock on, opening the dialog should turn it on and closing it should turn
    // it off.
    settings().AutoCapsLock = kTrue;
    // Enabled beforehand so the test can see opening the dialog turn it off.
    m_form->setMenuEnabled(QStringLiteral("mnuFaultsSave"), true);
    addLevel(QStringLiteral("GLD"), 10, 2);

    frmEdit* dialog = OpenEditDialog(QStringLiteral("Contract Level"));
    EXPECT_FALSE(m_form->isMenuEnabled(QStringLiteral("mnuFaultsSave")));
    // While the dialog is open all three edit commands are enabled.
    EXPECT_EQ(editCommands(), (std::vector<bool>{true, true, true}));
    pick(dialog, "ContractLevelList", QStringLiteral("GLD"), &frmEdit::ContractLevelList_Click);
    type(dialog, "ContractFaultsAvailable", QStringLiteral("99"));

    // Cancel keeps the dialog: the close reports false, the typed value remains and the window
    // count stays at one.
    EXPECT_FALSE(closeAnswering(dialog, BoxAnswer::Cancel));
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    // The close question is a Yes/No/Cancel question box with the application's title.
    EXPECT_EQ(m_prompts->boxes().front().text, QStringLiteral("Would you like to implement these modifications?"));
    EXPECT_EQ(m_prompts->boxes().front().buttons, BoxButtons::YesNoCancel);
    EXPECT_EQ(m_prompts->boxes().front().icon, BoxIcon::Question);
    EXPECT_EQ(m_prompts->boxes().front().title, QStringLiteral("Quillfern"));
    EXPECT_EQ(control(dialog, "ContractFaultsAvailable")->text(), QStringLiteral("99"));
    EXPECT_EQ(appState().OpenWindowCount, 1);

    // No closes without writing: the level's calls stay 10 despite the typed 99.
    EXPECT_TRUE(closeAnswering(dialog, BoxAnswer::No));
    EXPECT_EQ(statusLines().last(), QStringLiteral("Existing Contract Level not modified"));
    EXPECT_EQ(column(QStringLiteral("SELECT NUMCALLS FROM Contracts")), QStringList{QStringLiteral("10")});
    EXPECT_EQ(appState().OpenWindowCount, 0);
    // Closing switches the three edit commands off again.
    EXPECT_EQ(editCommands(), (std::vector<bool>{false, false, false}));
    // One switch on at open and one off at close, in that order.
    EXPECT_EQ(switched, (std::vector<bool>{true, false}));
}

TEST_F(EditDialogTest, ContractLevelAllowancesAreStoredByTheTypedNumberRule)
{
    addLevel(QStringLiteral("SIL"), 5, 1);
    // A level with a Null calls allowance; it is shown as an empty box.
    addLevel(QStringLiteral("GLD"), QVariant(), 2);
    frmEdit* dialog = OpenEditDialog(QStringLiteral("Contract Level"));
    auto* list = control<QComboBox>(dialog, "ContractLevelList");
    ASSERT_EQ(list->count(), 2);
    // Entries follow the table's row order, unlike the sorted level list on the customer panel.
    EXPECT_EQ(list->itemText(0), QStringLiteral("SIL"));  // table order
    // The detail frame stays disabled until a level is picked.
    EXPECT_FALSE(control<QGroupBox>(dialog, "ContractDetailFrame")->isEnabled());

    pick(dialog, "ContractLevelList", QStringLiteral("GLD"), &frmEdit::ContractLevelList_Click);
    // Picking a level locks the list, so one dialog edits only one level.
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(control(dialog, "ContractVisitsAvailable2")->isEnabled());
    EXPECT_EQ(control(dialog, "ContractFaultsAvailable")->text(), QString());  // Null
    EXPECT_EQ(control(dialog, "ContractVisitsAvailable2")->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog->focusWidget(), control<QWidget>(dialog, "ContractFaultsAvailable"));
    // Per the test's name, the typed text is stored as its number: "12 calls" is stored as 12, and
    // the emptied visits box is stored as 0.
    type(dialog, "ContractFaultsAvailable", QStringLiteral("12 calls"));
    type(dialog, "ContractVisitsAvailable2", QString());
    closeAnswering(dialog, BoxAnswer::Yes);
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMCALLS, NUMSITEVISITS FROM Contracts WHERE CONTRACTLEVEL = 'GLD'")),
              (std::vector<std::vector<QVariant>>{{QStringLiteral("12"), QStringLiteral("0")}}));
    // The last two status lines bracket the save: the attempt, then the success.
    EXPECT_EQ(statusLines().mid(statusLines().size() - 2),
              (QStringList{QStringLiteral("Attempting to modify Existing Contract Level"),
                           QStringLiteral("Existing Contract Level successfully modified")}));
}

TEST_F(EditDialogTest, ClosingWithYesBeforeAnythingWasPickedFailsWithoutABox)
{
    // A customer without contacts, used only by the contact kind below.
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("LONELY"));
    for (const char* kind : {"Contact", "Contract Level", "Customer"}) {
        SCOPED_TRACE(kind);
        frmEdit* dialog = OpenEditDialog(QString::fromLatin1(kind));
        if (qstrcmp(kind, "Contact") == 0) {
            // A company without contacts: the list stays empty and disabled.
            pick(dialog, "ContactCompanyName", QStringLiteral("LONELY"), &frmEdit::ContactCompanyName_Click);
            EXPECT_TRUE(control<QGroupBox>(dialog, "ContactFrame")->isEnabled());
            EXPECT_FALSE(control<QComboBox>(dialog, "ContactName")->isEnabled());
            EXPECT_FALSE(control<QLabel>(dialog, "ContactNameLabel")->isEnabled());
        }
        // Cleared so the one box counted below is the close question itself.
        m_prompts->clear();
        // Yes with no row picked still closes the dialog, shows no failure box and only logs a
        // failed-modify status line.
        EXPECT_TRUE(closeAnswering(dialog, BoxAnswer::Yes));
        EXPECT_EQ(m_prompts->boxes().size(), 1u);
        EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to modify Existing ") + QString::fromLatin1(kind));
    }
}

TEST_F(EditDialogTest, ContactsAreEditedOneByOneEvenWhenTwoShareAName)
{
    // A name holding an apostrophe and an ampersand checks that such names are matched and saved
    // like any other.
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("O'BRIEN & CO"));
    addCustomer(QStringLiteral("CU0002"), QStringLiteral("OTHER"));
    addContact(QStringLiteral("CT00001"), QStringLiteral("CU0001"), QStringLiteral("PAT SMITH"), QStringLiteral("111"));
    // Same contact name under another customer; it must never be touched.
    addContact(QStringLiteral("CT00002"), QStringLiteral("CU0002"), QStringLiteral("PAT SMITH"), QStringLiteral("222"));
    // Second same-named contact of the first customer, with a Null telephone.
    addContact(QStringLiteral("CT00003"), QStringLiteral("CU0001"), QStringLiteral("PAT SMITH"));

    // The second PAT SMITH of the company, not the first.
    frmEdit* dialog = OpenEditDialog(QStringLiteral("Contact"));
    auto* companies = control<QComboBox>(dialog, "ContactCompanyName");
    // Two customers, two entries.
    ASSERT_EQ(companies->count(), 2);
    pick(dialog, "ContactCompanyName", QStringLiteral("O'BRIEN & CO"), &frmEdit::ContactCompanyName_Click);
    // Picking a company locks its list and frame.
    EXPECT_FALSE(companies->isEnabled());
    EXPECT_FALSE(control<QGroupBox>(dialog, "ContactCompanyFrame")->isEnabled());
    auto* contacts = control<QComboBox>(dialog, "ContactName");
    // Only the picked customer's two contacts are listed, not the namesake under the other
    // customer.
    ASSERT_EQ(contacts->count(), 2);
    EXPECT_EQ(dialog->focusWidget(), contacts);
    // The contact's boxes stay disabled until a contact is picked.
    EXPECT_FALSE(control(dialog, "ContactTelno")->isEnabled());
    pickIndex(dialog, "ContactName", 1, &frmEdit::ContactName_Click);
    // Index 1 resolves to the second contact's id, not the first with the same name, so the edit
    // is tied to the id.
    EXPECT_EQ(dialog->SelectedContactId(), QStringLiteral("CT00003"));
    EXPECT_FALSE(contacts->isEnabled());
    for (const char* box : {"ContactTelno", "ContactFaxno", "ContactExtno", "ContactEmail"}) {
        EXPECT_TRUE(control(dialog, box)->isEnabled()) << box;
        // The Null telephone, fax, extension and e-mail all show as empty text.
        EXPECT_EQ(control(dialog, box)->text(), QString()) << box;  // Null fields
    }
    // Spaces are kept as typed; the stored value below keeps them.
    type(dialog, "ContactTelno", QStringLiteral(" 01 23 "));
    // The e-mail is stored in upper case, as the expected row shows.
    type(dialog, "ContactEmail", QStringLiteral("pat@obrien.example"));
    closeAnswering(dialog, BoxAnswer::Yes);
    EXPECT_EQ(statusLines().last(), QStringLiteral("Existing Contact successfully modified"));

    // And the first one in another dialog, independently.
    dialog = OpenEditDialog(QStringLiteral("Contact"));
    pick(dialog, "ContactCompanyName", QStringLiteral("O'BRIEN & CO"), &frmEdit::ContactCompanyName_Click);
    pickIndex(dialog, "ContactName", 0, &frmEdit::ContactName_Click);
    // A fresh dialog on index 0 loads the first contact's own telephone.
    EXPECT_EQ(control(dialog, "ContactTelno")->text(), QStringLiteral("111"));
    type(dialog, "ContactExtno", QStringLiteral("42"));
    closeAnswering(dialog, BoxAnswer::Yes);

    // Each save wrote only the boxes that dialog changed, and the other customer's contact is
    // untouched.
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Contact id\", \"Contact Tel Num\", \"Contact Fax Num\", Extension, Email "
                                  "FROM Contact ORDER BY \"Contact id\"")),
              (std::vector<std::vector<QVariant>>{
                  {QStringLiteral("CT00001"), QStringLiteral("111"), QString(), QStringLiteral("42"), QString()},
                  {QStringLiteral("CT00002"), QStringLiteral("222"), QString(), QString(), QString()},
                  {QStringLiteral("CT00003"), QStringLiteral(" 01 23 "), QString(), QString(),
                   QStringLiteral("PAT@OBRIEN.EXAMPLE")},
              }));
}

TEST_F(EditDialogTest, AContactRemovedAfterItWasPickedFailsWithTheDatabaseBox)
{
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"));
    addContact(QStringLiteral("CT00001"), QStringLiteral("CU0001"), QStringLiteral("PAT"));
    frmEdit* dialog = OpenEditDialog(QStringLiteral("Contact"));
    pick(dialog, "ContactCompanyName", QStringLiteral("ACME"), &frmEdit::ContactCompanyName_Click);
    pick(dialog, "ContactName", QStringLiteral("PAT"), &frmEdit::ContactName_Click);
    // The picked contact disappears between the pick and the close.
    exec(QStringLiteral("DELETE FROM Contact"));
    // The trailing Ok answers the failure box shown after the close question.
    closeAnswering(dialog, BoxAnswer::Yes, {BoxAnswer::Ok});
    // Two boxes: the close question and the exclamation failure box titled for a database edit.
    ASSERT_EQ(m_prompts->boxes().size(), 2u);
    EXPECT_EQ(m_prompts->boxes().back().text, QStringLiteral("Failed to modify Existing Contact"));
    EXPECT_EQ(m_prompts->boxes().back().title, QStringLiteral("Database Edit Failure"));
    EXPECT_EQ(m_prompts->boxes().back().icon, BoxIcon::Exclamation);
    EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to modify Existing Contact"));
}

TEST_F(EditDialogTest, ListsThatCannotBeReadLeaveTheDialogOpenAndUsable)
{
    // Pointing the settings at a file that does not exist makes reading the lists fail.
    settings().DatabaseLocation = path(QStringLiteral("missing.mdb"));
    frmEdit* dialog = OpenEditDialog(QStringLiteral("Customer"));
    // The failed read leaves the customer list empty, logs a status line, and still places the
    // customer panel.
    EXPECT_EQ(control<QComboBox>(dialog, "CustomerName")->count(), 0);
    EXPECT_TRUE(statusLines().contains(QStringLiteral("Failed to read the customer list")));
    EXPECT_EQ(control<QWidget>(dialog, "picCustomer")->x(), twipsToPixels(240));
    // A by-name open against the unreadable database also only logs a failure line.
    dialog->AutoOpen(QStringLiteral("ACME"));
    EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to read the customer"));
    // The dialog can still be closed normally.
    EXPECT_TRUE(closeAnswering(dialog, BoxAnswer::No));
}

TEST_F(EditDialogTest, OpeningACustomerByNameLoadsItInANewDialog)
{
    addLevel(QStringLiteral("SIL"), 5, 1);
    addLevel(QStringLiteral("GLD"), 20, 4);
    // Seeded notes use CR LF line ends, and the contract columns are filled so the contract panel
    // has values to show.
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"),
                {{QStringLiteral("Tel No"), QStringLiteral("0123")}, {QStringLiteral("Notes"), QStringLiteral("ring first\r\nthen mail")},
                 {QStringLiteral("NO CALLS"), 7}, {QStringLiteral("CONTRACT"), QStringLiteral("C")},
                 {QStringLiteral("CONTRACT LEVEL"), QStringLiteral("GLD")}, {QStringLiteral("CONTRACT NUM"), QStringLiteral("K-9")},
                 {QStringLiteral("RENEWAL DATE"), QStringLiteral("1998-12-31")}, {QStringLiteral("NUM SITE VISITS"), 2}});
    // Lower case with a trailing space still finds the customer, so the match ignores case and
    // trailing spaces.
    OpenCustomerByName(QStringLiteral("acme "));
    frmEdit* dialog = newestDialog();
    ASSERT_NE(dialog, nullptr);
    // A customer opened by name has its list locked, as after a pick.
    EXPECT_FALSE(control<QComboBox>(dialog, "CustomerName")->isEnabled());
    EXPECT_EQ(dialog->SelectedCustomerId(), QStringLiteral("CU0001"));
    EXPECT_EQ(control(dialog, "CustomerTelno")->text(), QStringLiteral("0123"));
    EXPECT_EQ(control(dialog, "CustomerFaxno")->text(), QString());
    // CR LF is shown as a plain line feed in the notes box.
    EXPECT_EQ(control<QTextEdit>(dialog, "CustomerNotes")->toPlainText(), QStringLiteral("ring first\nthen mail"));
    EXPECT_TRUE(control<QCheckBox>(dialog, "ContractOnCheck")->isChecked());
    EXPECT_EQ(control<QComboBox>(dialog, "ContractLevel")->currentText(), QStringLiteral("GLD"));
    // Calls and visits available come from the picked level's row in Contracts, not from the
    // customer row.
    EXPECT_EQ(control(dialog, "ContractNocallsAvailable")->text(), QStringLiteral("20"));
    EXPECT_EQ(control(dialog, "ContractVisitsAvailable")->text(), QStringLiteral("4"));
    EXPECT_EQ(control(dialog, "ContractNumber")->text(), QStringLiteral("K-9"));
    // The renewal date is shown day-first with a two-digit year.
    EXPECT_EQ(control(dialog, "ContractRenewal")->text(), QStringLiteral("31/12/98"));
    EXPECT_EQ(control(dialog, "ContractVisitsMade")->text(), QStringLiteral("2"));
    EXPECT_EQ(control(dialog, "ContractNocallsMade")->text(), QStringLiteral("7"));
    // Faults opened can be read but not typed over.
    EXPECT_TRUE(control(dialog, "ContractNocallsMade")->isReadOnly());
    EXPECT_TRUE(m_prompts->boxes().empty());

    // The tabs swap the two panels.
    auto* tabs = control<QTabWidget>(dialog, "TabStrip");
    // The contract panel is reached as the check box's parent, as it has no distinct lookup name
    // here.
    QWidget* contract = control<QCheckBox>(dialog, "ContractOnCheck")->parentWidget();
    // Tab 1 moves the contract panel to 240 twips and the customer panel to -20000 twips; tab 0
    // reverses it.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(contract->x(), twipsToPixels(240));
    EXPECT_EQ(control<QWidget>(dialog, "picCustomer")->x(), twipsToPixels(-20000));
    tabs->setCurrentIndex(0);
    EXPECT_EQ(contract->x(), twipsToPixels(-20000));

    // Saved unchanged, a contract customer keeps its values, the notes their
    // CR LF; Null texts become empty.
    closeAnswering(dialog, BoxAnswer::Yes);
    EXPECT_EQ(customerRow(QStringLiteral("CU0001")),
              (std::vector<QVariant>{QStringLiteral("0123"), QString(), QStringLiteral("ring first\r\nthen mail"), QStringLiteral("7"),
                                     QStringLiteral("C"), QStringLiteral("GLD"), QStringLiteral("K-9"),
                                     QStringLiteral("1998-12-31"), QStringLiteral("2")}));
}

TEST_F(EditDialogTest, AutoOpenWithAnEmptyOrUnknownName)
{
    frmEdit* dialog = OpenEditDialog(QStringLiteral("Customer"));
    // An empty name does nothing: the list stays usable and the boxes stay disabled.
    dialog->AutoOpen(QString());
    EXPECT_TRUE(control<QComboBox>(dialog, "CustomerName")->isEnabled());
    EXPECT_FALSE(control(dialog, "CustomerTelno")->isEnabled());

    // An unknown name still locks the list and enables empty boxes, with the contract check off.
    dialog->AutoOpen(QStringLiteral("NOBODY"));
    EXPECT_FALSE(control<QComboBox>(dialog, "CustomerName")->isEnabled());
    for (const char* box : {"CustomerTelno", "CustomerFaxno", "ContractNocallsMade"}) {
        EXPECT_TRUE(control(dialog, box)->isEnabled()) << box;
        EXPECT_EQ(control(dialog, box)->text(), QString()) << box;
    }
    EXPECT_TRUE(control<QCheckBox>(dialog, "ContractOnCheck")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(dialog, "ContractOnCheck")->isChecked());
    // The save then fails with a could-not-locate line for that name, and no failure box follows
    // the close question.
    closeAnswering(dialog, BoxAnswer::Yes);
    EXPECT_EQ(statusLines().mid(statusLines().size() - 2),
              (QStringList{QStringLiteral("Can't modify - NOBODY - could not locate"),
                           QStringLiteral("Failed to modify Existing Customer")}));
    EXPECT_EQ(m_prompts->boxes().size(), 1u);
}

TEST_F(EditDialogTest, TheContractCases)
{
    addLevel(QStringLiteral("SIL"), 5, 1);
    addLevel(QStringLiteral("GLD"), 20, 4);
    // Seed for a customer already on contract, at the level whose allowances are 5 and 1.
    const std::vector<std::pair<QString, QVariant>> onContract{
        {QStringLiteral("NO CALLS"), 7},
        {QStringLiteral("CONTRACT"), QStringLiteral("C")},
        {QStringLiteral("CONTRACT LEVEL"), QStringLiteral("SIL")},
        {QStringLiteral("CONTRACT NUM"), QStringLiteral("K1")},
        {QStringLiteral("RENEWAL DATE"), QStringLiteral("2027-03-01")},
        {QStringLiteral("NUM SITE VISITS"), 3}};
    // Seed for a customer off contract with seven faults opened.
    const std::vector<std::pair<QString, QVariant>> offContract{
        {QStringLiteral("NO CALLS"), 7}, {QStringLiteral("CONTRACT"), QStringLiteral("N")}};
    using Act = std::function<void(frmEdit*, test::ScriptedPrompts&)>;
    // Returns an action that queues the answer to the removal question before clicking, since the
    // question is asked during the click.
    const auto untick = [](BoxAnswer answer) {
        return [answer](frmEdit* d, test::ScriptedPrompts& p) {
            p.answerBox(answer);
            control<QCheckBox>(d, "ContractOnCheck")->click();
        };
    };
    // Ticking on asks nothing.
    const auto tick = [](frmEdit* d, test::ScriptedPrompts&) { control<QCheckBox>(d, "ContractOnCheck")->click(); };
    const auto renewal = [](const char* text) {
        return [text](frmEdit* d, test::ScriptedPrompts&) { type(d, "ContractRenewal", QString::fromLatin1(text)); };
    };
    struct Case {
        const char* name;
        bool startsOnContract;
        const char* dateFormat;
        std::vector<Act> acts;
        // Texts of boxes expected after the close question; each is answered Ok.
        std::vector<QString> boxes;  // shown after the close question
        // NO CALLS, CONTRACT, CONTRACT LEVEL, CONTRACT NUM, RENEWAL DATE, NUM SITE VISITS; Tel No
        std::vector<QVariant> stored;
    };
    const QString removeQuestion = QStringLiteral("Are you sure you want to remove the contract from this customer");
    const QString invalidDate = QStringLiteral("The contract renewal date is invalid and will not be saved");
    const QString failure = QStringLiteral("Failed to modify Existing Customer");
    // Used where a column is expected to be Null rather than empty text.
    const QVariant null;
    // Outcomes: unticking with Yes stores N, empty level and number, a Null date and 0 visits; No
    // keeps every value. Ticking stores today's date and 0 visits. A renewal text that is empty or
    // not eight characters warns and keeps the stored date while the rest is saved. A date that
    // does not exist in the current order fails the whole save, so even the telephone stays
    // unwritten. Reset stores 0 faults opened.
    const std::vector<Case> cases = {
        {"not on contract, unchanged", false, "dd/mm/yy", {},
         {}, {QStringLiteral("7"), QStringLiteral("N"), QString(), QString(), null, QStringLiteral("0"), QStringLiteral("T")}},
        {"untick, Yes", true, "dd/mm/yy", {untick(BoxAnswer::Yes)},
         {}, {QStringLiteral("7"), QStringLiteral("N"), QString(), QString(), null, QStringLiteral("0"), QStringLiteral("T")}},
        {"untick, No keeps every box", true, "dd/mm/yy", {untick(BoxAnswer::No)},
         {}, {QStringLiteral("7"), QStringLiteral("C"), QStringLiteral("SIL"), QStringLiteral("K1"),
              QStringLiteral("2027-03-01"), QStringLiteral("3"), QStringLiteral("T")}},
        {"tick, no level chosen", false, "dd/mm/yy", {tick},
         {}, {QStringLiteral("7"), QStringLiteral("C"), QString(), QString(), kToday, QStringLiteral("0"), QStringLiteral("T")}},
        // Put on contract with the renewal box as it was loaded (empty): the
        // renewal rule still judges it.
        {"tick, the renewal box emptied again warns", false, "dd/mm/yy", {tick, renewal("")},
         {invalidDate}, {QStringLiteral("7"), QStringLiteral("C"), QString(), QString(), null, QStringLiteral("0"), QStringLiteral("T")}},
        {"untick Yes, tick again", true, "dd/mm/yy", {untick(BoxAnswer::Yes), tick},
         {}, {QStringLiteral("7"), QStringLiteral("C"), QString(), QString(), kToday, QStringLiteral("0"), QStringLiteral("T")}},
        {"day first date", true, "dd/mm/yy", {renewal("31/12/98")},
         {}, {QStringLiteral("7"), QStringLiteral("C"), QStringLiteral("SIL"), QStringLiteral("K1"),
              QStringLiteral("1998-12-31"), QStringLiteral("3"), QStringLiteral("T")}},
        {"month first date", true, "mm/dd/yy", {renewal("12/31/98")},
         {}, {QStringLiteral("7"), QStringLiteral("C"), QStringLiteral("SIL"), QStringLiteral("K1"),
              QStringLiteral("1998-12-31"), QStringLiteral("3"), QStringLiteral("T")}},
        {"seven characters warn, the rest is saved", true, "dd/mm/yy", {renewal("1/12/98")},
         {invalidDate}, {QStringLiteral("7"), QStringLiteral("C"), QStringLiteral("SIL"), QStringLiteral("K1"),
                         QStringLiteral("2027-03-01"), QStringLiteral("3"), QStringLiteral("T")}},
        {"empty date warns", true, "dd/mm/yy", {renewal("")},
         {invalidDate}, {QStringLiteral("7"), QStringLiteral("C"), QStringLiteral("SIL"), QStringLiteral("K1"),
                         QStringLiteral("2027-03-01"), QStringLiteral("3"), QStringLiteral("T")}},
        {"no such day fails whole", true, "dd/mm/yy", {renewal("31/02/98")},
         {failure}, {QStringLiteral("7"), QStringLiteral("C"), QStringLiteral("SIL"), QStringLiteral("K1"),
                     QStringLiteral("2027-03-01"), QStringLiteral("3"), QString()}},
        {"month 13 in month-first order fails whole", true, "mm/dd/yy", {renewal("13/01/98")},
         {failure}, {QStringLiteral("7"), QStringLiteral("C"), QStringLiteral("SIL"), QStringLiteral("K1"),
                     QStringLiteral("2027-03-01"), QStringLiteral("3"), QString()}},
        {"reset faults opened", true, "dd/mm/yy",
         {[](frmEdit* d, test::ScriptedPrompts&) { control<QPushButton>(d, "ContractResetCallsButton")->click(); }},
         {}, {QStringLiteral("0"), QStringLiteral("C"), QStringLiteral("SIL"), QStringLiteral("K1"),
              QStringLiteral("2027-03-01"), QStringLiteral("3"), QStringLiteral("T")}},
    };
    // Customers pile up across cases, so each gets a new id and name; n = 1 gives "CU0001" and
    // "CUSTOMER 1".
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The date format decides whether a typed renewal is read day-first or month-first.
        appState().DateFormat = QString::fromLatin1(c.dateFormat);
        const QString id = QStringLiteral("CU%1").arg(++n, 4, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("CUSTOMER %1").arg(n);
        addCustomer(id, name, c.startsOnContract ? onContract : offContract);
        frmEdit* dialog = OpenEditDialog(QStringLiteral("Customer"));
        pick(dialog, "CustomerName", name, &frmEdit::CustomerName_Click);
        // Every case types "T" in the telephone, so a stored "T" proves the save went through and
        // an empty one that it failed.
        type(dialog, "CustomerTelno", QStringLiteral("T"));
        // Cleared so boxes from earlier cases don't count; the acts may add the removal question.
        m_prompts->clear();
        for (const Act& act : c.acts) act(dialog, *m_prompts);
        // Boxes already shown by the acts are skipped below, along with the close question that
        // follows them.
        const size_t before = m_prompts->boxes().size();
        // One Ok per expected box answers each of them in turn.
        closeAnswering(dialog, BoxAnswer::Yes, std::vector<BoxAnswer>(c.boxes.size(), BoxAnswer::Ok));
        std::vector<QString> shown;
        // Starts one past the close question, collecting only the boxes it led to.
        for (size_t i = before + 1; i < m_prompts->boxes().size(); ++i) shown.push_back(m_prompts->boxes()[i].text);
        EXPECT_EQ(shown, c.boxes);
        const std::vector<QVariant> row = customerRow(id);
        ASSERT_EQ(row.size(), 9u);
        // Reordered to match the Case's stored layout, with the telephone last.
        EXPECT_EQ((std::vector<QVariant>{row[3], row[4], row[5], row[6], row[7], row[8], row[0]}), c.stored);
    }
}

// Only the boxes the engineer changed are written: a renewal date shown
// "31/03/31", Nulls and a change made elsewhere meanwhile stay as stored.
TEST_F(EditDialogTest, ChangingOneBoxWritesThatFieldOnly)
{
    addLevel(QStringLiteral("SIL"), 5, 1);
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"),
                {{QStringLiteral("CONTRACT"), QStringLiteral("C")},
                 {QStringLiteral("CONTRACT LEVEL"), QStringLiteral("SIL")},
                 {QStringLiteral("RENEWAL DATE"), QStringLiteral("2031-03-31")},
                 {QStringLiteral("NUM SITE VISITS"), 2}});
    // Nulls in the customer's fax, notes and faults opened must survive a save that changed none
    // of them.
    exec(QStringLiteral("UPDATE Customer SET \"Fax No\" = NULL, Notes = NULL, \"NO CALLS\" = NULL"));
    addContact(QStringLiteral("CT00001"), QStringLiteral("CU0001"), QStringLiteral("PAT"));
    exec(QStringLiteral("UPDATE Contact SET \"Contact Fax Num\" = NULL, Email = NULL, Extension = NULL"));
    // The cross join of the single customer and single contact gives one row holding every column
    // of both, for a whole-table comparison.
    const auto everything = [this] { return rows(QStringLiteral("SELECT * FROM Customer, Contact")); };

    frmEdit* customer = OpenEditDialog(QStringLiteral("Customer"));
    customer->AutoOpen(QStringLiteral("ACME"));
    // The renewal shown here has a two-digit year; as the box is left untouched, the full stored
    // date must stay.
    EXPECT_EQ(control(customer, "ContractRenewal")->text(), QStringLiteral("31/03/31"));
    frmEdit* contact = OpenEditDialog(QStringLiteral("Contact"));
    pick(contact, "ContactCompanyName", QStringLiteral("ACME"), &frmEdit::ContactCompanyName_Click);
    pick(contact, "ContactName", QStringLiteral("PAT"), &frmEdit::ContactName_Click);
    // Meanwhile another workstation changes the contract level.
    exec(QStringLiteral("UPDATE Customer SET \"CONTRACT LEVEL\" = 'GLD'"));
    type(customer, "CustomerTelno", QStringLiteral("0202"));
    type(contact, "ContactTelno", QStringLiteral("0303"));
    const auto before = everything();
    // The stored telephone is kept so it can be put back before the final comparison.
    const QVariant tel = rows(QStringLiteral("SELECT \"Tel No\" FROM Customer"))[0][0];
    closeAnswering(customer, BoxAnswer::Yes);
    closeAnswering(contact, BoxAnswer::Yes);
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Tel No\", \"Contact Tel Num\" FROM Customer, Contact")),
              (std::vector<std::vector<QVariant>>{{QStringLiteral("0202"), QStringLiteral("0303")}}));
    // Those two put back, nothing else has changed.
    exec(QStringLiteral("UPDATE Customer SET \"Tel No\" = ?"), {tel});
    exec(QStringLiteral("UPDATE Contact SET \"Contact Tel Num\" = NULL"));
    EXPECT_EQ(everything(), before);
}

TEST_F(EditDialogTest, TheContractBoxesFollowTheTick)
{
    addLevel(QStringLiteral("SIL"), 5, 1);
    // A Null visits allowance, shown as an empty box.
    addLevel(QStringLiteral("GLD"), 20, QVariant());
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"),
                {{QStringLiteral("CONTRACT"), QStringLiteral("C")}, {QStringLiteral("CONTRACT LEVEL"), QStringLiteral("OLD")},
                 {QStringLiteral("RENEWAL DATE"), QStringLiteral("2027-03-01")}, {QStringLiteral("NUM SITE VISITS"), 3}});
    frmEdit* dialog = OpenEditDialog(QStringLiteral("Customer"));
    const char* boxes[] = {"ContractLevel", "ContractNumber", "ContractRenewal", "ContractVisitsMade",
                           "ContractVisitsAvailable", "ContractNocallsAvailable", "ContractInfoFrame",
                           "ContractIncrementVisitsButton", "ContractResetVisitsButton", "ContractResetCallsButton",
                           "ContractLevelLabel", "ContractCallsAvailableLabel"};
    const auto boxesEnabled = [&](bool enabled) {
        for (const char* box : boxes) EXPECT_EQ(control<QWidget>(dialog, box)->isEnabled(), enabled) << box;
    };
    // Before a customer is picked every contract box and the check itself are disabled.
    boxesEnabled(false);
    EXPECT_FALSE(control<QCheckBox>(dialog, "ContractOnCheck")->isEnabled());
    auto* levels = control<QComboBox>(dialog, "ContractLevel");
    ASSERT_EQ(levels->count(), 2);
    // This list is sorted, unlike the contract-level kind's list, so the second level seeded comes
    // first.
    EXPECT_EQ(levels->itemText(0), QStringLiteral("GLD"));  // sorted

    // A stored level no longer among the levels selects none.
    pick(dialog, "CustomerName", QStringLiteral("ACME"), &frmEdit::CustomerName_Click);
    boxesEnabled(true);
    EXPECT_EQ(levels->currentIndex(), -1);
    EXPECT_EQ(control(dialog, "ContractNocallsAvailable")->text(), QString());
    // A Null faults-opened count is shown as 0.
    EXPECT_EQ(control(dialog, "ContractNocallsMade")->text(), QStringLiteral("0"));  // Null
    pick(dialog, "ContractLevel", QStringLiteral("GLD"), &frmEdit::ContractLevel_Click);
    // Picking a level fills the available boxes from its row: 20 calls, and empty for its Null
    // visits.
    EXPECT_EQ(control(dialog, "ContractNocallsAvailable")->text(), QStringLiteral("20"));
    EXPECT_EQ(control(dialog, "ContractVisitsAvailable")->text(), QString());

    // No: only the tick returns; the renewal date is not replaced by today.
    type(dialog, "ContractVisitsMade", QStringLiteral("2.5"));
    // No to the removal question leaves the tick, every box enabled and the stored renewal date.
    m_prompts->answerBox(BoxAnswer::No);
    control<QCheckBox>(dialog, "ContractOnCheck")->click();
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    // The removal question is a Yes/No information box.
    EXPECT_EQ(m_prompts->boxes().front().buttons, BoxButtons::YesNo);
    EXPECT_EQ(m_prompts->boxes().front().icon, BoxIcon::Information);
    EXPECT_TRUE(control<QCheckBox>(dialog, "ContractOnCheck")->isChecked());
    EXPECT_EQ(control(dialog, "ContractRenewal")->text(), QStringLiteral("01/03/27"));
    boxesEnabled(true);

    // The visits buttons.
    control<QPushButton>(dialog, "ContractIncrementVisitsButton")->click();
    // 2.5 plus one gives 3.5; an empty box plus one gives 1; reset gives 0.
    EXPECT_EQ(control(dialog, "ContractVisitsMade")->text(), QStringLiteral("3.5"));
    type(dialog, "ContractVisitsMade", QString());
    control<QPushButton>(dialog, "ContractIncrementVisitsButton")->click();
    EXPECT_EQ(control(dialog, "ContractVisitsMade")->text(), QStringLiteral("1"));
    control<QPushButton>(dialog, "ContractResetVisitsButton")->click();
    EXPECT_EQ(control(dialog, "ContractVisitsMade")->text(), QStringLiteral("0"));

    // Yes: emptied and disabled; "Faults Opened" stays; the levels stay listed.
    m_prompts->answerBox(BoxAnswer::Yes);
    control<QCheckBox>(dialog, "ContractOnCheck")->click();
    boxesEnabled(false);
    for (const char* box : {"ContractNumber", "ContractRenewal", "ContractVisitsMade", "ContractNocallsAvailable"})
        EXPECT_EQ(control(dialog, box)->text(), QString()) << box;
    EXPECT_EQ(levels->currentIndex(), -1);
    EXPECT_TRUE(control(dialog, "ContractNocallsMade")->isEnabled());
    // Ticking again asks nothing, keeps both levels listed, sets today's date shown day-first and
    // zero visits.
    control<QCheckBox>(dialog, "ContractOnCheck")->click();
    boxesEnabled(true);
    EXPECT_EQ(levels->count(), 2);
    EXPECT_EQ(control(dialog, "ContractRenewal")->text(), QStringLiteral("15/12/26"));
    EXPECT_EQ(control(dialog, "ContractVisitsMade")->text(), QStringLiteral("0"));
    // Closed with No so nothing of this test is written.
    closeAnswering(dialog, BoxAnswer::No);
}

TEST_F(EditDialogTest, AFaultLoggedElsewhereWhileTheCustomerIsOpenStillCounts)
{
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"),
                {{QStringLiteral("NO CALLS"), 3}, {QStringLiteral("CONTRACT"), QStringLiteral("C")},
                 {QStringLiteral("RENEWAL DATE"), QStringLiteral("2027-03-01")}});
    addCustomer(QStringLiteral("CU0002"), QStringLiteral("NULLCOUNT"), {{QStringLiteral("CONTRACT"), QStringLiteral("C")}});
    // A second customer whose faults-opened count is Null.
    exec(QStringLiteral("UPDATE Customer SET \"NO CALLS\" = NULL WHERE \"Customer id\" = 'CU0002'"));
    frmEdit* dialog = OpenEditDialog(QStringLiteral("Customer"));
    dialog->AutoOpen(QStringLiteral("ACME"));
    // The dialog shows 3 before another workstation adds one.
    EXPECT_EQ(control(dialog, "ContractNocallsMade")->text(), QStringLiteral("3"));
    // Another workstation logs a fault for the customer.
    exec(QStringLiteral("UPDATE Customer SET \"NO CALLS\" = \"NO CALLS\" + 1 WHERE \"Customer id\" = 'CU0001'"));
    type(dialog, "CustomerFaxno", QStringLiteral("999"));
    closeAnswering(dialog, BoxAnswer::Yes);
    // The save that changed only the fax leaves the count at 4, not the 3 the dialog showed.
    EXPECT_EQ(customerRow(QStringLiteral("CU0001"))[3], QVariant(QStringLiteral("4")));
    EXPECT_EQ(customerRow(QStringLiteral("CU0001"))[1], QVariant(QStringLiteral("999")));

    // A count never set shows 0 and stays unset; the renewal date, left
    // empty as it was, brings no warning.
    dialog = OpenEditDialog(QStringLiteral("Customer"));
    dialog->AutoOpen(QStringLiteral("NULLCOUNT"));
    // A Null count is shown as 0 yet stays Null after a save, and the empty renewal of this
    // contract customer brings no warning.
    EXPECT_EQ(control(dialog, "ContractNocallsMade")->text(), QStringLiteral("0"));
    closeAnswering(dialog, BoxAnswer::Yes);
    EXPECT_FALSE(customerRow(QStringLiteral("CU0002"))[3].isValid());
}

TEST_F(EditDialogTest, TheCustomerListTakesNoKeysAndTheFieldsSetTheEditCommands)
{
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"));
    frmEdit* dialog = OpenEditDialog(QStringLiteral("Customer"));
    auto* list = control<QComboBox>(dialog, "CustomerName");
    // Keys go to both the combo and its line edit, and neither a letter nor Down may change the
    // selection.
    for (QWidget* target : {static_cast<QWidget*>(list), static_cast<QWidget*>(list->lineEdit())}) {
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
        QApplication::sendEvent(target, &a);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
    }
    EXPECT_EQ(list->currentText(), QString());
    EXPECT_EQ(list->currentIndex(), -1);

    // Sends a focus event to the named control and returns the edit menu states it leaves.
    const auto focus = [&](const char* name, QEvent::Type type) {
        QFocusEvent event(type, Qt::TabFocusReason);
        QApplication::sendEvent(dialog->findChild<QWidget*>(QString::fromLatin1(name)), &event);
        return editCommands();
    };
    // Fields that can only be read or picked enable copy alone; editable ones enable all three,
    // and losing focus switches all off.
    const std::vector<bool> off{false, false, false}, copy{false, true, false}, all{true, true, true};
    const struct {
        const char* control;
        std::vector<bool> gained, lost;
    } cases[] = {
        {"CustomerName", copy, off},       {"CustomerTelno", all, off},     {"ContractLevel", copy, off},
        {"ContractRenewal", all, off},     {"ContractNocallsMade", copy, off}, {"ContractVisitsAvailable", copy, off},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(focus(c.control, QEvent::FocusIn), c.gained) << c.control;
        EXPECT_EQ(focus(c.control, QEvent::FocusOut), c.lost) << c.control;
    }
    // Contact fields have no lost-focus handler.
    frmEdit* contact = OpenEditDialog(QStringLiteral("Contact"));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason), out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(control(contact, "ContactEmail"), &in);
    QApplication::sendEvent(control(contact, "ContactEmail"), &out);
    EXPECT_EQ(editCommands(), all);
}

TEST_F(EditDialogTest, LengthLimits)
{
    // One customer dialog holds the contact and contract-level boxes too, so every limit can be
    // read from it.
    frmEdit* dialog = OpenEditDialog(QStringLiteral("Customer"));
    const struct {
        const char* field;
        int longest;
    } limits[] = {
        {"ContactTelno", 20}, {"ContactFaxno", 20}, {"ContactExtno", 5}, {"ContactEmail", 40},
        {"CustomerTelno", 30}, {"CustomerFaxno", 30}, {"ContractNumber", 9}, {"ContractRenewal", 8},
        {"ContractVisitsMade", 100}, {"ContractFaultsAvailable", 100},
    };
    for (const auto& l : limits) {
        QLineEdit* edit = control(dialog, l.field);
        // Setting a hundred characters leaves the box's maximum; 100 means no lower limit applies.
        edit->setText(QString(100, QLatin1Char('9')));
        EXPECT_EQ(edit->text().size(), l.longest) << l.field;
    }
    // The renewal box's tooltip names the day-first two-digit-year format.
    EXPECT_EQ(control(dialog, "ContractRenewal")->toolTip(), QStringLiteral("Should be of the format dd/mm/yy"));
}

// Each kind's close changes the row its pick read, reached by its row key
// and only while it holds the identifier the pick read: renamed elsewhere it
// is still changed (only the box the engineer changed); deleted, its
// identifier or name perhaps taken by a new row, or its identifier changed
// in place, nothing is written.
TEST_F(EditDialogTest, TheCloseChangesTheRowThePickReadAndNoOther)
{
    using Step = std::function<void(frmEdit*)>;
    // Each Step picks one row of its kind and changes one box, leaving the close to the case loop.
    const Step pickContact = [](frmEdit* d) {
        pick(d, "ContactCompanyName", QStringLiteral("ACME"), &frmEdit::ContactCompanyName_Click);
        pickIndex(d, "ContactName", 0, &frmEdit::ContactName_Click);  // CT00004, the first JO BLOGGS
        type(d, "ContactTelno", QStringLiteral("999"));
    };
    const Step pickCustomer = [](frmEdit* d) {
        d->AutoOpen(QStringLiteral("ACME"));
        type(d, "CustomerTelno", QStringLiteral("999"));
    };
    const Step pickLevel = [](frmEdit* d) {
        pick(d, "ContractLevelList", QStringLiteral("SIL"), &frmEdit::ContractLevelList_Click);
        type(d, "ContractFaultsAvailable", QStringLiteral("9"));
    };
    // Ordered by qf_row so rows come back in a fixed order; the expected lists put a reinserted
    // row after the older one.
    const QString contacts = QStringLiteral(
        "SELECT \"Contact id\", \"Contact Name\", \"Contact Tel Num\", Email FROM Contact ORDER BY qf_row");
    const QString customers =
        QStringLiteral("SELECT \"Customer id\", \"Customer Name\", \"Tel No\", Notes FROM Customer ORDER BY qf_row");
    const QString levels =
        QStringLiteral("SELECT CONTRACTLEVEL, NUMCALLS, NUMSITEVISITS FROM Contracts ORDER BY qf_row");
    const QString editFailure = QStringLiteral("Failed to modify Existing ");
    struct Case {
        const char* name;
        const char* kind;
        Step pick;
        QStringList elsewhere;  // SQL of another workstation, after the pick
        // True where a failure box titled for a database edit follows the close question.
        bool boxShown;          // the "Database Edit Failure" box
        QStringList lastLines;  // the status lines the close ends with
        QString query;
        std::vector<std::vector<QVariant>> stored;
    };
    // Contacts and levels are found by their row key: if deleted, re-added or their key changed,
    // nothing is written and the failure box shows. A renamed contact is still changed. A customer
    // whose id vanished logs could-not-locate with no box; one renamed keeps its row and gets the
    // edit, while a newcomer taking its name is left alone.
    const Case cases[] = {
        {"contact unchanged elsewhere", "Contact", pickContact, {}, false,
         {"Existing Contact successfully modified"}, contacts,
         {{"CT00004", "JO BLOGGS", "999", "JO@ACME"}, {"CT00005", "JO BLOGGS", "555", ""}}},
        {"contact deleted, a new contact takes its id", "Contact", pickContact,
         {"DELETE FROM Contact WHERE \"Contact id\" = 'CT00004'",
          "INSERT INTO Contact (\"Contact id\", \"Customer id\", \"Contact Name\", \"Contact Tel Num\", Email) "
          "VALUES ('CT00004', 'CU0001', 'NEW PERSON', '444', '')"},
         true, {"Failed to modify Existing Contact"}, contacts,
         {{"CT00005", "JO BLOGGS", "555", ""}, {"CT00004", "NEW PERSON", "444", ""}}},
        {"contact renamed, its namesake left alone", "Contact", pickContact,
         {"UPDATE Contact SET \"Contact Name\" = 'JOE BLOGGS', Email = 'JOE@ACME' WHERE \"Contact id\" = 'CT00004'"},
         false, {"Existing Contact successfully modified"}, contacts,
         {{"CT00004", "JOE BLOGGS", "999", "JOE@ACME"}, {"CT00005", "JO BLOGGS", "555", ""}}},
        {"contact's identifier changed", "Contact", pickContact,
         {"UPDATE Contact SET \"Contact id\" = 'CT00009' WHERE \"Contact id\" = 'CT00004'"}, true,
         {"Failed to modify Existing Contact"}, contacts,
         {{"CT00009", "JO BLOGGS", "444", "JO@ACME"}, {"CT00005", "JO BLOGGS", "555", ""}}},
        {"customer renamed, another takes its name", "Customer", pickCustomer,
         {"UPDATE Customer SET \"Customer Name\" = 'ACME PLC', Notes = 'moved' WHERE \"Customer id\" = 'CU0001'",
          "INSERT INTO Customer (\"Customer id\", \"Customer Name\", \"Tel No\", Notes) "
          "VALUES ('CU0002', 'ACME', '222', '')"},
         false, {"Existing Customer successfully modified"}, customers,
         {{"CU0001", "ACME PLC", "999", "moved"}, {"CU0002", "ACME", "222", ""}}},
        {"customer deleted, a new one takes its id and name", "Customer", pickCustomer,
         {"DELETE FROM Customer WHERE \"Customer id\" = 'CU0001'",
          "INSERT INTO Customer (\"Customer id\", \"Customer Name\", \"Tel No\", Notes) "
          "VALUES ('CU0001', 'ACME', '111', '')"},
         false, {"Can't modify - ACME - could not locate", "Failed to modify Existing Customer"}, customers,
         {{"CU0001", "ACME", "111", ""}}},
        {"customer's identifier changed", "Customer", pickCustomer,
         {"UPDATE Customer SET \"Customer id\" = 'CU0009' WHERE \"Customer id\" = 'CU0001'"}, false,
         {"Can't modify - ACME - could not locate", "Failed to modify Existing Customer"}, customers,
         {{"CU0009", "ACME", "100", ""}}},
        {"level's code changed", "Contract Level", pickLevel, {"UPDATE Contracts SET CONTRACTLEVEL = 'GLD'"}, true,
         {"Failed to modify Existing Contract Level"}, levels, {{"GLD", 5, 1}}},
        {"level deleted and added again", "Contract Level", pickLevel,
         {"DELETE FROM Contracts",
          "INSERT INTO Contracts (CONTRACTLEVEL, NUMCALLS, NUMSITEVISITS) VALUES ('SIL', 7, 2)"},
         true, {"Failed to modify Existing Contract Level"}, levels, {{"SIL", 7, 2}}},
        {"level unchanged elsewhere", "Contract Level", pickLevel, {}, false,
         {"Existing Contract Level successfully modified"}, levels, {{"SIL", 9, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every table is emptied first so each case starts from the same rows.
        for (const char* table : {"Customer", "Contact", "Contracts"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // One customer with two same-named contacts and one level form each case's starting data.
        addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"),
                    {{QStringLiteral("Tel No"), QStringLiteral("100")}, {QStringLiteral("Notes"), QString()}});
        insert(QStringLiteral("Contact"), {{QStringLiteral("Contact id"), QStringLiteral("CT00004")},
                                           {QStringLiteral("Customer id"), QStringLiteral("CU0001")},
                                           {QStringLiteral("Contact Name"), QStringLiteral("JO BLOGGS")},
                                           {QStringLiteral("Contact Tel Num"), QStringLiteral("444")},
                                           {QStringLiteral("Email"), QStringLiteral("JO@ACME")}});
        insert(QStringLiteral("Contact"), {{QStringLiteral("Contact id"), QStringLiteral("CT00005")},
                                           {QStringLiteral("Customer id"), QStringLiteral("CU0001")},
                                           {QStringLiteral("Contact Name"), QStringLiteral("JO BLOGGS")},
                                           {QStringLiteral("Contact Tel Num"), QStringLiteral("555")},
                                           {QStringLiteral("Email"), QString()}});
        addLevel(QStringLiteral("SIL"), 5, 1);
        m_prompts->clear();

        frmEdit* dialog = OpenEditDialog(QString::fromLatin1(c.kind));
        c.pick(dialog);
        for (const QString& sql : c.elsewhere) exec(sql);
        // An Ok is queued only where the failure box is expected.
        closeAnswering(dialog, BoxAnswer::Yes,
                       c.boxShown ? std::vector<BoxAnswer>{BoxAnswer::Ok} : std::vector<BoxAnswer>{});
        // The close question, plus the failure box where expected.
        ASSERT_EQ(m_prompts->boxes().size(), c.boxShown ? 2u : 1u);
        if (c.boxShown) {
            EXPECT_EQ(m_prompts->boxes().back().text, editFailure + QLatin1String(c.kind));
            EXPECT_EQ(m_prompts->boxes().back().title, QStringLiteral("Database Edit Failure"));
        }
        // Compares just as many trailing status lines as the case lists.
        EXPECT_EQ(statusLines().mid(statusLines().size() - c.lastLines.size()), c.lastLines);
        EXPECT_EQ(rows(c.query), c.stored);
    }
}

// The contract boxes are one group: dialog A shows ACME on contract, another
// workstation takes it off contract; A changes one contract box and saves,
// and ACME is stored as A's whole group, its renewal date the full stored
// value A read (shown "31/12/75", which read back would be 2075). A save
// that changes no contract box leaves the other's change. "Reset Faults
// Opened" writes 0 even when the box showed 0 already.
TEST_F(EditDialogTest, AChangedContractBoxWritesTheWholeGroupAsTheDialogShowsIt)
{
    addLevel(QStringLiteral("SIL"), 5, 1);
    addLevel(QStringLiteral("GLD"), 20, 4);
    using Act = std::function<void(frmEdit*)>;
    // Factories returning actions that type into a box or click a button in the dialog.
    const auto typed = [](const char* box, const char* text) {
        return [box, text](frmEdit* d) { type(d, box, QString::fromLatin1(text)); };
    };
    const auto click = [](const char* button) {
        return [button](frmEdit* d) { control<QPushButton>(d, button)->click(); };
    };
    struct Case {
        const char* name;
        Act act;
        QString elsewhere;  // another workstation's change after the pick
        // NO CALLS, CONTRACT, CONTRACT LEVEL, CONTRACT NUM, RENEWAL DATE, NUM SITE VISITS
        std::vector<QVariant> stored;
    };
    // Takes every customer off contract; only the current case's customer exists, as each case
    // deletes its row at the end.
    const QString offContract = QStringLiteral(
        "UPDATE Customer SET CONTRACT = 'N', \"CONTRACT LEVEL\" = '', \"CONTRACT NUM\" = '', "
        "\"NUM SITE VISITS\" = 0, \"RENEWAL DATE\" = NULL");
    const QString levelOnly = QStringLiteral("UPDATE Customer SET \"CONTRACT LEVEL\" = 'GLD'");
    // Raises faults opened from 0 to 1 behind the dialog's back.
    const QString countedCall = QStringLiteral("UPDATE Customer SET \"NO CALLS\" = 1");
    const QVariant null;
    // Changing any contract box stores the dialog's whole group, overriding an off-contract change
    // or a level change made elsewhere. Touching only the telephone keeps the other workstation's
    // change. Reset writes 0 over the counted fault, while no reset keeps it.
    const Case cases[] = {
        {"number", typed("ContractNumber", "K2"), offContract, {"0", "C", "SIL", "K2", "1975-12-31", "3"}},
        {"level", [](frmEdit* d) { pick(d, "ContractLevel", QStringLiteral("GLD"), &frmEdit::ContractLevel_Click); },
         offContract, {"0", "C", "GLD", "K1", "1975-12-31", "3"}},
        {"visits", click("ContractIncrementVisitsButton"), offContract, {"0", "C", "SIL", "K1", "1975-12-31", "4"}},
        {"renewal typed", typed("ContractRenewal", "31/12/98"), offContract,
         {"0", "C", "SIL", "K1", "1998-12-31", "3"}},
        {"number, the level changed elsewhere", typed("ContractNumber", "K2"), levelOnly,
         {"0", "C", "SIL", "K2", "1975-12-31", "3"}},
        {"no contract box", typed("CustomerTelno", "T"), offContract, {"0", "N", "", "", null, "0"}},
        {"reset faults opened at 0", click("ContractResetCallsButton"), countedCall,
         {"0", "C", "SIL", "K1", "1975-12-31", "3"}},
        {"no reset", typed("CustomerTelno", "T"), countedCall, {"1", "C", "SIL", "K1", "1975-12-31", "3"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new id even though the name is reused, so the row read back is the
        // current case's own.
        const QString id = QStringLiteral("CU%1").arg(++n, 4, 10, QLatin1Char('0'));
        addCustomer(id, QStringLiteral("ACME"),
                    {{QStringLiteral("NO CALLS"), 0}, {QStringLiteral("CONTRACT"), QStringLiteral("C")},
                     {QStringLiteral("CONTRACT LEVEL"), QStringLiteral("SIL")},
                     {QStringLiteral("CONTRACT NUM"), QStringLiteral("K1")},
                     {QStringLiteral("RENEWAL DATE"), QStringLiteral("1975-12-31")},
                     {QStringLiteral("NUM SITE VISITS"), 3}});
        frmEdit* dialog = OpenEditDialog(QStringLiteral("Customer"));
        // Loaded by name; only one customer of that name exists, because the previous case's row
        // was deleted.
        dialog->AutoOpen(QStringLiteral("ACME"));
        // The two-digit year shown here differs from the stored date, so a stored full date proves
        // the save kept what it read.
        ASSERT_EQ(control(dialog, "ContractRenewal")->text(), QStringLiteral("31/12/75"));
        // The other workstation's change lands after the dialog loaded and before the engineer's
        // edit.
        exec(c.elsewhere);
        c.act(dialog);
        closeAnswering(dialog, BoxAnswer::Yes);
        EXPECT_EQ(statusLines().last(), QStringLiteral("Existing Customer successfully modified"));
        const std::vector<QVariant> row = customerRow(id);
        ASSERT_EQ(row.size(), 9u);
        EXPECT_EQ((std::vector<QVariant>{row[3], row[4], row[5], row[6], row[7], row[8]}), c.stored);
        // Removes the row so the next case's by-name open finds only its own customer.
        exec(QStringLiteral("DELETE FROM Customer"));
    }
}
