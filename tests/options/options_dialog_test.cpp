// The options dialog as a person meets it: opened on a tab by the main
// window, its tabs and keys, the engineers' list, the boxes that switch
// others, and Browse.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/subsystem_hooks.h"
#include "core/session/session_settings.h"
#include "options_fixture.h"
#include "platform/ui/twips.h"

using namespace qf;
using namespace qf::test;

namespace {

class OptionsDialogTest : public OptionsTest {
protected:
    // Opens the dialog the way the main window does, and reports the tab it
    // showed and its owner; closes it with Cancel.
    std::pair<int, QWidget*> shownTab(const std::function<void()>& open)
    {
        int tab = 0;
        QWidget* owner = nullptr;
        // open() blocks in the dialog's modal loop, so the inspection is queued with a zero-delay
        // timer that fires inside that loop. It then cancels the dialog so that open() can return.
        // If no frmOptions is modal when it fires, tab stays 0 and owner stays null.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmOptions*>(QApplication::activeModalWidget());
            if (!dialog) return;
            tab = dialog->selectedTab();
            owner = dialog->parentWidget();
            const auto panels = dialog->findChildren<QWidget*>(QStringLiteral("picOptions"));
            for (QWidget* panel : panels)
                if (panel->isEnabled() != (panel->property("index").toInt() + 1 == tab)) tab = -1;
            dialog->cmdCancel_Click();
        });
        open();
        // tab and owner are captured by reference, which holds only because open() returns after
        // the queued lambda has already run and closed the dialog.
        return {tab, owner};
    }
};

TEST_F(OptionsDialogTest, TheMainWindowOpensItModallyOnTheTabItNeeds)
{
    // Edit > Options opens on tab 1 and a double-click on the User status panel opens on tab 2;
    // both dialogs are owned by the main window.
    EXPECT_EQ(shownTab([this] { m_form->menuItem(QStringLiteral("mnuEditOptions"))->trigger(); }),
              std::make_pair(1, static_cast<QWidget*>(m_form)));
    EXPECT_EQ(shownTab([this] { m_form->sbStatusBar_PanelDblClick(QStringLiteral("User")); }),
              std::make_pair(2, static_cast<QWidget*>(m_form)));
    // ShowOptionsDialog takes the tab number directly, so only the tab is compared here.
    EXPECT_EQ(shownTab([] { ShowOptionsDialog(4); }).first, 4);
    // Every run closed its dialog with Cancel, so no modal window may remain.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(OptionsDialogTest, ExactlyTheSelectedTabsPanelIsInViewAndUsable)
{
    frmOptions& dialog = openDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
    const auto panels = dialog.findChildren<QWidget*>(QStringLiteral("picOptions"));
    ASSERT_EQ(panels.size(), 6);
    // Panels are parked far off to the left; only the selected one is moved into view.
    for (QWidget* panel : panels) EXPECT_LT(panel->x(), -1000); // out of view until a tab is chosen

    QStringList captions;
    for (int i = 0; i < dialog.tbsOptions()->count(); ++i) captions << dialog.tbsOptions()->tabText(i);
    EXPECT_EQ(captions, QStringList({"Display", "Database", "Preferences", "Detail Nanny", "Email", "Fault Logging"}));

    // selectTab alone moves nothing; tbsOptions_Click applies the selection, enabling only the
    // matching panel and placing it 210 twips from the left edge.
    for (int tab = 1; tab <= 6; ++tab) {
        dialog.selectTab(tab);
        dialog.tbsOptions_Click();
        for (QWidget* panel : panels) {
            const bool selected = panel->property("index").toInt() + 1 == tab;
            EXPECT_EQ(panel->isEnabled(), selected);
            EXPECT_EQ(pixelsToTwips(panel->x()) == 210, selected);
        }
    }
    // Switching tabs does not count as a change to the settings.
    EXPECT_FALSE(dialog.isChanged());
}

// Ctrl+Tab and Ctrl+Shift+Tab step through the tabs and wrap round; the key
// still reaches the focused control. Plain Tab and Enter do neither.
// A fixed dialog border with a close box, and no minimise or maximise button.
TEST_F(OptionsDialogTest, TheTitleBarHasOnlyTheCloseBox)
{
    frmOptions& dialog = openDialog();
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Each forbidden hint found is printed with its failure.
    for (Qt::WindowType button :
         {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags & button) << button;
    // Equal minimum and maximum sizes mean the border cannot be dragged.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
}

TEST_F(OptionsDialogTest, CtrlTabStepsThroughTheTabsAndEnterPressesNothing)
{
    frmOptions& dialog = openDialog();
    dialog.selectTab(6);
    dialog.tbsOptions_Click();
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    // The focus is placed on a child control, so the key events below go to that control rather
    // than to the dialog itself.
    QCheckBox* focused = check("PrefCallCheck");
    focused->setFocus();
    ASSERT_EQ(dialog.focusWidget(), focused);

    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // The key goes to the focused control, or to the dialog when none has the focus.
        QApplication::sendEvent(dialog.focusWidget() ? dialog.focusWidget() : &dialog, &event);
    };
    // From tab 6, Ctrl+Tab wraps to tab 1; from tab 1, Ctrl+Shift+Tab wraps back to 6.
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.selectedTab(), 1);
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialog.selectedTab(), 6);
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialog.selectedTab(), 5);
    dialog.selectTab(1);
    dialog.tbsOptions_Click();
    // Form_KeyDown called with 9 and both flags true moves from tab 1 to tab 6, as Ctrl+Shift+Tab
    // did. With both flags false the tab stays where it is.
    dialog.Form_KeyDown(9, true, true);
    EXPECT_EQ(dialog.selectedTab(), 6);
    dialog.Form_KeyDown(9, false, false);
    EXPECT_EQ(dialog.selectedTab(), 6);

    // The toolbar box is cleared and then Enter is pressed on it. The dialog must stay open and
    // nothing may be saved, so the stored DisplayToolbar is still kTrue.
    check("ToolBarCheck")->setChecked(false);
    dialog.selectTab(1);
    dialog.tbsOptions_Click();
    check("ToolBarCheck")->setFocus();
    press(Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(settings().DisplayToolbar, kTrue);
    // Enter left the dialog open, so it is closed here.
    dialog.cmdCancel_Click();
}

