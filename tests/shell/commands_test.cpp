// The main window's session, database-view, edit and help commands, driven
// through their menu items as a person would.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

#include "core/database/database_template.h"
#include "core/subsystem_hooks.h"
#include "core/log/status_log.h"
#include "shell/chelp.h"
#include "shell/database_view.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "main_window_fixture.h"
#include "platform/db/data_source.h"
#include "choose_menu_item.h"

using namespace qf;
using namespace qf::test;

namespace {

// Keeps the debug log on and sets the title description to "before" so that each test can see
// whether a command changed the settings.
class CommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The test folder is the startup directory, which Save As is expected to make current
        // again.
        appState().StartupDirectory = m_dir.path();
        settings().DebugOn = kTrue;
        settings().DebugFileName = QStringLiteral("QFERN.DBG");
        settings().TitleDescription = QStringLiteral("before");
    }

    // The texts of the status lines written to the debug log so far.
    QStringList statusTexts() const { return debugLogStatusTexts(path(QStringLiteral("QFERN.DBG"))); }
};

// --- Session commands --------------------------------------------------------

TEST_F(CommandsTest, SaveAsMakesTheChosenFileTheOneSavedOnExit)
{
    MainForm& form = newForm();
    // With automatic saving on, closing the form saves the session.
    settings().AutoSaveConfig = kTrue;
    appState().CurrentSessionFile = path(QStringLiteral("old.qfs"));
    form.setMenuEnabled("mnuFileSaveConfig", true);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("elsewhere")));
    // The current folder is moved away so the test can show that Save As returns it to the startup
    // directory.
    QDir::setCurrent(path(QStringLiteral("elsewhere")));

    const QString chosen = path(QStringLiteral("new.qfs"));
    // Answers are queued before the menu item runs, because the command asks for them while it
    // runs.
    m_prompts->answerSaveFile(chosen);
    chooseMenuItem(form, "mnuFileSaveConfigas");

    EXPECT_EQ(appState().CurrentSessionFile, chosen);
    EXPECT_EQ(QDir::currentPath(), QDir(m_dir.path()).canonicalPath());
    EXPECT_TRUE(form.panelText("Status").endsWith(QStringLiteral(" - Saved session successfully")));
    EXPECT_TRUE(form.isMenuEnabled("mnuFileSaveConfig"));

    // The title is changed after the save, so finding it in the chosen file shows that the save on
    // exit went there and not to old.qfs.
    settings().TitleDescription = QStringLiteral("after the save");
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(readFileBytes(chosen).contains("\r\nTITLE_DESCRIPTION=after the save\r\n"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("old.qfs"))));
    // The line was written while the other folder was current.
    EXPECT_TRUE(readFileBytes(path(QStringLiteral("elsewhere/QFERN.DBG")))
                    .contains(" - Attemping to save session as " + chosen.toUtf8() + "\r\n"));
}

TEST_F(CommandsTest, AFailedSaveShowsOneBoxAndClaimsNoSuccess)
{
    MainForm& form = newForm();
    // The folder does not exist, so the save fails.
    const QString unwritable = path(QStringLiteral("no such folder/desk.qfs"));

    appState().CurrentSessionFile = path(QStringLiteral("desk.qfs"));
    m_prompts->answerSaveFile(unwritable);
    m_prompts->answerBox(BoxAnswer::Ok);
    chooseMenuItem(form, "mnuFileSaveConfigas");
    // Exactly one box: the failure box, with no success box after it.
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("Unable to save configuration file"));
    // A failed save keeps the old session file.
    EXPECT_EQ(appState().CurrentSessionFile, path(QStringLiteral("desk.qfs")));
    EXPECT_EQ(statusTexts().last(), QStringLiteral("Failed to save session"));
    EXPECT_FALSE(statusTexts().contains(QStringLiteral("Saved session successfully")));

    // Save Session: the item stays enabled after a failure, and goes off after a save.
    form.setMenuEnabled("mnuFileSaveConfig", true);
    // Save Session on the unwritable path fails as well, and the item stays on.
    appState().CurrentSessionFile = unwritable;
    m_prompts->answerBox(BoxAnswer::Ok);
    chooseMenuItem(form, "mnuFileSaveConfig");
    EXPECT_TRUE(form.isMenuEnabled("mnuFileSaveConfig"));

    // A save that succeeds turns the item off.
    appState().CurrentSessionFile = path(QStringLiteral("desk.qfs"));
    chooseMenuItem(form, "mnuFileSaveConfig");
    EXPECT_FALSE(form.isMenuEnabled("mnuFileSaveConfig"));
    // The saved file holds the title set in SetUp, with CRLF line ends.
    EXPECT_TRUE(readFileBytes(path(QStringLiteral("desk.qfs"))).contains("\r\nTITLE_DESCRIPTION=before\r\n"));
    // The second box came from the failed Save Session; the save that succeeded showed none.
    EXPECT_EQ(m_prompts->boxes().size(), 2u);
}

