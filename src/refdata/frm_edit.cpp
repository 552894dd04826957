/*
 * Builds and runs the Edit dialog for contacts, contract levels and customers from two tables:
 * kPanels lists four panels, and kControls places every frame, label and control on them in twips,
 * with its kind, starting state, key rule and edit-command behaviour. setupType runs the chosen
 * type's setup, which fills its lists through readOrReport and shows its panel. Choosing an entry
 * then loads the record, enables its boxes, and keeps both its key and a snapshot of the loaded
 * values. CloseType hands the snapshot, the keys and the current boxes to ModifyContact,
 * ModifyContractLevel or ModifyCustomer. eventFilter finds each watched widget's kControls row
 * through m_rows to drop keys and set Cut, Copy and Paste.
 */
#include "refdata/frm_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <exception>

#include "core/database/dates.h"
#include "core/database/schema.h"
#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/clock.h"
#include "platform/ui/text_box.h"
#include "platform/ui/twips.h"
#include "refdata/leading_number.h"
#include "refdata/reference_edits.h"

namespace qf {

namespace {

// Geometry in twips.
using namespace dialog_layout;
// Height in twips of one row, used for every control whose height is 0 and for every label.
constexpr int kRowHeight = 315;
constexpr int kButtonHeight = 375;
// Left edge of every label; each label ends 60 twips before its control's left edge.
constexpr int kLabelLeft = 120;

// A panel: key is what control() finds it by, needed because both contract panels share the
// objectName picContract; index is stored as its Index property.
struct EditPanel {
    const char* key;   // how the code names it; both contract panels are "picContract"
    const char* name;  // objectName
    int index;
    int height;
};

// Contact, Contract Level and Customer each start on one of the first three panels; the Customer
// type's Contract tab swaps picCustomer for picCustomerContract.
const EditPanel kPanels[] = {
    {"picContact", "picContact", 2, 3735},
    {"picContractLevel", "picContract", 0, 3975},
    {"picCustomer", "picCustomer", 1, 3975},
    {"picCustomerContract", "picContract", 4, 3975},
};

enum class Kind {
    Frame,
    List,        // drop-down list in table order
    SortedList,  // drop-down list, sorted
    SortedCombo, // drop-down combo, sorted; its text can also be set by code
    Text,
    ReadOnlyText,
    RichText,
    Check,
    Button,
};

enum class Role {
    None,
    MouseOnly,    // every key is discarded: picked with the mouse only
    ContractBox,  // enabled exactly while the customer is on contract
};

// One control and its optional label; setEnabledWithLabel finds rows by name, and eventFilter
// finds them by index through m_rows.
struct EditControl {
    const char* panel;   // EditPanel::key
    const char* parent;  // a frame on the panel, or null
    const char* name;
    Kind kind;
    const char* text;   // the label's text, or the caption of a frame, check box or button
    const char* label;  // the label's objectName; null: none
    int maxLength;      // 0: any length
    bool enabled;       // at the start, with its label
    Role role;
    int left, top, width, height;  // in the parent; height 0: one row
    OnFocus onFocus;
    bool offOnLeave;  // losing the focus turns Cut, Copy and Paste off
};

// Short names for the edit-command states that a control's focus sets.
constexpr OnFocus kNone = OnFocus::Nothing;
constexpr OnFocus kCopy = OnFocus::CopyOnly;
constexpr OnFocus kAll = OnFocus::All;

// Frames stand before the controls they hold.
const EditControl kControls[] = {
    // A contact of a company.
    {"picContact", nullptr, "ContactCompanyFrame", Kind::Frame, "Company", nullptr, 0, true, Role::None,
     120, 60, 5535, 795, kNone, false},
    {"picContact", "ContactCompanyFrame", "ContactCompanyName", Kind::SortedList, "Name", "ContactCompanyNameLabel",
     0, true, Role::MouseOnly, 1800, 300, 3495, 0, kCopy, false},
    {"picContact", nullptr, "ContactFrame", Kind::Frame, "Contact", nullptr, 0, false, Role::None,
     120, 960, 5535, 2475, kNone, false},
    {"picContact", "ContactFrame", "ContactName", Kind::List, "Full Name", "ContactNameLabel", 0, false, Role::None,
     1800, 300, 3495, 0, kAll, false},
    {"picContact", "ContactFrame", "ContactTelno", Kind::Text, "Telephone No.", "ContactTelnoLabel", 20, false,
     Role::None, 1800, 720, 2400, 0, kAll, false},
    {"picContact", "ContactFrame", "ContactFaxno", Kind::Text, "Fax No.", "ContactFaxnoLabel", 20, false, Role::None,
     1800, 1140, 2400, 0, kAll, false},
    {"picContact", "ContactFrame", "ContactExtno", Kind::Text, "Ext No.", "ContactExtnoLabel", 5, false, Role::None,
     1800, 1560, 900, 0, kAll, false},
    {"picContact", "ContactFrame", "ContactEmail", Kind::Text, "Email Address", "ContactEmailLabel", 40, false,
     Role::None, 1800, 1980, 3495, 0, kAll, false},

    // A contract level.
    {"picContractLevel", nullptr, "ContractLevelList", Kind::List, "Contract Level", "ContractLevelListLabel", 0,
     true, Role::None, 1920, 240, 1500, 0, kNone, false},
    {"picContractLevel", nullptr, "ContractDetailFrame", Kind::Frame, "Contract Information", nullptr, 0, false,
     Role::None, 120, 720, 5535, 1260, kNone, false},
    {"picContractLevel", "ContractDetailFrame", "ContractFaultsAvailable", Kind::Text, "Faults Available",
     "ContractFaultsAvailableLabel", 0, false, Role::None, 1800, 300, 1500, 0, kNone, false},
    {"picContractLevel", "ContractDetailFrame", "ContractVisitsAvailable2", Kind::Text, "Visits Available",
     "ContractVisitsAvailable2Label", 0, false, Role::None, 1800, 720, 1500, 0, kNone, false},

    // A customer's details.
    {"picCustomer", nullptr, "CustomerName", Kind::SortedCombo, "Company Name", "CustomerNameLabel", 0, true,
     Role::MouseOnly, 1920, 240, 3615, 0, kCopy, true},
    {"picCustomer", nullptr, "CustomerTelno", Kind::Text, "Tel Number", "CustomerTelnoLabel", 30, false, Role::None,
     1920, 660, 2400, 0, kAll, true},
    {"picCustomer", nullptr, "CustomerFaxno", Kind::Text, "Fax Number", "CustomerFaxnoLabel", 30, false, Role::None,
     1920, 1080, 2400, 0, kAll, true},
    {"picCustomer", nullptr, "CustomerNotes", Kind::RichText, "Notes", "CustomerNotesLabel", 0, false, Role::None,
     1920, 1500, 3615, 2235, kNone, false},

    // The customer's contract.
    {"picCustomerContract", nullptr, "ContractOnCheck", Kind::Check, "On-Contract", nullptr, 0, false, Role::None,
     120, 120, 2400, 0, kNone, false},
    {"picCustomerContract", nullptr, "ContractLevel", Kind::SortedList, "Level", "ContractLevelLabel", 0, false,
     Role::ContractBox, 1620, 540, 1440, 0, kCopy, true},
    {"picCustomerContract", nullptr, "ContractNumber", Kind::Text, "Number", "ContractNumberLabel", 9, false,
     Role::ContractBox, 1620, 960, 1440, 0, kAll, true},
    {"picCustomerContract", nullptr, "ContractRenewal", Kind::Text, "Renewal Date", "ContractRenewalLabel", 8, false,
     Role::ContractBox, 1620, 1380, 1440, 0, kAll, true},
    {"picCustomerContract", nullptr, "ContractVisitsMade", Kind::Text, "Visits Made", "ContractVisitsLabel", 0, false,
     Role::ContractBox, 1620, 1800, 1440, 0, kAll, true},
    {"picCustomerContract", nullptr, "ContractNocallsMade", Kind::ReadOnlyText, "Faults Opened",
     "ContractNocallsLabel", 0, false, Role::None, 1620, 2220, 1440, 0, kCopy, true},
    {"picCustomerContract", nullptr, "ContractInfoFrame", Kind::Frame, "Contract Information", nullptr, 0, false,
     Role::ContractBox, 3240, 420, 2415, 1260, kNone, false},
    {"picCustomerContract", "ContractInfoFrame", "ContractNocallsAvailable", Kind::ReadOnlyText, "Faults Available",
     "ContractCallsAvailableLabel", 0, false, Role::ContractBox, 1560, 300, 735, 0, kCopy, true},
    {"picCustomerContract", "ContractInfoFrame", "ContractVisitsAvailable", Kind::ReadOnlyText, "Visits Available",
     "ContractVisitsAvailableLabel", 0, false, Role::ContractBox, 1560, 720, 735, 0, kCopy, true},
    {"picCustomerContract", nullptr, "ContractIncrementVisitsButton", Kind::Button, "Increment Visits Made", nullptr,
     0, false, Role::ContractBox, 3240, 1800, 2415, kButtonHeight, kNone, false},
    {"picCustomerContract", nullptr, "ContractResetVisitsButton", Kind::Button, "Reset Visits Made", nullptr, 0,
     false, Role::ContractBox, 3240, 2280, 2415, kButtonHeight, kNone, false},
    {"picCustomerContract", nullptr, "ContractResetCallsButton", Kind::Button, "Reset Faults Opened", nullptr, 0,
     false, Role::ContractBox, 3240, 2760, 2415, kButtonHeight, kNone, false},
};

// Where an entry of the contact list keeps its row's key (its Contact id is
// the entry's data).
constexpr int kRowKeyRole = Qt::UserRole + 1;

// Turns a row's kind into its widget; Text and ReadOnlyText leave the switch to share the
// QLineEdit below.
QWidget* makeControl(const EditControl& c, QWidget* parent)
{
    switch (c.kind) {
    case Kind::Frame: return new QGroupBox(QString::fromLatin1(c.text), parent);
    case Kind::List:
    case Kind::SortedList: return new QComboBox(parent);
    case Kind::SortedCombo: {
        auto* combo = new QComboBox(parent);
        // Editable so that setEditText can place a name, as AutoOpen does; NoInsert means Enter
        // never adds the typed text as an entry, and no completer is offered.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        return combo;
    }
    case Kind::RichText: {
        auto* box = new QTextEdit(parent);
        box->setAcceptRichText(true);
        return box;
    }
    case Kind::Check: return new QCheckBox(QString::fromLatin1(c.text), parent);
    case Kind::Button: return new QPushButton(QString::fromLatin1(c.text), parent);
    case Kind::Text:
    case Kind::ReadOnlyText: break;
    }
    auto* edit = new QLineEdit(parent);
    // A maxLength of 0 leaves QLineEdit's own limit; ContactExtno, for example, takes at most 5
    // characters.
    if (c.maxLength > 0) edit->setMaxLength(c.maxLength);
    edit->setReadOnly(c.kind == Kind::ReadOnlyText);
    return edit;
}

// Fills a list with the values; a sorted list shows them in alphabetical
// order whatever order they came in.
void fillList(QComboBox* list, QStringList values, bool sorted)
{
    // values is a copy, so sorting leaves the caller's list as read; stable_sort keeps read order
    // among names that are equal without case.
    if (sorted)
        std::stable_sort(values.begin(), values.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    list->addItems(values);
    // No entry is chosen at first, and setting the index does not emit activated, so no handler
    // runs.
    list->setCurrentIndex(-1);
}

// Reads a list or a record for the dialog; a database failure is reported
// and leaves the dialog as it is, open and usable.
template <typename Read>
bool readOrReport(const char* what, Read&& read)
{
    // Only std::exception is caught. The caller sees false and decides whether to stop, and
    // whatever read() assigned before throwing stays assigned.
    try {
        read();
        return true;
    } catch (const std::exception&) {
        LogStatus(QStringLiteral("Failed to read the ") + QString::fromLatin1(what));
        return false;
    }
}

} // namespace

frmEdit::frmEdit()
    : DataDialog("frmEdit", QStringLiteral("Edit"),
                 {"Would you like to implement these modifications?", "modify", "modified"})
{
    // Every change of the current tab runs TabStrip_Click.
    connect(m_tabStrip, &QTabWidget::currentChanged, this, [this] { TabStrip_Click(); });
    buildControls();
}

frmEdit::~frmEdit() = default;

void frmEdit::buildControls()
{
    // Panels are made first, hidden, so each control row can find its parent panel by key.
    for (const EditPanel& p : kPanels) {
        QWidget* panel = addPanel(p.key, p.name, p.height);
        panel->setProperty("Index", p.index);
        panel->hide();
    }
    // row is the index into kControls that m_rows keeps for eventFilter.
    for (qsizetype row = 0; row < qsizetype(std::size(kControls)); ++row) {
        const EditControl& c = kControls[row];
        // The parent frame must already be in m_controls, which the frames-first order of
        // kControls ensures.
        QWidget* parent = control(c.parent ? c.parent : c.panel);
        QWidget* widget = makeControl(c, parent);
        widget->setObjectName(QString::fromLatin1(c.name));
        // Twips are turned into pixels; a height of 0 means one row of 315 twips.
        widget->setGeometry(twipsRect(c.left, c.top, c.width, c.height ? c.height : kRowHeight));
        widget->setEnabled(c.enabled);
        m_controls.insert(widget->objectName(), widget);
        if (c.label) {
            auto* label = new QLabel(QString::fromLatin1(c.text), parent);
            label->setObjectName(QString::fromLatin1(c.label));
            // The label spans from kLabelLeft to 60 twips before the control, level with its top.
            // For ContactName at 1800 that gives a width of 1800 - 120 - 60 = 1620 twips.
            label->setGeometry(twipsRect(kLabelLeft, c.top, c.left - kLabelLeft - 60, kRowHeight));
            label->setBuddy(widget);
            label->setEnabled(c.enabled);
            m_controls.insert(label->objectName(), label);
        }
        // Frames are not watched; only controls get the filter and an m_rows entry.
        if (c.kind == Kind::Frame) continue;
        widget->installEventFilter(this);
        m_rows.insert(widget, int(row));
        // An editable combo's own QLineEdit receives its keys and focus, so it is watched too and
        // mapped to the same row.
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit()) {
            combo->lineEdit()->installEventFilter(this);
            m_rows.insert(combo->lineEdit(), int(row));
        }
    }
    for (const EditPanel& p : kPanels) control(p.key)->raise();
    control<QLineEdit>("ContractRenewal")->setToolTip(QStringLiteral("Should be of the format dd/mm/yy"));

