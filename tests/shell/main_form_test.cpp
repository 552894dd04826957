/*
 * Tests the main window MainForm as built by the MainWindowTest fixture. The areas covered are its
 * menus, the Statistics menu tree, toolbar buttons, status-bar panels, the progress bar and timer,
 * the shared routines that drive it, window sizing from the settings store, panel double-clicks,
 * the About and splash forms, ApplySessionSettings, and keyboard mnemonics in the menus. Each test
 * makes a form with newForm() and sets fields through settings() and appState(). It then acts
 * through the form's public methods, the shared routines or real Qt events, and checks widget
 * state. Hooks in subsystemHooks() record a request instead of carrying it out, and the fixture's
 * m_opened list records what a double-click asked to open.
 */
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

#include "core/subsystem_hooks.h"
#include "core/log/status_log.h"
#include "shell/about_form.h"
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "core/windows/apply_session_settings.h"
#include "shell/main_form.h"
#include "shell/splash_form.h"
#include "core/session/session_settings.h"
#include "main_window_fixture.h"
#include "platform/settings_store.h"
#include "platform/ui/twips.h"

using namespace qf;
using namespace qf::test;

namespace {

// Empty subclass so the window tests group under their own name while inheriting newForm,
// settings(), appState() and the recorders from MainWindowTest.
class MainFormTest : public MainWindowTest {};

// Each row gives an item's object name, the menu that must hold it directly, its caption with the
// & mnemonic, its shortcut, and its enabled and visible states at design time. An empty shortcut
// string must match an empty QKeySequence.
TEST_F(MainFormTest, MenuItemsCarryTheirNamesCaptionsShortcutsAndDesignStates)
{
    MainForm& form = newForm();
    const struct {
        const char* name;
        const char* parent;
        const char* caption;
        const char* shortcut;
        bool enabled;
        bool visible;
    } items[] = {
        {"mnuFileSaveConfig", "mnuFile", "&Save Session", "", false, true},
        {"mnuFileExit", "mnuFile", "&Exit", "", true, true},
        {"mnuEditCut", "mnuEdit", "Cu&t", "Ctrl+X", false, true},
        {"mnuEditPaste", "mnuEdit", "&Paste", "Ctrl+V", false, true},
        {"mnuDatabaseTransfers", "mnuDatabaseCheckfor", "Fault &Transfer Requests", "", true, true},
        {"mnuDatabaseAddUser", "mnuDatabaseAdd", "&User", "", false, true},
        {"mnuDatabaseAdmin", "mnuDatabaseData", "&Administrate", "", false, true},
        {"mnuDatabaseAdminOS", "mnuDatabaseAdmin", "&Operating System", "", true, true},
        {"mnuDatabaseNextfault", "mnuDatabaseView", "&Next Fault Available", "Ctrl+A", true, true},
        {"mnuFilePrint", "mnuFaults", "&Print", "Ctrl+P", false, true},
        {"mnuFaultsSave", "mnuFaults", "&Save", "Ctrl+S", false, true},
        {"mnuResponderLog", "mnuResponderLogging", "&View", "", true, true},
        {"mnuFaultsViewSelectAllDate", "mnuFaultsViewSelectAll", "Since &date ...", "", true, true},
        {"mnuFaultsViewOtherCustPeriod", "mnuFaultsViewOther", "Customers by &period", "", true, false},
        {"mnuHelpAbout", "mnuHelp", "&About", "", true, true},
    };
    for (const auto& item : items) {
        // Names the current item in any failure, since every pass through the loop would otherwise
        // report the same lines.
        SCOPED_TRACE(item.name);
        auto* action = form.findChild<QAction*>(QString::fromLatin1(item.name));
        // An ASSERT inside the loop ends the whole test, not just this item, so a missing action
        // stops the later checks.
        ASSERT_NE(action, nullptr);
        auto* parent = form.findChild<QMenu*>(QString::fromLatin1(item.parent));
        ASSERT_NE(parent, nullptr);
        // QMenu::actions lists only direct children, so an item placed in a nested submenu instead
        // of its stated parent fails here.
        EXPECT_TRUE(parent->actions().contains(action));
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)));
        EXPECT_EQ(action->isVisible(), item.visible);
        // Enabled is read through the form's own switch rather than QAction::isEnabled. The block
        // below shows that switch survives hiding the menu.
        EXPECT_EQ(form.isMenuEnabled(QString::fromLatin1(item.name)), item.enabled);
    }

    // Hiding a menu and showing it again keeps its own enabled switch.
    for (bool enabled : {false, true}) {
        // Order matters: the menu is hidden first, its enabled switch is set while hidden, and
        // only then is it shown again. After showing, the real action must carry the value set
        // while hidden, for both false and true.
        form.setMenuVisible("mnuFaults", false);
        form.setMenuEnabled("mnuFaults", enabled);
        EXPECT_EQ(form.isMenuEnabled("mnuFaults"), enabled);
        form.setMenuVisible("mnuFaults", true);
        EXPECT_EQ(form.menuItem("mnuFaults")->isEnabled(), enabled);
    }

    QStringList bar;
    // Joins each top-level object name and caption so that the order and the captions are compared
    // in one list.
    for (QAction* top : form.menuBar()->actions()) bar << top->objectName() + QLatin1Char(' ') + top->text();
    // The mnuFaultsView menu is captioned &Statistics, which the next test walks in full.
    EXPECT_EQ(bar, QStringList({"mnuFile &File", "mnuEdit &Edit", "mnuDatabase &Database", "mnuFaults &Faults",
                                "mnuResponder &Responder", "mnuFaultsView &Statistics", "mnuHelp &Help"}));
    // The Administrate submenu and the separator shown with it.
    const QList<QAction*> data = form.findChild<QMenu*>(QStringLiteral("mnuDatabaseData"))->actions();
    // Guards the size() - 2 index below; the separator must sit second from last in the Data menu.
    ASSERT_GE(data.size(), 2);
    EXPECT_EQ(data[data.size() - 2]->objectName(), QStringLiteral("mnuDatabaseBar2"));
    EXPECT_TRUE(data[data.size() - 2]->isSeparator());
}

