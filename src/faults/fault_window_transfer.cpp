// The Open Fault window's transfer panel: asking another engineer to take
// the opened log over.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "faults/fault_transfer.h"
#include "faults/frm_open_fault.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"

namespace qf {

namespace {

// The title shared by the message boxes the OK handler raises about the request.
const QString kRequestErrorTitle = QStringLiteral("Transfer Request Error");

// The main window's transfer command is switched off while the panel is shown and on again when it
// closes; with no main window reachable nothing changes.
void setTransferCommand(bool enabled)
{
    if (MainWindowPort* main = mainWindow()) main->setMenuEnabled(QStringLiteral("mnuFaultsTransfer"), enabled);
}

} // namespace

void frmOpenFault::TransferFault()
{
    // The handlers are connected on the first call only; connecting them on every call would run
    // each click's handler several times.
    if (!m_transferHandlersConnected) {
        connect(control<QPushButton>(QStringLiteral("FaultTransferOkButton")), &QPushButton::clicked, this,
                [this] { FaultTransferOkButton_Click(); });
        connect(control<QPushButton>(QStringLiteral("FaultTransferCancelButton")), &QPushButton::clicked, this,
                [this] { FaultTransferCancelButton_Click(); });
        m_transferHandlersConnected = true;
    }
    auto* list = control<QComboBox>(QStringLiteral("FaultTransferUserList"));
    // Run again while the panel is shown, the list starts afresh.
    list->clear();
    const TransferCandidates candidates =
        transferCandidates(appState().EngineerList, control<QLineEdit>(QStringLiteral("FaultEngineer"))->text());
    for (const QString& initials : candidates.engineers) addListItem(*list, initials);
    list->setCurrentIndex(-1);
    // The refusal rests on candidates.walked, not on how many names were listed. With fewer than
    // two, the list is emptied again, the panel stays hidden and the command is left as it was.
    if (candidates.walked < 2) {
        list->clear();
        messageBox(QStringLiteral("There must be more than one engineer available to transfer a fault log"),
                   BoxIcon::Exclamation, QStringLiteral("Transfer Error"));
        return;
    }
    setTransferCommand(false);
    control(QStringLiteral("FaultTransferPic"))->show();
}

void frmOpenFault::closeTransferPanel()
{
    control<QComboBox>(QStringLiteral("FaultTransferUserList"))->clear();
    control(QStringLiteral("FaultTransferPic"))->hide();
    setTransferCommand(true);
}

void frmOpenFault::FaultTransferOkButton_Click()
{
    // The number is the one the find loaded, kept in the save state, not the text the number box
    // holds now.
    const QString logNumber = saveState().logNumber;
    const QString chosen = control<QComboBox>(QStringLiteral("FaultTransferUserList"))->currentText();
    // The list was left with no pick when the panel opened, so OK before a user is chosen stops
    // here with the panel still open.
    if (chosen.isEmpty()) {
        messageBox(QStringLiteral("You must first select a user to transfer the log to"), BoxIcon::Exclamation,
                   kRequestErrorTitle);
        return;
    }
    LogStatus(QStringLiteral("Attempting to make fault transfer request"));
    TransferRequestResult result;
    // Data1 is closed and pointed at the configured database before the request is stored, then
    // closed again. On any exception it is closed, the failure is reported and the panel closes.
    try {
        db::DataSource& data1 = Data1();
        data1.close();
        data1.setDatabaseName(settings().DatabaseLocation);
        result = storeTransferRequest(data1, logNumber, chosen, settings().CurrentUserInitial);
        data1.close();
    } catch (const std::exception&) {
        Data1().close();
        messageBox(QStringLiteral("Database failure"), BoxIcon::Exclamation, kRequestErrorTitle);
        closeTransferPanel();
        LogStatus(QStringLiteral("Transfer request database failure"));
        return;
    }
    // Unlike a database failure, an existing request leaves the panel open.
    if (result == TransferRequestResult::AlreadyRequested) {
        LogStatus(QStringLiteral("Transfer failure, request already exists for ") + logNumber);
        messageBox(QStringLiteral("A transfer request has already been registered with this fault log"),
                   BoxIcon::Exclamation, kRequestErrorTitle);
        return;
    }
    LogStatus(QStringLiteral("Fault transfer request made successfully from ")
              + control<QLineEdit>(QStringLiteral("FaultEngineer"))->text() + QStringLiteral(" to ") + chosen);
    messageBox(QStringLiteral("The transfer request has been made successfully.\r\rNote: This request will be "
                              "issued to the recipient\rwhen they next connect to the database."),
               BoxIcon::Information, QStringLiteral("Transfer Request Status"));
    // After success the list is cleared, the panel hidden and the transfer command enabled again.
    closeTransferPanel();
}

void frmOpenFault::FaultTransferCancelButton_Click() { closeTransferPanel(); }

} // namespace qf