TEST_F(CommandsTest, OpenSessionLoadsAppliesAndRemembersTheFile)
{
    MainForm& form = newForm();
    // DEBUG_ON is given so that the loaded session keeps writing the debug log the test reads.
    writeSession(QStringLiteral("desk.qfs"), {{"TITLE_DESCRIPTION", "Front desk"}, {"DEBUG_ON", "-1"}});
    m_prompts->answerOpenFile(path(QStringLiteral("desk.qfs")));
    chooseMenuItem(form, "mnuFileOpenConfig");

    EXPECT_EQ(settings().TitleDescription, QStringLiteral("Front desk"));
    // The window title is built from the loaded description.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quillfern - Front desk"));
    EXPECT_EQ(appState().CurrentSessionFile, path(QStringLiteral("desk.qfs")));
    const QStringList lines = statusTexts();
    EXPECT_TRUE(lines.contains(QStringLiteral("Loading new session configuration (") + path("desk.qfs") + ")"));
    EXPECT_EQ(lines.last(), QStringLiteral("Session configuration loaded successfully"));
    EXPECT_TRUE(m_prompts->boxes().empty());
}

TEST_F(CommandsTest, OpenSessionIsRefusedWhileAnyChildWindowIsOpen)
{
    MainForm& form = newForm();
    // Counts one child window as open without opening one.
    appState().OpenWindowCount = 1;
    m_prompts->answerBox(BoxAnswer::Ok);
    chooseMenuItem(form, "mnuFileOpenConfig"); // an open dialog would be unscripted
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text,
              QStringLiteral("Sorry, you cannot alter your configuration whilst fault windows remain open"));
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Quillfern"));
    EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Information);
    // The refusal leaves the settings as they were.
    EXPECT_EQ(settings().TitleDescription, QStringLiteral("before"));
}