// The Statistics menu is built from the query catalogue: every submenu,
// separator and item keeps its name and place, and every item is enabled.
TEST_F(MainFormTest, StatisticsMenuItemsKeepTheirNamesAndPlaces)
{
    MainForm& form = newForm();
    // A std::function is used because the lambda calls itself for submenus, which a plain lambda
    // cannot name. Each action gives one line indented two spaces per depth, followed by its
    // submenu's lines. For example, mnuFaultsViewAllBetween at depth 2 gets four spaces.
    // Separators are listed but skipped in the enabled check.
    const std::function<QStringList(const QMenu&, int)> outline = [&](const QMenu& menu, int depth) {
        QStringList lines;
        for (QAction* action : menu.actions()) {
            lines << QString(depth * 2, QLatin1Char(' ')) + action->objectName();
            if (!action->isSeparator()) EXPECT_TRUE(form.isMenuEnabled(action->objectName())) << action->objectName().toStdString();
            if (action->menu()) lines << outline(*action->menu(), depth + 1);
        }
        return lines;
    };
    const QStringList expected = {
        "mnuFaultsViewAll",
        "  mnuFaultsViewAllAll",
        "    mnuFaultsViewAllBetween",
        "    mnuFaultsViewAllAllBegin",
        "    mnuFaultsViewAllDate",
        "  mnuFaultsViewAllAwaiting",
        "  mnuFaultsViewAllCompleted",
        "  mnuFaultsViewAllOutstanding",
        "mnuFaultsViewEngineer",
        "  mnuFaultsViewEngineerAll",
        "    mnuFaultsViewEngineerAllDates",
        "    mnuFaultsViewEngineerAllBegin",
        "    mnuFaultsViewEngineerAllDate",
        "  mnuFaultsViewEngineerAwaiting",
        "  mnuFaultsViewEngineerCompleted",
        "  mnuFaultsViewEngineerOutstanding",
        "mnuFaultsViewSelect",
        "  mnuFaultsViewSelectAll",
        "    mnuFaultsViewSelectAllBetween",
        "    mnuFaultsViewSelectAllBegin",
        "    mnuFaultsViewSelectAllDate",
        "  mnuFaultsViewSelectAwaiting",
        "  mnuFaultsViewSelectCompleted",
        "  mnuFaultsViewSelectOutstanding",
        "mnuFaultsViewBar1",
        "mnuFaultsViewOther",
        "  mnuFaultsViewOtherContract",
        "    mnuFaultsViewOtherContractAll",
        "    mnuFaultsViewOtherContractExpired",
        "    mnuFaultsViewOtherContractValid",
        "  mnuFaultsViewOtherEmail",
        "  mnuFaultsViewOtherFrequent",
        "  mnuFaultsViewOtherCustPeriod",
        "mnuFaultsViewSearch",
        "  mnuFaultsViewSearchCustomer",
        "  mnuFaultsViewSearchContact",
        "  mnuFaultsViewSearchHardware",
        "  mnuFaultsViewSearchOs",
        "  mnuFaultsViewSearchProblem",
        "  mnuFaultsViewSearchProduct",
        "  mnuFaultsViewSearchProdprob",
    };
    // The outline starts at depth 0 with the Statistics menu's own children, so the menu itself is
    // not a line.
    EXPECT_EQ(outline(*form.findChild<QMenu*>(QStringLiteral("mnuFaultsView")), 0), expected);
}

