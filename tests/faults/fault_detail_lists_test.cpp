// The "Product Detail" lists of the fault windows (filling, picking,
// refreshing, the Add buttons), Cut, Copy and Paste following the focused
// field, and the boxes that take no typing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "connection_fixture.h"
#include "core/log/status_log.h"
#include "core/mainwindow/main_form.h"
#include "core/session/session_settings.h"
#include "faults/fault_tab_strip.h"
#include "faults/frm_new_fault.h"
#include "faults/frm_open_fault.h"
#include "refdata/frm_add.h"
#include "refdata/install.h"

using namespace qf;
using namespace qf::test;

namespace {

class DetailListsTest : public ConnectionTest {
protected:
    void addHardware(const QString& id, const QVariant& description)
    {
        // The description is taken as a QVariant so that a test can pass an empty QVariant and
        // store a row with no description, as the failed-refresh test does.
        exec(QStringLiteral(R"(INSERT INTO "Hardware"("HW Id", "HW Description") VALUES (?, ?))"), {id, description});
    }
    static QStringList entries(const QComboBox& list)
    {
        QStringList texts;
        // Texts are collected in list order, so comparing with an expected list checks both the
        // contents and how they were sorted.
        for (int i = 0; i < list.count(); ++i) texts << list.itemText(i);
        return texts;
    }
    static void pick(QComboBox& list, const QString& text)
    {
        // What a click on an entry of the drop-down does.
        const int index = list.findText(text);
        // An unknown text gives index -1, which clears the selection. setCurrentIndex alone does
        // not emit activated, which is why the signal is emitted by hand.
        list.setCurrentIndex(index);
        emit list.activated(index);
    }
    // The control helpers look each widget up by its object name, so the names must match those
    // the windows give their controls.
    QComboBox& names(FaultWindow& w) { return *w.control<QComboBox>(QStringLiteral("DetailHardwareName")); }
    QLineEdit& version(FaultWindow& w) { return *w.control<QLineEdit>(QStringLiteral("DetailHardwareVersion")); }
    QLabel& versionLabel(FaultWindow& w) { return *w.control<QLabel>(QStringLiteral("DetailHardwareVersionLabel")); }
    void click(FaultWindow& w, const char* button) { w.control<QPushButton>(QString::fromLatin1(button))->click(); }

