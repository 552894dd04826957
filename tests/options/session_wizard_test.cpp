// The session wizard walked as a new engineer walks it: a new database made
// from the template or an existing one joined, the session file written and
// applied, and every failure leaving the session that was there.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <functional>

#include "core/database/database_template.h"
#include "core/subsystem_hooks.h"
#include "core/session/session_settings.h"
#include "shell/start_up.h"
#include "options/frm_wizard.h"
#include "options/install.h"
#include "options_fixture.h"
#include "platform/db/connection.h"
#include "seen_walk.h"

using namespace qf;
using namespace qf::test;

namespace {

class SessionWizardTest : public OptionsTest {
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        appState().LatestDatabaseVersion = 1.1;
        settings().DebugOn = kTrue;
        settings().DebugFileName = QStringLiteral("QFERN.DBG");
        writeDatabaseTemplate(path(QStringLiteral("QFERN.DBS")));
        appState().CurrentSessionFile = path(QStringLiteral("old.qfs"));
    }
    void TearDown() override
    {
        m_wizard.reset();
        OptionsTest::TearDown();
    }

    frmWizard& openWizard()
    {
        m_wizard = std::make_unique<frmWizard>(m_form);
        m_wizard->Form_Load();
        m_wizard->show();
        return *m_wizard;
    }
    QLineEdit* box(const char* name) const { return m_wizard->findChild<QLineEdit*>(QLatin1String(name)); }
    QPushButton* button(const char* name) const { return m_wizard->findChild<QPushButton*>(QLatin1String(name)); }
    QString result() const { return m_wizard->findChild<QLabel*>(QStringLiteral("WizardResultLabel"))->text(); }
    QStringList statusTexts() const { return debugLogStatusTexts(path(QStringLiteral("QFERN.DBG"))); }

    // Walks the screens with the answers given; stops on screen 6 unless a
    // check refuses earlier.
    void walk(const QString& sessionFile, const QString& description, bool existing, const QString& database,
              const QString& initials)
    {
        frmWizard& wizard = openWizard();
        box("SessionFilename")->setText(sessionFile);
        box("SessionDescription")->setText(description);
        wizard.NextButton_Click();
        if (existing) m_wizard->findChild<QRadioButton*>(QStringLiteral("DatabaseExistingRadio"))->setChecked(true);
        wizard.NextButton_Click();
        if (existing) {
            box("DatabaseExistingFileName")->setText(database);
        } else {
            m_prompts->answerSaveFile(database);
            wizard.DatabaseBrowseButton_Click();
        }
        wizard.NextButton_Click();
        box("Username")->setText(initials);
        wizard.NextButton_Click();
    }

    std::vector<std::pair<QString, QString>> engineers(const QString& database)
    {
        auto db = db::openDatabase(database, db::OpenMode::ReadOnly);
        SQLite::Statement rows(*db, "SELECT \"ENGINEERS REFERENCE NO\", \"ENGINEERS INITIALS\" FROM Engineers ORDER BY qf_row");
        std::vector<std::pair<QString, QString>> out;
        while (rows.executeStep())
            out.emplace_back(QString::fromStdString(rows.getColumn(0).getString()),
                             QString::fromStdString(rows.getColumn(1).getString()));
        return out;
    }

    std::unique_ptr<frmWizard> m_wizard;
};

