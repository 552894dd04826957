/*
 * Drives the program's start-up (Main) and the closing of the main window, checking how session
 * keys shape the window, where the session file and debug log are looked for, how session and
 * database errors are reported, and what closing writes. StartUpTest.startWith writes a session
 * file and calls Main with the name split on spaces, as a command line would arrive. Tests that
 * loop over cases call resetProcessState and delete the form between cases. ClosingTest makes a
 * form through newForm, skipping Main, after setting up debugging, auto-save and the session path,
 * so closing can be checked on its own. The last test runs the built program as a separate process
 * and reads its log.
 */
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <functional>
#include <algorithm>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "core/subsystem_hooks.h"
#include "core/log/status_log.h"
#include "shell/main_form.h"
#include "shell/start_up.h"
#include "statistics/statistics_export.h"
#include "core/session/session_settings.h"
#include "main_window_fixture.h"
#include "platform/settings_store.h"
#include "platform/ui/twips.h"

using namespace qf;
using namespace qf::test;

namespace {

class StartUpTest : public MainWindowTest {
protected:
    // Runs start-up on a session file written from overrides.
    MainForm& startWith(const QMap<QString, QString>& overrides, const QString& name = QStringLiteral("desk.qfs"))
    {
        writeSession(name, overrides);
        // Splitting on spaces makes "night desk.qfs" reach Main as two arguments; the tests then
        // expect the full name in CurrentSessionFile.
        Main(name.split(QLatin1Char(' ')));
        MainForm* form = startedForm();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_NE(form, nullptr);
        return *form;
    }
};

TEST_F(StartUpTest, SettingsShowHideAndEnableTheWindowsParts)
{
    using Check = std::function<bool(MainForm&)>;
    // Each helper builds a Check bound to one panel or menu name, so the case table can put the
    // condition next to the key it tests.
    const auto panelShown = [](const char* key) { return Check([=](MainForm& f) { return f.isPanelVisible(key); }); };
    const auto menuShown = [](const char* name) { return Check([=](MainForm& f) { return f.isMenuVisible(name); }); };
    const auto menuOn = [](const char* name) { return Check([=](MainForm& f) { return f.isMenuEnabled(name); }); };
    const Check toolbarShown = [](MainForm& f) { return !f.toolBar()->isHidden(); };
    const Check statusBarShown = [](MainForm& f) { return !f.statusBarWidget()->isHidden(); };
    const Check adminPanelOn = [](MainForm& f) {
        return f.isPanelEnabled("Admin") && f.panelToolTip("Admin") == QLatin1String("Administration mode enabled");
    };
    const Check helpOn = [](MainForm& f) { return f.isButtonEnabled("Help") && f.isMenuEnabled("mnuHelpSearch"); };
    const Check adminMenuShown = [](MainForm& f) {
        return f.isMenuVisible("mnuDatabaseAdmin") && f.isMenuVisible("mnuDatabaseBar2");
    };

    // Each case starts from the base session with one key overridden and compares one check
    // against the expected result. For example, STATUSBAR_DATE=2 must still show the Date panel,
    // because display switches treat any non-zero value as on.
    const struct {
        const char* key;
        const char* value;
        Check check;
        bool expected;
    } cases[] = {
        // Display switches take any non-zero value.
        {"DISPLAY_TOOLBAR", "0", toolbarShown, false},
        {"DISPLAY_TOOLBAR", "1", toolbarShown, true},
        {"DISPLAY_STATUSBAR", "0", statusBarShown, false},
        {"STATUSBAR_DEBUG", "0", panelShown("Status"), false},
        {"STATUSBAR_ENGINEER", "0", panelShown("User"), false},
        {"STATUSBAR_ADMIN_MODE", "0", panelShown("Admin"), false},
        {"STATUSBAR_DATE", "2", panelShown("Date"), true},
        {"STATUSBAR_TIME", "0", panelShown("Time"), false},
        {"STATUSBAR_CONTRACT", "0", panelShown("Contract"), false},
        // Menus show only for exactly -1.
        {"MENUBAR_FILE", "1", menuShown("mnuFile"), false},
        {"MENUBAR_EDIT", "0", menuShown("mnuEdit"), false},
        {"MENUBAR_DATABASE", "0", menuShown("mnuDatabase"), false},
        {"MENUBAR_FAULTS", "0", menuShown("mnuFaults"), false},
        {"MENUBAR_RESPONDER", "0", menuShown("mnuResponder"), false},
        {"MENUBAR_STATISTICS", "0", menuShown("mnuFaultsView"), false},
        {"MENUBAR_HELP", "-1", menuShown("mnuHelp"), true},
        // Administration mode, help and the Administrate submenu want -1 too.
        {"ADMIN_USER", "-1", adminPanelOn, true},
        {"ADMIN_USER", "-1", menuOn("mnuDatabaseCreateNew"), true},
        {"ADMIN_USER", "-1", menuOn("mnuDatabaseDeleteUser"), true},
        {"ADMIN_USER", "1", adminPanelOn, false},
        {"ADMIN_USER", "0", menuOn("mnuDatabaseAddUser"), false},
        {"HELP_AVAILABLE", "-1", helpOn, true},
        {"HELP_AVAILABLE", "0", helpOn, false},
        {"HELP_AVAILABLE", "0", menuOn("mnuHelpContents"), false},
        {"DATABASE_ADMINISTRATE", "-1", adminMenuShown, true},
        {"DATABASE_ADMINISTRATE", "0", adminMenuShown, false},
        // The connection panels: offline at start-up, or neither.
        {"STATUSBAR_CONNECTION_STATUS", "-1", panelShown("Offline"), true},
        {"STATUSBAR_CONNECTION_STATUS", "-1", panelShown("Online"), false},
        {"STATUSBAR_CONNECTION_STATUS", "0", panelShown("Offline"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // Cleared before every case so that settings and state from the previous start-up do not
        // carry over.
        resetProcessState();
        MainForm& form = startWith({{QString::fromLatin1(c.key), QString::fromLatin1(c.value)}});
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(c.check(form), c.expected);
        // Deleted rather than closed, so the closing steps do not run between cases.
        delete &form;
    }
}

TEST_F(StartUpTest, StartUpRemembersTheFolderAndTheSessionAndSetsTheCaption)
{
    // The file name holds a space, so startWith passes it as two arguments. REGIONAL_SETTING 2 is
    // checked below to give the mm/dd/yy date format.
    MainForm& form = startWith({{"TITLE_DESCRIPTION", "Night shift"}, {"REGIONAL_SETTING", "2"}},
                               QStringLiteral("night desk.qfs"));
    EXPECT_EQ(appState().CurrentSessionFile, path(QStringLiteral("night desk.qfs")));
    // Start-up makes the program folder current; the canonical path is compared so that symbolic
    // links in the temporary path do not matter.
    EXPECT_EQ(QDir::currentPath(), QDir(m_dir.path()).canonicalPath());
    EXPECT_EQ(appState().StartupDirectory, QDir::currentPath());
    // On this platform the start-up drive is taken as the filesystem root.
    EXPECT_EQ(appState().StartupDrive, QStringLiteral("/"));
    EXPECT_DOUBLE_EQ(appState().LatestDatabaseVersion, 1.1);
    EXPECT_EQ(settings().CurrentUserInitial, QStringLiteral("JB"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quillfern - Night shift"));
    EXPECT_EQ(appState().DateFormat, QStringLiteral("mm/dd/yy"));
    EXPECT_EQ(appState().DatabaseConnected, kFalse);

    delete &form;
    resetProcessState();
    // An empty description leaves the caption as the bare program name, with no " - " separator.
    MainForm& plain = startWith({{"TITLE_DESCRIPTION", ""}});
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Quillfern"));
}

// "scripts/run sessions/day.qfs" from a checkout: the path is taken from the
// folder the program was started in, which need not be its own.
TEST_F(StartUpTest, ARelativeSessionPathIsTakenFromTheFolderStartedIn)
{
    QTemporaryDir checkout;
    ASSERT_TRUE(QDir(checkout.path()).mkpath(QStringLiteral("sessions")));
    // The canonical path is the form start-up is expected to store in CurrentSessionFile.
    const QString session = QDir(checkout.path()).canonicalPath() + QStringLiteral("/sessions/day shift.qfs");
    writeFileBytes(session, sessionText({{"TITLE_DESCRIPTION", "Day shift"}}));
    // A file of the same name in the program folder is not the one meant.
    QDir().mkpath(path(QStringLiteral("sessions")));
    writeFileBytes(path(QStringLiteral("sessions/day shift.qfs")), sessionText({{"TITLE_DESCRIPTION", "Wrong"}}));
    // The relative name must resolve against this folder, not against the program folder that
    // holds the decoy file.
    QDir::setCurrent(checkout.path());

    // A relative path containing a space, arriving as two arguments the way a shell would pass it.
    Main({QStringLiteral("sessions/day"), QStringLiteral("shift.qfs")});

    ASSERT_NE(startedForm(), nullptr);
    EXPECT_EQ(appState().CurrentSessionFile, session);
    EXPECT_EQ(startedForm()->windowTitle(), QStringLiteral("Quillfern - Day shift"));
    // The program folder is current again for the program's own files.
    EXPECT_EQ(QDir::currentPath(), QDir(m_dir.path()).canonicalPath());
}

// A session whose database is no Quillfern database at all starts offline
// with the connection's general failure and a status line saying so, not
// with advice for a database of another version.
TEST_F(StartUpTest, ASessionOnAFileThatIsNoQuillfernDatabaseStartsOfflineAndSaysSo)
{
    // Two kinds of non-Quillfern file: plain text repeated to some length, and a real SQLite
    // database with an unrelated table. Empty bytes mark the second kind.
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"notes.txt", QByteArray("a text file, not a database\r\n").repeated(50)},
        {"other.db", QByteArray()},  // made by another program below
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString database = path(QString::fromLatin1(file.name));
        if (file.bytes.isEmpty()) {
            // Creates a valid SQLite file whose only table is not Quillfern's. The handle closes
            // at the end of this block, before start-up opens the file.
            SQLite::Database other(database.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            other.exec("CREATE TABLE accounts (id INTEGER PRIMARY KEY, owner TEXT)");
        } else {
            writeFileBytes(database, file.bytes);
        }
        // Clears the previous case's boxes and queues one Ok answer for the connection error box.
        m_prompts->clear();
        m_prompts->answerBox(BoxAnswer::Ok);
        // Autoconnect -1 makes start-up try the database, and DEBUG_ON -1 writes the log that the
        // failure reason is searched for in.
        startWith({{"DATABASE_LOCATION", database}, {"DATABASE_AUTOCONNECT", "-1"}, {"DEBUG_ON", "-1"}});
        EXPECT_EQ(m_prompts->boxTexts(), std::vector<QString>{"There was an error connecting to the database"});
        // The log line names the database path and the reason, while the box keeps only the
        // general message.
        EXPECT_TRUE(debugLines().join('\n').contains("Database connection failure - " + database
                                                      + " is not a Quillfern database"));
        EXPECT_EQ(appState().DatabaseConnected, kFalse);
        // The form is deleted and state reset so the next file starts from scratch.
        delete startedForm();
        resetProcessState();
    }
}

TEST_F(StartUpTest, AnEmptyCommandLineLoadsTheDefaultSessionInAnyLetterCase)
{
    // Written in lower case, while a missing session is looked for as DEFAULT.QFS (see the next
    // test). Finding this file therefore shows the lookup ignores letter case, and the name stored
    // is the one found on disk.
    writeSession(QStringLiteral("default.qfs"), {{"TITLE_DESCRIPTION", "Lower case"}});
    Main({});
    ASSERT_NE(startedForm(), nullptr);
    EXPECT_EQ(appState().CurrentSessionFile, QStringLiteral("default.qfs"));
    EXPECT_EQ(startedForm()->windowTitle(), QStringLiteral("Quillfern - Lower case"));
}

TEST_F(StartUpTest, AMissingSessionWarnsGoesOnWithTheDefaultsAndStartsTheWizard)
{
    bool windowShownForWizard = false;
    // Runs when start-up reaches the wizard and records whether the main window was already
    // visible at that moment.
    subsystemHooks().showSessionWizard = [&] {
        windowShownForWizard = startedForm() && startedForm()->isVisible();
    };
    // One Ok answer for the session error box; exactly one box is expected.
    m_prompts->answerBox(BoxAnswer::Ok);
    Main({});
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Quillfern Session Error"));
    // With no file found, the stored name is the upper-case default that was looked for.
    EXPECT_EQ(appState().CurrentSessionFile, QStringLiteral("DEFAULT.QFS"));
    EXPECT_TRUE(windowShownForWizard);
    EXPECT_EQ(appState().DatabaseConnected, kFalse);
    EXPECT_EQ(startedForm()->windowTitle(), QStringLiteral("Quillfern - default session"));
    EXPECT_TRUE(startedForm()->statusPanel("Status")->text().endsWith(
        QStringLiteral(" - Virgin configuration detected, initiating session wizard")));
}

// A file named as the session that holds no key of one (another program's
// file) starts as a missing one does: the box, the window with the default
// menus, toolbar and status bar, the wizard; the file is left as it was.
TEST_F(StartUpTest, ASessionFileOfAnotherKindStartsAsAMissingOne)
{
    // Another format's text with no Quillfern key, plus some non-text bytes. The same bytes are
    // compared after start-up to show the file was not rewritten.
    const QByteArray other("[core]\r\n\trepositoryformatversion = 0\r\nbare=false\r\n\x01\xff\xfe,=\r\n");
    writeFileBytes(path(QStringLiteral("other.qfs")), other);
    bool wizard = false;
    subsystemHooks().showSessionWizard = [&] { wizard = true; };
    m_prompts->answerBox(BoxAnswer::Ok);
    Main({QStringLiteral("other.qfs")});
    ASSERT_NE(startedForm(), nullptr);
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Quillfern Session Error"));
    EXPECT_TRUE(wizard);
    EXPECT_FALSE(startedForm()->toolBar()->isHidden());
    EXPECT_FALSE(startedForm()->statusBarWidget()->isHidden());
    // With no usable keys, the default settings must show these menus, as they do for a missing
    // session.
    for (const char* menu : {"mnuFile", "mnuEdit", "mnuDatabase", "mnuFaults", "mnuHelp"})
        EXPECT_TRUE(startedForm()->isMenuVisible(menu)) << menu;
    EXPECT_EQ(readFileBytes(path(QStringLiteral("other.qfs"))), other);
}

TEST_F(StartUpTest, TheDebugLogStartsBeforeTheWindowExists)
{
    // Content from an earlier run; the log is started afresh, so this line must be gone
    // afterwards.
    writeFileBytes(path(QStringLiteral("QFERN.DBG")), "last run\r\n");
    bool headerBeforeWindow = false;
    // The wizard is the first thing start-up reports; by then the header must be there.
    subsystemHooks().showSessionWizard = [&] {
        // value(0) yields an empty string when the log has no lines, so a missing header reads as
        // false instead of crashing.
        headerBeforeWindow = debugLines().value(0) == QLatin1String("Quillfern - Version 1.2.3");
    };
    // WIZARD_ON_STARTUP -1 starts the wizard even though the session file exists.
    startWith({{"DEBUG_ON", "-1"}, {"WIZARD_ON_STARTUP", "-1"}});
    EXPECT_TRUE(headerBeforeWindow);
    EXPECT_EQ(appState().DebugFileStarted, kTrue);
    const QStringList lines = debugLines();
    EXPECT_FALSE(lines.contains(QStringLiteral("last run")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" - Virgin configuration detected, initiating session wizard")));
}

TEST_F(StartUpTest, AConversionFailureAfterDebugOnStaysInTheLog)
{
    // DEBUG_SHORTCUT follows DEBUG_ON in the file, so its failure starts the log early.
    startWith({{"DEBUG_ON", "-1"}, {"DEBUG_SHORTCUT", "70000"}});
    // The header fills six lines, so index 6 is the first status line, and the conversion failure
    // must appear there. The header must appear only once, which shows that starting the log early
    // did not write it a second time.
    const QStringList lines = debugLines();
    EXPECT_EQ(lines.count(QStringLiteral("Quillfern - Version 1.2.3")), 1);
    ASSERT_GE(lines.size(), 7);
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral(" - String conversion failure")));
}

TEST_F(StartUpTest, TheSplashIsUpWhileTheMainWindowIsMadeAndGoneAfter)
{
    // Watches every splash shown: whether a main window existed yet, and
    // whether the splash was still up once the main window had been made.
    struct Watch : QObject {
        // Counts Show events on widgets named frmSplash.
        int shown = 0;
        // Set on each splash show; true would mean the main window existed before the splash.
        bool windowBeforeSplash = false;
        // Sampled by a timer one second after the splash appears.
        bool overTheMadeWindow = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // The filter sees every event in the application; only Show events of the splash are
            // counted.
            if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("frmSplash")) {
                ++shown;
                windowBeforeSplash = mainWindow() != nullptr;
                // Show events are sent to widgets, so the watched object is taken as a QWidget.
                auto* splash = static_cast<QWidget*>(watched);
                // Half-way through the splash's two-second wait.
                QTimer::singleShot(1000, splash, [this, splash] {
                    overTheMadeWindow = mainWindow() != nullptr && splash->isVisible();
                });
            }
            // Returning false lets every event pass through unchanged.
            return false;
        }
    };
    for (const char* intro : {"-1", "0"}) {
        SCOPED_TRACE(intro);
        resetProcessState();
        Watch watch;
        // Installed on the whole application, so it also sees widgets created during start-up.
        qApp->installEventFilter(&watch);
        MainForm& form = startWith({{"DISPLAY_INTRO_SCREEN", intro}});
        // Removed before the checks so that later events are not counted and watch can safely go
        // out of scope.
        qApp->removeEventFilter(&watch);
        const bool withSplash = QLatin1String(intro) == QLatin1String("-1");
        // DISPLAY_INTRO_SCREEN -1 shows exactly one splash, and 0 shows none.
        EXPECT_EQ(watch.shown, withSplash ? 1 : 0);
        EXPECT_FALSE(watch.windowBeforeSplash);
        EXPECT_EQ(watch.overTheMadeWindow, withSplash);
        // Start-up must have deleted the splash, not merely hidden it.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_NE(w->objectName(), QStringLiteral("frmSplash"));
        delete &form;
    }
}

