/*
 * Gives main-window and start-up tests a program folder with scripted prompts, a recorder for
 * files handed to the desktop opener, and helpers that write session files and read the debug log.
 * SetUp builds on ProgramFolderTest and then adds the prompt script and the opener hook. TearDown
 * undoes these in reverse order: it deletes forms before it clears the subsystem hooks and the
 * prompts, so no window is left holding on to them. sessionText builds a whole session file from
 * one base table plus overrides, and writeSession puts that file in the program folder.
 */
#include "main_window_fixture.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include "core/main_window_port.h"
#include "core/subsystem_hooks.h"
#include "core/session/session_file.h"
#include "core/session/session_settings.h"
#include "platform/ui/desktop.h"

namespace qf::test {

namespace {
// Key/value pairs in the order sessionText writes them, so a test that depends on one key being
// read after another (DEBUG_SHORTCUT after DEBUG_ON) depends on this order.
const char* const kBaseSession[][2] = {
    {"DATABASE_LOCATION", ""},       {"DATABASE_AUTOCONNECT", "0"},
    {"DATABASE_AUTOTRANSFER", "0"},  {"DATABASE_AUTORESPONDER", "0"},
    {"DATABASE_AUTOMESSAGES", "0"},  {"DATABASE_ADMINISTRATE", "0"},
    {"DISPLAY_INTRO_SCREEN", "0"},   {"DISPLAY_TOOLBAR", "-1"},
    {"DISPLAY_STATUSBAR", "-1"},     {"DISPLAY_PROGRESSBAR", "-1"},
    {"STATUSBAR_DEBUG", "-1"},       {"STATUSBAR_CONNECTION_STATUS", "-1"},
    {"STATUSBAR_ENGINEER", "-1"},    {"STATUSBAR_ADMIN_MODE", "-1"},
    {"STATUSBAR_DATE", "-1"},        {"STATUSBAR_TIME", "-1"},
    {"STATUSBAR_CONTRACT", "-1"},    {"MENUBAR_FILE", "-1"},
    {"MENUBAR_EDIT", "-1"},          {"MENUBAR_DATABASE", "-1"},
    {"MENUBAR_FAULTS", "-1"},        {"MENUBAR_RESPONDER", "-1"},
    {"MENUBAR_STATISTICS", "-1"},    {"MENUBAR_HELP", "-1"},
    {"USER_INITIAL", "JB"},          {"ADMIN_USER", "0"},
    {"DEBUG_ON", "0"},               {"DEBUG_FILENAME", "QFERN.DBG"},
    {"DEBUG_SHORTCUT", "0"},         {"AUTO_SAVE_CONFIG", "0"},
    {"AUTO_CAPSLOCK", "0"},          {"TITLE_DESCRIPTION", "Service desk"},
    {"REGIONAL_SETTING", "0"},       {"HELP_AVAILABLE", "-1"},
    {"WIZARD_ON_STARTUP", "0"},
};
} // namespace

void MainWindowTest::SetUp()
{
    ProgramFolderTest::SetUp();
    m_prompts = std::make_unique<ScriptedPrompts>();
    // Each open request is recorded in m_opened and answered with m_openerWorks; a test can set
    // that flag false to make opening fail. The bool argument is ignored.
    openFilesWith([this](const QString& path, bool) {
        m_opened << path;
        return m_openerWorks;
    });
}

void MainWindowTest::TearDown()
{
    closeForms();
    // Hooks that a test installed, such as showSessionWizard, are emptied so they cannot fire
    // during the next test.
    subsystemHooks() = {};
    m_prompts.reset();
    ProgramFolderTest::TearDown();
}

QByteArray MainWindowTest::sessionText(const QMap<QString, QString>& overrides)
{
    // A copy, so keys can be taken out as they are used; anything left afterwards is a key the
    // base table lacks.
    QMap<QString, QString> remaining = overrides;
    QByteArray text = "Quillfern - Version 1.2.3\r\n\r\n[SESSION]\r\n";
    for (const auto& entry : kBaseSession) {
        const QString key = QString::fromLatin1(entry[0]);
        // An override replaces the base value on the same line and keeps the base order. For
        // example, {TITLE_DESCRIPTION: "Night shift"} changes only that one line.
        const QString value = remaining.contains(key) ? remaining.take(key) : QString::fromLatin1(entry[1]);
        text += (key + QLatin1Char('=') + value).toUtf8() + "\r\n";
    }
    // Keys not in the base table are appended after it, in QMap's sorted key order.
    for (auto it = remaining.cbegin(); it != remaining.cend(); ++it)
        text += (it.key() + QLatin1Char('=') + it.value()).toUtf8() + "\r\n";
    return text;
}

void MainWindowTest::writeSession(const QString& name, const QMap<QString, QString>& overrides)
{
    writeFileBytes(path(name), sessionText(overrides));
}

// Null when there is no main window or when it is not a MainForm.
MainForm* MainWindowTest::startedForm() const { return dynamic_cast<MainForm*>(mainWindow()); }

MainForm& MainWindowTest::newForm()
{
    auto* form = new MainForm;
    // Form_Load runs without Main; nothing owns the form, so closeForms or the test has to delete
    // it.
    form->Form_Load();
    return *form;
}

void MainWindowTest::closeForms()
{
    // Deleting, not closing: the closing steps are what some tests examine.
    while (MainForm* form = startedForm()) delete form;
    // Splash windows are found by object name and deleted, so one left over from start-up cannot
    // show up in a later test's top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmSplash")) delete w;
}

QStringList MainWindowTest::debugLines() const
{
    // Splitting a log that ends in CRLF leaves an empty last element, which the next line drops.
    // An empty read splits into one empty string, which is also dropped, so an empty log gives no
    // lines.
    QStringList lines = QString::fromUtf8(readFileBytes(path(QStringLiteral("QFERN.DBG"))))
                            .split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace qf::test