// toolbarLayout is a static list of button keys in which an empty string marks a separator.
TEST_F(MainFormTest, ToolbarButtonsAndStatusPanelsByKey)
{
    MainForm& form = newForm();
    EXPECT_EQ(MainForm::toolbarLayout(),
              QStringList({"New", "Open", "Save", "Print", "", "Cut", "Copy", "Paste", "", "Connect",
                           "Disconnect", "", "Responder", "Messages", "Transfers", "", "Help"}));
    QStringList shown;
    for (QAction* a : form.findChild<QToolBar*>(QStringLiteral("tbToolBar"))->actions())
        shown << (a->isSeparator() ? QString() : a->data().toString());
    EXPECT_EQ(shown, MainForm::toolbarLayout());
    for (const QString& key : MainForm::toolbarLayout()) {
        if (key.isEmpty()) continue;
        QAction* button = form.toolbarButton(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        EXPECT_FALSE(button->icon().isNull()) << key.toStdString();
        // A disabled button looks disabled whatever its icon: markedly fainter.
        const auto opacity = [&](QIcon::Mode mode) {
            const QImage image = button->icon().pixmap(QSize(24, 24), 1.0, mode).toImage();
            long long sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
            return sum;
        };
        EXPECT_LT(opacity(QIcon::Disabled) * 2, opacity(QIcon::Normal)) << key.toStdString();
    }
    EXPECT_EQ(form.toolbarButton("Transfers")->toolTip(), QStringLiteral("Check for Fault Transfer Requests"));

    // Each row gives a panel's key, its initial text, tooltip, visibility and enabled state.
    const struct {
        const char* key;
        const char* text;
        const char* tip;
        bool visible;
        bool enabled;
    } panels[] = {
        {"Status", "Status :", "Last status message", true, true},
        {"Offline", "Working Offline", "Connection status", false, true},
        {"Online", "Working Online", "Connection status", false, true},
        {"User", "", "Engineer login", true, true},
        {"Admin", "ADMIN", "Administration mode disabled", true, false},
        {"Contract", "CONTRACT", "Not working with a contract customer", true, false},
    };
    for (const auto& p : panels) {
        SCOPED_TRACE(p.key);
        QLabel* panel = form.statusPanel(QString::fromLatin1(p.key));
        ASSERT_NE(panel, nullptr);
        // isAncestorOf proves the label is placed inside the status bar itself and not elsewhere
        // in the window.
        EXPECT_TRUE(form.findChild<QStatusBar*>(QStringLiteral("sbStatusBar"))->isAncestorOf(panel));
        EXPECT_EQ(panel->text(), QString::fromUtf8(p.text));
        EXPECT_EQ(panel->toolTip(), QString::fromUtf8(p.tip));
        EXPECT_EQ(form.isPanelVisible(QString::fromLatin1(p.key)), p.visible);
        EXPECT_EQ(form.isPanelEnabled(QString::fromLatin1(p.key)), p.enabled);
    }
    // twipsToPixels converts 1650 twips to the floor for the Offline panel's width; wider is
    // allowed.
    EXPECT_GE(form.statusPanel("Offline")->minimumWidth(), twipsToPixels(1650));

    auto* progress = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    ASSERT_NE(progress, nullptr);
    // The progress bar starts hidden on a 0 to 100 scale. Timer1 is already running at 60000 ms,
    // once a minute, from construction on.
    EXPECT_FALSE(form.isProgressVisible());
    EXPECT_EQ(progress->maximum(), 100);
    auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 60000);
    EXPECT_TRUE(timer->isActive());
}