// --- Closing ---------------------------------------------------------------

class ClosingTest : public MainWindowTest {
protected:
    // Gives the state a started program would have: the debug log on and already started,
    // auto-save on, and a session path. It then makes and shows a form of 7200 by 4800 twips
    // without running Main. No session file is written here, so whether one exists after closing
    // shows whether closing saved it.
    MainForm& shownForm()
    {
        settings().DebugFileName = QStringLiteral("QFERN.DBG");
        settings().DebugOn = kTrue;
        settings().AutoSaveConfig = kTrue;
        appState().CurrentSessionFile = path(QStringLiteral("desk.qfs"));
        appState().DebugFileStarted = kTrue;
        // Writes the six header lines now; the closing tests count everything after these.
        StartDebugFile();
        MainForm& form = newForm();
        form.resize(twipsToPixels(7200), twipsToPixels(4800));
        form.show();
        return form;
    }
};

TEST_F(ClosingTest, RefusedWhileWindowsAreOpenOrMailIsMoving)
{
    // Each case sets the open window count and the mail flag. Open windows are reported first even
    // while mail is moving, so 2 windows with mail -1 still gives the open-windows text.
    const struct {
        std::int16_t openWindows;
        IntBool mail;
        const char* text;
    } cases[] = {
        {1, 0, "You cannot leave the application whilst windows remain open"},
        {2, -1, "You cannot leave the application whilst windows remain open"},
        {0, -1, "You cannot leave the application whilst the email responder is in action"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MainForm& form = shownForm();
        appState().OpenWindowCount = c.openWindows;
        appState().MailInProgress = c.mail;
        m_prompts->clear();
        m_prompts->answerBox(BoxAnswer::Ok);
        // close() returns false when the close event is refused, and the form stays visible.
        EXPECT_FALSE(form.close());
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(m_prompts->boxes().size(), 1u);
        EXPECT_EQ(m_prompts->boxes()[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Quillfern Exit Failure"));
        EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Information);
        // A refused close must save nothing: no session file, no stored size, and nothing added
        // after the header.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("desk.qfs"))));
        EXPECT_FALSE(readStoredSetting("Settings", "MainWidth").has_value());
        EXPECT_EQ(debugLines().size(), 6) << "no closing block, no leaving line";
        delete &form;
    }
}

TEST_F(ClosingTest, ACleanCloseLogsStoresTheSizeSavesTheSessionAndClosesTheLog)
{
    // A fixed clock, so the time in the closing lines can be checked exactly.
    setNow(QDateTime(QDate(2026, 12, 15), QTime(17, 30, 5)));
    MainForm& form = shownForm();
    // Switched on before closing; the saved session must hold 0, so closing turns the wizard off
    // for the next start.
    settings().WizardOnStartup = kTrue;
    form.menuItem("mnuFileExit")->trigger();
    EXPECT_FALSE(form.isVisible());

    // The stored size goes through twips to pixels and back, so the expected value uses the same
    // round trip instead of 7200.
    EXPECT_EQ(readStoredSetting("Settings", "MainWidth"), QString::number(pixelsToTwips(twipsToPixels(7200))));
    EXPECT_EQ(readStoredSetting("Settings", "MainHeight"), QString::number(pixelsToTwips(twipsToPixels(4800))));
    const QByteArray session = readFileBytes(path(QStringLiteral("desk.qfs")));
    EXPECT_TRUE(session.contains("\r\nWIZARD_ON_STARTUP=0\r\n"));
    EXPECT_TRUE(session.contains("\r\nAUTO_SAVE_CONFIG=-1\r\n"));

    const QStringList lines = debugLines();
    // Six header lines, at least one status line, and the four-line closing block.
    ASSERT_GE(lines.size(), 6 + 1 + 4);
    const QStringList tail = lines.mid(lines.size() - 4);
    EXPECT_EQ(tail[0], QString());
    // The closing block is a blank line, a rule of 52 dashes, the close-time line and a second
    // rule.
    EXPECT_EQ(tail[1], QString(52, QLatin1Char('-')));
    EXPECT_TRUE(tail[2].startsWith(QStringLiteral("Program closed at : ")));
    EXPECT_TRUE(tail[2].endsWith(QStringLiteral(" 17:30:05")));
    EXPECT_EQ(tail[3], QString(52, QLatin1Char('-')));
    // The leaving status line carries the fixed clock time.
    EXPECT_TRUE(lines.contains(QStringLiteral("Status : 17:30:05 - Leaving Quillfern")));
}

TEST_F(ClosingTest, WithoutAutoSaveOrDebugNothingIsWrittenAndAMinimisedSizeIsNotStored)
{
    MainForm& form = shownForm();
    // Plain 0 turns off both auto-save and debugging.
    settings().AutoSaveConfig = 0;
    settings().DebugOn = 0;
    // A width stored earlier. Closing while minimised must leave it unchanged and must store no
    // height.
    writeStoredSettings("Settings", {{"MainWidth", "5000"}});
    form.showMinimized();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(readStoredSetting("Settings", "MainWidth"), QStringLiteral("5000"));
    EXPECT_FALSE(readStoredSetting("Settings", "MainHeight").has_value());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("desk.qfs"))));
    // Only the six header lines that shownForm wrote.
    EXPECT_EQ(debugLines().size(), 6);
}

