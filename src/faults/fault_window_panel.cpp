// The "Customer", "Contact" and "Contract" pages of both fault windows: the
// customer pick (New window), the contact list and pick, the contract level,
// the On-Contract tick with its two branches, the refresh and add buttons,
// and the entitlement warnings after a customer pick. Every lookup reads its
// table afresh through the window's Data1; nothing is written here.
#include "faults/fault_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "core/database/dates.h"
#include "core/database/schema.h"
#include "core/main_window_port.h"
#include "core/subsystem_hooks.h"
#include "core/log/status_log.h"
#include "refdata/refdata_commands.h"
#include "faults/contract_checks.h"
#include "faults/fault_loading.h"
#include "platform/clock.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"
#include "platform/ui/text_box.h"
#include "platform/ui/window_keys.h"
#include "refdata/frm_add.h"

namespace qf {

namespace {

// The controls the On-Contract handler switches on and off.
constexpr const char* kContractControls[] = {
    "ContractLevel", "ContractLevelLabel", "ContractRenewal", "ContractRenewalLabel", "ContractVisitsLabel",
    "ContractVisitsMade", "ContractVisitsAvailable", "ContractVisitsAvailableLabel", "ContractNumber",
    "ContractNumberLabel", "ContractNocallsAvailable", "ContractCallsAvailableLabel", "ContractInfoFrame",
};
// The boxes an untick empties.
constexpr const char* kContractValues[] = {
    "ContractLevel", "ContractNumber", "ContractRenewal", "ContractVisitsMade", "ContractVisitsAvailable",
    "ContractNocallsAvailable",
};
// The customer's own boxes with their labels.
constexpr const char* kCustomerBoxes[] = {"CustomerTelno", "CustomerFaxno", "CustomerNotes", "CustomerTelnoLabel",
                                          "CustomerFaxnoLabel", "CustomerNotesLabel"};
// The contact's detail boxes, then their labels.
constexpr const char* kContactBoxes[] = {"ContactTelno", "ContactFaxno", "ContactExtno", "ContactEmail"};
constexpr const char* kContactBoxLabels[] = {"ContactTelnoLabel", "ContactFaxnoLabel", "ContactExtnoLabel",
                                             "ContactEmailLabel"};

constexpr int kContactIdRole = Qt::UserRole;
// The row key of an entry's contact.
constexpr int kContactKeyRole = Qt::UserRole + 1;

// A failure of a panel operation: a status line naming it and a box.
void reportPanelFailure(const QString& operation)
{
    LogStatus(QStringLiteral("Failed to ") + operation);
    messageBox(QStringLiteral("There was an error reading the database while trying to ") + operation,
               BoxIcon::Exclamation, QStringLiteral("Database Error"));
}

} // namespace

static void showText(QWidget* w, const QString& text)
{
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
        box->setText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        showStoredText(*rich, text);
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
        // An entry of that text is chosen; a typed-text list shows any text.
        const int at = text.isEmpty() ? -1 : list->findText(text, Qt::MatchFixedString);
        list->setCurrentIndex(at);
        if (list->isEditable()) list->setEditText(text);
    }
}