TEST_F(SessionWizardTest, ANewDatabaseFromTheTemplateGivesAConnectedSession)
{
    appState().DatabaseConnected = kTrue; // the running session is left first
    frmWizard& wizard = openWizard();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Session Wizard"));
    EXPECT_EQ(box("SessionFilename")->text(), QStringLiteral("default.qfs"));
    EXPECT_EQ(box("SessionDescription")->text(), QStringLiteral("default session"));
    EXPECT_FALSE(button("BackButton")->isEnabled());
    box("SessionFilename")->setText(QStringLiteral("desk.qfs"));
    box("SessionDescription")->setText(QStringLiteral("Front desk"));
    wizard.NextButton_Click();
    wizard.NextButton_Click();
    ASSERT_EQ(wizard.currentScreen(), 3);

    // Nothing chosen yet: the check points at Browse and the screen stays.
    m_prompts->answerBox(BoxAnswer::Ok);
    wizard.NextButton_Click();
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("You must select a filename for your database"));
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Wizard Message"));
    EXPECT_EQ(wizard.currentScreen(), 3);
    EXPECT_EQ(wizard.focusWidget(), button("DatabaseBrowseButton"));

    const QString database = path(QStringLiteral("faults.mdb"));
    m_prompts->answerSaveFile(database);
    wizard.DatabaseBrowseButton_Click();
    wizard.NextButton_Click();
    ASSERT_EQ(wizard.currentScreen(), 5);
    EXPECT_EQ(button("NextButton")->text(), QStringLiteral("&Finish >"));
    EXPECT_TRUE(m_wizard->findChild<QLabel*>(QStringLiteral("UserWarningLabel"))->isHidden());
    box("Username")->setText(QStringLiteral(" jb"));
    m_prompts->answerBox(BoxAnswer::Ok); // "Database created successfully"
    wizard.NextButton_Click();

    EXPECT_EQ(result(), QStringLiteral("Wizard Result : Session created successfully"));
    EXPECT_EQ(engineers(database), (std::vector<std::pair<QString, QString>>{{"A0001", "JB"}}));
    const QByteArray file = readFileBytes(path(QStringLiteral("desk.qfs")));
    EXPECT_EQ(file.count("\r\n"), 82);
    for (const char* line : {"\r\nDATABASE_LOCATION=", "\r\nDATABASE_AUTOCONNECT=-1\r\n", "\r\nUSER_INITIAL=JB\r\n",
                             "\r\nTITLE_DESCRIPTION=Front desk\r\n", "\r\nWIZARD_ON_STARTUP=0\r\n",
                             "\r\nRESPONDER_POP_HOSTNAME=\r\n"})
        EXPECT_TRUE(file.contains(line)) << line;
    EXPECT_TRUE(file.contains("\r\nDATABASE_LOCATION=" + database.toUtf8() + "\r\n"));
    EXPECT_EQ(appState().CurrentSessionFile, path(QStringLiteral("desk.qfs")));
    EXPECT_EQ(appState().DatabaseConnected, kTrue);
    EXPECT_EQ(settings().CurrentUserInitial, QStringLiteral("JB"));
    EXPECT_EQ(m_form->panelText(QStringLiteral("User")), QStringLiteral("JB"));
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Quillfern - Front desk"));

    const QStringList lines = statusTexts();
    const QStringList wanted = {"Starting session wizard", "Wizard disconnecting the existing database connection",
                                "Attempting to add engineer to database", "Engineer added to database successfully",
                                "Attempting to load the current session configuration", "Database connected",
                                "Session load complete", "The session configuration was created successfully"};
    qsizetype at = 0;
    for (const QString& line : wanted) {
        at = lines.indexOf(line, at);
        EXPECT_GE(at, 0) << line.toStdString();
    }

    // Screen 6 offers only OK, which closes the finished wizard.
    EXPECT_TRUE(button("NextButton")->isHidden());
    EXPECT_TRUE(button("BackButton")->isHidden());
    EXPECT_EQ(button("CancelButton")->text(), QStringLiteral("OK"));
    EXPECT_TRUE(button("CancelButton")->isEnabled());
    wizard.CancelButton_Click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(statusTexts().last(), QStringLiteral("Completed session wizard"));
}

