#include "shell/main_form.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "core/database/connection.h"
#include "core/database/maintenance.h"
#include "core/database/messages.h"
#include "core/database/transfers.h"
#include "core/subsystem_hooks.h"
#include "core/log/status_log.h"
#include "shell/chelp.h"
#include "shell/database_view.h"
#include "shell/edit_commands.h"
#include "shell/session_commands.h"
#include "core/session/session_settings.h"
#include "platform/program_files.h"
#include "platform/prompts.h"

namespace qf {

// While the e-mail responder (or a notification) is sending, the session and
// the connection stay as the run found them.
bool mailRefusesSessionChange()
{
    if (appState().MailInProgress != kTrue) return false;
    LogStatus(QStringLiteral("Email Responder - please wait until the responder has finished"));
    return true;
}

// Commands whose whole work is one call into the connection or a neighbouring
// subsystem.
void MainForm::mnuFileSessionWizard_Click()
{
    if (!mailRefusesSessionChange()) ShowSessionWizard();
}
void MainForm::mnuDatabaseConnect_Click()
{
    if (!mailRefusesSessionChange()) ConnectDatabase();
}
void MainForm::mnuDatabaseDisconnect_Click()
{
    if (!mailRefusesSessionChange()) DisconnectDatabase();
}

// Asks where the new database goes; the program folder is made current again
// before the copy, since the file names of maintenance resolve there.
void MainForm::mnuDatabaseCreateNew_Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Database Creation");
    request.filter = QStringLiteral("Quillfern Database (*.mdb)");
    const std::optional<QString> chosen = prompts().saveFileName(request);
    if (!chosen || chosen->isEmpty()) return;
    QDir::setCurrent(appState().StartupDirectory);
    CreateNewDatabase(*chosen);
}

// Session commands.
void MainForm::mnuFileOpenConfig_Click()
{
    if (!mailRefusesSessionChange()) OpenSession();
}
void MainForm::mnuFileSaveConfig_Click() { SaveSession(*this); }
void MainForm::mnuFileSaveConfigas_Click() { SaveSessionAs(); }
void MainForm::mnuFileSessionReset_Click()
{
    if (!mailRefusesSessionChange()) ResetSession();
}
void MainForm::MDIForm_OLEDragDrop(const QMimeData* data)
{
    if (!mailRefusesSessionChange()) OpenDroppedSession(data);
}

// Database > View.
void MainForm::mnuDatabaseViewInformation_Click() { ShowDatabaseInformation(Data1()); }
void MainForm::mnuDatabaseNextfault_Click() { ShowNextFaultAvailable(Data1()); }

// Edit.
void MainForm::mnuEditCut_Click() { runEditCommand(*mdiArea(), EditCommand::Cut); }
void MainForm::mnuEditCopy_Click() { runEditCommand(*mdiArea(), EditCommand::Copy); }
void MainForm::mnuEditPaste_Click() { runEditCommand(*mdiArea(), EditCommand::Paste); }
void MainForm::mnuEditOptions_Click()
{
    if (!mailRefusesSessionChange()) ShowOptionsDialog(1);
}

// Help: the help file beside the program, in its contents or search window.
// No help file is shipped: without one the engineer is told which file
// was looked for instead of the command doing nothing.
namespace {
void showHelp(const QString& windowPane)
{
    const QString file = programFolder() + QStringLiteral("/qfern.chm");
    if (!QFileInfo(file).isFile()) {
        messageBox(QStringLiteral("The help file ") + file + QStringLiteral(" cannot be found"),
                   BoxIcon::Exclamation, QStringLiteral("Quillfern Help"));
        LogStatus(QStringLiteral("Help file not found - ") + file);
        return;
    }
    Chelp().Show(file, windowPane);
}
} // namespace
void MainForm::mnuHelpContents_Click() { showHelp(QStringLiteral("MyWindow")); }
void MainForm::mnuHelpSearch_Click() { showHelp(QStringLiteral("Search")); }

} // namespace qf