void FaultWindow::connectPanelHandlers()
{
    const auto clicked = [this](const char* name, void (FaultWindow::*handler)()) {
        if (auto* button = control<QPushButton>(name))
            connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    clicked("CustomerRefreshButton", &FaultWindow::CustomerRefreshButton_Click);
    clicked("ContactRefreshButton", &FaultWindow::ContactRefreshButton_Click);
    clicked("CustomerAddButton", &FaultWindow::CustomerAddButton_Click);
    clicked("ContactAddButton", &FaultWindow::ContactAddButton_Click);
    // A choice in a list is its Click.
    const auto picked = [this](const char* name, void (FaultWindow::*handler)()) {
        if (auto* list = control<QComboBox>(name))
            connect(list, &QComboBox::activated, this, [this, handler] { (this->*handler)(); });
    };
    if (kind() == FaultWindowKind::New) picked("CustomerName", &FaultWindow::CustomerName_Click);
    picked("ContactName", &FaultWindow::ContactName_Click);
    picked("ContractLevel", &FaultWindow::ContractLevel_Click);
    // A pick fills the page and may warn, so the keys open these lists and
    // only Enter picks. The Open window's contact list and both windows'
    // level list take no key at all (their key swallowers).
    if (kind() == FaultWindowKind::New)
        for (const char* name : {"CustomerName", "ContactName"}) chooseOnlyByClickOrEnter(control<QComboBox>(name));
    // Every change of the tick, whoever makes it; the same state raises nothing.
    connect(control<QCheckBox>(QStringLiteral("ContractOnCheck")), &QCheckBox::toggled, this,
            [this] { ContractOnCheck_Click(); });
}

void FaultWindow::ContractOnCheck_Click()
{
    auto* tick = control<QCheckBox>(QStringLiteral("ContractOnCheck"));
    const bool on = tick->isChecked();
    const auto switchControls = [this](bool enabled) {
        for (const char* name : kContractControls) control(name)->setEnabled(enabled);
    };
    if (on) {
        showContractPanel();
        switchControls(true);
        if (HandlersArmed != kTrue) return;
        auto* renewal = control<QLineEdit>(QStringLiteral("ContractRenewal"));
        if (renewal->text().isEmpty()) renewal->setText(defaultRenewalText(now().date(), appState().DateFormat));
        auto* visits = control<QLineEdit>(QStringLiteral("ContractVisitsMade"));
        if (visits->text().isEmpty()) visits->setText(QStringLiteral("0"));
        return;
    }
    if (HandlersArmed == kTrue) {
        const BoxAnswer answer = prompts().messageBox(
            QStringLiteral("Are you sure you want to remove the contract from this customer"), BoxButtons::YesNo,
            BoxIcon::Information, programTitle());
        if (answer != BoxAnswer::Yes) {
            // Ticked again: the handler runs once more with the tick on, which
            // fills only boxes that are empty, so the values stay.
            tick->setChecked(true);
            return;
        }
    }
    showContractPanel();
    switchControls(false);
    for (const char* name : kContractValues) showText(control(name), QString());
}

void FaultWindow::ContractLevel_Click()
{
    const QString level = boxText(control(QStringLiteral("ContractLevel")));
    if (level.isEmpty()) return;
    try {
        db::DataSource& data = Data1();
        data.setDatabaseName(settings().DatabaseLocation);
        data.setRecordSource(table::Contracts);
        db::Recordset& rs = data.Refresh();
        rs.FindFirst({{field::ContractLevelCode, level}});
        const bool found = !rs.NoMatch();
        showText(control(QStringLiteral("ContractNocallsAvailable")),
                 found ? rs.text(field::NumCalls) : QString());
        showText(control(QStringLiteral("ContractVisitsAvailable")),
                 found ? rs.text(field::NumSiteVisitsAllowed) : QString());
    } catch (const std::exception&) {
        reportPanelFailure(QStringLiteral("read the contract level ") + level);
    }
}

QString FaultWindow::chosenContactId() const
{
    auto* list = control<QComboBox>(QStringLiteral("ContactName"));
    const int at = list->currentIndex();
    if (at < 0 || list->itemText(at) != list->currentText()) return {};
    return list->itemData(at, kContactIdRole).toString();
}

std::optional<qint64> FaultWindow::chosenContactKey() const
{
    auto* list = control<QComboBox>(QStringLiteral("ContactName"));
    const int at = list->currentIndex();
    if (at < 0 || list->itemText(at) != list->currentText()) return std::nullopt;
    const QVariant key = list->itemData(at, kContactKeyRole);
    return key.isValid() ? std::optional<qint64>(key.toLongLong()) : std::nullopt;
}

void FaultWindow::ContactName_Click()
{
    const QString name = boxText(control(QStringLiteral("ContactName")));
    const auto switchBoxes = [this](bool enabled) {
        for (const char* box : kContactBoxes) control(box)->setEnabled(enabled);
        for (const char* label : kContactBoxLabels) control(label)->setEnabled(enabled);
    };
    if (name.isEmpty()) {
        for (const char* box : kContactBoxes) showText(control(box), QString());
        switchBoxes(false);
        return;
    }
    try {
        db::DataSource& data = Data1();
        data.setDatabaseName(settings().DatabaseLocation);
        data.setRecordSource(table::Contact);
        // The chosen entry by its id, so that of two namesakes the one picked
        // is shown; a name that is no entry by the name within the customer.
        const QString id = chosenContactId();
        db::Recordset& rs =
            data.Refresh(!id.isEmpty() ? db::Criteria{{field::ContactId, id},
                                                      {field::CustomerId, SelectedCustomerId}}
                                       : db::Criteria{{field::ContactName, name},
                                                      {field::CustomerId, SelectedCustomerId}});
        if (rs.NoMatch()) return;
        // A contact that took the id of the one listed, deleted since, is not it.
        if (const std::optional<qint64> key = chosenContactKey(); !id.isEmpty() && key && rs.bookmark() != *key) return;
        const char* fields[] = {field::ContactTelNum, field::ContactFaxNum, field::Extension, field::Email};
        for (int i = 0; i < 4; ++i) showText(control(kContactBoxes[i]), rs.text(fields[i]));
        switchBoxes(true);
        // What the contact's record holds is no edit of the engineer's.
        takeLoadedContact();
    } catch (const std::exception&) {
        reportPanelFailure(QStringLiteral("read the contact ") + name);
    }
}

bool FaultWindow::addCustomerContacts()
{
    auto* list = control<QComboBox>(QStringLiteral("ContactName"));
    db::DataSource& data = Data1();
    data.setDatabaseName(settings().DatabaseLocation);
    data.setRecordSource(table::Contact);
    const db::Criteria ofCustomer{{field::CustomerId, SelectedCustomerId}};
    bool any = false;
    for (db::Recordset& rs = data.Refresh(ofCustomer); !rs.NoMatch(); rs.FindNext(ofCustomer)) {
        const int at = addListItem(*list, rs.text(field::ContactName));
        list->setItemData(at, rs.text(field::ContactId), kContactIdRole);
        list->setItemData(at, rs.bookmark(), kContactKeyRole);
        any = true;
    }
    // Filling an empty list chooses its first entry; the list is filled with none chosen.
    list->setCurrentIndex(-1);
    if (list->isEditable()) list->setEditText(QString());
    return any;
}

void FaultWindow::FillContactBox()
{
    auto* list = control<QComboBox>(QStringLiteral("ContactName"));
    list->clear();
    for (const char* box : kContactBoxes) showText(control(box), QString());
    for (const char* name : {"ContactName", "ContactTelno", "ContactFaxno", "ContactExtno", "ContactEmail",
                             "ContactNameLabel", "ContactTelnoLabel", "ContactFaxnoLabel", "ContactExtnoLabel",
                             "ContactEmailLabel", "ContactAddButton", "ContactRefreshButton"})
        control(name)->setEnabled(false);
    if (boxText(control(QStringLiteral("CustomerName"))).isEmpty()) return;
    control(QStringLiteral("ContactAddButton"))->setEnabled(true);
    control(QStringLiteral("ContactRefreshButton"))->setEnabled(true);
    if (addCustomerContacts()) {
        list->setEnabled(true);
        control(QStringLiteral("ContactNameLabel"))->setEnabled(true);
    }
}

void FaultWindow::CustomerName_Click()
{
    const QString name = boxText(control(QStringLiteral("CustomerName")));
    auto* tick = control<QCheckBox>(QStringLiteral("ContractOnCheck"));
    m_loadedRenewal.reset();
    const auto noCustomer = [this, tick] {
        for (const char* box : kCustomerBoxes) {
            showText(control(box), QString());
            control(box)->setEnabled(false);
        }
        tick->setEnabled(false);
        for (const char* c : kContractControls) control(c)->setEnabled(false);
        control(QStringLiteral("ContractNocallsMade"))->setEnabled(false);
        control(QStringLiteral("ContractNocallsLabel"))->setEnabled(false);
    };
    // The window's own untick: clears the contract without the question.
    const auto untick = [this, tick] {
        HandlersArmed = kFalse;
        tick->setChecked(false);
        HandlersArmed = kTrue;
    };
    const auto finish = [this] {
        RefreshingContacts = kFalse;
        try {
            FillContactBox();
        } catch (const std::exception&) {
            reportPanelFailure(QStringLiteral("fill the contact list"));
        }
        // What the pick filled in from the customer's record (its defaults
        // included) is no edit of the engineer's.
        takeLoadedCustomer();
        // Hidden and shown again, so that the notes box is redrawn.
        QWidget* frame = control(QStringLiteral("CustomerNotesFrame"));
        frame->hide();
        frame->show();
    };

    if (name.isEmpty()) {
        noCustomer();
        finish();
        return;
    }
    for (const char* box : kCustomerBoxes) control(box)->setEnabled(true);
    tick->setEnabled(true);
    control(QStringLiteral("ContractNocallsMade"))->setEnabled(true);
    control(QStringLiteral("ContractNocallsLabel"))->setEnabled(true);
    try {
        db::DataSource& data = Data1();
        data.setDatabaseName(settings().DatabaseLocation);
        data.setRecordSource(table::Customer);
        db::Recordset& rs = data.Refresh();
        rs.FindFirst({{field::CustomerName, name}});
        if (rs.NoMatch()) {
            // Deleted since the list was filled.
            control<QComboBox>(QStringLiteral("CustomerName"))->setCurrentIndex(-1);
            untick();
            noCustomer();
            finish();
            return;
        }
        // Everything of the record is read before the level pick moves Data1.
        const QString tel = rs.text(field::TelNo);
        const QString fax = rs.text(field::FaxNo);
        const QString notes = rs.text(field::Notes);
        const QString id = rs.text(field::CustomerId);
        const qint64 key = rs.bookmark();
        const QVariant calls = rs.field(field::NoCalls);
        const QVariant renewal = rs.field(field::RenewalDate);
        m_loadedRenewal = renewal;
        const bool onContract = rs.text(field::Contract) == QLatin1String("C");
        const QString number = rs.text(field::ContractNum);
        const QString visits = rs.text(field::NumSiteVisits);
        const QString level = rs.text(field::ContractLevel);

        showText(control(QStringLiteral("CustomerTelno")), tel);
        showText(control(QStringLiteral("CustomerFaxno")), fax);
        showText(control(QStringLiteral("CustomerNotes")), notes);
        SelectedCustomerId = id;
        saveState().customerRowKey = key;
        // The customer's count including the log being created.
        showText(control(QStringLiteral("ContractNocallsMade")),
                 plainNumber((calls.isValid() ? calls.toDouble() : 0.0) + 1));
        showText(control(QStringLiteral("ContractRenewal")), showStoredDate(renewal, appState().DateFormat, false));

        if (onContract) {
            tick->setChecked(true);
            showText(control(QStringLiteral("ContractNumber")), number);
            showText(control(QStringLiteral("ContractVisitsMade")), visits);
            showText(control(QStringLiteral("ContractLevel")), level);
            if (!level.isEmpty()) ContractLevel_Click();
            if (settings().ContractChecking == kTrue)
                CheckContractStatus(boxText(control(QStringLiteral("ContractRenewal"))),
                                    contractCount(boxText(control(QStringLiteral("ContractNocallsAvailable")))),
                                    contractCount(boxText(control(QStringLiteral("ContractNocallsMade")))), renewal);
        } else {
            untick();
            if (RefreshingContacts != kTrue && settings().CallChecking == kTrue)
                CheckCallCount(boxText(control(QStringLiteral("ContractNocallsMade"))));
        }
    } catch (const std::exception&) {
        HandlersArmed = kTrue;
        RefreshingContacts = kFalse;
        takeLoadedCustomer();
        reportPanelFailure(QStringLiteral("read the customer ") + name);
        return;
    }
    finish();
}

void FaultWindow::FillCustomerBox()
{
    auto* list = control<QComboBox>(QStringLiteral("CustomerName"));
    list->clear();
    db::DataSource& data = Data1();
    data.setDatabaseName(settings().DatabaseLocation);
    addListItems(*list, readColumn(data, table::Customer, field::CustomerName));
    list->setCurrentIndex(-1);
}

void FaultWindow::FillContractLevelBox()
{
    auto* list = control<QComboBox>(QStringLiteral("ContractLevel"));
    // The level shown stays shown while the list is filled.
    const QString shown = list->currentText();
    list->clear();
    db::DataSource& data = Data1();
    data.setDatabaseName(settings().DatabaseLocation);
    addListItems(*list, readColumn(data, table::Contracts, field::ContractLevelCode));
    showText(list, shown);
}

void FaultWindow::CustomerRefreshButton_Click()
{
    try {
        FillCustomerBox();
    } catch (const std::exception&) {
        reportPanelFailure(QStringLiteral("fill the customer list"));
        return;
    }
    CustomerName_Click();
}

void FaultWindow::ContactRefreshButton_Click()
{
    if (kind() == FaultWindowKind::New) {
        RefreshingContacts = kTrue;
        CustomerName_Click();
        return;
    }
    // The Open window refills the list only; the detail boxes stay as they are.
    control<QComboBox>(QStringLiteral("ContactName"))->clear();
    try {
        addCustomerContacts();
    } catch (const std::exception&) {
        reportPanelFailure(QStringLiteral("fill the contact list"));
    }
}

void FaultWindow::CustomerAddButton_Click()
{
    runAddCommand(RecordKind::Customer, [this] { refillCustomersKeepingThePick(); });
}

void FaultWindow::refillCustomersKeepingThePick()
{
    auto* list = control<QComboBox>(QStringLiteral("CustomerName"));
    const QString chosen = list->currentText();
    const QSignalBlocker quiet(list);
    try {
        FillCustomerBox();
    } catch (const std::exception&) {
        reportPanelFailure(QStringLiteral("fill the customer list"));
    }
    Data1().close();
    showText(list, chosen);
}

void FaultWindow::refillContactsKeepingThePick()
{
    auto* list = control<QComboBox>(QStringLiteral("ContactName"));
    const QString id = chosenContactId();
    const QString shown = list->currentText();
    const QSignalBlocker quiet(list);
    list->clear();
    bool any = false;
    try {
        any = addCustomerContacts();
    } catch (const std::exception&) {
        reportPanelFailure(QStringLiteral("fill the contact list"));
    }
    Data1().close();
    if (any) {
        // The customer's first contact opens the list.
        list->setEnabled(true);
        control(QStringLiteral("ContactNameLabel"))->setEnabled(true);
    }
    const int at = id.isEmpty() ? -1 : list->findData(id, kContactIdRole);
    if (at >= 0) {
        list->setCurrentIndex(at);
    } else if (!id.isEmpty()) {
        // The contact chosen was deleted meanwhile: no contact is chosen,
        // rather than a namesake under the name it had.
        list->setCurrentIndex(-1);
        if (list->isEditable()) list->setEditText(QString());
    } else {
        showText(list, shown);
    }
}

void FaultWindow::ContactAddButton_Click()
{
    const QString company = boxText(control(QStringLiteral("CustomerName")));
    frmAdd* add = addRecord(RecordKind::Contact);
    connect(add, &DataDialog::closed, this, [this] { refillContactsKeepingThePick(); });
    QComboBox* companies = add->ContactCompanyName();
    const int at = companies->findText(company, Qt::MatchFixedString);
    if (at < 0) {
        // Deleted meanwhile: the dialog stays open for the engineer to choose.
        companies->setCurrentIndex(-1);
        reportPanelFailure(QStringLiteral("find the company ") + company + QStringLiteral(" for the new contact"));
        return;
    }
    companies->setCurrentIndex(at);
    add->ContactCompanyName_Click();
}

} // namespace qf