TEST_F(CommandsTest, CancelledDialogsAndAResetAnsweredNoChangeNothingAndLogNothing)
{
    MainForm& form = newForm();
    appState().CurrentSessionFile = path(QStringLiteral("desk.qfs"));
    const QString statusBefore = form.panelText("Status");

    // nullopt answers the file dialog as cancelled.
    m_prompts->answerOpenFile(std::nullopt);
    chooseMenuItem(form, "mnuFileOpenConfig");
    m_prompts->answerSaveFile(std::nullopt);
    chooseMenuItem(form, "mnuFileSaveConfigas");
    // No answers the reset question.
    m_prompts->answerBox(BoxAnswer::No);
    chooseMenuItem(form, "mnuFileSessionReset");

    EXPECT_EQ(form.panelText("Status"), statusBefore);
    // Cancelling writes no status line at all.
    EXPECT_TRUE(statusTexts().isEmpty());
    EXPECT_EQ(settings().TitleDescription, QStringLiteral("before"));
    EXPECT_EQ(appState().CurrentSessionFile, path(QStringLiteral("desk.qfs")));
    // The session file was never written.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("desk.qfs"))));
    // The only box is the reset question.
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Session Reset"));
    EXPECT_EQ(m_prompts->boxes()[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Question);
}

TEST_F(CommandsTest, ResetAnsweredYesAppliesTheDefaultsAndKeepsTheSessionFile)
{
    MainForm& form = newForm();
    appState().CurrentSessionFile = path(QStringLiteral("desk.qfs"));
    // AutoSaveConfig is set to 0 so that finding kTrue afterwards shows the defaults were applied.
    settings().AutoSaveConfig = 0;
    m_prompts->answerBox(BoxAnswer::Yes);
    chooseMenuItem(form, "mnuFileSessionReset");

    EXPECT_EQ(m_prompts->boxes()[0].text,
              QStringLiteral("You will lose all existing settings, are you sure you want to do this"));
    EXPECT_EQ(settings().TitleDescription, QStringLiteral("default session"));
    EXPECT_EQ(settings().AutoSaveConfig, kTrue);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quillfern - default session"));
    // Reset applies defaults but keeps pointing at the same session file.
    EXPECT_EQ(appState().CurrentSessionFile, path(QStringLiteral("desk.qfs")));
    const QStringList lines = statusTexts();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Attempting to reset session"));
    EXPECT_EQ(lines.last(), QStringLiteral("Session reset completed"));
}

TEST_F(CommandsTest, TheWizardReportsItsStartAndEndUntilOneIsInstalled)
{
    MainForm& form = newForm();
    // With no wizard hook, the command only logs its start and end.
    chooseMenuItem(form, "mnuFileSessionWizard");
    EXPECT_EQ(statusTexts(), QStringList({"Starting session wizard", "Completed session wizard"}));

    int shown = 0;
    // Once a hook is set, the hook runs and no new status lines are written, so the count stays at
    // two.
    subsystemHooks().showSessionWizard = [&] { ++shown; };
    chooseMenuItem(form, "mnuFileSessionWizard");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(statusTexts().size(), 2);
}

// --- Dropping a session file -------------------------------------------------

TEST_F(CommandsTest, OnlyTheFirstDroppedFileCountsAndItMustBeAnExistingDotQfsFile)
{
    // DEFAULT.QFS exists but is still ignored: only a lower-case .qfs extension counts.
    for (const char* name : {"desk.qfs", "DEFAULT.QFS", "DEFAULT.qfs", "second.qfs"})
        writeSession(QString::fromLatin1(name), {{"TITLE_DESCRIPTION", name}, {"DEBUG_ON", "-1"}});
    const auto file = [&](const char* name) { return QUrl::fromLocalFile(path(QString::fromLatin1(name))); };

    const struct {
        const char* trace;
        QList<QUrl> urls;
        const char* loaded; // null: ignored
    } cases[] = {
        {"plain", {file("desk.qfs")}, "desk.qfs"},
        {"upper-case extension", {file("DEFAULT.QFS")}, nullptr},
        {"lower-case extension", {file("DEFAULT.qfs")}, "DEFAULT.qfs"},
        {"missing", {file("missing.qfs")}, nullptr},
        {"two files", {file("second.qfs"), file("desk.qfs")}, "second.qfs"},
        {"first one not a session", {file("DEFAULT.QFS"), file("desk.qfs")}, nullptr},
        {"not a local file", {QUrl(QStringLiteral("https://example.org/desk.qfs"))}, nullptr},
    };
    // Each case gets a new form, the marker title, no session file and no debug log, so
    // statusTexts shows only what this drop wrote.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        MainForm& form = newForm();
        settings().TitleDescription = QStringLiteral("before");
        appState().CurrentSessionFile.clear();
        QFile::remove(path(QStringLiteral("QFERN.DBG")));

        QMimeData data;
        data.setUrls(c.urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starts as refused so that acceptance can only come from the form.
        enter.setAccepted(false);
        QApplication::sendEvent(&form, &enter);
        // The drag is accepted whenever the first URL is a local file, even one the drop then
        // ignores, such as a missing file or an upper-case extension.
        EXPECT_EQ(enter.isAccepted(), c.urls.first().isLocalFile());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);

        if (c.loaded) {
            const QString loaded = path(QString::fromLatin1(c.loaded));
            EXPECT_EQ(settings().TitleDescription, QString::fromLatin1(c.loaded));
            EXPECT_EQ(appState().CurrentSessionFile, loaded);
            EXPECT_TRUE(statusTexts().contains(QStringLiteral("Loading new session configuration (") + loaded
                                               + QStringLiteral(") via drag'n'drop")));
            EXPECT_EQ(statusTexts().last(), QStringLiteral("Session configuration loaded successfully"));
        } else {
            EXPECT_EQ(settings().TitleDescription, QStringLiteral("before"));
            EXPECT_TRUE(appState().CurrentSessionFile.isEmpty());
            EXPECT_TRUE(statusTexts().isEmpty());
        }
        // Forms are closed between cases so the next newForm starts alone.
        closeForms();
    }
    // No case, loaded or ignored, shows a box.
    EXPECT_TRUE(m_prompts->boxes().empty());
}

