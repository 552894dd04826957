/*
 * Tests the Add dialog (frmAdd) inside the main window fixture. It covers the tab and panel each
 * Add menu entry opens, the admin-only user entry, cascading and the open-window count, and the
 * Yes/No/Cancel close question. It also covers how activating and closing switch the main window's
 * menus, buttons and caps lock, key filtering and length limits, and the contact panel's company
 * list. Helpers open a dialog by type name, type into named fields and close it while answering
 * the recorded prompt with a given button.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTextEdit>

#include "core/log/main_window_port.h"
#include "core/mainwindow/main_form.h"
#include "core/session/session_settings.h"
#include "platform/capslock.h"
#include "platform/ui/twips.h"
#include "refdata/frm_add.h"
#include "refdata/install.h"
#include "refdata_fixture.h"

using namespace qf;

namespace {

class AddDialogTest : public test::RefDataWindowTest {
protected:
    // The newest Add dialog in the main window's MDI area.
    frmAdd* newestDialog() const { return newestChild<frmAdd>(); }
    // Defaults to QLineEdit because most of the fields looked up are line edits. Pass another type
    // for tabs, group boxes or labels.
    template <typename T = QLineEdit>
    static T* control(frmAdd* dialog, const char* name)
    {
        return controlOf<T>(dialog, name);
    }
    // Adds a record of the type with the fields typed, closing with Yes.
    void add(const char* itemType, const std::vector<std::pair<const char*, QString>>& fields)
    {
        frmAdd* dialog = OpenAddDialog(QString::fromLatin1(itemType));
        for (const auto& [name, text] : fields) type(dialog, name, text);
        // Yes answers the close question that asks whether to create the item.
        closeAnswering(dialog, BoxAnswer::Yes);
    }
};

// The object name of every panel. Only the opened one is expected at x 240 twips; the rest sit at
// -20000, far outside the dialog.
const char* const kPanels[] = {"picContact", "picContract", "picCustomer", "picHardware",
                               "picOs",      "picSoftware", "picUser"};

} // namespace

TEST_F(AddDialogTest, EachMenuEntryOpensItsPanelOnATabNamedAfterTheType)
{
    // With AdminUser set, the New User entry opens a dialog like the others; without it that entry
    // opens nothing.
    settings().AdminUser = kTrue;
    // Each case pairs a menu handler, called through a member pointer, with the tab text, the
    // panel expected in view and the field expected to hold the focus.
    struct Case {
        void (MainForm::*click)();
        const char* tab;
        const char* panel;
        const char* focus;
    };
    const Case cases[] = {
        {&MainForm::mnuDatabaseAddContact_Click, "New Contact", "picContact", "ContactCompanyName"},
        {&MainForm::mnuDatabaseAddContract_Click, "New Contract Level", "picContract", "ContractLevel"},
        {&MainForm::mnuDatabaseAddCustomer_Click, "New Customer", "picCustomer", "CustomerName"},
        {&MainForm::mnuDatabaseAddHardware_Click, "New Hardware", "picHardware", "HardwareName"},
        {&MainForm::mnuDatabaseAddOs_Click, "New Operating System", "picOs", "OsName"},
        {&MainForm::mnuDatabaseAddSoftware_Click, "New Product", "picSoftware", "SoftwareName"},
        {&MainForm::mnuDatabaseAddUser_Click, "New User", "picUser", "UserInitial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        (m_form->*c.click)();
        frmAdd* dialog = newestDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add"));
        EXPECT_EQ(control<QTabWidget>(dialog, "TabStrip")->tabText(0), QString::fromLatin1(c.tab));
        EXPECT_EQ(statusLines().last(), QStringLiteral("Opening - ") + QString::fromLatin1(c.tab));
        for (const char* panel : kPanels)
            EXPECT_EQ(control<QWidget>(dialog, panel)->x(),
                      twipsToPixels(qstrcmp(panel, c.panel) == 0 ? 240 : -20000)) << panel;
        EXPECT_EQ(dialog->focusWidget(), control<QWidget>(dialog, c.focus));
    }
    // Dialogs are not closed between cases, so all seven stay open and are counted.
    EXPECT_EQ(appState().OpenWindowCount, 7);
}

TEST_F(AddDialogTest, EngineersCanBeAddedOnlyInAdministrationMode)
{
    settings().AdminUser = kFalse;
    m_form->mnuDatabaseAddUser_Click();
    EXPECT_EQ(newestDialog(), nullptr);
    settings().AdminUser = kTrue;
    m_form->mnuDatabaseAddUser_Click();
    EXPECT_NE(newestDialog(), nullptr);
}

TEST_F(AddDialogTest, DialogsCascadeAndCountWhileOpen)
{
    frmAdd* first = OpenAddDialog(QStringLiteral("Hardware"));
    frmAdd* second = OpenAddDialog(QStringLiteral("Product"));
    EXPECT_EQ(appState().OpenWindowCount, 2);
    // These are the positions of the MDI subwindow frames. Each dialog opened steps down another
    // 100 twips: first 100, then 200.
    const QPoint a = first->parentWidget()->pos();
    const QPoint b = second->parentWidget()->pos();
    EXPECT_EQ(a, QPoint(twipsToPixels(100), twipsToPixels(100)));
    EXPECT_EQ(b, QPoint(twipsToPixels(200), twipsToPixels(200)));
    EXPECT_TRUE(closeAnswering(first, BoxAnswer::No));
    EXPECT_EQ(appState().OpenWindowCount, 1);
    // The frame's own close button asks the same question.
    QPointer<frmAdd> watched(second);
    // The recorded prompts give this answer to the next box. Cancel keeps the frame open, so
    // close() returns false; No lets it close.
    m_prompts->answerBox(BoxAnswer::Cancel);
    EXPECT_FALSE(second->parentWidget()->close());
    m_prompts->answerBox(BoxAnswer::No);
    EXPECT_TRUE(second->parentWidget()->close());
    // The dialog is deleted later, so posted DeferredDelete events are run before the QPointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(appState().OpenWindowCount, 0);
    EXPECT_TRUE(m_form->mdiArea()->subWindowList().isEmpty());
}

TEST_F(AddDialogTest, CloseQuestionYesNoCancel)
{
    frmAdd* dialog = OpenAddDialog(QStringLiteral("Hardware"));
    bool closedSignal = false;
    QObject::connect(dialog, &DataDialog::closed, [&] { closedSignal = true; });
    type(dialog, "HardwareName", QStringLiteral("dell"));

    // Cancel leaves the dialog, its typed text and the status line untouched, and the closed
    // signal is not emitted.
    EXPECT_FALSE(closeAnswering(dialog, BoxAnswer::Cancel));
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    const test::RecordedBox& box = m_prompts->boxes().front();
    EXPECT_EQ(box.text, QStringLiteral("Would you like to create this new item?"));
    EXPECT_EQ(box.buttons, BoxButtons::YesNoCancel);
    EXPECT_EQ(box.icon, BoxIcon::Question);
    EXPECT_EQ(box.title, QStringLiteral("Quillfern"));
    EXPECT_EQ(control(dialog, "HardwareName")->text(), QStringLiteral("dell"));
    EXPECT_EQ(statusLines().last(), QStringLiteral("Opening - New Hardware"));
    EXPECT_FALSE(closedSignal);

    // No closes the dialog and emits closed, reports the item as not created and writes no
    // Hardware row.
    EXPECT_TRUE(closeAnswering(dialog, BoxAnswer::No));
    EXPECT_TRUE(closedSignal);
    EXPECT_EQ(statusLines().last(), QStringLiteral("New Hardware not created"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM Hardware")).empty());
}

TEST_F(AddDialogTest, ActivationAndClosingSwitchTheMainWindowsCommands)
{
    std::vector<bool> switched;
    bool lock = false;
    // The caps lock backend reads and sets a local flag, and switched records every set, so each
    // change is seen in order.
    setCapsLockBackend([&] { return std::optional<bool>(lock); },
                       [&](bool on) { lock = on; switched.push_back(on); });
    settings().AutoCapsLock = kTrue;
    // As a fault window holding a log would leave them.
    for (const char* item : {"mnuFilePrint", "mnuFaultsSave", "mnuFaultsEmail"})
        m_form->setMenuEnabled(QString::fromLatin1(item), true);
    for (const char* item : {"mnuEditCut", "mnuEditPaste"}) m_form->setMenuEnabled(QString::fromLatin1(item), false);
    m_form->setButtonEnabled(QStringLiteral("Save"), true);

    // With AutoCapsLock on, activating the dialog switches caps lock on once, and closing it
    // switches it off again.
    frmAdd* dialog = OpenAddDialog(QStringLiteral("Customer"));
    // Activation turns the log commands off and the edit commands on, including Copy, which was
    // not set beforehand.
    for (const char* item : {"mnuFilePrint", "mnuFilePrintPreview", "mnuFaultsSave", "mnuFaultsEmail", "mnuFaultsTransfer"})
        EXPECT_FALSE(m_form->isMenuEnabled(QString::fromLatin1(item))) << item;
    EXPECT_FALSE(m_form->isButtonEnabled(QStringLiteral("Save")));
    EXPECT_FALSE(m_form->isButtonEnabled(QStringLiteral("Print")));
    for (const char* item : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"})
        EXPECT_TRUE(m_form->isMenuEnabled(QString::fromLatin1(item))) << item;
    EXPECT_EQ(switched, std::vector<bool>{true});

    closeAnswering(dialog, BoxAnswer::No);
    for (const char* item : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"})
        EXPECT_FALSE(m_form->isMenuEnabled(QString::fromLatin1(item))) << item;
    EXPECT_FALSE(m_form->isButtonEnabled(QStringLiteral("Copy")));
    EXPECT_EQ(switched, (std::vector<bool>{true, false}));
}

TEST_F(AddDialogTest, QuoteFilterAndLengthLimits)
{
    frmAdd* dialog = OpenAddDialog(QStringLiteral("Customer"));
    // Each character goes in as its own KeyPress event carrying the character as text, so it
    // reaches the field as typed input rather than through setText.
    const auto press = [](QLineEdit* edit, const QString& text) {
        for (QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &key);
        }
    };
    // The customer name drops both ' and ", so O'Neil "X" becomes ONeil X, while the phone field
    // lets both through.
    press(control(dialog, "CustomerName"), QStringLiteral("O'Neil \"X\""));
    EXPECT_EQ(control(dialog, "CustomerName")->text(), QStringLiteral("ONeil X"));
    press(control(dialog, "CustomerTelno"), QStringLiteral("0'1\""));
    EXPECT_EQ(control(dialog, "CustomerTelno")->text(), QStringLiteral("0'1\""));

    const struct {
        const char* itemType;
        const char* field;
        int longest;
    } limits[] = {
        {"Contact", "ContactName", 30},        {"Contact", "ContactTelno", 20},
        {"Contact", "ContactExtno", 5},        {"Contact", "ContactFaxno", 20},
        {"Contact", "ContactEmail", 40},       {"Contract Level", "ContractLevel", 3},
        {"Customer", "CustomerName", 30},      {"Customer", "CustomerTelno", 22},
        {"Customer", "CustomerFaxno", 22},     {"Hardware", "HardwareName", 30},
        {"Operating System", "OsName", 30},    {"Product", "SoftwareName", 30},
        {"User", "UserInitial", 3},
    };
    for (const auto& l : limits) {
        QLineEdit* edit = control(dialog, l.field);
        // All panels live in one dialog, so a Customer dialog holds every type's fields. Each
        // field cuts a 100-character text to its own limit, while ContractFaultsAvailable keeps
        // all 100.
        edit->setText(QString(100, QLatin1Char('9')));
        EXPECT_EQ(edit->text().size(), l.longest) << l.field;
    }
    QLineEdit* faults = control(dialog, "ContractFaultsAvailable");
    faults->setText(QString(100, QLatin1Char('9')));
    EXPECT_EQ(faults->text().size(), 100);
}

TEST_F(AddDialogTest, ContactOpenedForAKnownCompanyLocksTheCompany)
{
    // Customers are added out of order to show that the list is sorted by name: ACME, BETA, ZETA.
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ZETA"));
    addCustomer(QStringLiteral("CU0002"), QStringLiteral("ACME"));
    addCustomer(QStringLiteral("CU0003"), QStringLiteral("BETA"));
    frmAdd* dialog = OpenAddDialog(QStringLiteral("Contact"));
    QComboBox* list = dialog->ContactCompanyName();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), QStringLiteral("ACME"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("BETA"));
    EXPECT_EQ(list->itemText(2), QStringLiteral("ZETA"));
    // At first no company is chosen, so the contact frame and fields stay disabled and only the
    // list takes input.
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_FALSE(control<QGroupBox>(dialog, "ContactFrame")->isEnabled());
    EXPECT_FALSE(control(dialog, "ContactName")->isEnabled());
    EXPECT_TRUE(list->isEnabled());

    list->setCurrentText(QStringLiteral("ZETA"));
    // Setting the text does not click, so the handler is called directly. Choosing a company locks
    // the company frame, list and label, opens the contact fields and moves the focus to
    // ContactName.
    dialog->ContactCompanyName_Click();
    EXPECT_EQ(list->currentText(), QStringLiteral("ZETA"));
    EXPECT_FALSE(control<QGroupBox>(dialog, "ContactCompanyFrame")->isEnabled());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(control<QLabel>(dialog, "ContactCompanyNameLabel")->isEnabled());
    for (const char* name : {"ContactName", "ContactTelno", "ContactFaxno", "ContactEmail", "ContactExtno"}) {
        EXPECT_TRUE(control(dialog, name)->isEnabled()) << name;
        // Each field's label is named after the field with Label added.
        EXPECT_TRUE(control<QLabel>(dialog, (QByteArray(name) + "Label").constData())->isEnabled()) << name;
    }
    EXPECT_EQ(dialog->focusWidget(), control(dialog, "ContactName"));
}

TEST_F(AddDialogTest, ACompanyListThatCannotBeReadLeavesTheDialogOpen)
{
    // Pointing the database at a file that does not exist makes the company query fail.
    settings().DatabaseLocation = path(QStringLiteral("missing.mdb"));
    frmAdd* dialog = OpenAddDialog(QStringLiteral("Contact"));
    EXPECT_EQ(dialog->ContactCompanyName()->count(), 0);
    EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to read the company list"));
    EXPECT_EQ(control<QWidget>(dialog, "picContact")->x(), twipsToPixels(240));
    // Closing with Yes and no company is refused without a box.
    EXPECT_TRUE(closeAnswering(dialog, BoxAnswer::Yes));
    EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to create New Contact"));
    // The single box recorded is the close question itself; the refusal adds no second box, only
    // the status line.
    EXPECT_EQ(m_prompts->boxes().size(), 1u);
}

TEST_F(AddDialogTest, TheContactFieldsSetTheEditCommandsAsTheyGainTheFocus)
{
    frmAdd* dialog = OpenAddDialog(QStringLiteral("Contact"));
    // Sends a FocusIn event straight to the named widget without moving the real focus, then
    // returns the states of Cut, Copy and Paste.
    const auto focus = [&](const char* name) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(dialog->findChild<QWidget*>(QString::fromLatin1(name)), &in);
        return std::vector<bool>{m_form->isMenuEnabled(QStringLiteral("mnuEditCut")),
                                 m_form->isMenuEnabled(QStringLiteral("mnuEditCopy")),
                                 m_form->isMenuEnabled(QStringLiteral("mnuEditPaste"))};
    };
    // The company list enables only Copy, while a contact text field enables all three.
    EXPECT_EQ(focus("ContactCompanyName"), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(focus("ContactEmail"), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(focus("ContactCompanyName"), (std::vector<bool>{false, true, false}));
    // Fields of the other panels leave the commands as they are.
    EXPECT_EQ(focus("HardwareName"), (std::vector<bool>{false, true, false}));
}