// Joining an existing database: initials found in any letter case add no
// row and the engineer goes on as stored; new initials get the next number.
TEST_F(SessionWizardTest, AnExistingDatabaseGainsOnlyAnEngineerItLacks)
{
    const QString database = path(QStringLiteral("shared.mdb"));
    createSchemaDatabase(database);
    {
        auto db = db::openDatabase(database, db::OpenMode::ReadWrite);
        db->exec("INSERT INTO Engineers (\"ENGINEERS REFERENCE NO\", \"ENGINEERS INITIALS\") VALUES "
                 "('A0001', 'AK'), ('A0002', 'jb')");
    }
    const struct {
        const char* typed;
        const char* current;
        const char* status;
        std::vector<std::pair<QString, QString>> rows;
    } cases[] = {
        {"JB", "jb", "Engineer already existed, no need to create", {{"A0001", "AK"}, {"A0002", "jb"}}},
        {"mw", "MW", "Engineer added to database successfully", {{"A0001", "AK"}, {"A0002", "jb"}, {"A0003", "MW"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The second run replaces the session file the first wrote, once asked.
        if (&c != &cases[0]) m_prompts->answerBox(BoxAnswer::Yes);
        walk(QStringLiteral("desk.qfs"), QStringLiteral("Desk"), true, database, QString::fromLatin1(c.typed));
        EXPECT_EQ(result(), QStringLiteral("Wizard Result : Session created successfully"));
        EXPECT_EQ(engineers(database), c.rows);
        EXPECT_EQ(settings().CurrentUserInitial, QString::fromLatin1(c.current));
        EXPECT_TRUE(statusTexts().contains(QString::fromLatin1(c.status)));
        EXPECT_TRUE(statusTexts().contains(QStringLiteral("Engineer check completed successfully")));
        EXPECT_EQ(appState().DatabaseConnected, kTrue);
        m_wizard->CancelButton_Click();
    }
}

TEST_F(SessionWizardTest, BackReturnsToTheDatabaseChoiceAndChecksStopOnTheirScreen)
{
    frmWizard& wizard = openWizard();
    box("SessionFilename")->clear();
    box("SessionDescription")->clear();
    m_prompts->answerBox(BoxAnswer::Ok);
    wizard.NextButton_Click();
    box("SessionFilename")->setText(QStringLiteral("x.qfs"));
    m_prompts->answerBox(BoxAnswer::Ok);
    wizard.NextButton_Click();
    EXPECT_EQ(m_prompts->boxTexts(), (std::vector<QString>{"You must select a filename for your session",
                                                           "You must enter a description for your session"}));
    EXPECT_EQ(wizard.focusWidget(), box("SessionDescription"));
    EXPECT_EQ(wizard.currentScreen(), 1);

    box("SessionDescription")->setText(QStringLiteral("d"));
    wizard.NextButton_Click();
    m_wizard->findChild<QRadioButton*>(QStringLiteral("DatabaseExistingRadio"))->setChecked(true);
    wizard.NextButton_Click();
    EXPECT_EQ(wizard.currentScreen(), 4);
    // A path that does not exist passes this screen.
    box("DatabaseExistingFileName")->setText(path(QStringLiteral("missing.mdb")));
    wizard.NextButton_Click();
    EXPECT_EQ(wizard.currentScreen(), 5);
    EXPECT_FALSE(m_wizard->findChild<QLabel*>(QStringLiteral("UserWarningLabel"))->isHidden());
    // Blanks only are no initials.
    box("Username")->setText(QStringLiteral("   "));
    m_prompts->clear();
    m_prompts->answerBox(BoxAnswer::Ok);
    wizard.NextButton_Click();
    EXPECT_EQ(m_prompts->boxTexts(), std::vector<QString>{"You must enter an engineer initial"});
    EXPECT_EQ(wizard.currentScreen(), 5);

    wizard.BackButton_Click();
    EXPECT_EQ(wizard.currentScreen(), 2);
    m_wizard->findChild<QRadioButton*>(QStringLiteral("DatabaseCreateRadio"))->setChecked(true);
    wizard.NextButton_Click();
    EXPECT_EQ(wizard.currentScreen(), 3);
    wizard.BackButton_Click();
    EXPECT_EQ(wizard.currentScreen(), 2);
    wizard.BackButton_Click();
    EXPECT_EQ(wizard.currentScreen(), 1);
    EXPECT_FALSE(button("BackButton")->isEnabled());

    // Esc and the window's close do not end it; only Cancel does.
    wizard.reject();
    wizard.close();
    EXPECT_TRUE(wizard.isVisible());
    wizard.CancelButton_Click();
    EXPECT_FALSE(wizard.isVisible());
}

// The whole wizard from the keyboard: typing, Enter for Next, the arrow
// keys between the options, Space on Browse, and Enter on the last
// screen's OK.
TEST_F(SessionWizardTest, TheKeyboardAloneLeadsFromTheFirstScreenToACreatedSession)
{
    frmWizard& wizard = openWizard();
    // The arrow keys move between the options of the active window.
    wizard.activateWindow();
    QApplication::processEvents();
    const auto focus = [&] { return wizard.focusWidget(); };
    ASSERT_EQ(focus(), box("SessionDescription"));
    QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus(), QStringLiteral("Front desk"));
    QTest::keyClick(focus(), Qt::Key_Return);
    ASSERT_EQ(wizard.currentScreen(), 2);

    auto* create = m_wizard->findChild<QRadioButton*>(QStringLiteral("DatabaseCreateRadio"));
    auto* existing = m_wizard->findChild<QRadioButton*>(QStringLiteral("DatabaseExistingRadio"));
    EXPECT_EQ(focus(), create);
    QTest::keyClick(focus(), Qt::Key_Down);
    EXPECT_TRUE(existing->isChecked());
    EXPECT_EQ(focus(), existing);
    QTest::keyClick(focus(), Qt::Key_Up);
    EXPECT_TRUE(create->isChecked());
    QTest::keyClick(focus(), Qt::Key_Return);
    ASSERT_EQ(wizard.currentScreen(), 3);

    const QString database = path(QStringLiteral("desk.mdb"));
    m_prompts->answerSaveFile(database);
    ASSERT_EQ(focus(), button("DatabaseBrowseButton"));
    QTest::keyClick(focus(), Qt::Key_Space);
    EXPECT_EQ(box("DatabaseFilename")->text(), database);
    QTest::keyClick(focus(), Qt::Key_Return);
    ASSERT_EQ(wizard.currentScreen(), 5);
    QTest::keyClicks(focus(), QStringLiteral("jb"));
    m_prompts->answerBox(BoxAnswer::Ok);  // "Database created successfully"
    QTest::keyClick(focus(), Qt::Key_Return);
    ASSERT_EQ(wizard.currentScreen(), 6);
    EXPECT_EQ(result(), QStringLiteral("Wizard Result : Session created successfully"));
    EXPECT_EQ(settings().TitleDescription, QStringLiteral("Front desk"));
    EXPECT_EQ(engineers(database), (std::vector<std::pair<QString, QString>>{{"A0001", "JB"}}));

    // OK has the focus and Enter presses it.
    EXPECT_EQ(focus(), button("CancelButton"));
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_FALSE(wizard.isVisible());
}

// On each screen Tab and Shift+Tab pass over the screens parked out of
// view, so that nothing typed lands in another screen's box; Esc presses
// Cancel.
TEST_F(SessionWizardTest, TheKeysReachOnlyTheScreenShownAndEscPressesCancel)
{
    frmWizard& wizard = openWizard();
    wizard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    ASSERT_EQ(QApplication::focusWidget(), box("SessionDescription"));
    EXPECT_EQ(unseenOnWalks(12), "");
    for (int press = 0; press < 8; ++press) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(box("DatabaseExistingFileName")->text(), QString());
    EXPECT_EQ(box("Username")->text(), QString());

    wizard.NextButton_Click();
    ASSERT_EQ(wizard.currentScreen(), 2);
    EXPECT_EQ(unseenOnWalks(12), "");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_TRUE(statusTexts().contains(QStringLiteral("Completed session wizard")));
}

// No control box: neither a close, a minimise nor a maximise button, and a
// fixed size; only Cancel closes the wizard.
TEST_F(SessionWizardTest, TheWindowHasNoTitleBarButtons)
{
    frmWizard& wizard = openWizard();
    const Qt::WindowFlags flags = wizard.windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags & button) << button;
    EXPECT_EQ(wizard.minimumSize(), wizard.maximumSize());
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Session Wizard"));
}

// A failure at any step is reported and leaves the session that was there:
// its settings, its file name and its file.
// Typing goes after what a screen's box holds: its caret after the last
// character, nothing selected, also on the first showing of the window.
TEST_F(SessionWizardTest, EachScreensBoxTakesTheFocusWithTheCaretAfterItsText)
{
    frmWizard& wizard = openWizard();
    QApplication::processEvents();
    const auto expectCaretAtEnd = [&](const char* name) {
        SCOPED_TRACE(name);
        QLineEdit* b = box(name);
        EXPECT_EQ(wizard.focusWidget(), b);
        EXPECT_EQ(b->selectedText(), QString());
        EXPECT_EQ(b->cursorPosition(), b->text().size());
    };
    expectCaretAtEnd("SessionDescription");

    // Boxes left with a selection and the caret at their start.
    box("DatabaseExistingFileName")->setText(QStringLiteral("faults.mdb"));
    box("DatabaseExistingFileName")->setSelection(0, 6);
    box("Username")->setText(QStringLiteral("JB"));
    box("Username")->setCursorPosition(0);
    wizard.NextButton_Click();
    m_wizard->findChild<QRadioButton*>(QStringLiteral("DatabaseExistingRadio"))->setChecked(true);
    wizard.NextButton_Click();
    ASSERT_EQ(wizard.currentScreen(), 4);
    expectCaretAtEnd("DatabaseExistingFileName");
    wizard.NextButton_Click();
    ASSERT_EQ(wizard.currentScreen(), 5);
    expectCaretAtEnd("Username");

    // Refusing to replace a session file puts the caret after its name.
    wizard.BackButton_Click();
    wizard.BackButton_Click();
    ASSERT_EQ(wizard.currentScreen(), 1);
    writeFileBytes(path(box("SessionFilename")->text()), "taken");
    box("SessionFilename")->setSelection(0, 3);
    m_prompts->answerBox(BoxAnswer::No);
    wizard.NextButton_Click();
    ASSERT_EQ(wizard.currentScreen(), 1);
    expectCaretAtEnd("SessionFilename");
}

TEST_F(SessionWizardTest, AFailedStepLeavesThePreviousSessionWhole)
{
    const QByteArray oldFile = "previous session\r\n";
    const QString full = path(QStringLiteral("full.mdb"));
    createSchemaDatabase(full);
    {
        auto db = db::openDatabase(full, db::OpenMode::ReadWrite);
        db->exec("INSERT INTO Engineers (\"ENGINEERS REFERENCE NO\", \"ENGINEERS INITIALS\") VALUES ('A32767', 'AK')");
    }
    writeFileBytes(path(QStringLiteral("taken.mdb")), "not a new database");
    const struct {
        const char* what;
        QString sessionFile;
        bool existing;
        QString database;
        std::vector<QString> boxes;
    } cases[] = {
        {"database file already there", "old.qfs", false, path("taken.mdb"),
         {"The session file " + path("old.qfs") + " already exists, do you want to replace it?", "Failed to create database"}},
        {"existing database missing", "new.qfs", true, path("missing.mdb"), {}},
        {"no engineer number left", "new.qfs", true, full, {}},
        {"session file cannot be written", "no such folder/new.qfs", true, path("ok.mdb"),
         {"Unable to save configuration file"}},
    };
    createSchemaDatabase(path(QStringLiteral("ok.mdb")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(path(QStringLiteral("old.qfs")), oldFile);
        settings().TitleDescription = QStringLiteral("Help desk");
        const SessionSettings before = settings();
        m_prompts->clear();
        for (size_t i = 0; i < c.boxes.size(); ++i) m_prompts->answerBox(i == 0 && c.boxes.size() == 2 ? BoxAnswer::Yes : BoxAnswer::Ok);

        walk(c.sessionFile, QStringLiteral("Broken"), c.existing, c.database, QStringLiteral("MW"));
        EXPECT_EQ(m_wizard->currentScreen(), 6);
        EXPECT_EQ(result(), QStringLiteral("Wizard Result : Failed to create session"));
        EXPECT_EQ(statusTexts().last(), QStringLiteral("Session creation failed"));
        EXPECT_TRUE(button("CancelButton")->isEnabled());
        EXPECT_EQ(m_prompts->boxTexts(), c.boxes);
        EXPECT_TRUE(settings() == before);
        EXPECT_EQ(appState().CurrentSessionFile, path(QStringLiteral("old.qfs")));
        EXPECT_EQ(readFileBytes(path(QStringLiteral("old.qfs"))), oldFile);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing.mdb"))));
        EXPECT_EQ(readFileBytes(path(QStringLiteral("taken.mdb"))), QByteArray("not a new database"));
        m_wizard->CancelButton_Click();
    }
    EXPECT_EQ(engineers(full).size(), 1u);
}

// Every text the session file keeps is refused on its own screen when the
// file could not hold it, as the options dialog refuses it, before anything
// is changed.
TEST_F(SessionWizardTest, TextsTheSessionFileCannotHoldAreRefusedOnTheirScreen)
{
    const QString cannot = QStringLiteral(" cannot hold a double quote together with a comma");
    const QString north = QStringLiteral("North\", DATABASE_LOCATION=C:\\other.mdb");
    const QString team = QStringLiteral("Team \"North\", 2nd line");
    const SessionSettings before = settings();
    const struct {
        int screen;
        const char* box;  // the box typed in, or for screen 3 the one Browse fills
        QString typed;
        QString message;
        const char* focus;
    } cases[] = {
        {1, "SessionDescription", north, "The session description" + cannot, "SessionDescription"},
        {1, "SessionDescription", team, "The session description" + cannot, "SessionDescription"},
        {3, "DatabaseFilename", path(north + ".mdb"), "The database filename" + cannot, "DatabaseBrowseButton"},
        {4, "DatabaseExistingFileName", path(team + ".mdb"), "The database filename" + cannot,
         "DatabaseExistingFileName"},
        {5, "Username", QStringLiteral("a,\""), "The engineer initial" + cannot, "Username"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Through the screens before it with texts the file can hold.
        frmWizard& wizard = openWizard();
        if (c.screen > 1) {
            wizard.NextButton_Click();
            if (c.screen != 3)
                m_wizard->findChild<QRadioButton*>(QStringLiteral("DatabaseExistingRadio"))->setChecked(true);
            wizard.NextButton_Click();
        }
        if (c.screen == 5) {
            box("DatabaseExistingFileName")->setText(path(QStringLiteral("a, b.mdb")));
            wizard.NextButton_Click();
        }
        ASSERT_EQ(wizard.currentScreen(), c.screen);
        if (c.screen == 3) {
            m_prompts->answerSaveFile(c.typed);
            wizard.DatabaseBrowseButton_Click();
        } else {
            box(c.box)->setText(c.typed);
        }
        m_prompts->clear();
        m_prompts->answerBox(BoxAnswer::Ok);
        wizard.NextButton_Click();
        ASSERT_EQ(m_prompts->boxes().size(), 1u);
        EXPECT_EQ(m_prompts->boxes()[0].text, c.message);
        EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Wizard Message"));
        EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Exclamation);
        EXPECT_EQ(wizard.currentScreen(), c.screen);
        EXPECT_EQ(wizard.focusWidget(), wizard.findChild<QWidget*>(QLatin1String(c.focus)));
        wizard.CancelButton_Click();
    }
    EXPECT_TRUE(settings() == before);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("default.qfs"))));
}