// The engineers' list: empty and unusable offline; connected, the current
// engineer selected among the others in alphabetical order; connected to a
// database without engineers, only the current one, unusable.
TEST_F(OptionsDialogTest, TheUserListOffersTheEngineersOfTheConnectedDatabase)
{
    // Each case sets the connection flag, the database's engineer initials and the current
    // engineer. It then states the expected list items, the selection, and whether the list and
    // its label are usable.
    const struct {
        IntBool connected;
        QStringList engineers;
        const char* current;
        QStringList items;
        const char* selected;
        bool enabled;
    } cases[] = {
        {kFalse, {"JB", "AK", ""}, "JB", {}, "", false},
        {kTrue, {"MW", "JB", "ak", "AK", ""}, "JB", {"ak", "AK", "JB", "MW"}, "JB", true},
        {kTrue, {"MW", "", "ZZ"}, "", {"MW"}, "", true},
        {kTrue, {""}, "JB", {"JB"}, "JB", false},
        {kTrue, {}, "", {}, "", false},
    };
    // For example, the second case drops the blank and sorts the rest, giving ak, AK, JB, MW with
    // JB selected. The fourth case has only a blank, so JB alone is listed and the list is greyed.
    // The third case has no current engineer, so nothing is selected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items.join(',').toStdString());
        appState().DatabaseConnected = c.connected;
        appState().EngineerList = c.engineers;
        settings().CurrentUserInitial = QString::fromLatin1(c.current);
        // A new dialog is loaded for every case, so its list is rebuilt from the state just set.
        openDialog();
        QComboBox* users = list("UserList");
        QStringList items;
        for (int i = 0; i < users->count(); ++i) items << users->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(users->currentText(), QString::fromLatin1(c.selected));
        EXPECT_EQ(usable(users), c.enabled);
        EXPECT_EQ(usable(m_dialog->findChild<QLabel*>("UserListLabel")), c.enabled);
        // The path can be changed only while offline; its caption greys with it.
        EXPECT_EQ(usable(text("DatabaseFilePath")), c.connected != kTrue);
        EXPECT_EQ(usable(m_dialog->findChild<QLabel*>("DatabaseFilePathLabel")), c.connected != kTrue);
        EXPECT_EQ(usable(m_dialog->findChild<QPushButton*>("BrowseButton")), c.connected != kTrue);

        // Nothing chosen leaves the engineer as it was.
        check("SaveCheck")->toggle();
        m_dialog->cmdOK_Click();
        EXPECT_EQ(settings().CurrentUserInitial, QString::fromLatin1(c.current));
    }
}

