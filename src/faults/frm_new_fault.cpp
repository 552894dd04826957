/*
 * The New Fault window creates a fault log as it loads, fills its pages from the new record and
 * the lookup tables, and asks on close whether to keep the log. Form_Load runs CreateFaultLog and
 * then LoadNewFault, which leaves Data1 closed; when no log could be created it queues its own
 * close instead. Form_Unload sends Yes to completeLog (optional detail check, exit notification,
 * saveRecords, optional print) and No to deleteLog, which removes the record and releases its
 * counted call in one transaction. A false result from either cancels the close, and
 * countWindowOut runs only when the window really closes.
 */
#include "faults/frm_new_fault.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>

#include "core/database/dates.h"
#include "core/database/fault_record.h"
#include "core/database/schema.h"
#include "core/main_window_port.h"
#include "core/subsystem_hooks.h"
#include "core/log/status_log.h"
#include "core/windows/child_windows.h"
#include "faults/fault_creation.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"

namespace qf {

frmNewFault::frmNewFault(QWidget* parent)
    : FaultWindow(FaultWindowKind::New, QStringLiteral("frmNewFault"), QStringLiteral("New Fault"), parent)
{
}

// A failed creation leaves m_createdLog empty, and Form_Load, Form_Activate and Form_Unload each
// test that.
void frmNewFault::CreateFaultLog() { m_createdLog = createFaultLog(Data1()); }

void frmNewFault::Form_Load()
{
    countWindowIn();
    RefreshingContacts = kFalse;
    setMainBusyPointer(true);
    UpdateProgress(0);
    DisableFaultTab();
    UpdateProgress(5);
    CreateFaultLog();
    if (!m_createdLog) {
        // The window holds no log: it closes at once, asking nothing and
        // changing nothing.
        UpdateProgress(100);
        setMainBusyPointer(false);
        // The close is queued, so it runs after Form_Load has returned. An MDI subwindow parent is
        // closed, otherwise the widget itself. Form_Unload then asks nothing, since no log is
        // held.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()))
                    child->close();
                else
                    close();
            },
            Qt::QueuedConnection);
        return;
    }
    EnableFaultTab();
    UpdateProgress(25);
    LoadNewFault();
    // Runs even when LoadNewFault stopped on an error, so the created number can never be edited.
    control<QLineEdit>(QStringLiteral("FaultLogNumber"))->setReadOnly(true);
}

void frmNewFault::LoadNewFault()
{
    // HandlersArmed stays false through the fill. It turns true only after takeLoadedValues has
    // stored the filled form as the loaded values, and stays false when the fill throws.
    HandlersArmed = kFalse;
    try {
        // The bookmark of the record that creation left current goes into the save state, where
        // deleteLog later passes it to reachOwnLog.
        saveState().logRowKey = Data1().recordset().bookmark();
        const FaultRecord log = readFaultRecord(Data1().recordset());
        const QString number = log.faultReferenceNo;
        control<QLineEdit>(QStringLiteral("FaultLogNumber"))->setText(number);
        saveState().logNumber = number;

        // Any status other than "O" checks the Completed radio. The closed date is shown only
        // then, and only when one is stored.
        const bool outstanding = log.status == QLatin1String("O");
        control<QRadioButton>(outstanding ? "FaultOutstandingRadio" : "FaultCompletedRadio")
            ->setChecked(true);
        if (!outstanding && !log.dateClosed.isEmpty())
            control<QLineEdit>(QStringLiteral("FaultDateClosed"))
                ->setText(showStoredDate(log.dateClosed, appState().DateFormat, true));
        UpdateProgress(30);

        auto* dateLogged = control<QLineEdit>(QStringLiteral("FaultDateLogged"));
        if (!log.dateLogged.isEmpty()) dateLogged->setText(showStoredDate(log.dateLogged, appState().DateFormat, true));
        if (settings().DateManualEdit == kTrue) dateLogged->setReadOnly(false);
        if (!log.engineer.isEmpty()) control<QLineEdit>(QStringLiteral("FaultEngineer"))->setText(log.engineer);
        UpdateProgress(35);

        fillProblemGrid(log.faultDescription);
        UpdateProgress(55);

        fillLists();
    } catch (const std::exception&) {
        Data1().close();
        messageBox(QStringLiteral("There was an error in trying to create a new fault log"), BoxIcon::Exclamation,
                   QStringLiteral("Fault Create Error"));
        LogStatus(QStringLiteral("Error (fill) creating new fault"));
        UpdateProgress(100);
        setMainBusyPointer(false);
        return;
    }
    takeLoadedValues();
    HandlersArmed = kTrue;
    if (MainWindowPort* main = mainWindow()) {
        // Print, preview and save are opened for the new log, while transfer stays off in the New
        // window.
        for (const char* item : {"mnuFilePrint", "mnuFilePrintPreview", "mnuFaultsSave"})
            main->setMenuEnabled(QString::fromLatin1(item), true);
        main->setMenuEnabled(QStringLiteral("mnuFaultsTransfer"), false);
        main->setButtonEnabled(QStringLiteral("Save"), true);
        main->setButtonEnabled(QStringLiteral("Print"), true);
    }
    Data1().close();
    UpdateProgress(100);
    setMainBusyPointer(false);
}

