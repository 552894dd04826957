/*
 * The menu and drop handlers of MainForm, each passing its work to a function of the connection,
 * maintenance, session, edit or view code. Handlers that would change the session or the
 * connection first ask mailRefusesSessionChange, which reads the shared appState().MailInProgress
 * flag and refuses while it holds kTrue. Both help items go through showHelp, which checks that
 * the help file exists before opening a pane. The remaining items call runMenuCommand with a
 * string that is the handler's own name without "_Click".
 */
#include "core/mainwindow/main_form.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "core/database/connection.h"
#include "core/database/maintenance.h"
#include "core/database/messages.h"
#include "core/database/transfers.h"
#include "core/log/services.h"
#include "core/log/status_log.h"
#include "core/mainwindow/chelp.h"
#include "core/mainwindow/database_view.h"
#include "core/mainwindow/edit_commands.h"
#include "core/mainwindow/session_commands.h"
#include "core/session/session_settings.h"
#include "platform/program_files.h"
#include "platform/prompts.h"

namespace qf {

// While the e-mail responder (or a notification) is sending, the session and
// the connection stay as the run found them.
bool mailRefusesSessionChange()
{
    // Only the exact value kTrue blocks; any other value of MailInProgress lets the change
    // through. Returning true means "refused", so each caller runs its command only on false,
    // after the wait message has been logged.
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
// Download, messages, transfers and the database tools call straight through, with no check
// against a responder run.
void MainForm::mnuResponderDownload_Click() { RunResponder(); }
void MainForm::mnuDatabaseMessages_Click() { CheckMessages(); }
void MainForm::mnuDatabaseTransfers_Click() { CheckTransferRequests(); }
void MainForm::mnuDatabaseToolsCompact_Click() { CompactDatabaseFile(); }
void MainForm::mnuDatabaseToolsRepair_Click() { RepairDatabaseFile(); }
void MainForm::mnuDatabaseToolsSync_Click() { SynchronizeDatabase(); }

// Asks where the new database goes; the program folder is made current again
// before the copy, since the file names of maintenance resolve there.
void MainForm::mnuDatabaseCreateNew_Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Database Creation");
    request.filter = QStringLiteral("Quillfern Database (*.mdb)");
    const std::optional<QString> chosen = prompts().saveFileName(request);
    // A cancelled dialog (no value) and an empty name both end the command before the current
    // folder is touched.
    if (!chosen || chosen->isEmpty()) return;
    QDir::setCurrent(appState().StartupDirectory);
    // Because the folder was just changed, a relative name such as "new.mdb" now resolves against
    // StartupDirectory rather than against whatever folder the dialog or earlier code left
    // current.
    CreateNewDatabase(*chosen);
}

// Session commands.
void MainForm::mnuFileOpenConfig_Click()
{
    if (!mailRefusesSessionChange()) OpenSession();
}
// Saving passes the form itself, so the session writer can read window state from it; save and
// save-as are not held back by a responder run.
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
void MainForm::mnuDatabaseViewLastfault_Click() { ShowLastFaultCreated(); }
void MainForm::mnuDatabaseNextfault_Click() { ShowNextFaultAvailable(Data1()); }

// Edit.
void MainForm::mnuEditCut_Click() { runEditCommand(*mdiArea(), EditCommand::Cut); }
void MainForm::mnuEditCopy_Click() { runEditCommand(*mdiArea(), EditCommand::Copy); }
void MainForm::mnuEditPaste_Click() { runEditCommand(*mdiArea(), EditCommand::Paste); }
void MainForm::mnuEditOptions_Click()
{
    // The options dialog is guarded like the session commands.
    if (!mailRefusesSessionChange()) ShowOptionsDialog(1);
}

// Help: the help file beside the program, in its contents or search window.
// No help file is shipped: without one the engineer is told which file
// was looked for instead of the command doing nothing.
namespace {
// Builds the path from programFolder(), not the current folder, so the result does not depend on
// what other commands have made current. A missing file gives both a message box and a status-log
// line, and Chelp is never created.
void showHelp(const QString& windowPane)
{
    const QString file = programFolder() + QStringLiteral("/qfern.chm");
    // isFile() is false for a directory of that name as well as for a missing file, so both take
    // the message path.
    if (!QFileInfo(file).isFile()) {
        messageBox(QStringLiteral("The help file ") + file + QStringLiteral(" cannot be found"),
                   BoxIcon::Exclamation, QStringLiteral("Quillfern Help"));
        LogStatus(QStringLiteral("Help file not found - ") + file);
        return;
    }
    // A new Chelp is made for each request; windowPane is passed on unchanged.
    Chelp().Show(file, windowPane);
}
} // namespace
// The pane names "MyWindow" and "Search" are the only difference between the two help items.
void MainForm::mnuHelpContents_Click() { showHelp(QStringLiteral("MyWindow")); }
void MainForm::mnuHelpSearch_Click() { showHelp(QStringLiteral("Search")); }

// Commands carried out by the subsystems that own them, through the handlers
// they install; until a subsystem is built in, its items do nothing.
void MainForm::mnuFilePageSetup_Click() { runMenuCommand(QStringLiteral("mnuFilePageSetup")); }
// Each string is written out per item and follows the method's own spelling and case, for example
// mnuDatabaseAdminOS against mnuDatabaseAddOs.
void MainForm::mnuDatabaseAddContact_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAddContact")); }
void MainForm::mnuDatabaseAddContract_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAddContract")); }
void MainForm::mnuDatabaseAddCustomer_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAddCustomer")); }
void MainForm::mnuDatabaseAddHardware_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAddHardware")); }
void MainForm::mnuDatabaseAddOs_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAddOs")); }
void MainForm::mnuDatabaseAddSoftware_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAddSoftware")); }
void MainForm::mnuDatabaseAddUser_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAddUser")); }
void MainForm::mnuDatabaseEditContact_Click() { runMenuCommand(QStringLiteral("mnuDatabaseEditContact")); }
void MainForm::mnuDatabaseEditContract_Click() { runMenuCommand(QStringLiteral("mnuDatabaseEditContract")); }
void MainForm::mnuDatabaseEditCustomer_Click() { runMenuCommand(QStringLiteral("mnuDatabaseEditCustomer")); }
void MainForm::mnuDatabaseDeleteContact_Click() { runMenuCommand(QStringLiteral("mnuDatabaseDeleteContact")); }
void MainForm::mnuDatabaseDeleteContract_Click() { runMenuCommand(QStringLiteral("mnuDatabaseDeleteContract")); }
void MainForm::mnuDatabaseDeleteCustomer_Click() { runMenuCommand(QStringLiteral("mnuDatabaseDeleteCustomer")); }
void MainForm::mnuDatabaseDeleteFault_Click() { runMenuCommand(QStringLiteral("mnuDatabaseDeleteFault")); }
void MainForm::mnuDatabaseDeleteHardware_Click() { runMenuCommand(QStringLiteral("mnuDatabaseDeleteHardware")); }
void MainForm::mnuDatabaseDeleteOs_Click() { runMenuCommand(QStringLiteral("mnuDatabaseDeleteOs")); }
void MainForm::mnuDatabaseDeleteSoftware_Click() { runMenuCommand(QStringLiteral("mnuDatabaseDeleteSoftware")); }
void MainForm::mnuDatabaseDeleteUser_Click() { runMenuCommand(QStringLiteral("mnuDatabaseDeleteUser")); }
void MainForm::mnuDatabaseAdminContacts_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAdminContacts")); }
void MainForm::mnuDatabaseAdminContracts_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAdminContracts")); }
void MainForm::mnuDatabaseAdminCustomers_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAdminCustomers")); }
void MainForm::mnuDatabaseAdminFaults_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAdminFaults")); }
void MainForm::mnuDatabaseAdminHardware_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAdminHardware")); }
void MainForm::mnuDatabaseAdminOS_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAdminOS")); }
void MainForm::mnuDatabaseAdminSoftware_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAdminSoftware")); }
void MainForm::mnuDatabaseAdminUsers_Click() { runMenuCommand(QStringLiteral("mnuDatabaseAdminUsers")); }
void MainForm::mnuFaultsNew_Click() { runMenuCommand(QStringLiteral("mnuFaultsNew")); }
void MainForm::mnuFaultsOpen_Click() { runMenuCommand(QStringLiteral("mnuFaultsOpen")); }
void MainForm::mnuFilePrintPreview_Click() { runMenuCommand(QStringLiteral("mnuFilePrintPreview")); }
void MainForm::mnuFilePrint_Click() { runMenuCommand(QStringLiteral("mnuFilePrint")); }
void MainForm::mnuFaultsSave_Click() { runMenuCommand(QStringLiteral("mnuFaultsSave")); }
void MainForm::mnuFaultsEmail_Click() { runMenuCommand(QStringLiteral("mnuFaultsEmail")); }
void MainForm::mnuFaultsTransfer_Click() { runMenuCommand(QStringLiteral("mnuFaultsTransfer")); }
void MainForm::mnuResponderClear_Click() { runMenuCommand(QStringLiteral("mnuResponderClear")); }
void MainForm::mnuResponderLog_Click() { runMenuCommand(QStringLiteral("mnuResponderLog")); }
// The fault views come in groups (All, Engineer, Select, Other, Search), each forwarded by name
// like the items above.
void MainForm::mnuFaultsViewAllBetween_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewAllBetween")); }
void MainForm::mnuFaultsViewAllAllBegin_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewAllAllBegin")); }
void MainForm::mnuFaultsViewAllDate_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewAllDate")); }
void MainForm::mnuFaultsViewAllAwaiting_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewAllAwaiting")); }
void MainForm::mnuFaultsViewAllCompleted_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewAllCompleted")); }
void MainForm::mnuFaultsViewAllOutstanding_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewAllOutstanding")); }
void MainForm::mnuFaultsViewEngineerAllDates_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewEngineerAllDates")); }
void MainForm::mnuFaultsViewEngineerAllBegin_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewEngineerAllBegin")); }
void MainForm::mnuFaultsViewEngineerAllDate_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewEngineerAllDate")); }
void MainForm::mnuFaultsViewEngineerAwaiting_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewEngineerAwaiting")); }
void MainForm::mnuFaultsViewEngineerCompleted_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewEngineerCompleted")); }
void MainForm::mnuFaultsViewEngineerOutstanding_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewEngineerOutstanding")); }
void MainForm::mnuFaultsViewSelectAllBetween_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSelectAllBetween")); }
void MainForm::mnuFaultsViewSelectAllBegin_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSelectAllBegin")); }
void MainForm::mnuFaultsViewSelectAllDate_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSelectAllDate")); }
void MainForm::mnuFaultsViewSelectAwaiting_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSelectAwaiting")); }
void MainForm::mnuFaultsViewSelectCompleted_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSelectCompleted")); }
void MainForm::mnuFaultsViewSelectOutstanding_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSelectOutstanding")); }
void MainForm::mnuFaultsViewOtherContractAll_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewOtherContractAll")); }
void MainForm::mnuFaultsViewOtherContractExpired_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewOtherContractExpired")); }
void MainForm::mnuFaultsViewOtherContractValid_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewOtherContractValid")); }
void MainForm::mnuFaultsViewOtherEmail_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewOtherEmail")); }
void MainForm::mnuFaultsViewOtherFrequent_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewOtherFrequent")); }
void MainForm::mnuFaultsViewOtherCustPeriod_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewOtherCustPeriod")); }
void MainForm::mnuFaultsViewSearchCustomer_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSearchCustomer")); }
void MainForm::mnuFaultsViewSearchContact_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSearchContact")); }
void MainForm::mnuFaultsViewSearchHardware_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSearchHardware")); }
void MainForm::mnuFaultsViewSearchOs_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSearchOs")); }
void MainForm::mnuFaultsViewSearchProblem_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSearchProblem")); }
void MainForm::mnuFaultsViewSearchProduct_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSearchProduct")); }
void MainForm::mnuFaultsViewSearchProdprob_Click() { runMenuCommand(QStringLiteral("mnuFaultsViewSearchProdprob")); }

} // namespace qf