TEST_F(CommandsTest, DropAndResetStopAtTheDisconnectRefusalWithAChildWindowOpen)
{
    writeSession(QStringLiteral("desk.qfs"), {{"TITLE_DESCRIPTION", "dropped"}});
    MainForm& form = newForm();
    // With a child window open and the database connected, both the drop and the reset must
    // disconnect first, and both are refused.
    appState().OpenWindowCount = 1;
    appState().DatabaseConnected = kTrue;

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("desk.qfs")))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Answers the refusal box raised by the drop.
    m_prompts->answerBox(BoxAnswer::Ok);
    QApplication::sendEvent(&form, &drop);

    // Yes to the reset question, then Ok to the refusal that follows.
    m_prompts->answerBox(BoxAnswer::Yes);
    m_prompts->answerBox(BoxAnswer::Ok);
    chooseMenuItem(form, "mnuFileSessionReset");

    // The boxes come in the order refusal, reset question, refusal, so the refusals sit at indices
    // 0 and 2.
    ASSERT_EQ(m_prompts->boxes().size(), 3u);
    for (const std::size_t refusal : {0u, 2u}) {
        EXPECT_EQ(m_prompts->boxes()[refusal].text,
                  QStringLiteral("You cannot disconnect the database whilst windows remain open"));
        EXPECT_EQ(m_prompts->boxes()[refusal].title, QStringLiteral("Warning"));
    }
    EXPECT_EQ(settings().TitleDescription, QStringLiteral("before"));
    EXPECT_TRUE(appState().CurrentSessionFile.isEmpty());
    EXPECT_EQ(appState().DatabaseConnected, kTrue);
    EXPECT_FALSE(statusTexts().contains(QStringLiteral("Session reset completed")));
    // The count goes back to zero before the fixture tears down.
    appState().OpenWindowCount = 0;
}

TEST_F(CommandsTest, DroppedTextIsNotOfferedToTheWindowAndIsIgnored)
{
    MainForm& form = newForm();
    // Drops are enabled, but plain text is neither accepted nor acted on.
    EXPECT_TRUE(form.acceptDrops());
    QMimeData data;
    data.setText(path(QStringLiteral("desk.qfs")));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(&form, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Calling the drop handler directly with text, and with no data at all, writes nothing.
    form.MDIForm_OLEDragDrop(&data);
    form.MDIForm_OLEDragDrop(nullptr);
    EXPECT_TRUE(statusTexts().isEmpty());
}

// --- Database > View ---------------------------------------------------------

class DatabaseViewTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // A separate faults.db with the schema; the version, prefix and date format set here
        // appear in the information box.
        settings().DatabaseLocation = path(QStringLiteral("faults.db"));
        createSchemaDatabase(settings().DatabaseLocation);
        appState().DatabaseVersion = 1.1;
        appState().LogPrefix = QStringLiteral("QF");
        appState().DateFormat = QStringLiteral("dd/mm/yy");
    }

    void addFault(const QString& number, const QString& engineer = QStringLiteral("JB"),
                  const QString& logged = QStringLiteral("2026-12-15 09:30:00"))
    {
        db::DataSource source;
        source.setDatabaseName(settings().DatabaseLocation);
        source.setRecordSource(QStringLiteral("Faults"));
        // Refresh opens the Faults recordset, and AddNew, setField and Update append one row
        // before close releases it.
        db::Recordset& faults = source.Refresh();
        faults.AddNew();
        faults.setField(QStringLiteral("FAULT REFERENCE NO"), number);
        faults.setField(QStringLiteral("ENGINEER"), engineer);
        faults.setField(QStringLiteral("DATE LOGGED"), logged);
        faults.Update();
        source.close();
    }
};