    // activated fires only when the engineer picks an entry, not when code sets the index, so code
    // that changes a list calls the handler itself, as CustomerName_Click does for ContractLevel.
    const auto onActivated = [this](const char* list, void (frmEdit::*handler)()) {
        connect(control<QComboBox>(list), &QComboBox::activated, this, [this, handler] { (this->*handler)(); });
    };
    onActivated("ContactCompanyName", &frmEdit::ContactCompanyName_Click);
    onActivated("ContactName", &frmEdit::ContactName_Click);
    onActivated("ContractLevelList", &frmEdit::ContractLevelList_Click);
    onActivated("CustomerName", &frmEdit::CustomerName_Click);
    onActivated("ContractLevel", &frmEdit::ContractLevel_Click);
    // clicked comes from the engineer only; ticks made by code run the
    // handler themselves.
    connect(control<QCheckBox>("ContractOnCheck"), &QCheckBox::clicked, this, [this] { ContractOnCheck_Click(); });
    const auto onClicked = [this](const char* button, void (frmEdit::*handler)()) {
        connect(control<QPushButton>(button), &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClicked("ContractIncrementVisitsButton", &frmEdit::ContractIncrementVisitsButton_Click);
    onClicked("ContractResetVisitsButton", &frmEdit::ContractResetVisitsButton_Click);
    onClicked("ContractResetCallsButton", &frmEdit::ContractResetCallsButton_Click);
}

// Scans kControls for the name and sets the control and, when it has one, its label; a name with
// no row, such as a panel, changes nothing.
void frmEdit::setEnabledWithLabel(const char* name, bool enabled)
{
    for (const EditControl& c : kControls) {
        if (qstrcmp(c.name, name) != 0) continue;
        control<QWidget>(c.name)->setEnabled(enabled);
        if (c.label) control<QWidget>(c.label)->setEnabled(enabled);
    }
}

// A shown panel moves to kPanelShownLeft; a hidden one is parked at kPanelParkedLeft as well as
// hidden.
void frmEdit::setPanelShown(const char* panelKey, bool shown)
{
    QWidget* panel = control<QWidget>(panelKey);
    panel->move(twipsToPixels(shown ? kPanelShownLeft : kPanelParkedLeft), twipsToPixels(kPanelTop));
    panel->setVisible(shown);
}

// Every ContractBox row follows this, including ContractInfoFrame and the three buttons.
void frmEdit::setContractBoxesEnabled(bool enabled)
{
    for (const EditControl& c : kControls)
        if (c.role == Role::ContractBox) setEnabledWithLabel(c.name, enabled);
}

QString frmEdit::text(const char* name) const { return boxText(control<QWidget>(name)); }

// Only line edits and text edits take text; any other widget, such as a combo, is left unchanged.
void frmEdit::setText(const char* name, const QString& value)
{
    QWidget* w = control<QWidget>(name);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(value);
    // The notes box is filled through showStoredText rather than a plain setText.
    if (auto* box = qobject_cast<QTextEdit*>(w)) showStoredText(*box, value);
}

ContactValues frmEdit::contactBoxes() const
{
    return {text("ContactTelno"), text("ContactFaxno"), text("ContactExtno"), text("ContactEmail")};
}

LevelAllowance frmEdit::levelBoxes() const { return {text("ContractFaultsAvailable"), text("ContractVisitsAvailable2")}; }

CustomerBoxes frmEdit::customerBoxes() const
{
    CustomerBoxes boxes;
    boxes.telno = text("CustomerTelno");
    boxes.faxno = text("CustomerFaxno");
    boxes.notes = text("CustomerNotes");
    boxes.callsMade = text("ContractNocallsMade");
    boxes.contract.onContract = control<QCheckBox>("ContractOnCheck")->isChecked();
    // A list with no chosen entry gives an empty level.
    boxes.contract.level =
        control<QComboBox>("ContractLevel")->currentIndex() >= 0 ? text("ContractLevel") : QString();
    boxes.contract.number = text("ContractNumber");
    boxes.contract.renewal = text("ContractRenewal");
    boxes.contract.visitsMade = text("ContractVisitsMade");
    return boxes;
}

QString frmEdit::caption() const { return editCaption(ItemType()); }

void frmEdit::setupType(const QString& type)
{
    // Types other than these three set nothing up.
    if (type == QLatin1String("Contact"))
        ContactSetup();
    else if (type == QLatin1String("Customer"))
        CustomerSetup();
    else if (type == QLatin1String("Contract Level"))
        ContractSetup();
}

void frmEdit::ContactSetup()
{
    QStringList names;
    // A failed read leaves names empty; the list is still filled, empty, and the panel shown.
    readOrReport("company list", [&] { names = ReadFieldColumn(table::Customer, field::CustomerName); });
    fillList(control<QComboBox>("ContactCompanyName"), names, true);
    setPanelShown("picContact", true);
    control<QWidget>("ContactCompanyName")->setFocus(Qt::OtherFocusReason);
}

void frmEdit::ContractSetup()
{
    setMainBusyPointer(true);
    QStringList levels;
    readOrReport("contract level list", [&] { levels = ReadFieldColumn(table::Contracts, field::ContractLevelCode); });
    // Contract levels here keep table order, while the customer's Level list is sorted.
    fillList(control<QComboBox>("ContractLevelList"), levels, false);
    setMainBusyPointer(false);
    setPanelShown("picContractLevel", true);
    control<QWidget>("ContractLevelList")->setFocus(Qt::OtherFocusReason);
}

void frmEdit::CustomerSetup()
{
    setMainBusyPointer(true);
    // Only the Customer type gets the Contract tab, which TabStrip_Click uses to swap in
    // picCustomerContract.
    m_tabStrip->addTab(new QWidget, QStringLiteral("Contract"));
    // m_handlersArmed stays false while the lists fill; ContractOnCheck_Click asks nothing while
    // it is false.
    m_handlersArmed = false;
    QStringList levels, names;
    readOrReport("contract level list", [&] { levels = ReadFieldColumn(table::Contracts, field::ContractLevelCode); });
    fillList(control<QComboBox>("ContractLevel"), levels, true);
    readOrReport("customer list", [&] { names = ReadFieldColumn(table::Customer, field::CustomerName); });
    fillList(control<QComboBox>("CustomerName"), names, true);
    m_handlersArmed = true;
    setMainBusyPointer(false);
    setPanelShown("picCustomer", true);
    control<QWidget>("CustomerName")->setFocus(Qt::OtherFocusReason);
}

void frmEdit::AutoOpen(const QString& CUSTOMER_NAME)
{
    // setEditText does not emit activated, so the handler is run here; AutoOpen with a listed name
    // loads that customer as a pick would.
    control<QComboBox>("CustomerName")->setEditText(CUSTOMER_NAME);
    CustomerName_Click();
}

void frmEdit::ContactCompanyName_Click()
{
    const QString company = text("ContactCompanyName");
    // If nothing is chosen, the read fails, or no customer has that name, the method returns with
    // the company list still open for another choice.
    if (company.isEmpty()) return;
    std::optional<QString> customerId;
    if (!readOrReport("company", [&] { customerId = FindCustomerIdByName(company); }) || !customerId) return;
    m_selectedCustomerId = *customerId;

    // From here on the company list and its frame stay disabled.
    setEnabledWithLabel("ContactCompanyName", false);
    control<QWidget>("ContactCompanyFrame")->setEnabled(false);
    control<QWidget>("ContactFrame")->setEnabled(true);

    // Each entry carries its contact's id and row, so two contacts of one
    // name stay apart.
    std::vector<ContactEntry> contacts;
    readOrReport("contact list", [&] { contacts = ReadContactsOf(m_selectedCustomerId); });
    auto* list = control<QComboBox>("ContactName");
    for (const ContactEntry& c : contacts) {
        // Each entry's data is the contact id, and kRowKeyRole holds its row key, which
        // ContactName_Click passes on.
        list->addItem(c.name, c.id);
        list->setItemData(list->count() - 1, c.key, kRowKeyRole);
    }
    list->setCurrentIndex(-1);
    // A company without contacts leaves the list and its label disabled.
    const bool any = list->count() > 0;
    setEnabledWithLabel("ContactName", any);
    if (any) list->setFocus(Qt::OtherFocusReason);
}

void frmEdit::ContactName_Click()
{
    auto* list = control<QComboBox>("ContactName");
    if (list->currentText().isEmpty()) return;
    const QString contactId = list->currentData().toString();
    const qint64 key = list->currentData(kRowKeyRole).toLongLong();
    std::optional<ContactValues> values;
    // ReadContact gets the row key, the contact id and the customer id; an empty answer or a
    // failure returns with the boxes unchanged and no contact selected.
    if (!readOrReport("contact", [&] { values = ReadContact(key, contactId, m_selectedCustomerId); }) || !values)
        return;
    m_selectedContactId = contactId;
    m_contactKey = key;
    for (const char* box : {"ContactTelno", "ContactFaxno", "ContactEmail", "ContactExtno"})
        setEnabledWithLabel(box, true);
    setText("ContactTelno", values->telno);
    setText("ContactFaxno", values->faxno);
    setText("ContactExtno", values->extno);
    setText("ContactEmail", values->email);
    // The snapshot is taken after the boxes are filled, so ModifyContact can compare what was
    // loaded with what the boxes hold at close.
    m_loadedContact = contactBoxes();
    // The list locks once a contact loads, so one contact is edited per dialog.
    setEnabledWithLabel("ContactName", false);
}

void frmEdit::ContractLevelList_Click()
{
    // The list locks and the detail boxes open before the read, so they open even when no level is
    // found.
    setEnabledWithLabel("ContractLevelList", false);
    control<QWidget>("ContractDetailFrame")->setEnabled(true);
    setEnabledWithLabel("ContractFaultsAvailable", true);
    setEnabledWithLabel("ContractVisitsAvailable2", true);
    const QString level = text("ContractLevelList");
    std::optional<StoredLevel> stored;
    readOrReport("contract level", [&] { stored = PickContractLevel(level); });
    // m_levelFound and m_levelKey tell ModifyContractLevel whether a stored row exists and which
    // one; when none is found, m_levelKey keeps its earlier value.
    m_levelFound = stored.has_value();
    if (stored) {
        m_levelKey = stored->key;
        setText("ContractFaultsAvailable", stored->allowance.calls);
        setText("ContractVisitsAvailable2", stored->allowance.visits);
    }
    m_loadedLevel = levelBoxes();
    control<QWidget>("ContractFaultsAvailable")->setFocus(Qt::OtherFocusReason);
}

void frmEdit::CustomerName_Click()
{
    const QString name = text("CustomerName");
    if (name.isEmpty()) return;
    // The boxes open before the read, so a failure or an unknown name leaves them enabled, with no
    // snapshot taken.
    setEnabledWithLabel("CustomerName", false);
    for (const char* box : {"CustomerTelno", "CustomerFaxno", "CustomerNotes", "ContractOnCheck", "ContractNocallsMade"})
        setEnabledWithLabel(box, true);

    std::optional<CustomerValues> customer;
    if (!readOrReport("customer", [&] { customer = ReadCustomer(name); }) || !customer) return;
    setText("CustomerTelno", customer->telno);
    setText("CustomerFaxno", customer->faxno);
    setText("CustomerNotes", customer->notes);
    m_selectedCustomerId = customer->id;
    m_customerKey = customer->key;
    setText("ContractNocallsMade", customer->callsMade);
    if (customer->onContract) {
        // setChecked does not emit clicked, so ContractOnCheck_Click is called here to enable the
        // contract boxes. It writes today's date and 0, which the next three lines replace with
        // the stored values, so this order is needed.
        control<QCheckBox>("ContractOnCheck")->setChecked(true);
        ContractOnCheck_Click();
        setText("ContractNumber", customer->contractNumber);
        setText("ContractRenewal", customer->renewal);
        setText("ContractVisitsMade", customer->visitsMade);
        if (!customer->level.isEmpty()) {
            auto* levels = control<QComboBox>("ContractLevel");
            // MatchFixedString ignores case; a level not in the list gives index -1, and
            // ContractLevel_Click then returns without reading.
            levels->setCurrentIndex(levels->findText(customer->level, Qt::MatchFixedString));
            ContractLevel_Click();
        }
    }
    // The snapshot holds every box as loaded; storedRenewal comes from the record itself, since
    // customerBoxes does not fill it.
    m_loadedCustomer = customerBoxes();
    m_loadedCustomer.contract.storedRenewal = customer->storedRenewal;
}

void frmEdit::TabStrip_Click()
{
    const QString tab = m_tabStrip->tabText(m_tabStrip->currentIndex());
    const bool contract = tab == QLatin1String("Contract");
    // Tabs other than Contract and Existing Customer leave the panels as they are; each of these
    // two shows its own panel and hides the other.
    if (!contract && tab != QLatin1String("Existing Customer")) return;
    setPanelShown("picCustomer", !contract);
    setPanelShown("picCustomerContract", contract);
}

void frmEdit::ContractLevel_Click()
{
    auto* levels = control<QComboBox>("ContractLevel");
    // With no level chosen, nothing is read and the availability boxes keep their text.
    if (levels->currentIndex() < 0) return;
    const QString level = levels->currentText();
    std::optional<LevelAllowance> allowance;
    if (!readOrReport("contract level", [&] { allowance = ReadContractLevel(level); })) return;
    // A level that is not found clears both availability boxes; a failed read returns above and
    // leaves them as they were.
    setText("ContractNocallsAvailable", allowance ? allowance->calls : QString());
    setText("ContractVisitsAvailable", allowance ? allowance->visits : QString());
}

void frmEdit::ContractOnCheck_Click()
{
    auto* check = control<QCheckBox>("ContractOnCheck");
    // Ticking opens the contract boxes with today's date in the session's DateFormat and 0 visits
    // made.
    if (check->isChecked()) {
        setContractBoxesEnabled(true);
        setText("ContractRenewal", dateText(now().date(), appState().DateFormat));
        setText("ContractVisitsMade", QStringLiteral("0"));
        return;
    }
    // While m_handlersArmed is false, as CustomerSetup keeps it while filling, unticking asks
    // nothing and changes nothing.
    if (!m_handlersArmed) return;
    const BoxAnswer answer =
        prompts().messageBox(QStringLiteral("Are you sure you want to remove the contract from this customer"),
                             BoxButtons::YesNo, BoxIcon::Information, programTitle());
    if (answer != BoxAnswer::Yes) {
        // Only the tick comes back: the contract boxes keep what they hold.
        check->setChecked(true);
        return;
    }
    // Yes closes the contract boxes and clears the level and five boxes; Faults Opened is not
    // among them and keeps its count.
    setContractBoxesEnabled(false);
    control<QComboBox>("ContractLevel")->setCurrentIndex(-1);
    for (const char* box :
         {"ContractNumber", "ContractRenewal", "ContractVisitsMade", "ContractVisitsAvailable", "ContractNocallsAvailable"})
        setText(box, QString());
}

void frmEdit::ContractIncrementVisitsButton_Click()
{
    // An empty box is first set to "0"; then leadingNumber of the box plus one is written back.
    if (text("ContractVisitsMade").isEmpty()) setText("ContractVisitsMade", QStringLiteral("0"));
    setText("ContractVisitsMade", numberText(leadingNumber(text("ContractVisitsMade")) + 1));
}

void frmEdit::ContractResetVisitsButton_Click() { setText("ContractVisitsMade", QStringLiteral("0")); }

void frmEdit::ContractResetCallsButton_Click()
{
    setText("ContractNocallsMade", QStringLiteral("0"));
    // The reset is remembered in m_callsReset and passed to ModifyCustomer by CloseType.
    m_callsReset = true;
}

void frmEdit::CloseType()
{
    // Each type passes its keys, the values loaded and the values now in the boxes to its Modify
    // function; any other type only logs.
    if (ItemType() == QLatin1String("Contact")) {
        ModifyContact({m_selectedContactId, m_contactKey, m_loadedContact, contactBoxes()});
    } else if (ItemType() == QLatin1String("Contract Level")) {
        ModifyContractLevel({text("ContractLevelList"), m_levelFound, m_levelKey, m_loadedLevel, levelBoxes()});
    } else if (ItemType() == QLatin1String("Customer")) {
        ModifyCustomer({text("CustomerName"), m_customerKey, m_selectedCustomerId, m_callsReset, m_loadedCustomer,
                        customerBoxes()});
    } else {
        LogStatus(QStringLiteral("Failed to modify ") + caption());
    }
}

bool frmEdit::eventFilter(QObject* watched, QEvent* event)
{
    const auto row = m_rows.constFind(watched);
    // Widgets not in m_rows get no per-row handling, and their events go straight to DataDialog.
    if (row == m_rows.cend()) return DataDialog::eventFilter(watched, event);
    const EditControl& c = kControls[*row];
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (c.role == Role::MouseOnly) {
            // Tab still moves the focus on; every other key is dropped.
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Returning true consumes both press and release, so a MouseOnly list can be neither
            // moved nor typed in from the keyboard.
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return true;
        }
        break;
    case QEvent::FocusIn: setEditCommandsOnFocus(c.onFocus); break;
    case QEvent::FocusOut:
        // For example, leaving CustomerTelno turns Cut, Copy and Paste off, while ContactTelno
        // leaves them as its focus set them.
        if (c.offOnLeave) SetEditCommands(kFalse, kFalse, kFalse);
        break;
    default: break;
    }
    return DataDialog::eventFilter(watched, event);
}

frmEdit* OpenEditDialog(const QString& itemType) { return openDataDialog<frmEdit>(itemType); }

} // namespace qf