// Replacing a session file of the typed name is asked first; No stays on
// the first screen.
TEST_F(SessionWizardTest, ASessionFileOfTheTypedNameIsReplacedOnlyAfterAYes)
{
    writeFileBytes(path(QStringLiteral("desk.qfs")), "keep");
    frmWizard& wizard = openWizard();
    box("SessionFilename")->setText(QStringLiteral("desk.qfs"));
    m_prompts->answerBox(BoxAnswer::No);
    wizard.NextButton_Click();
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(wizard.currentScreen(), 1);
    EXPECT_EQ(wizard.focusWidget(), box("SessionFilename"));

    // A name the save dialog returned has been confirmed there already.
    m_prompts->answerSaveFile(path(QStringLiteral("desk.qfs")));
    wizard.SessionBrowseButton_Click();
    wizard.NextButton_Click();
    EXPECT_EQ(wizard.currentScreen(), 2);
    EXPECT_EQ(m_prompts->boxes().size(), 1u);
    wizard.CancelButton_Click();
    EXPECT_EQ(readFileBytes(path(QStringLiteral("desk.qfs"))), QByteArray("keep"));
}

// File > Session Wizard shows the wizard modally over the main window, and
// refuses, as opening a session does, while windows are open or mail is on
// its way.
TEST_F(SessionWizardTest, TheMenuOpensItModallyUnlessWindowsOrMailAreBusy)
{
    QWidget* shown = nullptr;
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<frmWizard*>(QApplication::activeModalWidget());
        if (!wizard) return;
        shown = wizard->parentWidget();
        wizard->CancelButton_Click();
    });
    m_form->menuItem(QStringLiteral("mnuFileSessionWizard"))->trigger();
    EXPECT_EQ(shown, m_form);
    EXPECT_EQ(statusTexts().mid(statusTexts().size() - 2),
              QStringList({"Starting session wizard", "Completed session wizard"}));

    for (int busy = 0; busy < 2; ++busy) {
        appState().OpenWindowCount = busy == 0 ? 1 : 0;
        appState().MailInProgress = busy == 1 ? kTrue : kFalse;
        m_prompts->answerBox(BoxAnswer::Ok);
        ShowSessionWizard(); // a wizard shown now would wait for an answer nobody gives
    }
    EXPECT_EQ(m_prompts->boxes().size(), 2u);
    EXPECT_EQ(statusTexts().last(), QStringLiteral("Completed session wizard"));
}