// The Status panel takes the width the other panels leave, whatever its
// text: a long status line neither moves them nor widens the window. Hidden,
// it gives its place up.
TEST_F(MainFormTest, TheStatusPanelTakesTheFreeWidthAndGivesItUpWhenHidden)
{
    MainForm& form = newForm();
    // A fixed 700-pixel width gives a baseline for where the User panel sits.
    form.resize(700, 400);
    form.show();
    QLabel* status = form.statusPanel("Status");
    QLabel* user = form.statusPanel("User");
    QStatusBar* bar = form.findChild<QStatusBar*>(QStringLiteral("sbStatusBar"));
    // Pumps the event queue five times so that layout requests from show, resize or new text are
    // handled before anything is measured.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    // Measures a widget's left edge in status-bar coordinates, so panels are compared on one axis.
    const auto left = [&](QWidget* w) { return w->mapTo(bar, QPoint(0, 0)).x(); };
    settle();
    const int userLeft = left(user);
    // The Status panel is wider than its minimum, so it has taken spare space, yet it ends before
    // the User panel begins.
    EXPECT_GT(status->width(), status->minimumWidth());
    EXPECT_LT(left(status) + status->width(), userLeft);

    // 400 extra characters would far exceed the bar, so this checks that the text is clipped
    // rather than pushing the window or panels.
    form.setStatusText(QStringLiteral("Status : 09:05:00 - ") + QString(400, QLatin1Char('x')));
    settle();
    EXPECT_EQ(form.width(), 700);
    EXPECT_EQ(left(user), userLeft);
    form.resize(900, 400);
    settle();
    // The window grew by 200 pixels and all of that goes to the Status panel, so User moves right
    // by exactly 200.
    EXPECT_EQ(left(user), userLeft + 200) << "the panels on the right keep to the right edge";

    form.setPanelVisible("Status", false);
    settle();
    EXPECT_FALSE(form.isPanelVisible("Status"));
    EXPECT_LT(left(user), userLeft) << "the panels on the right take its place";
    form.setPanelVisible("Status", true);
    settle();
    EXPECT_TRUE(form.isPanelVisible("Status") && status->isVisible());
    // Shown again, Status takes its free width back and User returns to the position tied to the
    // 900-pixel width.
    EXPECT_EQ(left(user), userLeft + 200);
}