TEST_F(OptionsDialogTest, BoxesThatSwitchOthersKeepTheirDependentsInStep)
{
    // These settings are stored before openDialog, so Form_Load must start each dependent control
    // greyed or usable from its switch's stored value.
    settings().DisplayStatusbar = kFalse;
    settings().CallChecking = kFalse;
    settings().DebugOn = kTrue;
    settings().ResponderEnabled = kFalse;
    settings().NewFaultDetailChecking = kTrue;
    settings().NannyCustomer = kTrue;
    settings().NannyContact = kFalse;
    openDialog();
    for (const char* tab : {"DisplayStatusbarTime", "DisplayStatusbarMessages"}) EXPECT_FALSE(usable(check(tab)));
    EXPECT_FALSE(usable(m_dialog->findChild<QGroupBox*>("fraStatusBarAdvanced")));
    EXPECT_FALSE(usable(text("PrefCallNumber")));
    EXPECT_FALSE(usable(m_dialog->findChild<QLabel*>("PrefCallNumberLabel")));
    // PrefQuickviewCheck starts usable and is greyed once PrefRecordCheck is toggled, so the two
    // move in opposite senses.
    EXPECT_TRUE(usable(check("PrefQuickviewCheck")));
    EXPECT_FALSE(usable(text("EmailPopPassword")));
    EXPECT_FALSE(usable(m_dialog->findChild<QLabel*>("EmailSmtpPortLabel")));
    // The email boxes start greyed, while EmailEnabledCheck itself stays usable so it can turn
    // them back on.
    EXPECT_TRUE(usable(check("EmailEnabledCheck")));
    EXPECT_TRUE(usable(check("NannyContactCheck")));
    EXPECT_FALSE(usable(check("NannyContactTelCheck")));

    check("StatusBarCheck")->toggle();
    EXPECT_TRUE(usable(check("DisplayStatusbarTime")));
    check("PrefCallCheck")->toggle();
    EXPECT_TRUE(usable(text("PrefCallNumber")));
    EXPECT_TRUE(usable(m_dialog->findChild<QLabel*>("PrefCallNumberLabel")));
    check("PrefRecordCheck")->toggle();
    EXPECT_FALSE(usable(check("PrefQuickviewCheck")));
    check("EmailEnabledCheck")->toggle();
    EXPECT_TRUE(usable(text("EmailPopPassword")));
    EXPECT_TRUE(usable(m_dialog->findChild<QLabel*>("EmailSmtpPortLabel")));
    // The POP password box masks its input.
    EXPECT_EQ(text("EmailPopPassword")->echoMode(), QLineEdit::Password);

    // Nanny off and on again: Contact follows Customer, Tel. No. follows Contact.
    check("NannyContactCheck")->toggle();
    EXPECT_TRUE(usable(check("NannyContactTelCheck")));
    check("NannyEnabledCheck")->toggle();
    for (const char* box : {"NannyCustomerCheck", "NannyContactCheck", "NannyContactTelCheck", "NannyHardwareCheck"})
        EXPECT_FALSE(usable(check(box))) << box;
    check("NannyEnabledCheck")->toggle();
    for (const char* box : {"NannyCustomerCheck", "NannyContactCheck", "NannyContactTelCheck", "NannyHardwareCheck"})
        EXPECT_TRUE(usable(check(box))) << box;
    check("NannyCustomerCheck")->toggle();
    EXPECT_FALSE(usable(check("NannyContactCheck")));
    EXPECT_FALSE(usable(check("NannyContactTelCheck")));
    // Turning Nanny off and on must restore each box from its own switch rather than enable all of
    // them. Contact and Tel. No. stay greyed because Customer is now off, while Product comes
    // back.
    check("NannyEnabledCheck")->toggle();
    check("NannyEnabledCheck")->toggle();
    EXPECT_TRUE(usable(check("NannyProductCheck")));
    EXPECT_FALSE(usable(check("NannyContactCheck")));
    EXPECT_FALSE(usable(check("NannyContactTelCheck")));

    // A disabled box is still written.
    m_dialog->cmdOK_Click();
    // NannyContact was ticked while usable and later greyed through Customer; its ticked value is
    // still saved as kTrue.
    EXPECT_EQ(settings().NannyContact, kTrue);
    EXPECT_EQ(settings().NannyCustomer, kFalse);
}