// Workbooks handed to the spreadsheet program pile up in the program's
// folder under the temporary folder; start-up and exit each remove those
// older than a day.
TEST_F(StartUpTest, WorkbooksOlderThanADayGoAtStartUpAndAtExit)
{
    // Redirects the temporary folder to one inside the program folder for as long as this object
    // lives, so exportWorkbookFolder is created under it.
    const TemporaryFolderOverride temporaryFolder(path(QStringLiteral("tmp")));
    const QDir folder(exportWorkbookFolder());
    // The folder is made with owner-only permissions.
    ASSERT_TRUE(QDir().mkdir(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Writes a small file and moves its modification time back by the given number of hours. For
    // example, 30 hours is older than a day, while 1 hour is not.
    const auto workbook = [&folder](const char* name, int ageInHours) {
        const QString file = folder.filePath(QLatin1String(name));
        writeFileBytes(file, "PK");
        QFile handle(file);
        EXPECT_TRUE(handle.open(QIODevice::ReadWrite));
        EXPECT_TRUE(handle.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * ageInHours),
                                       QFileDevice::FileModificationTime));
    };
    workbook("quillfern-export-yesterday.xlsx", 30);
    workbook("quillfern-export-today.xlsx", 1);
    // Start-up removes the 30-hour workbook and keeps the 1-hour one.
    MainForm& form = startWith({});
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{"quillfern-export-today.xlsx"});

    // Made after start-up, so only the exit path can remove this week-old workbook.
    workbook("quillfern-export-last-week.xlsx", 24 * 7);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{"quillfern-export-today.xlsx"});
}