// Steps that come within a frame of each other reach the bar together: the
// window reports the last value at once, the bar paints it when the frame
// is due, and hiding or showing the bar never leaves a value behind.
TEST_F(MainFormTest, ProgressStepsFasterThanFramesReachTheBarWithTheLastValue)
{
    MainForm& form = newForm();
    form.show();
    // Switched on so that UpdateProgress shows and drives the bar.
    settings().DisplayProgressbar = kTrue;
    UpdateProgress(0);
    // Six steps arrive back to back. progressValue reports 60 at once even if the bar widget has
    // not been painted yet.
    for (int percent : {10, 20, 30, 40, 50, 60}) UpdateProgress(static_cast<std::int16_t>(percent));
    EXPECT_EQ(form.progressValue(), 60);
    QElapsedTimer waited;
    waited.start();
    while (form.progressBar()->value() != 60 && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(form.progressBar()->value(), 60);

    // 70 then 100 in quick succession: 100 hides the bar, and the bar must read 100, not the
    // pending 70.
    UpdateProgress(70);
    UpdateProgress(100);
    EXPECT_FALSE(form.isProgressVisible());
    EXPECT_EQ(form.progressBar()->value(), 100);
    // A new run starting at 0 shows the bar again with 0, with nothing left over from the previous
    // run.
    UpdateProgress(0);
    EXPECT_TRUE(form.isProgressVisible());
    EXPECT_EQ(form.progressBar()->value(), 0);
}

TEST_F(MainFormTest, TheSharedRoutinesDriveTheRealWindow)
{
    MainForm& form = newForm();
    settings().DisplayProgressbar = kTrue;
    UpdateProgress(0);
    EXPECT_TRUE(form.isProgressVisible());
    UpdateProgress(40);
    EXPECT_EQ(form.progressBar()->value(), 40);
    UpdateProgress(100);
    EXPECT_FALSE(form.isProgressVisible());

    // Read from the checks below, the arguments are cut, copy and paste. Cut shows on the menu
    // item, while copy and paste show on the toolbar buttons.
    SetEditCommands(kTrue, kFalse, kTrue);
    EXPECT_TRUE(form.menuItem("mnuEditCut")->isEnabled());
    EXPECT_FALSE(form.toolbarButton("Copy")->isEnabled());
    EXPECT_TRUE(form.toolbarButton("Paste")->isEnabled());

    // Fixes the clock so the status line's timestamp is predictable, as 09:05:00.
    setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 5, 0)));
    LogStatus(QStringLiteral("Database connected"));
    EXPECT_EQ(form.statusPanel("Status")->text(), QStringLiteral("Status : 09:05:00 - Database connected"));
    // Called directly instead of waiting 60 seconds for Timer1. It fills the Date panel in the
    // system locale's short format, while Time is checked only for the 05 minutes.
    form.Timer1_Timer();
    EXPECT_EQ(form.statusPanel("Date")->text(), QLocale::system().toString(QDate(2026, 12, 15), QLocale::ShortFormat));
    EXPECT_TRUE(form.statusPanel("Time")->text().contains(QStringLiteral("05")));
}

