#include "core/mainwindow/main_form.h"

#include <QDir>
#include <optional>

#include "core/database/connection.h"
#include "core/database/maintenance.h"
#include "core/database/messages.h"
#include "core/database/transfers.h"
#include "core/log/services.h"
#include "core/mainwindow/chelp.h"
#include "core/mainwindow/database_view.h"
#include "core/mainwindow/edit_commands.h"
#include "core/mainwindow/session_commands.h"
#include "core/session/session_settings.h"
#include "platform/program_files.h"
#include "platform/prompts.h"

namespace qf {

// Commands whose whole work is one call into the connection or a neighbouring
// subsystem.
void MainForm::mnuFileSessionWizard_Click() { ShowSessionWizard(); }
void MainForm::mnuDatabaseConnect_Click() { ConnectDatabase(); }
void MainForm::mnuDatabaseDisconnect_Click() { DisconnectDatabase(); }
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
    if (!chosen || chosen->isEmpty()) return;
    QDir::setCurrent(appState().StartupDirectory);
    CreateNewDatabase(*chosen);
}

// Session commands.
void MainForm::mnuFileOpenConfig_Click() { OpenSession(); }
void MainForm::mnuFileSaveConfig_Click() { SaveSession(*this); }
void MainForm::mnuFileSaveConfigas_Click() { SaveSessionAs(); }
void MainForm::mnuFileSessionReset_Click() { ResetSession(); }
void MainForm::MDIForm_OLEDragDrop(const QMimeData* data) { OpenDroppedSession(data); }

// Database > View.
void MainForm::mnuDatabaseViewInformation_Click() { ShowDatabaseInformation(Data1()); }
void MainForm::mnuDatabaseViewLastfault_Click() { ShowLastFaultCreated(); }
void MainForm::mnuDatabaseNextfault_Click() { ShowNextFaultAvailable(Data1()); }

// Edit.
void MainForm::mnuEditCut_Click() { runEditCommand(*mdiArea(), EditCommand::Cut); }
void MainForm::mnuEditCopy_Click() { runEditCommand(*mdiArea(), EditCommand::Copy); }
void MainForm::mnuEditPaste_Click() { runEditCommand(*mdiArea(), EditCommand::Paste); }
void MainForm::mnuEditOptions_Click() { ShowOptionsDialog(1); }

// Help: the help file beside the program, in its contents or search window.
namespace {
QString helpFile() { return programFolder() + QStringLiteral("/qfern.chm"); }
} // namespace
void MainForm::mnuHelpContents_Click() { Chelp().Show(helpFile(), QStringLiteral("MyWindow")); }
void MainForm::mnuHelpSearch_Click() { Chelp().Show(helpFile(), QStringLiteral("Search")); }

// Commands carried out by the subsystems that own them; until those are built
// in, the items are in place and do nothing.
void MainForm::mnuFilePageSetup_Click() {}
void MainForm::mnuDatabaseAddContact_Click() {}
void MainForm::mnuDatabaseAddContract_Click() {}
void MainForm::mnuDatabaseAddCustomer_Click() {}
void MainForm::mnuDatabaseAddHardware_Click() {}
void MainForm::mnuDatabaseAddOs_Click() {}
void MainForm::mnuDatabaseAddSoftware_Click() {}
void MainForm::mnuDatabaseAddUser_Click() {}
void MainForm::mnuDatabaseEditContact_Click() {}
void MainForm::mnuDatabaseEditContract_Click() {}
void MainForm::mnuDatabaseEditCustomer_Click() {}
void MainForm::mnuDatabaseDeleteContact_Click() {}
void MainForm::mnuDatabaseDeleteContract_Click() {}
void MainForm::mnuDatabaseDeleteCustomer_Click() {}
void MainForm::mnuDatabaseDeleteFault_Click() {}
void MainForm::mnuDatabaseDeleteHardware_Click() {}
void MainForm::mnuDatabaseDeleteOs_Click() {}
void MainForm::mnuDatabaseDeleteSoftware_Click() {}
void MainForm::mnuDatabaseDeleteUser_Click() {}
void MainForm::mnuDatabaseAdminContacts_Click() {}
void MainForm::mnuDatabaseAdminContracts_Click() {}
void MainForm::mnuDatabaseAdminCustomers_Click() {}
void MainForm::mnuDatabaseAdminFaults_Click() {}
void MainForm::mnuDatabaseAdminHardware_Click() {}
void MainForm::mnuDatabaseAdminOS_Click() {}
void MainForm::mnuDatabaseAdminSoftware_Click() {}
void MainForm::mnuDatabaseAdminUsers_Click() {}
void MainForm::mnuFaultsNew_Click() {}
void MainForm::mnuFaultsOpen_Click() {}
void MainForm::mnuFilePrintPreview_Click() {}
void MainForm::mnuFilePrint_Click() {}
void MainForm::mnuFaultsSave_Click() {}
void MainForm::mnuFaultsEmail_Click() {}
void MainForm::mnuFaultsTransfer_Click() {}
void MainForm::mnuResponderClear_Click() {}
void MainForm::mnuResponderLog_Click() {}
void MainForm::mnuFaultsViewAllBetween_Click() {}
void MainForm::mnuFaultsViewAllAllBegin_Click() {}
void MainForm::mnuFaultsViewAllDate_Click() {}
void MainForm::mnuFaultsViewAllAwaiting_Click() {}
void MainForm::mnuFaultsViewAllCompleted_Click() {}
void MainForm::mnuFaultsViewAllOutstanding_Click() {}
void MainForm::mnuFaultsViewEngineerAllDates_Click() {}
void MainForm::mnuFaultsViewEngineerAllBegin_Click() {}
void MainForm::mnuFaultsViewEngineerAllDate_Click() {}
void MainForm::mnuFaultsViewEngineerAwaiting_Click() {}
void MainForm::mnuFaultsViewEngineerCompleted_Click() {}
void MainForm::mnuFaultsViewEngineerOutstanding_Click() {}
void MainForm::mnuFaultsViewSelectAllBetween_Click() {}
void MainForm::mnuFaultsViewSelectAllBegin_Click() {}
void MainForm::mnuFaultsViewSelectAllDate_Click() {}
void MainForm::mnuFaultsViewSelectAwaiting_Click() {}
void MainForm::mnuFaultsViewSelectCompleted_Click() {}
void MainForm::mnuFaultsViewSelectOutstanding_Click() {}
void MainForm::mnuFaultsViewOtherContractAll_Click() {}
void MainForm::mnuFaultsViewOtherContractExpired_Click() {}
void MainForm::mnuFaultsViewOtherContractValid_Click() {}
void MainForm::mnuFaultsViewOtherEmail_Click() {}
void MainForm::mnuFaultsViewOtherFrequent_Click() {}
void MainForm::mnuFaultsViewOtherCustPeriod_Click() {}
void MainForm::mnuFaultsViewSearchCustomer_Click() {}
void MainForm::mnuFaultsViewSearchContact_Click() {}
void MainForm::mnuFaultsViewSearchHardware_Click() {}
void MainForm::mnuFaultsViewSearchOs_Click() {}
void MainForm::mnuFaultsViewSearchProblem_Click() {}
void MainForm::mnuFaultsViewSearchProduct_Click() {}
void MainForm::mnuFaultsViewSearchProdprob_Click() {}

} // namespace qf