// --- The program itself ------------------------------------------------------

TEST(ProgramRun, StartsFromASessionWithDebuggingOnAndWritesTheLog)
{
    // QF_PROGRAM_DIR names the build folder. The binary is copied into a temporary folder so that
    // its own folder, where the log goes, starts empty and is separate from the start folder.
    const QString built = qEnvironmentVariable("QF_PROGRAM_DIR") + QStringLiteral("/quillfern");
    ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("quillfern"));
    ASSERT_TRUE(QFile::copy(built, program));

    // Started from another folder that holds the session file; the debug log
    // goes to the program folder.
    QTemporaryDir startFolder;
    ASSERT_TRUE(startFolder.isValid());
    // A short session file holding only some keys, placed in the folder the process starts in.
    writeFileBytes(startFolder.filePath(QStringLiteral("front desk.qfs")),
                   "DEBUG_ON=-1\r\nDEBUG_FILENAME=QFERN.DBG\r\nDISPLAY_INTRO_SCREEN=0\r\n"
                   "DATABASE_AUTOCONNECT=0\r\nAUTO_SAVE_CONFIG=0\r\nAUTO_CAPSLOCK=0\r\n"
                   "WIZARD_ON_STARTUP=-1\r\nDISPLAY_TOOLBAR=-1\r\nDISPLAY_STATUSBAR=-1\r\n");

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets windows be made without a display, and XDG_CONFIG_HOME keeps
    // stored settings inside the temporary folder.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral(".config")));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(startFolder.path());
    // Two arguments that together name the session file: "front desk.qfs".
    process.start(program, {QStringLiteral("front"), QStringLiteral("desk.qfs")});
    ASSERT_TRUE(process.waitForStarted(10000));

    const QString log = dir.filePath(QStringLiteral("QFERN.DBG"));
    const QString wanted = QStringLiteral(" - Virgin configuration detected, initiating session wizard");
    QStringList lines;
    // Polls up to 600 times at 50 ms intervals, about 30 seconds, while the process runs. It stops
    // once a line after the header ends with the wizard text.
    for (int i = 0; i < 600 && process.state() == QProcess::Running; ++i) {
        lines = QString::fromUtf8(readFileBytes(log)).split(QStringLiteral("\r\n"));
        if (lines.size() > 6 && std::any_of(lines.begin() + 6, lines.end(),
                                            [&](const QString& line) { return line.endsWith(wanted); }))
            break;
        QThread::msleep(50);
    }
    // Read before the kill: the program must still be running in its event loop rather than
    // exiting after start-up.
    const bool stillRunning = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished(5000);

    EXPECT_TRUE(stillRunning) << "the program should wait in its event loop";
    // On failure, prints every line read, joined with '|'.
    ASSERT_GT(lines.size(), 6) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Quillfern - Version 1.2.3"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Debug File - Started at ")));
    // Status lines follow the header; going offline may report before the wizard.
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Status : ")));
    EXPECT_TRUE(std::any_of(lines.begin() + 6, lines.end(),
                            [&](const QString& line) { return line.endsWith(wanted); }));
}

} // namespace