TEST_F(MainFormTest, WindowSizeComesFromTheStoreOrDefaultsTo6500Twips)
{
    const struct {
        const char* stored; // null: missing
        int expectedTwips;
    } cases[] = {{nullptr, 6500}, {"abc", 6500}, {"", 6500}, {"9000", 9000}, {" 7500 ", 7500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // Clears the application's QSettings store before each case so that one case's MainWidth
        // cannot leak into the next.
        QSettings(QStringLiteral("Quillfern"), QStringLiteral("Quillfern")).clear();
        if (c.stored) writeStoredSettings("Settings", {{"MainWidth", QString::fromLatin1(c.stored)}});
        MainForm& form = newForm();
        EXPECT_EQ(form.width(), twipsToPixels(c.expectedTwips));
        EXPECT_EQ(form.height(), twipsToPixels(6500));
        // newForm hands back a reference, so the form is deleted by address. Each case builds a
        // fresh form that reads the store when it is made.
        delete &form;
    }
}

TEST_F(MainFormTest, PanelDoubleClicks)
{
    appState().CurrentSessionFile = path(QStringLiteral("desk.qfs"));
    settings().DebugFileName = QStringLiteral("QFERN.DBG");
    int optionsTab = 0;
    // Records the requested options tab instead of showing the dialog; 0 means it was never asked
    // for.
    subsystemHooks().showOptionsDialog = [&](int tab) { optionsTab = tab; };

    // The cases use -1 for on and 0 for off. Status opens the debug file only when both debug
    // switches are on, and Admin opens the session file only for an admin user. Contract and Date
    // open nothing in any state.
    const struct {
        const char* key;
        IntBool debugOn, debugShortcut, adminUser;
        QString opened; // empty: nothing opened
    } cases[] = {
        {"Status", -1, -1, 0, QStringLiteral("QFERN.DBG")},
        {"Status", -1, 0, 0, {}},
        {"Status", 0, -1, 0, {}},
        {"Admin", 0, 0, -1, path(QStringLiteral("desk.qfs"))},
        {"Admin", 0, 0, 0, {}},
        {"Contract", -1, -1, -1, {}},
        {"Date", -1, -1, -1, {}},
    };
    MainForm& form = newForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " debug " + std::to_string(c.debugOn) + " shortcut "
                     + std::to_string(c.debugShortcut) + " admin " + std::to_string(c.adminUser));
        settings().DebugOn = c.debugOn;
        settings().DebugShortcut = c.debugShortcut;
        settings().AdminUser = c.adminUser;
        // Cleared before each case so that only this case's requests are compared.
        m_opened.clear();
        form.sbStatusBar_PanelDblClick(QString::fromLatin1(c.key));
        EXPECT_EQ(m_opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
    }
    EXPECT_EQ(optionsTab, 0);
    settings().DebugOn = 0;

    // A real double-click on the "User" panel opens the options on tab 2.
    QLabel* user = form.statusPanel("User");
    // A real double-click event at (2,2) in the label's own coordinates, with the matching global
    // point. sendEvent delivers it synchronously, so the options tab can be checked straight
    // after.
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), user->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(user, &click);
    EXPECT_EQ(optionsTab, 2);

    // "Online" disconnects.
    appState().DatabaseConnected = kTrue;
    // Double-clicking the Online panel clears the connected flag.
    form.sbStatusBar_PanelDblClick(QStringLiteral("Online"));
    EXPECT_EQ(appState().DatabaseConnected, kFalse);
}

TEST_F(MainFormTest, AnEditorThatWillNotStartIsReportedNotFatal)
{
    MainForm& form = newForm();
    settings().AdminUser = kTrue;
    appState().CurrentSessionFile = path(QStringLiteral("desk.qfs"));
    // Makes the fixture's opener fail, so the Admin double-click must report the failure in the
    // status line instead of throwing.
    m_openerWorks = false;
    form.sbStatusBar_PanelDblClick(QStringLiteral("Admin"));
    EXPECT_TRUE(form.statusPanel("Status")->text().endsWith(
        QStringLiteral(" - Failed to open the session file in the text editor")));
}

TEST_F(MainFormTest, ToolbarButtonsRunTheirCommandsOnlyWhenEnabled)
{
    MainForm& form = newForm();
    int passes = 0;
    subsystemHooks().runResponder = [&] { ++passes; };
    // trigger is a direct press without a mouse. On a disabled QAction it does nothing, so the
    // count stays at 1 after the button is switched off.
    form.toolbarButton("Responder")->trigger();
    EXPECT_EQ(passes, 1);
    form.setButtonEnabled(QStringLiteral("Responder"), false);
    form.toolbarButton("Responder")->trigger();
    EXPECT_EQ(passes, 1);

    appState().DatabaseConnected = kTrue;
    // The Disconnect button clears the connected flag just as double-clicking the Online panel
    // does.
    form.toolbarButton("Disconnect")->trigger();
    EXPECT_EQ(appState().DatabaseConnected, kFalse);
}