TEST_F(DatabaseViewTest, InformationOnAVirginAndOnAFilledDatabase)
{
    MainForm& form = newForm();
    m_prompts->answerBox(BoxAnswer::Ok);
    chooseMenuItem(form, "mnuDatabaseViewInformation");
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    // An empty Faults table gives the virgin-database message and no details.
    EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("This is a virgin database, there are no details to obtain"));
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Database Information"));

    addFault(QStringLiteral("QF10000"), QStringLiteral("AB"), QStringLiteral("2026-01-02 08:00:00"));
    addFault(QStringLiteral("QF10001"), QStringLiteral("JB"), QStringLiteral("2026-12-15 09:30:00"));
    m_prompts->answerBox(BoxAnswer::Ok);
    chooseMenuItem(form, "mnuDatabaseViewInformation");
    ASSERT_EQ(m_prompts->boxes().size(), 2u);
    // The lines of the box are split on CR; seven are expected.
    const QStringList lines = m_prompts->boxes()[1].text.split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 7) << m_prompts->boxes()[1].text.toStdString();
    // The first line comes from the SQLite engine in use, so only its shape is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Access database version - SQLite 3\\.\\d+\\.\\d+ \\(format [1-4]\\)$"))
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    // QF10001 is the last row added. Its date 2026-12-15 09:30:00 is shown as 15/12/26 09:30 under
    // dd/mm/yy.
    EXPECT_EQ(lines.mid(1), QStringList({"Quillfern database version - 1.1", "Fault log prefix - QF",
                                         "Number of fault records - 2", "Last fault created (all) - QF10001",
                                         "Created by - JB", "Created on - 15/12/26 09:30"}));
    EXPECT_EQ(m_prompts->boxes()[1].icon, BoxIcon::Information);
    // The command closes Data1 when it is done.
    EXPECT_FALSE(form.Data1().isOpen());
}

TEST_F(DatabaseViewTest, InformationOnAFileThatIsNoDatabaseReportsTheFailure)
{
    MainForm& form = newForm();
    // 4096 bytes of x are not an SQLite file, so opening it fails.
    writeFileBytes(path(QStringLiteral("broken.db")), QByteArray(4096, 'x'));
    // Data1 is pointed at the broken file directly, without changing the settings.
    form.Data1().setDatabaseName(path(QStringLiteral("broken.db")));
    m_prompts->answerBox(BoxAnswer::Ok);
    chooseMenuItem(form, "mnuDatabaseViewInformation");
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("Database error getting information"));
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Database Failure"));
    EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Exclamation);
    // The failure is also written as a status line.
    EXPECT_EQ(statusTexts().last(), QStringLiteral("Database error getting information"));
    EXPECT_FALSE(form.Data1().isOpen());
}