    // Cut, Copy and Paste of the main window as "cut copy paste" flags, "-" for off.
    QString editCommands() const
    {
        QString flags;
        // The flags come in the order cut, copy, paste. With only Copy on, the result is "-X-".
        for (const char* item : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"})
            flags += m_window->isMenuEnabled(QString::fromLatin1(item)) ? QLatin1Char('X') : QLatin1Char('-');
        return flags;
    }
};

TEST_F(DetailListsTest, FillingSortsPicksNothingAndLeavesTheVersionBox)
{
    frmNewFault w;
    // The tab at index 4 is selected before the hardware list is filled, here and in every
    // hardware test below.
    w.TabStrip()->select(4);
    // The version box is set enabled and given "7" so the checks at the end can show that filling
    // the list leaves it alone.
    version(w).setEnabled(true);
    version(w).setText(QStringLiteral("7"));
    w.FillHardwareBox();
    EXPECT_TRUE(entries(names(w)).isEmpty());  // an empty table

    addHardware(QStringLiteral("HW00001"), QStringLiteral("zebra printer"));
    addHardware(QStringLiteral("HW00002"), QStringLiteral("PC"));
    addHardware(QStringLiteral("HW00003"), QStringLiteral("Modem"));
    w.FillHardwareBox();
    // The rows went in as zebra printer, PC, Modem, so this order shows that the list comes back
    // sorted rather than in the order the rows were inserted.
    EXPECT_EQ(entries(names(w)), QStringList({"Modem", "PC", "zebra printer"}));
    EXPECT_EQ(names(w).currentIndex(), -1);
    EXPECT_EQ(names(w).currentText(), "");
    EXPECT_EQ(version(w).text(), "7");
    EXPECT_TRUE(version(w).isEnabled());
}

TEST_F(DetailListsTest, PickingEnablesAndEmptiesTheVersionEvenForTheSameEntry)
{
    addHardware(QStringLiteral("HW00001"), QStringLiteral("PC"));
    addHardware(QStringLiteral("HW00002"), QStringLiteral("Modem"));
    frmNewFault w;
    w.TabStrip()->select(4);
    w.FillHardwareBox();
    // Until an entry is picked, the version box is disabled.
    EXPECT_FALSE(version(w).isEnabled());
    pick(names(w), QStringLiteral("PC"));
    EXPECT_TRUE(version(w).isEnabled());
    EXPECT_TRUE(versionLabel(w).isEnabled());
    version(w).setText(QStringLiteral("2.0"));
    // The same entry is picked a second time, with no change of index, and the version box still
    // empties, because activated fires on every pick.
    pick(names(w), QStringLiteral("PC"));
    EXPECT_EQ(version(w).text(), "");

    // A pick the window makes itself runs the same handler.
    version(w).setText(QStringLiteral("3.1"));
    // Here no activated signal is emitted; only the current index moves from PC to Modem, and the
    // version box still empties.
    names(w).setCurrentIndex(names(w).findText(QStringLiteral("Modem")));
    EXPECT_EQ(version(w).text(), "");

    // "Refresh list" drops the pick but leaves the version box as it is.
    version(w).setText(QStringLiteral("4"));
    // Refresh drops the pick, unlike closing the Add dialog in the last test, which keeps it.
    click(w, "DetailHardwareRefreshButton");
    EXPECT_EQ(names(w).currentText(), "");
    EXPECT_EQ(version(w).text(), "4");
    EXPECT_TRUE(version(w).isEnabled());
}

TEST_F(DetailListsTest, AFailedRefreshIsReportedAndKeepsWhatWasFilled)
{
    addHardware(QStringLiteral("HW00001"), QStringLiteral("PC"));
    // The Open window is used here, so the refresh behaviour is checked on the second window kind
    // as well.
    frmOpenFault w;
    w.TabStrip()->select(4);
    w.FillHardwareBox();

    // A row without a description: the entries before it stay.
    addHardware(QStringLiteral("HW00002"), QStringLiteral("Modem"));
    // This row has no description and makes the refresh fail partway. Scanner, which is inserted
    // after it, never reaches the list.
    addHardware(QStringLiteral("HW00003"), QVariant());
    addHardware(QStringLiteral("HW00004"), QStringLiteral("Scanner"));
    // An Ok answer is queued for the message box that the failure raises.
    m_prompts->answerBox(BoxAnswer::Ok);
    click(w, "DetailHardwareRefreshButton");
    EXPECT_EQ(entries(names(w)), QStringList({"Modem", "PC"}));
    // Exactly one box is raised, with the exclamation icon, and a line is added to the status log.
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Exclamation);
    EXPECT_TRUE(statusLines().contains("Failed to refresh the hardware list"));