TEST_F(MainFormTest, AboutBoxShowsTheVersionAndSwitchesOffTheFaultCommands)
{
    MainForm& form = newForm();
    const QStringList items{"mnuFilePrint", "mnuFilePrintPreview", "mnuFaultsSave", "mnuFaultsEmail",
                            "mnuFaultsTransfer", "mnuEditCut", "mnuEditCopy", "mnuEditPaste"};
    // As a fault window that holds a log would leave them.
    for (const QString& item : items) form.setMenuEnabled(item, true);
    for (const char* key : {"Print", "Save", "Cut", "Copy", "Paste"}) form.setButtonEnabled(key, true);

    QString version, caption;
    bool okIsDefault = false;
    // Queued before the menu item is triggered, because the About box runs modally and trigger
    // does not return until it closes. The callback runs inside that modal loop, reads the title,
    // version label and default button, then clicks OK to close it.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        caption = about->windowTitle();
        version = about->findChild<QLabel*>(QStringLiteral("lblVersion"))->text();
        auto* ok = about->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        okIsDefault = ok->isDefault();
        ok->click();
    });
    form.menuItem("mnuHelpAbout")->trigger();

    EXPECT_EQ(caption, QStringLiteral("About Quillfern"));
    EXPECT_EQ(version, QStringLiteral("Version 1.2.3"));
    EXPECT_TRUE(okIsDefault);
    // Opening About leaves every listed fault and edit command switched off, both on the menus and
    // on the toolbar.
    for (const QString& item : items) EXPECT_FALSE(form.isMenuEnabled(item)) << item.toStdString();
    for (const char* key : {"Print", "Save", "Cut", "Copy", "Paste"}) EXPECT_FALSE(form.isButtonEnabled(key)) << key;
}

TEST_F(MainFormTest, SplashShowsVersionAndRelease)
{
    frmSplash splash;
    const QString text = splash.findChild<QLabel*>(QStringLiteral("lblVersion"))->text();
    // The label is the version, three spaces, then kReleaseMonthYear. The pattern further requires
    // a capitalised month name and a four-digit year.
    EXPECT_EQ(text, QStringLiteral("Version :- 1.2.3   ") + QString::fromLatin1(kReleaseMonthYear));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version :- 1\\.2\\.3   [A-Z][a-z]+ \\d{4}$")).match(text).hasMatch());
    // The splash form's fixed size is 5055 by 3270 twips, converted to pixels.
    EXPECT_EQ(splash.size(), QSize(twipsToPixels(5055), twipsToPixels(3270)));
}

// --- ApplySessionSettings on settings set in code ----------------------------

class ApplySettingsTest : public MainWindowTest {};

// With the connection panel switched on, exactly one of Online and Offline shows, whichever state
// the connection was in before.
TEST_F(ApplySettingsTest, ExactlyOneConnectionPanelWhateverTheStateBefore)
{
    MainForm& form = newForm();
    settings().StatusbarConnectionStatus = kTrue;
    for (IntBool before : {kTrue, kFalse}) {
        SCOPED_TRACE(before);
        appState().DatabaseConnected = before;
        ApplySessionSettings(form);
        // The two values differ only when exactly one panel is visible.
        EXPECT_NE(form.isPanelVisible("Online"), form.isPanelVisible("Offline"));
    }
    // Applied from the offline state, offline is what shows.
    EXPECT_TRUE(form.isPanelVisible("Offline"));

    // With the switch off, both panels are hidden whatever the connection state.
    settings().StatusbarConnectionStatus = 0;
    ApplySessionSettings(form);
    EXPECT_FALSE(form.isPanelVisible("Online"));
    EXPECT_FALSE(form.isPanelVisible("Offline"));
}