// A first start on a fresh machine: no session file, so the defaults and
// the wizard; the wizard's session then starts connected on its own.
class FreshMachineTest : public MainWindowTest {};

TEST_F(FreshMachineTest, TheWizardLeadsToASessionThatStartsConnected)
{
    writeDatabaseTemplate(path(QStringLiteral("QFERN.DBS")));
    installOptionsSubsystem();
    const QString database = path(QStringLiteral("faults.mdb"));
    m_prompts->answerBox(BoxAnswer::Ok); // no session file yet
    bool walked = false;
    // Start-up runs the event loop before the wizard (the splash screen):
    // the walk waits for the wizard to come up.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* wizard = qobject_cast<frmWizard*>(QApplication::activeModalWidget());
        if (!wizard) return;
        poll.stop();
        wizard->NextButton_Click();
        wizard->NextButton_Click();
        m_prompts->answerSaveFile(database);
        wizard->DatabaseBrowseButton_Click();
        wizard->NextButton_Click();
        wizard->findChild<QLineEdit*>(QStringLiteral("Username"))->setText(QStringLiteral("jb"));
        m_prompts->answerBox(BoxAnswer::Ok); // "Database created successfully"
        wizard->NextButton_Click();
        walked = wizard->findChild<QLabel*>(QStringLiteral("WizardResultLabel"))->text()
                 == QLatin1String("Wizard Result : Session created successfully");
        wizard->CancelButton_Click();
    });
    poll.start();
    Main({});
    poll.stop();
    ASSERT_TRUE(walked);
    EXPECT_EQ(appState().DatabaseConnected, kTrue);
    EXPECT_EQ(appState().CurrentSessionFile, path(QStringLiteral("default.qfs")));

    closeForms();
    resetProcessState();
    Main({}); // a box or a wizard now would be unscripted
    ASSERT_NE(startedForm(), nullptr);
    EXPECT_EQ(appState().DatabaseConnected, kTrue);
    EXPECT_EQ(settings().CurrentUserInitial, QStringLiteral("JB"));
    EXPECT_EQ(startedForm()->windowTitle(), QStringLiteral("Quillfern - default session"));
    EXPECT_EQ(m_prompts->boxes().size(), 2u);
}

} // namespace