    // A table that cannot be read: the list keeps its entries.
    exec(QStringLiteral(R"(DROP TABLE "Hardware")"));
    m_prompts->answerBox(BoxAnswer::Ok);
    click(w, "DetailHardwareRefreshButton");
    EXPECT_EQ(entries(names(w)), QStringList({"Modem", "PC"}));
    // The box count adds up over the test, so 2 means this failure raised one more box.
    EXPECT_EQ(m_prompts->boxes().size(), 2u);
}

// Each case runs GotFocus and then LostFocus on one field of a fresh window and compares the Edit
// menu flags after each call.
TEST_F(DetailListsTest, FocusSetsCutCopyAndPasteByTheField)
{
    // window, field, whether it is locked for the test, commands after GotFocus
    struct Case {
        FaultWindowKind kind;
        const char* field;
        bool locked;
        const char* commands;
    };
    const FaultWindowKind New = FaultWindowKind::New, Open = FaultWindowKind::Open;
    const Case cases[] = {
        {New, "FaultOnsiteno", false, "XXX"},       {New, "FaultEngineer", true, "-X-"},
        {New, "FaultDateLogged", false, "XXX"},     // unlocked for hand-edited dates
        {New, "CustomerName", false, "-X-"},        {Open, "CustomerName", true, "-X-"},
        {New, "ContactName", false, "-X-"},         {Open, "ContactName", false, "XXX"},
        {New, "DetailOsName", false, "-X-"},        {Open, "DetailSoftwareName", false, "-X-"},
        {Open, "DetailOsVersion", false, "XXX"},    {New, "ContractLevel", false, "-X-"},
        {Open, "ContractNocallsMade", true, "-X-"}, {New, "ContractRenewal", false, "XXX"},
        {Open, "Editbox", false, "XXX"},            {New, "ContactEmail", false, "XXX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::unique_ptr<FaultWindow> w;
        if (c.kind == New)
            w = std::make_unique<frmNewFault>();
        else
            w = std::make_unique<frmOpenFault>();
        QWidget* field = w->control(QString::fromLatin1(c.field));
        // Only line edits can be locked. For combo boxes and other controls the locked flag has no
        // effect.
        if (auto* box = qobject_cast<QLineEdit*>(field)) box->setReadOnly(c.locked);
        // All three commands start off, so the flags show exactly what GotFocus turned on.
        SetEditCommands(kFalse, kFalse, kFalse);
        w->Field_GotFocus(*field);
        EXPECT_EQ(editCommands(), c.commands);

        // All three commands start on, so the flags show what LostFocus turned off. For every
        // field except Editbox it turns all three off.
        SetEditCommands(kTrue, kTrue, kTrue);
        w->Field_LostFocus(*field);
        // Leaving the row editor leaves the commands as they were.
        EXPECT_EQ(editCommands(), QString::fromLatin1(c.field) == "Editbox" ? "XXX" : "---");
    }

    // Controls without focus handlers leave the commands alone.
    frmNewFault w;
    // The mixed start "-X-" would reveal any change at all made by the two handlers.
    SetEditCommands(kFalse, kTrue, kFalse);
    w.Field_GotFocus(*w.control(QStringLiteral("FaultCompletedRadio")));
    w.Field_LostFocus(*w.control(QStringLiteral("DetailOsAddButton")));
    EXPECT_EQ(editCommands(), "-X-");

    // The New window's notes set the commands on every change, also the window's own.
    SetEditCommands(kFalse, kFalse, kFalse);
    // The text is set by code rather than typed, yet the change still turns on all three commands.
    w.control<QTextEdit>(QStringLiteral("CustomerNotes"))->setPlainText(QStringLiteral("Key holder: reception"));
    EXPECT_EQ(editCommands(), "XXX");
}

TEST_F(DetailListsTest, FocusMovingBetweenFieldsReachesTheHandlers)
{
    frmNewFault w;
    // Focus only moves through real focus events when the window is shown and active. The ASSERT
    // stops the test if the window never becomes active.
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.EnableFaultTab();
    w.control(QStringLiteral("FaultOnsiteno"))->setFocus();
    EXPECT_EQ(editCommands(), "XXX");
    // A disabled widget cannot take focus, so FaultEngineer is enabled before setFocus.
    w.control(QStringLiteral("FaultEngineer"))->setEnabled(true);
    w.control(QStringLiteral("FaultEngineer"))->setFocus();
    EXPECT_EQ(editCommands(), "-X-");
    w.TabStrip()->select(6);
    w.control(QStringLiteral("ProblemAddButton"))->setFocus();  // off, and no handler of its own
    // "---" comes from FaultEngineer's LostFocus, since the button has no handler of its own.
    EXPECT_EQ(editCommands(), "---");
}

TEST_F(DetailListsTest, PickOnlyBoxesTakeNoTyping)
{
    frmOpenFault open;
    frmNewFault w;
    for (QComboBox* list : {w.control<QComboBox>(QStringLiteral("ContractLevel")),
                            open.control<QComboBox>(QStringLiteral("ContractLevel")),
                            open.control<QComboBox>(QStringLiteral("ContactName"))}) {
        SCOPED_TRACE(list->window()->objectName().toStdString() + " " + list->objectName().toStdString());
        // Each box is enabled and given a single selected entry, so any effect of the keys would
        // show in its current text.
        list->setEnabled(true);
        list->addItem(QStringLiteral("GOLD"));
        list->setCurrentIndex(0);
        // Typed characters, Backspace and Down are all sent, and none of them may change the
        // selection.
        QTest::keyClicks(list, QStringLiteral("xy"));
        QTest::keyClick(list, Qt::Key_Backspace);
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentText(), "GOLD");
    }

    // The log number drops typed characters but not the keys that type none.
    auto* number = w.control<QLineEdit>(QStringLiteral("FaultLogNumber"));
    number->setText(QStringLiteral("QF10000"));
    // The cursor is put at the end of the seven-character text, so typed characters would be
    // appended there.
    number->setCursorPosition(7);
    QTest::keyClicks(number, QStringLiteral("12"));
    QTest::keyClick(number, Qt::Key_Backspace);
    EXPECT_EQ(number->text(), "QF10000");
    QTest::keyClick(number, Qt::Key_Left);
    // Left moves the cursor from 7 to 6, which shows that keys that type nothing still work.
    EXPECT_EQ(number->cursorPosition(), 6);
    // The Open window's number box takes typing (its finding is its own).
    auto* openNumber = open.control<QLineEdit>(QStringLiteral("FaultLogNumber"));
    // The box starts empty here, so its whole text is what was typed.
    QTest::keyClicks(openNumber, QStringLiteral("QF1"));
    EXPECT_EQ(openNumber->text(), "QF1");
}

TEST_F(DetailListsTest, AddOpensTheAddDialogAndItsClosingRefillsTheListKeepingThePick)
{
    installRefDataSubsystem();
    addHardware(QStringLiteral("HW00001"), QStringLiteral("PC"));
    MainForm main;
    auto* w = new frmNewFault;
    // The window is shown inside the main form, so the dialog that Add opens joins the same MDI
    // area.
    w->attachToMainForm()->show();
    w->TabStrip()->select(4);
    w->FillHardwareBox();
    pick(names(*w), QStringLiteral("PC"));
    version(*w).setText(QStringLiteral("2.0"));

    click(*w, "DetailHardwareAddButton");
    // Sub-windows are listed in creation order, so the last one is the dialog that was just
    // opened.
    const auto children = main.mdiArea()->subWindowList(QMdiArea::CreationOrder);
    auto* dialog = qobject_cast<frmAdd*>(children.last()->widget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ItemType(), "Hardware");
    EXPECT_EQ(entries(names(*w)), QStringList({"PC"}));  // not refilled while the dialog is open

    addHardware(QStringLiteral("HW00002"), QStringLiteral("Modem"));  // as the dialog would store it
    // A No answer is queued in case closing the dialog raises a box.
    m_prompts->answerBox(BoxAnswer::No);
    dialog->close();
    // Closing the dialog refills the list with the new row, yet keeps the pick and the version
    // text, unlike the Refresh button.
    EXPECT_EQ(entries(names(*w)), QStringList({"Modem", "PC"}));
    EXPECT_EQ(names(*w).currentText(), "PC");
    EXPECT_EQ(version(*w).text(), "2.0");

    // The window was created with new and attached to the main form, and it is closed here before
    // the test ends.
    w->close();
}

} // namespace