TEST_F(ApplySettingsTest, CaptionAndDateFormat)
{
    MainForm& form = newForm();
    settings().TitleDescription = QStringLiteral("Night shift");
    // The description is appended to the title after " - ".
    ApplySessionSettings(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quillfern - Night shift"));
    settings().TitleDescription.clear();
    ApplySessionSettings(form);
    // An empty description leaves the previous title as it was.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quillfern - Night shift"));

    // Region 0 gives the day-first format. Region 1, 2 and -1 all give month first, so any value
    // other than 0 seems to fall to that format.
    for (auto [region, format] : {std::pair{0, "dd/mm/yy"}, {1, "mm/dd/yy"}, {2, "mm/dd/yy"}, {-1, "mm/dd/yy"}}) {
        settings().RegionalSetting = static_cast<std::int16_t>(region);
        ApplySessionSettings(form);
        EXPECT_EQ(appState().DateFormat, QString::fromLatin1(format)) << region;
    }
}

TEST_F(ApplySettingsTest, WithoutAMainWindowTheFailureReachesTheCaller)
{
    // Called with no form before this test has made one, the overload must throw rather than fail
    // silently.
    EXPECT_ANY_THROW(ApplySessionSettings());
}

// A menu letter that two items share moves to the next of them on each
// press, and Enter opens the one reached; a letter of one item opens it.
TEST_F(MainFormTest, ALetterSharedByTwoItemsMovesBetweenThemAndEnterOpens)
{
    MainForm& form = newForm();
    form.show();
    // Both D items are enabled so that each can be reached with the shared letter.
    form.setMenuEnabled(QStringLiteral("mnuDatabaseDisconnect"), true);
    form.setMenuEnabled(QStringLiteral("mnuDatabaseData"), true);
    auto* file = form.findChild<QMenu*>(QStringLiteral("mnuFile"));
    auto* faults = form.findChild<QMenu*>(QStringLiteral("mnuFaults"));
    QMenuBar* bar = form.menuBar();

    // Alt+F selects the first item whose mnemonic is F, which is File, but does not open its menu.
    QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(bar->activeAction(), file->menuAction());
    EXPECT_FALSE(file->isVisible());
    // The second key goes to whichever widget took focus after the first press, or else to the
    // bar.
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : bar;
    QTest::keyClick(keys, Qt::Key_F, Qt::AltModifier);
    // A second Alt+F moves the selection on to Faults, the next item sharing F, and still does not
    // open it.
    EXPECT_EQ(bar->activeAction(), faults->menuAction());
    EXPECT_FALSE(faults->isVisible());
    // Return opens the menu reached, and the two Escapes close it and then leave the menu bar.
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_TRUE(faults->isVisible());
    QTest::keyClick(faults, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);

    // In the Database menu D reaches Data and Disconnect in turn.
    auto* database = form.findChild<QMenu*>(QStringLiteral("mnuDatabase"));
    auto* data = form.findChild<QMenu*>(QStringLiteral("mnuDatabaseData"));
    QAction* disconnect = form.menuItem(QStringLiteral("mnuDatabaseDisconnect"));
    // Database is the only top-level item with D, so Alt+D opens it straight away.
    QTest::keyClick(&form, Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(database->isVisible());
    // Inside the menu, each D press moves between Disconnect and Data in turn without opening the
    // Data submenu.
    QTest::keyClick(database, Qt::Key_D);
    EXPECT_EQ(database->activeAction(), disconnect);
    QTest::keyClick(database, Qt::Key_D);
    EXPECT_EQ(database->activeAction(), data->menuAction());
    EXPECT_FALSE(data->isVisible());
    QTest::keyClick(database, Qt::Key_D);
    EXPECT_EQ(database->activeAction(), disconnect);
    // The fourth press moves back to Data, so Return opens that submenu.
    QTest::keyClick(database, Qt::Key_D);
    QTest::keyClick(database, Qt::Key_Return);
    EXPECT_TRUE(data->isVisible());
    QTest::keyClick(data, Qt::Key_Escape);
    QTest::keyClick(database, Qt::Key_Escape);
}

} // namespace