void frmNewFault::fillLists()
{
    FillContractLevelBox();
    UpdateProgress(60);
    FillCustomerBox();
    UpdateProgress(65);
    FillSoftwareBox();
    UpdateProgress(75);
    FillOsBox();
    UpdateProgress(85);
    FillHardwareBox();
    UpdateProgress(95);
}

void frmNewFault::Form_Activate()
{
    SetCapsLock(1);
    MainWindowPort* main = mainWindow();
    if (!main) return;
    // A window without a log is closing; it offers no log to act on.
    const bool holdsLog = m_createdLog.has_value();
    SetFaultCommands(holdsLog);
    // E-mail is offered only when a log is held and the responder is enabled; transfer is switched
    // off on every activation.
    main->setMenuEnabled(QStringLiteral("mnuFaultsEmail"), holdsLog && settings().ResponderEnabled == kTrue);
    main->setMenuEnabled(QStringLiteral("mnuFaultsTransfer"), false);
    showContractPanel();
}

void frmNewFault::Form_Unload(IntBool& Cancel)
{
    if (m_createdLog) {
        // The question waits with events flowing: no second close or save meanwhile.
        const BusyGuard busy(*this);
        const BoxAnswer answer = prompts().messageBox(QStringLiteral("Would you like to create this log?"),
                                                      BoxButtons::YesNoCancel, BoxIcon::Question,
                                                      QStringLiteral("Closing Log"));
        // Yes gives completeLog's result and No gives deleteLog's; Cancel, or any other answer,
        // leaves closes false and cancels the unload.
        const bool closes = answer == BoxAnswer::Yes ? completeLog() : answer == BoxAnswer::No && deleteLog();
        if (!closes) {
            Cancel = kTrue;
            return;
        }
    }
    countWindowOut();
}

bool frmNewFault::completeLog()
{
    if (settings().NewFaultDetailChecking == kTrue) {
        LogStatus(QStringLiteral("Performing detail-nanny check"));
        if (!Nanny_Test()) {
            LogStatus(QStringLiteral("Failed detail-nanny check"));
            return false;
        }
        LogStatus(QStringLiteral("Passed detail-nanny check"));
    }
    if (settings().EmailOnExit == kTrue) sendExitNotification();
    // The detail check runs first, and its failure stops before any notification or save. The exit
    // notification is sent before saveRecords, so a save that fails afterwards still leaves the
    // notification sent.
    if (!saveRecords()) return false;
    // The print command prints the active child window's log: still this one.
    if (settings().PrintOnExit == kTrue) {
        // Printing is skipped when the main MDI area is unavailable; the log still counts as
        // created.
        if (mainMdiArea()) PrintActiveFault();
    }
    LogStatus(QStringLiteral("Log created successfully"));
    return true;
}

bool frmNewFault::deleteLog()
{
    db::DataSource& data1 = Data1();
    try {
        data1.close();
        data1.setDatabaseName(settings().DatabaseLocation);
        data1.setRecordSource(table::Faults);
        // The record and the call counted for it go together.
        data1.beginTransaction();
        // When reachOwnLog cannot reach the record, nothing is deleted, but the counted call is
        // still released and the transaction committed.
        if (reachOwnLog(data1, saveState())) data1.recordset().Delete();
        ReleaseCountedCall(data1, saveState());
        data1.commit();
        data1.close();
    } catch (const std::exception&) {
        data1.close();
        messageBox(QStringLiteral("There was an error in trying to remove the fault log"), BoxIcon::Exclamation,
                   QStringLiteral("Fault Delete Error"));
        LogStatus(QStringLiteral("Error removing new fault"));
        return false;
    }
    // CallReleased runs only after the commit succeeded; a database exception leaves the window
    // open.
    CallReleased(saveState());
    LogStatus(QStringLiteral("Log not created"));
    return true;
}

} // namespace qf
