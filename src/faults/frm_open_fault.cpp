/*
 * The Open Fault window finds an existing fault log by number, typed into a box or picked from a
 * list read at load when quick find is set, checks that the user may open it, and fills every page
 * from the stored log, its customer and the lookup tables. Typed Enter, a list pick and AutoOpen
 * all go through FaultFindButton_Click. It hands the found number to LoadFaultLog, which wraps
 * readLogFields and, on success, arms the handlers, marks the save state loaded and records the
 * loaded values. The find button's enabled state is the searching flag: once a log is found the
 * button is disabled, so loaded() can hold and Form_Unload offers to save.
 */
#include "faults/frm_open_fault.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <cmath>

#include "core/database/dates.h"
#include "core/database/fault_record.h"
#include "core/database/schema.h"
#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/windows/child_windows.h"
#include "faults/contract_checks.h"
#include "faults/fault_loading.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"
#include "platform/ui/text_box.h"
#include "platform/ui/window_keys.h"

namespace qf {

namespace {

// The three lists of the "Product Detail" page as loading fills them.
struct DetailStep {
    const char* table;
    const char* descriptionField;
    const char* idField;
    // The FaultWindow member holding the id that readDetailEntries uses to pick the stored entry.
    QString FaultWindow::*selectedId;
    const char* nameList;
    const char* versionBox;
    const char* versionLabel;
    // The progress value reported once this list is filled.
    int progress;
};
// The order, software then operating system then hardware, matches the versions array in
// readLogFields. Reordering one without the other would put each version in the wrong box.
const DetailStep kDetailSteps[] = {
    {table::Software, field::ProductDescription, field::SwId, &FaultWindow::SelectedSoftwareId,
     "DetailSoftwareName", "DetailSoftwareVersion", "DetailSoftwareVersionLabel", 80},
    {table::OperatingSystem, field::OsDescription, field::OsId, &FaultWindow::SelectedOsId, "DetailOsName",
     "DetailOsVersion", "DetailOsVersionLabel", 90},
    {table::Hardware, field::HwDescription, field::HwId, &FaultWindow::SelectedHardwareId, "DetailHardwareName",
     "DetailHardwareVersion", "DetailHardwareVersionLabel", 95},
};

// A load that stopped; the window reports it once.
struct LoadStopped {};

} // namespace

frmOpenFault::frmOpenFault(QWidget* parent)
    : FaultWindow(FaultWindowKind::Open, QStringLiteral("frmOpenFault"), QStringLiteral("Open Fault"), parent)
{
    // Nothing is written back until a log is read completely.
    saveState().loaded = false;
    connect(control<QPushButton>(QStringLiteral("FaultFindButton")), &QPushButton::clicked, this,
            &frmOpenFault::FaultFindButton_Click);
    connect(control<QLineEdit>(QStringLiteral("FaultLogNumber")), &QLineEdit::returnPressed, this,
            [this] { FaultLogNumber_KeyPress(13); });
    auto* numbers = control<QComboBox>(QStringLiteral("FaultLogNumberList"));
    connect(numbers, &QComboBox::activated, this, &frmOpenFault::FaultLogNumberList_Click);
    // A pick opens its log at once, so the arrows only open the list.
    chooseOnlyByClickOrEnter(numbers);
}

// Quick find is read from the settings on each call.
bool frmOpenFault::listMode() const { return settings().FaultQuickFind == kTrue; }

// True while the find button is itself enabled; FaultFindButton_Click disables it once a log is
// found.
bool frmOpenFault::searching() const { return ownEnabled(*control(QStringLiteral("FaultFindButton"))); }

// Both conditions must hold. After a load that threw, the find button is disabled but
// HandlersArmed stays false, so the window is neither searching nor loaded, and closing asks
// nothing.
bool frmOpenFault::loaded() const { return !searching() && HandlersArmed == kTrue; }

// Empty unless a log is loaded; the const_cast reaches the save state through its non-const
// accessor.
QString frmOpenFault::logNumber() const { return loaded() ? const_cast<frmOpenFault*>(this)->saveState().logNumber : QString(); }

void frmOpenFault::reportLookupFailure(const QString& what)
{
    LogStatus(QStringLiteral("Failed to ") + what);
    UpdateProgress(100);
    messageBox(QStringLiteral("There was an error reading the fault logs"), BoxIcon::Exclamation,
               QStringLiteral("Fault Open Error"));
}

void frmOpenFault::Form_Load()
{
    countWindowIn();

    auto* box = control<QLineEdit>(QStringLiteral("FaultLogNumber"));
    auto* list = control<QComboBox>(QStringLiteral("FaultLogNumberList"));
    auto* find = control(QStringLiteral("FaultFindButton"));
    if (listMode()) {
        LogStatus(QStringLiteral("Attempting to obtain list of fault logs"));
        FaultLogNumberList numbers;
        try {
            Data1().setDatabaseName(settings().DatabaseLocation);
            // The reader is given a callback that processes pending events, so the window keeps
            // responding during a long read.
            readFaultLogNumbers(Data1(), numbers, [] { QCoreApplication::processEvents(); });
            LogStatus(QStringLiteral("Successfully obtained list of fault logs"));
        } catch (const std::exception&) {
            reportLookupFailure(QStringLiteral("obtain list of fault logs"));
        }
        // The list keeps table order, whatever was read before a failure.
        list->addItems(numbers.numbers);
        // No entry is picked at first, so nothing opens until the user chooses a number.
        list->setCurrentIndex(-1);
        box->hide();
        find->hide();
        list->show();
    } else {
        // The box starts with the log prefix and the cursor after it, so typing continues the
        // number.
        box->setText(appState().LogPrefix);
        box->setCursorPosition(box->text().size());
        box->show();
        find->show();
        list->hide();
    }
    // The fault pages stay disabled until a find succeeds and EnableFaultTab runs.
    DisableFaultTab();
}

// After a lookup failure, a miss or a refusal the find stays enabled. The typed box is reset to
// the prefix, or focus returns to the list.
void frmOpenFault::afterMissOrRefusal()
{
    if (listMode()) {
        control(QStringLiteral("FaultLogNumberList"))->setFocus();
    } else {
        auto* box = control<QLineEdit>(QStringLiteral("FaultLogNumber"));
        box->setText(appState().LogPrefix);
        box->setCursorPosition(box->text().size());
        box->setFocus();
    }
    SetEditCommands(kFalse, kTrue, kFalse);
}

void frmOpenFault::FaultFindButton_Click()
{
    // Ignored once a log has been found and the button disabled.
    if (!searching()) return;
    const bool fromList = listMode();
    const QString number = fromList ? control<QComboBox>(QStringLiteral("FaultLogNumberList"))->currentText()
                                    : control<QLineEdit>(QStringLiteral("FaultLogNumber"))->text();
    std::optional<FoundFaultLog> found;
    try {
        Data1().setDatabaseName(settings().DatabaseLocation);
        found = findFaultLog(Data1(), number);
    } catch (const std::exception&) {
        reportLookupFailure(QStringLiteral("look up fault log ") + number);
        afterMissOrRefusal();
        return;
    }
    if (!found) {
        messageBox(QStringLiteral("Sorry, this log number could not be located"), BoxIcon::Information,
                   programTitle());
        afterMissOrRefusal();
        return;
    }
    // mayOpen decides from the log's engineer, the unlimited-access setting and the current user's
    // initials.
    if (!mayOpen(found->engineer, settings().FaultAccessUnlimited, settings().CurrentUserInitial)) {
        messageBox(QStringLiteral("This fault log is owned by another engineer, you cannot open this fault"),
                   BoxIcon::Information, QStringLiteral("Fault Open Failure"));
        LogStatus(QStringLiteral("Could not open fault log, user does not own the fault"));
        afterMissOrRefusal();
        return;
    }

    EnableFaultTab();
    // The window's number is the log's own, however its letters were typed.
    saveState().logNumber = found->number;
    saveState().logRowKey = found->rowKey;
    if (fromList)
        control<QComboBox>(QStringLiteral("FaultLogNumberList"))->setCurrentText(found->number);
    else
        control<QLineEdit>(QStringLiteral("FaultLogNumber"))->setText(found->number);
    // The find controls are disabled after LoadFaultLog returns, whether or not the load
    // succeeded.
    LoadFaultLog(found->number);
    control(QStringLiteral("FaultFindButton"))->setEnabled(false);
    if (fromList)
        control(QStringLiteral("FaultLogNumberList"))->setEnabled(false);
    else
        control<QLineEdit>(QStringLiteral("FaultLogNumber"))->setReadOnly(true);
}

void frmOpenFault::FaultLogNumber_KeyPress(int KeyAscii)
{
    // Only Enter (13) acts, and only while searching; the edit commands are then reset whatever
    // the find did.
    if (KeyAscii != 13 || !searching()) return;
    FaultFindButton_Click();
    SetEditCommands(kFalse, kTrue, kFalse);
}

void frmOpenFault::FaultLogNumberList_Click()
{
    // A pick whose text is empty opens nothing.
    if (!control<QComboBox>(QStringLiteral("FaultLogNumberList"))->currentText().isEmpty()) FaultFindButton_Click();
}

void frmOpenFault::AutoOpen(const QString& FAULTNO)
{
    control<QLineEdit>(QStringLiteral("FaultLogNumber"))->setText(FAULTNO);
    FaultFindButton_Click();
}

// Each numbered step reads from Data1 and may throw; LoadFaultLog catches the exception, so fields
// filled before it stay shown.
void frmOpenFault::readLogFields(const QString& logNumber)
{
    const QString format = appState().DateFormat;
    const auto box = [this](const char* name) { return control<QLineEdit>(name); };

    // 1. Start.
    setMainBusyPointer(true);
    // HandlersArmed stays false through the fill; LoadFaultLog sets it again only after every step
    // has succeeded.
    HandlersArmed = kFalse;
    LogStatus(QStringLiteral("Attempting to open log ") + logNumber);
    UpdateProgress(0);

    // 2. The log's own fields, from the record the find left current.
    const FaultRecord log = readFaultRecord(Data1().recordset());
    // Any other status leaves Outstanding selected, as the window opened.
    for (const StatusRadioRule& rule : kStatusRadioRules)
        if (log.status == QLatin1String(rule.code)) control<QRadioButton>(rule.objectName)->setChecked(true);
    // The closed date is shown only for status "C".
    if (log.status == QLatin1String("C"))
        box("FaultDateClosed")->setText(showStoredDate(log.dateClosed, format, true));
    box("FaultOnsiteno")->setText(log.onsiteNumber);
    box("FaultDateLogged")->setText(showStoredDate(log.dateLogged, format, true));
    // With manual date editing, both stored dates become editable.
    if (settings().DateManualEdit == kTrue) {
        box("FaultDateLogged")->setReadOnly(false);
        box("FaultDateClosed")->setReadOnly(false);
    }
    box("FaultEngineer")->setText(log.engineer);
    box("FaultProblemBrief")->setText(log.faultProblem);
    UpdateProgress(5);
    // 3. The versions wait for their lists.
    UpdateProgress(10);
    // 4. History.
    fillProblemGrid(log.faultDescription);
    UpdateProgress(30);
    // 5. Identifiers.
    SelectedCustomerId = log.customerId;
    SelectedContactId = log.contactId;
    SelectedHardwareId = log.hardwareId;
    SelectedSoftwareId = log.softwareId;
    SelectedOsId = log.osId;
    UpdateProgress(40);

    // 6. The customer and its contract.
    saveState().customerRowKey.reset();
    setLoadedRenewal(std::nullopt);
    if (const std::optional<CustomerFields> customer = customerFields(Data1(), SelectedCustomerId)) {
        saveState().customerRowKey = customer->rowKey;
        setLoadedRenewal(customer->renewal);
        if (!customer->name.isEmpty()) box("CustomerName")->setText(customer->name);
        for (const char* name : {"CustomerName", "CustomerNameLabel", "CustomerTelno", "CustomerTelnoLabel",
                                 "CustomerFaxno", "CustomerFaxnoLabel", "CustomerNotes", "CustomerNotesLabel",
                                 "ContactName", "ContactNameLabel", "ContactAddButton", "ContactRefreshButton"})
            control(name)->setEnabled(true);
        box("CustomerTelno")->setText(customer->tel);
        box("CustomerFaxno")->setText(customer->fax);
        showStoredText(*control<QTextEdit>(QStringLiteral("CustomerNotes")), customer->notes);
        // The calls made are shown for every customer found; the contract number, renewal, visits
        // and level only when the customer is on contract.
        box("ContractNocallsMade")->setText(customer->calls);
        auto* tick = control<QCheckBox>(QStringLiteral("ContractOnCheck"));
        tick->setChecked(customer->onContract);
        if (customer->onContract) {
            box("ContractNumber")->setText(customer->contractNumber);
            box("ContractRenewal")->setText(showStoredDate(customer->renewal, format, false));
            box("ContractVisitsMade")->setText(customer->visits);
            control<QComboBox>(QStringLiteral("ContractLevel"))->setEditText(customer->level);
            // The level's click handling runs once its text is set, as it would for a user's pick.
            ContractLevel_Click();
        }
    }
    UpdateProgress(50);
    // 7. Contract levels.
    FillContractLevelBox();
    UpdateProgress(60);
    // 8. Contacts; the log's contact is chosen by its id.
    control<QComboBox>(QStringLiteral("ContactName"))->clear();
    addCustomerContacts();
    if (!SelectedContactId.isEmpty()) {
        auto* contacts = control<QComboBox>(QStringLiteral("ContactName"));
        // Qt::MatchFixedString compares without case, so the stored contact id matches an entry's
        // id in any letter case.
        const int at = contacts->findData(SelectedContactId, Qt::UserRole, Qt::MatchFixedString);
        if (at >= 0 && !contacts->itemText(at).isEmpty()) {
            contacts->setCurrentIndex(at);
            ContactName_Click();
        }
    }
    UpdateProgress(70);
    // 9 to 11. Products, operating systems and hardware.
    const QString versions[] = {log.softwareVersion, log.osVersion, log.hardwareVersion};
    for (int i = 0; i < 3; ++i) {
        const DetailStep& step = kDetailSteps[i];
        auto* list = control<QComboBox>(step.nameList);
        list->clear();
        const DetailEntries entries = readDetailEntries(Data1(), step.table, step.descriptionField, step.idField,
                                                        this->*step.selectedId);
        addListItems(*list, entries.descriptions);
        // No stored pick leaves the index at -1. A description not in the list also gives -1, and
        // the version box then stays disabled and empty.
        list->setCurrentIndex(entries.selected.isEmpty() ? -1
                                                         : list->findText(entries.selected, Qt::MatchFixedString));
        // The pick of a name: its version box opens, empty.
        const bool named = !list->currentText().isEmpty();
        control(step.versionBox)->setEnabled(named);
        control(step.versionLabel)->setEnabled(named);
        auto* version = control<QLineEdit>(step.versionBox);
        version->clear();
        if (named) version->setText(versions[i]);
        // Reports 80, 90 and then 95 as the three lists are filled.
        UpdateProgress(static_cast<std::int16_t>(step.progress));
    }
}

void frmOpenFault::LoadFaultLog(const QString& logNumber)
{
    // Reports the stop once: a message, progress completed, the normal pointer restored and a
    // status line.
    const auto stopped = [] {
        messageBox(QStringLiteral("Error accessing fault detail"), BoxIcon::Exclamation,
                   QStringLiteral("Fault Open Error"));
        UpdateProgress(100);
        setMainBusyPointer(false);
        LogStatus(QStringLiteral("Error accessing fault details"));
    };
    try {
        readLogFields(logNumber);
    } catch (const std::exception&) {
        // Shown as far as it was read, and never written back.
        Data1().close();
        stopped();
        return;
    }

    // 12. Loaded.
    LogStatus(QStringLiteral("Log ") + logNumber + QStringLiteral(" successfully opened"));
    // Reached only after readLogFields finished, so the save state is marked loaded only for a
    // complete read.
    HandlersArmed = kTrue;
    saveState().loaded = true;
    takeLoadedValues();
    SetFaultCommands(true);
    if (MainWindowPort* main = mainWindow())
        main->setMenuEnabled(QStringLiteral("mnuFaultsEmail"), settings().ResponderEnabled == kTrue);
    UpdateProgress(100);
    setMainBusyPointer(false);

    // 13. The entitlement warnings, by the tick.
    if (control<QCheckBox>(QStringLiteral("ContractOnCheck"))->isChecked()) {
        if (settings().ContractChecking == kTrue)
            CheckContractStatus(control<QLineEdit>(QStringLiteral("ContractRenewal"))->text(),
                                contractCount(control<QLineEdit>(QStringLiteral("ContractNocallsAvailable"))->text()),
                                contractCount(control<QLineEdit>(QStringLiteral("ContractNocallsMade"))->text()),
                                loadedRenewal());
    } else if (settings().CallChecking == kTrue) {
        CheckCallCount(control<QLineEdit>(QStringLiteral("ContractNocallsMade"))->text());
    }

    // 14. Finish.
    auto* brief = control<QLineEdit>(QStringLiteral("FaultProblemBrief"));
    brief->setCursorPosition(brief->text().size());
    brief->setFocus();
    // Data1 is made writable again and closed, so later saves open it themselves.
    Data1().setReadOnly(false);
    Data1().close();
}

void frmOpenFault::Form_Activate()
{
    SetCapsLock(1);
    if (MainWindowPort* main = mainWindow()) {
        // Whether print is enabled tells if the fault commands are on; they are switched only when
        // that disagrees with loaded().
        const bool printOn = main->isMenuEnabled(QStringLiteral("mnuFilePrint"));
        if (loaded() && !printOn) {
            SetFaultCommands(true);
            main->setMenuEnabled(QStringLiteral("mnuFaultsEmail"), settings().ResponderEnabled == kTrue);
        } else if (!loaded() && printOn) {
            SetFaultCommands(false);
        }
    }
    showContractPanel();
}

void frmOpenFault::Form_Unload(IntBool& Cancel)
{
    // A window with no complete log closes without asking.
    if (loaded()) {
        const BoxAnswer answer =
            prompts().messageBox(QStringLiteral("Would you like to save any changes made to this log?"),
                                 BoxButtons::YesNoCancel, BoxIcon::Question, QStringLiteral("Closing Log"));
        if (answer == BoxAnswer::Cancel) {
            Cancel = kTrue;
            return;
        }
        if (answer == BoxAnswer::Yes) {
            // A failed save keeps the window open with everything typed.
            if (!SaveFault()) {
                Cancel = kTrue;
                return;
            }
        } else {
            // No only logs that changes were discarded; the window then closes.
            LogStatus(QStringLiteral("Log modifications not saved"));
        }
    }
    countWindowOut();
}

} // namespace qf
