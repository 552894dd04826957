/*
 * Builds and runs the Delete dialog from three tables: kPanels gives each item type its panel,
 * height and setup member, and kControls places each list or box on a panel or on one of kFrames.
 * buildPanels turns these into widgets once, in the constructor. setupType then runs the chosen
 * type's setup, which fills that type's list from the database and shows its panel. Each list
 * entry keeps the bookmark and identifier of the row it was read from, so choosing an entry
 * reaches that exact row to show its values. CloseType packs the chosen entry into a DeleteChoice
 * for DeleteReferenceRecord; for contacts a company is chosen first, and its id in
 * m_selectedCustomerId narrows the contact list.
 */
#include "refdata/frm_del.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <exception>
#include <limits>

#include "core/database/schema.h"
#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_keys.h"
#include "refdata/reference_deletes.h"

namespace qf {

namespace {

using namespace field;

// Geometry in twips.
using namespace dialog_layout;
// Height of one label-and-control row on a panel, in twips, given to every addRow.
constexpr int kRowHeight = 315;

using Setup = void (frmDel::*)();

// One item type: the type text setupType matches, the panel's objectName, its height in twips, and
// the member that fills and shows that panel.
struct DelPanel {
    const char* itemType;
    const char* panel;
    int height;
    Setup setup;
};

// buildPanels makes one panel per entry in this order, and setupType runs the setup of every entry
// whose itemType equals the type it is given.
const DelPanel kPanels[] = {
    {"Contact", "picContact", 3735, &frmDel::ContactSetup},
    {"Contract Level", "picContract", 3975, &frmDel::ContractSetup},
    {"Customer", "picCustomer", 3975, &frmDel::CustomerSetup},
    {"Fault", "picFault", 3975, &frmDel::FaultSetup},
    {"Hardware", "picHardware", 3975, &frmDel::HardwareSetup},
    {"Operating System", "picOs", 3975, &frmDel::OsSetup},
    {"Product", "picSoftware", 3975, &frmDel::SoftwareSetup},
    {"User", "picUser", 3975, &frmDel::UserSetup},
};

// Frames that PanelRows can put controls in: the Contact panel uses the first two and the Contract
// panel the third, each named by a kControls row's frame.
const PanelFrame kFrames[] = {
    {"ContactCompanyFrame", "Company", true},
    {"ContactFrame", "Contact", false},
    {"ContractDetailFrame", "Contract Information", true},
};

enum class Kind {
    List,     // a drop-down list that takes no typing
    Display,  // a greyed box, never enabled
    ReadOnly, // an enabled box that cannot be typed in
    Text,     // a typed text
};

// One control of a panel: buildPanels makes it with makeControl, names it control, adds its label
// row, and gives both the starting enabled state.
struct DelControl {
    const char* panel;
    const char* frame;  // null: directly on the panel
    const char* control;
    const char* label;
    Kind kind;
    bool enabled;       // at the start (with its label)
    bool copyOnFocus;   // gaining the focus leaves only Copy on
};

// Rows are built per panel in table order. Contract's detail boxes start enabled but read-only,
// while Contact's detail boxes start disabled and are filled by ContactName_Click.
const DelControl kControls[] = {
    {"picContact", "ContactCompanyFrame", "ContactCompanyName", "Name", Kind::List, true, true},
    {"picContact", "ContactFrame", "ContactName", "Full Name", Kind::List, false, true},
    {"picContact", "ContactFrame", "ContactTelno", "Telephone No.", Kind::Display, false, false},
    {"picContact", "ContactFrame", "ContactFaxno", "Fax No.", Kind::Display, false, false},
    {"picContact", "ContactFrame", "ContactExtno", "Ext No.", Kind::Display, false, false},
    {"picContact", "ContactFrame", "ContactEmail", "Email Address", Kind::Display, false, false},
    {"picCustomer", nullptr, "CustomerName", "Company Name", Kind::List, true, true},
    {"picCustomer", nullptr, "CustomerTelno", "Tel Number", Kind::Display, false, false},
    {"picCustomer", nullptr, "CustomerFaxno", "Fax Number", Kind::Display, false, false},
    {"picCustomer", nullptr, "CustomerNocalls", "No. Calls", Kind::Display, false, false},
    {"picContract", nullptr, "ContractLevel", "Contract Level", Kind::List, true, false},
    {"picContract", "ContractDetailFrame", "ContractFaultsAvailable", "Faults Available", Kind::ReadOnly, true, false},
    {"picContract", "ContractDetailFrame", "ContractVisitsAvailable", "Visits Available", Kind::ReadOnly, true, false},
    {"picHardware", nullptr, "HardwareName", "Device Name", Kind::List, true, true},
    {"picOs", nullptr, "OsName", "Platform Name", Kind::List, true, true},
    {"picSoftware", nullptr, "SoftwareName", "Product Name", Kind::List, true, true},
    {"picUser", nullptr, "UserInitial", "Engineer Initial", Kind::List, true, true},
    {"picFault", nullptr, "FaultNumber", "Fault Log Number", Kind::Text, true, false},
};

// A List becomes a non-editable QComboBox; every other kind becomes a QLineEdit, read-only for
// Display and ReadOnly.
QWidget* makeControl(const DelControl& c, QWidget* parent)
{
    if (c.kind == Kind::List) {
        auto* list = new QComboBox(parent);
        list->setEditable(false);
        return list;
    }
    auto* box = new QLineEdit(parent);
    box->setReadOnly(c.kind == Kind::Display || c.kind == Kind::ReadOnly);
    // Lifts QLineEdit's default limit of 32767 characters for the typed fault number.
    if (c.kind == Kind::Text) box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

// A stored value as a box shows it: "" for Null.
QString shown(const db::Recordset& rows, const char* name) { return rows.text(name); }

// Each entry of a list read from a table keeps the row it was read from:
// its key as the entry's data, its identifier under kIdRole.
constexpr int kIdRole = Qt::UserRole + 1;

// A row read for a list: the name shown, the row's bookmark, and its identifier field as text.
struct ListEntry {
    QString name;
    qint64 key;
    QString id;
};

// The bookmark goes in as the item's data and the id under kIdRole; reachChosen and CloseType read
// both back.
void addEntry(QComboBox* list, const ListEntry& entry)
{
    list->addItem(entry.name, entry.key);
    list->setItemData(list->count() - 1, entry.id, kIdRole);
}

// Makes current the row the entry chosen in the list was read from, and
// answers whether it still holds the identifier (idField) read with the
// entry, the name (nameField) the list shows and every value of holds. Two
// rows may share a name, so the entry's own row is reached, never the first
// row of its name.
bool reachChosen(db::Recordset& rows, const char* idField, const char* nameField, const QComboBox* chosen,
                 db::Criteria holds = {})
{
    // Index -1 gives an invalid key, so with nothing chosen no row is reached and false is
    // returned.
    const QVariant key = chosen->currentData();
    if (!key.isValid()) return false;
    // holds is a copy, so the id and name are added for this call only. For example, two customers
    // both named Acme have different bookmarks: the bookmark finds the entry's own row, and the id
    // and name confirm it still matches what was listed.
    holds.push_back({idField, chosen->currentData(kIdRole)});
    holds.push_back({nameField, chosen->currentText()});
    return rows.reachBookmark(key.toLongLong(), holds);
}

} // namespace

// DataDialog gets the object name, the title, and this dialog's question with its two verb forms;
// all panels exist before any setup runs.
frmDel::frmDel()
    : DataDialog("frmDel", QStringLiteral("Delete"), {"Would you like to delete this item?", "remove", "removed"})
{
    buildPanels();
}

frmDel::~frmDel() = default;

void frmDel::buildPanels()
{
    for (const DelPanel& p : kPanels) {
        QWidget* panel = addPanel(p.panel, p.panel, p.height);
        PanelRows rows(panel, m_controls, kFrames);
        for (const DelControl& c : kControls) {
            // kControls is scanned once per panel, and rows of other panels are skipped.
            if (qstrcmp(c.panel, p.panel) != 0) continue;
            // container(frame) is the named frame, or the panel itself when frame is null, so the
            // control has its parent before its row is added.
            QWidget* control = makeControl(c, rows.container(c.frame));
            control->setObjectName(QString::fromLatin1(c.control));
            control->setEnabled(c.enabled);
            // The row added gets the same starting state as its control.
            rows.addRow(QString::fromLatin1(c.label), control, kRowHeight)->setEnabled(c.enabled);
            // Only copyOnFocus controls are watched, so eventFilter sees just their events.
            if (c.copyOnFocus) control->installEventFilter(this);
        }
        rows.finish();
        panel->raise();
    }
    const struct {
        const char* list;
        void (frmDel::*click)();
    } clicks[] = {
        {"ContactCompanyName", &frmDel::ContactCompanyName_Click},
        {"ContactName", &frmDel::ContactName_Click},
        {"CustomerName", &frmDel::CustomerName_Click},
        {"ContractLevel", &frmDel::ContractLevel_Click},
    };
    // currentIndexChanged also fires when code changes the index, which is why fillList and
    // ContactCompanyName_Click block signals while they refill a list.
    for (const auto& c : clicks)
        connect(list(c.list), &QComboBox::currentIndexChanged, this, [this, click = c.click] { (this->*click)(); });
    // Choosing the company locks it: the keys only move through the list.
    chooseOnlyByClickOrEnter(list("ContactCompanyName"));
}

QComboBox* frmDel::list(const char* name) const { return control<QComboBox>(name); }
QLineEdit* frmDel::box(const char* name) const { return control<QLineEdit>(name); }

QString frmDel::caption() const { return deleteCaption(ItemType()); }

// A type that matches no entry runs no setup.
void frmDel::setupType(const QString& type)
{
    for (const DelPanel& p : kPanels)
        if (type == QLatin1String(p.itemType)) (this->*p.setup)();
}

void frmDel::fillList(const char* listName, const char* table, const char* fieldName, const char* idField,
                      bool sorted)
{
    // Entries are gathered first and added after the source is closed, so a read that fails part
    // way still lists the rows read before the failure.
    std::vector<ListEntry> entries;
    db::DataSource data1;
    try {
        data1.setDatabaseName(settings().DatabaseLocation);
        data1.setRecordSource(table);
        db::Recordset& rows = data1.Refresh();
        // Rows come in table order, and each entry's bookmark lets reachChosen return to this very
        // row later.
        for (; !rows.eof(); rows.MoveNext())
            entries.push_back({rows.text(fieldName), rows.bookmark(), rows.text(idField)});
    } catch (const std::exception&) {
        // The dialog stays usable with what was read.
        LogStatus(QStringLiteral("Failed to read the list of ") + caption());
    }
    data1.close();
    // stable_sort keeps table order among names that are equal without case, so an acme read
    // before ACME stays first.
    if (sorted)
        std::stable_sort(entries.begin(), entries.end(), [](const ListEntry& a, const ListEntry& b) {
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
    QComboBox* entryList = list(listName);
    // Blocked so that filling the list and clearing its choice do not run the list's click
    // handler.
    const QSignalBlocker quiet(entryList);
    for (const ListEntry& entry : entries) addEntry(entryList, entry);
    // No entry is chosen at first; the engineer must pick one.
    entryList->setCurrentIndex(-1);
}

void frmDel::ContactSetup()
{
    // Only companies are listed here; the contact list stays empty and disabled until a company is
    // chosen.
    fillList("ContactCompanyName", table::Customer, CustomerName, CustomerId, true);
    showPanel("picContact", "ContactCompanyName");
}

void frmDel::ContractSetup()
{
    setMainBusyPointer(true);
    // Contract levels keep table order, and the level code serves as both the shown name and the
    // identifier.
    fillList("ContractLevel", table::Contracts, ContractLevelCode, ContractLevelCode, false);
    setMainBusyPointer(false);
    showPanel("picContract", "ContractLevel");
}

void frmDel::CustomerSetup()
{
    setMainBusyPointer(true);
    fillList("CustomerName", table::Customer, CustomerName, CustomerId, true);
    setMainBusyPointer(false);
    showPanel("picCustomer", "CustomerName");
}

void frmDel::HardwareSetup()
{
    setMainBusyPointer(true);
    fillList("HardwareName", table::Hardware, HwDescription, HwId, true);
    setMainBusyPointer(false);
    showPanel("picHardware", "HardwareName");
}

void frmDel::OsSetup()
{
    setMainBusyPointer(true);
    fillList("OsName", table::OperatingSystem, OsDescription, OsId, true);
    setMainBusyPointer(false);
    showPanel("picOs", "OsName");
}

void frmDel::SoftwareSetup()
{
    setMainBusyPointer(true);
    fillList("SoftwareName", table::Software, ProductDescription, SwId, true);
    setMainBusyPointer(false);
    showPanel("picSoftware", "SoftwareName");
}

void frmDel::UserSetup()
{
    // Engineers come from the in-memory EngineerList rather than a table, passed through
    // deletableEngineers with the current user's initial, and are added without keys.
    QStringList engineers = deletableEngineers(appState().EngineerList, settings().CurrentUserInitial);
    std::stable_sort(engineers.begin(), engineers.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QComboBox* initials = list("UserInitial");
    // addItems is not signal-blocked here, and no handler is connected to UserInitial.
    initials->addItems(engineers);
    initials->setCurrentIndex(-1);
    showPanel("picUser", "UserInitial");
}

void frmDel::FaultSetup()
{
    QLineEdit* number = box("FaultNumber");
    // The box starts with LogPrefix, with the cursor after it and nothing selected, so typing
    // continues the number instead of replacing the prefix.
    number->setText(appState().LogPrefix);
    number->setCursorPosition(int(number->text().size()));
    number->deselect();
    showPanel("picFault", "FaultNumber");
}

// Reads the table afresh and copies each stored field into its box only when reachChosen succeeds;
// on a miss or a read failure the boxes keep what they showed before.
void frmDel::showRow(const char* table, const char* idField, const char* nameField, QComboBox* chosen,
                     const std::vector<std::pair<const char*, const char*>>& boxes, db::Criteria holds)
{
    db::DataSource data1;
    try {
        data1.setDatabaseName(settings().DatabaseLocation);
        data1.setRecordSource(table);
        db::Recordset& rows = data1.Refresh();
        if (reachChosen(rows, idField, nameField, chosen, std::move(holds)))
            for (const auto& [control, stored] : boxes) box(control)->setText(shown(rows, stored));
    } catch (const std::exception&) {
        LogStatus(QStringLiteral("Failed to look up the chosen item of ") + caption());
    }
    data1.close();
}

void frmDel::ContactCompanyName_Click()
{
    QComboBox* companies = list("ContactCompanyName");
    const QString company = companies->currentText();
    // Once m_selectedCustomerId is set, later changes of the company list return at once.
    if (company.isEmpty() || !m_selectedCustomerId.isEmpty()) return;
    std::vector<ListEntry> entries;
    db::DataSource data1;
    try {
        data1.setDatabaseName(settings().DatabaseLocation);
        data1.setRecordSource(table::Customer);
        db::Recordset& customers = data1.Refresh();
        // Gone or renamed since the list was filled: no company of that name.
        if (!reachChosen(customers, CustomerId, CustomerName, companies)) {
            data1.close();
            return;
        }
        // The id is set before the contacts are read, so a failure while reading contacts still
        // locks the company, with the contacts read so far.
        m_selectedCustomerId = customers.text(CustomerId);
        data1.setRecordSource(table::Contact);
        db::Recordset& contacts = data1.Refresh();
        // Table order; a name may stand twice, so each entry keeps its id.
        for (contacts.FindFirst({{CustomerId, m_selectedCustomerId}}); !contacts.NoMatch();
             contacts.FindNext({{CustomerId, m_selectedCustomerId}}))
            entries.push_back(
                {contacts.text(ContactName), contacts.bookmark(), contacts.text(ContactId)});
    } catch (const std::exception&) {
        LogStatus(QStringLiteral("Failed to read the contacts of ") + company);
    }
    data1.close();
    // The id is empty only when the company row was not reached or the read failed before it; the
    // dialog then stays as it was.
    if (m_selectedCustomerId.isEmpty()) return;

    // The company choice is final for this dialog.
    for (const char* name : {"ContactCompanyFrame", "ContactCompanyName", "ContactCompanyNameLabel"})
        control(name)->setEnabled(false);
    // The contact frame opens even when the company has no contacts; the list and its label stay
    // disabled then.
    control("ContactFrame")->setEnabled(true);
    QComboBox* contacts = list("ContactName");
    {
        // Blocked so that clearing and refilling the list does not run ContactName_Click.
        const QSignalBlocker quiet(contacts);
        contacts->clear();
        for (const ListEntry& entry : entries) addEntry(contacts, entry);
        contacts->setCurrentIndex(-1);
    }
    if (!entries.empty()) {
        contacts->setEnabled(true);
        control("ContactNameLabel")->setEnabled(true);
        contacts->setFocus(Qt::OtherFocusReason);
    }
}

void frmDel::ContactName_Click()
{
    QComboBox* contacts = list("ContactName");
    if (contacts->currentText().isEmpty()) return;
    // The customer id in holds makes a contact that now belongs to another company count as not
    // reached, so its boxes are not filled.
    showRow(table::Contact, ContactId, ContactName, contacts,
            {{"ContactTelno", ContactTelNum}, {"ContactFaxno", ContactFaxNum}, {"ContactExtno", Extension},
             {"ContactEmail", Email}},
            {{CustomerId, m_selectedCustomerId}});
}

void frmDel::CustomerName_Click()
{
    QComboBox* customers = list("CustomerName");
    if (customers->currentText().isEmpty()) return;
    showRow(table::Customer, CustomerId, CustomerName, customers,
            {{"CustomerTelno", TelNo}, {"CustomerFaxno", FaxNo}, {"CustomerNocalls", NoCalls}});
}

void frmDel::ContractLevel_Click()
{
    QComboBox* levels = list("ContractLevel");
    if (levels->currentText().isEmpty()) return;
    // ContractLevelCode is both id and name, so the reached row must still carry the listed code.
    showRow(table::Contracts, ContractLevelCode, ContractLevelCode, levels,
            {{"ContractFaultsAvailable", NumCalls}, {"ContractVisitsAvailable", NumSiteVisitsAllowed}});
}

// Fills a DeleteChoice from the control of the dialog's type and hands it to
// DeleteReferenceRecord, where the deletion happens.
void frmDel::CloseType()
{
    DeleteChoice choice;
    choice.itemType = ItemType();
    const std::pair<const char*, const char*> sources[] = {
        {"Contract Level", "ContractLevel"}, {"Customer", "CustomerName"}, {"Hardware", "HardwareName"},
        {"Operating System", "OsName"},      {"Product", "SoftwareName"},  {"User", "UserInitial"},
        {"Contact", "ContactName"},
    };
    // At most one source matches a list-based type; Fault matches none and reads its box below.
    for (const auto& [type, control] : sources) {
        if (ItemType() != QLatin1String(type)) continue;
        QComboBox* chosen = list(control);
        choice.text = chosen->currentText();
        // Entries read from a table carry their row; the engineers' list,
        // EngineerList, carries none.
        if (const QVariant key = chosen->currentData(); key.isValid()) {
            choice.key = key.toLongLong();
            choice.id = chosen->currentData(kIdRole).toString();
        }
    }
    if (ItemType() == QLatin1String("Fault")) choice.text = box("FaultNumber")->text();
    // A contact choice also carries its company's name and id; contactId is set only when a
    // contact entry is chosen.
    if (ItemType() == QLatin1String("Contact")) {
        choice.company = list("ContactCompanyName")->currentText();
        choice.customerId = m_selectedCustomerId;
        const QVariant id = list("ContactName")->currentData(kIdRole);
        if (id.isValid()) choice.contactId = id;
    }
    DeleteReferenceRecord(choice);
}

bool frmDel::eventFilter(QObject* watched, QEvent* event)
{
    // Only copyOnFocus controls carry this filter; each of their events, focus included, still
    // goes on to DataDialog.
    if (event->type() == QEvent::FocusIn) setEditCommandsOnFocus(OnFocus::CopyOnly);
    return DataDialog::eventFilter(watched, event);
}

frmDel* OpenDeleteDialog(const QString& itemType) { return openDataDialog<frmDel>(itemType); }

} // namespace qf