TEST_F(DatabaseViewTest, NextFaultAvailableFromTheLastLogNumber)
{
    // The next number is the counter after the prefix of the last row, plus one: QF10023 gives
    // QF10024, and QF10050 then QF10007 gives QF10008. QF32767, QF40000 and QFabc give no number
    // and no box.
    const struct {
        const char* trace;
        QStringList numbers;
        const char* next; // null: no box
        const char* lastLine;
    } cases[] = {
        {"empty table", {}, nullptr, "No fault logs located inside database"},
        {"normal", {"QF10000", "QF10023"}, "QF10024", "Next fault log number determined successfully"},
        {"last row counts, not the highest", {"QF10050", "QF10007"}, "QF10008",
         "Next fault log number determined successfully"},
        {"next is the largest counter", {"QF32766"}, "QF32767", "Next fault log number determined successfully"},
        {"at the limit", {"QF32767"}, nullptr, "Failed to determine next fault log"},
        {"beyond 16 bits", {"QF40000"}, nullptr, "Failed to determine next fault log"},
        {"no counter", {"QFabc"}, nullptr, "Failed to determine next fault log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        // Each case starts from a new database file so its rows are the only ones.
        QFile::remove(settings().DatabaseLocation);
        createSchemaDatabase(settings().DatabaseLocation);
        for (const QString& number : c.numbers) addFault(number);
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        m_prompts->clear();
        MainForm& form = newForm();
        // A box is answered only when one is expected, so an unexpected box shows up as
        // unscripted.
        if (c.next) m_prompts->answerBox(BoxAnswer::Ok);
        chooseMenuItem(form, "mnuDatabaseNextfault");

        if (c.next) {
            ASSERT_EQ(m_prompts->boxes().size(), 1u);
            EXPECT_EQ(m_prompts->boxes()[0].text,
                      QStringLiteral("Next fault log number available is - ") + QString::fromLatin1(c.next));
            EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Database Information"));
        } else {
            EXPECT_TRUE(m_prompts->boxes().empty());
        }
        // Exactly two status lines in every case: the attempt and its outcome.
        EXPECT_EQ(statusTexts(), QStringList({"Attempting to determine next fault log", c.lastLine}));
        // Data1 is left on the configured location and closed.
        EXPECT_EQ(form.Data1().databaseName(), settings().DatabaseLocation);
        EXPECT_FALSE(form.Data1().isOpen());
        closeForms();
    }

    // A one-character prefix takes one character off the front.
    EXPECT_EQ(nextLogNumber(QStringLiteral("Q10023"), 1), QStringLiteral("Q10024"));
}

TEST_F(DatabaseViewTest, NextFaultAvailableWithoutTheDatabaseFileFails)
{
    MainForm& form = newForm();
    // The file is missing, and the failed attempt must not create it.
    settings().DatabaseLocation = path(QStringLiteral("gone.db"));
    chooseMenuItem(form, "mnuDatabaseNextfault");
    EXPECT_EQ(statusTexts(), QStringList({"Attempting to determine next fault log", "Failed to determine next fault log"}));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("gone.db"))));
}

TEST_F(DatabaseViewTest, LastFaultCreatedNeedsNoDatabase)
{
    MainForm& form = newForm();
    // The database is removed to show this command does not use it.
    QFile::remove(settings().DatabaseLocation);
    const struct {
        const char* last;
        const char* text;
    } cases[] = {
        {"", "Cannot display this information until a fault has been created during this session"},
        {"QF10042", "Last fault created during this session was - QF10042"},
    };
    for (const auto& c : cases) {
        // An empty last fault gives the cannot-display text.
        appState().LastFaultCreated = QString::fromLatin1(c.last);
        m_prompts->answerBox(BoxAnswer::Ok);
        chooseMenuItem(form, "mnuDatabaseViewLastfault");
        EXPECT_EQ(m_prompts->boxes().back().text, QString::fromLatin1(c.text));
        EXPECT_EQ(m_prompts->boxes().back().title, QStringLiteral("Database Information"));
    }
}

// --- Edit and Help -----------------------------------------------------------

TEST_F(CommandsTest, CutCopyAndPasteWorkOnTheFocusedFieldOfTheActiveChild)
{
    MainForm& form = newForm();
    form.show();
    QClipboard* clipboard = QApplication::clipboard();
    // Turns the edit commands on, as a focused field does, since no field has focus yet.
    SetEditCommands(kTrue, kTrue, kTrue); // as a focused field does

    // No child window: nothing happens.
    clipboard->setText(QStringLiteral("kept"));
    // With no child window, Cut and Paste leave the clipboard untouched.
    chooseMenuItem(form, "mnuEditCut");
    chooseMenuItem(form, "mnuEditPaste");
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));

    auto* field = new QLineEdit(QStringLiteral("hello world"));
    QMdiSubWindow* child = form.mdiArea()->addSubWindow(field);
    child->show();
    form.mdiArea()->setActiveSubWindow(child);
    field->setFocus();

    // Start 6 and length 5 select "world" in "hello world".
    field->setSelection(6, 5);
    chooseMenuItem(form, "mnuEditCopy");
    EXPECT_EQ(clipboard->text(), QStringLiteral("world"));
    EXPECT_EQ(field->text(), QStringLiteral("hello world"));

    // Start 0 and length 6 select "hello ", so a cut leaves "world".
    field->setSelection(0, 6);
    chooseMenuItem(form, "mnuEditCut");
    EXPECT_EQ(clipboard->text(), QStringLiteral("hello "));
    EXPECT_EQ(field->text(), QStringLiteral("world"));

    clipboard->setText(QStringLiteral("brave new "));
    // The cursor at 0 makes the paste go in front of "world".
    field->setCursorPosition(0);
    chooseMenuItem(form, "mnuEditPaste");
    EXPECT_EQ(field->text(), QStringLiteral("brave new world"));

    // A read-only field is copied from but never cut or pasted into.
    field->setReadOnly(true);
    clipboard->setText(QStringLiteral("pasted"));
    // Selects "brave " in the read-only field.
    field->setSelection(0, 6);
    chooseMenuItem(form, "mnuEditCut");
    chooseMenuItem(form, "mnuEditPaste");
    EXPECT_EQ(field->text(), QStringLiteral("brave new world"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("pasted"));
    chooseMenuItem(form, "mnuEditCopy");
    // Copy still works on a read-only field.
    EXPECT_EQ(clipboard->text(), QStringLiteral("brave "));
    field->setReadOnly(false);
    clipboard->setText(QStringLiteral("brave new "));

    // A password field never gives its text away.
    field->setEchoMode(QLineEdit::Password);
    // With the password echo, all of the text is selected but neither copy nor cut reach the
    // clipboard.
    field->selectAll();
    chooseMenuItem(form, "mnuEditCopy");
    chooseMenuItem(form, "mnuEditCut");
    EXPECT_EQ(clipboard->text(), QStringLiteral("brave new "));
}