// The two server frames of the Email tab: host names and ports each in one
// column, every label left of its box, and a box alone on its row (the
// return address) reaching as far right as the row above it.
TEST_F(OptionsDialogTest, TheEmailTabsBoxesStandInColumns)
{
    frmOptions& dialog = openDialog();
    dialog.selectTab(5);
    dialog.tbsOptions_Click();
    // Geometry settles only once the dialog is shown and its events are processed, so positions
    // are read after that.
    dialog.show();
    QApplication::processEvents();
    // The panel two levels above the SMTP host box is the frame of reference, so boxes in the two
    // server frames are measured in one coordinate system.
    const QWidget* panel = text("EmailSmtpHostname")->parentWidget()->parentWidget();
    const auto place = [&](const char* name) {
        const QWidget* w = m_dialog->findChild<QWidget*>(QLatin1String(name));
        // Maps the control's top-left corner into the panel and keeps its size, giving rectangles
        // that can be compared across frames.
        return QRect(w->mapTo(panel, QPoint(0, 0)), w->size());
    };
    EXPECT_EQ(place("EmailSmtpHostname").left(), place("EmailPopHostname").left());
    EXPECT_EQ(place("EmailSmtpHostname").width(), place("EmailPopHostname").width());
    EXPECT_EQ(place("EmailSmtpPort").left(), place("EmailPopPort").left());
    EXPECT_EQ(place("EmailPopUsername").left(), place("EmailPopHostname").left());
    EXPECT_EQ(place("EmailPopPassword").left(), place("EmailPopPort").left());
    EXPECT_EQ(place("EmailSmtpAddress").left(), place("EmailSmtpHostname").left());
    // The return address, alone on its row, spans from the host column to the right edge of the
    // SMTP port box.
    EXPECT_EQ(place("EmailSmtpAddress").right(), place("EmailSmtpPort").right());
    for (const char* box : {"EmailSmtpHostname", "EmailSmtpPort", "EmailSmtpAddress", "EmailPopHostname",
                            "EmailPopPort", "EmailPopUsername", "EmailPopPassword"}) {
        SCOPED_TRACE(box);
        // Each box's caption is the control named after the box with Label appended.
        const QRect label = place((QByteArray(box) + "Label").constData());
        EXPECT_LE(label.right(), place(box).left());
        // The label must end at or before the box's left edge. It must also overlap the box's
        // vertical band across the whole panel width, which places it on the same row.
        EXPECT_TRUE(label.intersects(QRect(0, place(box).top(), panel->width(), place(box).height())));
    }
}

TEST_F(OptionsDialogTest, BrowseFillsThePathAndReturnsToTheProgramFolder)
{
    frmOptions& dialog = openDialog();
    const QString before = text("DatabaseFilePath")->text();
    // With no answer, the open-file prompt acts as cancelled; the path and the changed flag must
    // stay as they were.
    m_prompts->answerOpenFile(std::nullopt);
    dialog.BrowseButton_Click();
    EXPECT_EQ(text("DatabaseFilePath")->text(), before);
    EXPECT_FALSE(dialog.isChanged());

    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("share")));
    // The working folder is moved away before Browse, so the check below shows where Browse leaves
    // it.
    QDir::setCurrent(path(QStringLiteral("share")));
    m_prompts->answerOpenFile(path(QStringLiteral("share/faults.mdb")));
    dialog.BrowseButton_Click();
    EXPECT_EQ(text("DatabaseFilePath")->text(), path(QStringLiteral("share/faults.mdb")));
    EXPECT_TRUE(dialog.isChanged());
    // Browse sets the working folder back to the startup directory given in SetUp, not to the
    // folder that was current on entry.
    EXPECT_EQ(QDir::current(), QDir(m_dir.path()));
    dialog.cmdOK_Click();
    // OK stores the chosen path as the database location.
    EXPECT_EQ(settings().DatabaseLocation, path(QStringLiteral("share/faults.mdb")));
    EXPECT_EQ(appState().DatabaseConnected, kFalse); // no connection is attempted
}

} // namespace
