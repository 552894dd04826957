// Saving a fault window, and what both windows do when they load, become
// active and close that the main window sees: the window counters, the
// "Contract" panel and the fault commands.
#include "faults/fault_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/windows/child_windows.h"
#include "faults/fault_history.h"
#include "platform/ui/text_box.h"

namespace qf {

FaultFormValues FaultWindow::formValues() const
{
    const auto text = [this](const char* name) { return boxText(control(QString::fromLatin1(name))); };
    FaultFormValues v;
    // The New window shows its own number; the Open window's number is the
    // one its find loaded, whatever the find box holds now.
    v.log.faultReferenceNo = m_kind == FaultWindowKind::New ? text("FaultLogNumber") : m_saveState.logNumber;
    v.log.engineer = text("FaultEngineer");
    for (const StatusRadioRule& rule : kStatusRadioRules) {
        if (control<QRadioButton>(QString::fromLatin1(rule.objectName))->isChecked())
            v.log.status = QString::fromLatin1(rule.code);
    }
    v.dateLoggedText = text("FaultDateLogged");
    v.dateClosedText = text("FaultDateClosed");
    v.log.faultProblem = text("FaultProblemBrief");
    v.log.onsiteNumber = text("FaultOnsiteno");
    v.historyRows = problemHistoryRows();
    v.log.faultDescription = problemHistoryText();

    v.softwareName = text("DetailSoftwareName");
    v.log.softwareVersion = text("DetailSoftwareVersion");
    v.osName = text("DetailOsName");
    v.log.osVersion = text("DetailOsVersion");
    v.hardwareName = text("DetailHardwareName");
    v.log.hardwareVersion = text("DetailHardwareVersion");

    v.customerName = text("CustomerName");
    v.customerTel = text("CustomerTelno");
    v.customerFax = text("CustomerFaxno");
    v.customerNotes = text("CustomerNotes");

    // Each entry of the contact list carries its contact's id; a name typed
    // (in the Open window) that is no entry carries none.
    auto* contacts = control<QComboBox>(QStringLiteral("ContactName"));
    v.contactName = contacts->currentText();
    const int picked = contacts->currentIndex();
    if (picked >= 0 && contacts->itemText(picked) == v.contactName) {
        v.log.contactId = contacts->itemData(picked).toString();
        v.contactRowKey = chosenContactKey();
    }
    v.contactTel = text("ContactTelno");
    v.contactFax = text("ContactFaxno");
    v.contactEmail = text("ContactEmail");
    v.contactExt = text("ContactExtno");

    v.contract.onContract = control<QCheckBox>(QStringLiteral("ContractOnCheck"))->checkState() != Qt::Unchecked;
    v.contract.level = text("ContractLevel");
    v.contract.number = text("ContractNumber");
    v.contract.visitsMade = text("ContractVisitsMade");
    v.contract.renewal = text("ContractRenewal");
    v.contract.storedRenewal = m_loadedRenewal;
    return v;
}

void FaultWindow::takeLoadedValues() { m_saveState.loadedValues = formValues(); }

void FaultWindow::takeLoadedCustomer()
{
    const FaultFormValues now = formValues();
    FaultFormValues& loaded = m_saveState.loadedValues;
    loaded.customerTel = now.customerTel;
    loaded.customerFax = now.customerFax;
    loaded.customerNotes = now.customerNotes;
    loaded.contract = now.contract;
    takeLoadedContact(now);
}

void FaultWindow::takeLoadedContact() { takeLoadedContact(formValues()); }

void FaultWindow::takeLoadedContact(const FaultFormValues& now)
{
    FaultFormValues& loaded = m_saveState.loadedValues;
    loaded.contactTel = now.contactTel;
    loaded.contactFax = now.contactFax;
    loaded.contactEmail = now.contactEmail;
    loaded.contactExt = now.contactExt;
}

bool FaultWindow::SaveFault()
{
    if (isBusy()) return false;
    const BusyGuard busy(*this);
    return saveRecords();
}

bool FaultWindow::saveRecords()
{
    m_saveState.selectedCustomerId = SelectedCustomerId;
    m_saveState.selectedContactId = SelectedContactId;
    m_saveState.selectedOsId = SelectedOsId;
    if (!SaveFaultRecords(m_kind, formValues(), m_saveState)) return false;
    // The grid shows the history as stored, with what others changed, and
    // the stored text is the base of the next save.
    showSavedHistory(m_saveState.loadedHistory, m_saveState.historyRowAt);
    m_loadedRenewal = m_saveState.loadedValues.contract.storedRenewal;
    if (m_kind == FaultWindowKind::Open) {
        SelectedContactId = m_saveState.selectedContactId;
        SelectedOsId = m_saveState.selectedOsId;
    } else if (m_saveState.storedCallCount) {
        // The count as stored, with this log and every other counted.
        control<QLineEdit>(QStringLiteral("ContractNocallsMade"))->setText(QString::number(*m_saveState.storedCallCount));
    }
    return true;
}

void FaultWindow::countWindowIn()
{
    if (m_countedIn) return;
    m_countedIn = true;
    placeChildWindow(*this);
    appState().FaultWindowCount += 1;
}

void FaultWindow::showContractPanel()
{
    MainWindowPort* main = mainWindow();
    if (!main) return;
    const bool onContract = control<QCheckBox>(QStringLiteral("ContractOnCheck"))->checkState() != Qt::Unchecked;
    main->setPanelEnabled(QStringLiteral("Contract"), onContract);
    main->setPanelToolTip(QStringLiteral("Contract"), onContract ? QStringLiteral("Working on a contract customer")
                                                                 : QStringLiteral("Not working on a contract customer"));
}

void FaultWindow::countWindowOut()
{
    if (MainWindowPort* main = mainWindow()) {
        main->setPanelEnabled(QStringLiteral("Contract"), false);
        main->setPanelToolTip(QStringLiteral("Contract"), QStringLiteral("Not working on a contract customer"));
    }
    SetFaultCommands(false);
    SetEditCommands(kFalse, kFalse, kFalse);
    SetCapsLock(0);
    if (!m_countedIn) return;
    m_countedIn = false;
    releaseChildWindow();
    appState().FaultWindowCount -= 1;
}

} // namespace qf