TEST_F(CommandsTest, HelpOpensTheHelpFileOrNamesTheOneMissingAndOptionsOpenOnTheDisplayTab)
{
    MainForm& form = newForm();
    // The help file is looked for in the startup folder.
    const QString helpFile = m_dir.path() + QStringLiteral("/qfern.chm");
    writeFileBytes(helpFile, "help");
    chooseMenuItem(form, "mnuHelpContents");
    chooseMenuItem(form, "mnuHelpSearch");
    form.tbToolBar_ButtonClick(QStringLiteral("Help"));
    // The contents item, the search item and the toolbar button each open the same file once, as
    // the fixture's opener records.
    EXPECT_EQ(m_opened, QStringList({helpFile, helpFile, helpFile}));
    EXPECT_TRUE(statusTexts().isEmpty());

    // A viewer that cannot be started is only reported.
    m_openerWorks = false;
    chooseMenuItem(form, "mnuHelpContents");
    EXPECT_EQ(statusTexts(), QStringList({"Failed to open the help file"}));

    // No help file: a box and a status line name the file looked for, and no viewer starts.
    QFile::remove(helpFile);
    // Cleared so the next check sees only this attempt.
    m_opened.clear();
    m_prompts->answerBox(BoxAnswer::Ok);
    chooseMenuItem(form, "mnuHelpSearch");
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, "The help file " + helpFile + " cannot be found");
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Quillfern Help"));
    EXPECT_EQ(statusTexts().last(), "Help file not found - " + helpFile);
    EXPECT_TRUE(m_opened.isEmpty());

    QList<int> tabs;
    // The hook records which tab the Options dialog is asked to open on.
    subsystemHooks().showOptionsDialog = [&](int tab) { tabs << tab; };
    chooseMenuItem(form, "mnuEditOptions");
    EXPECT_EQ(tabs, QList<int>({1}));
}

TEST(Chelp, TheTargetNamesTheWindowTypeAfterTheTrimmedFile)
{
    const struct {
        const char* file;
        const char* pane;
        const char* target;
        const char* opened;
    } cases[] = {
        {" /opt/qf/qfern.chm ", "", " /opt/qf/qfern.chm ", " /opt/qf/qfern.chm "},
        {" /opt/qf/qfern.chm ", " MyWindow ", "/opt/qf/qfern.chm>MyWindow", "/opt/qf/qfern.chm"},
        {"/opt/qf/qfern.chm", "Search", "/opt/qf/qfern.chm>Search", "/opt/qf/qfern.chm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pane);
        const QString file = QString::fromLatin1(c.file);
        const QString pane = QString::fromLatin1(c.pane);
        EXPECT_EQ(Chelp::target(file, pane), QString::fromLatin1(c.target));
        EXPECT_EQ(Chelp::targetFile(file, pane), QString::fromLatin1(c.opened));
    }
}

} // namespace
