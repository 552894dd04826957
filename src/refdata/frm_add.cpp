/*
 * Builds the Add dialog's panels from two tables: kPanels gives each type's panel, its height and
 * first field, and kFields lists every field with its panel, frame, control kind, length limit,
 * quote filter and focus behaviour. buildPanels walks each panel's rows of kFields through
 * PanelRows and records each field's row of kFields in m_fieldRows, which the event filter uses to
 * find that field's quote filter and focus setting. setupType passes the chosen type to its setup,
 * which shows the panel; the contact setup first fills the company list from the database.
 * CloseType gathers the text of every field, from all panels, into one record for
 * CreateReferenceRecord.
 */
#include "refdata/frm_add.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <algorithm>
#include <exception>

#include "core/database/schema.h"
#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/db/data_source.h"
#include "platform/ui/text_box.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_keys.h"
#include "refdata/reference_records.h"

namespace qf {

namespace {

// Geometry in twips.
using namespace dialog_layout;
// Height of a single-line row; the rich-text notes row takes kRichTextHeight instead.
constexpr int kRowHeight = 315;
constexpr int kRichTextHeight = 1800;

// One panel per item type; the panel name serves both as the key in m_controls and as the widget's
// objectName.
struct AddPanel {
    const char* itemType;
    const char* panel;
    int height;
    const char* firstFocus;
};

const AddPanel kPanels[] = {
    {"Contact", "picContact", 3735, "ContactCompanyName"},
    {"Contract Level", "picContract", 3975, "ContractLevel"},
    {"Customer", "picCustomer", 3975, "CustomerName"},
    {"Hardware", "picHardware", 3975, "HardwareName"},
    {"Operating System", "picOs", 3975, "OsName"},
    {"Product", "picSoftware", 3975, "SoftwareName"},
    {"User", "picUser", 3975, "UserInitial"},
};

// ContactFrame starts disabled and is enabled only by ContactCompanyName_Click, once a company has
// been chosen.
const PanelFrame kFrames[] = {
    {"ContactCompanyFrame", "Company", true},
    {"ContactFrame", "Contact", false},
    {"ContractFrame", "Contract Information", true},
};

enum class Kind { Text, DropList, RichText };

// One row of the field table; its index in kFields is what m_fieldRows stores. quoteFilter makes
// eventFilter drop typed double and single quotes.
struct AddField {
    const char* panel;
    const char* frame;  // null: directly on the panel
    const char* control;
    const char* label;
    Kind kind;
    int maxLength;  // 0: no limit
    bool quoteFilter;
    OnFocus onFocus;
};

// The rows of each panel are laid out in table order, so consecutive rows that name one frame
// share it: the five ContactFrame rows follow each other and stand in a single frame.
const AddField kFields[] = {
    {"picContact", "ContactCompanyFrame", "ContactCompanyName", "Name", Kind::DropList, 0, false, OnFocus::CopyOnly},
    {"picContact", "ContactFrame", "ContactName", "Full Name", Kind::Text, 30, true, OnFocus::All},
    {"picContact", "ContactFrame", "ContactTelno", "Telephone No.", Kind::Text, 20, false, OnFocus::All},
    {"picContact", "ContactFrame", "ContactExtno", "Ext No.", Kind::Text, 5, false, OnFocus::All},
    {"picContact", "ContactFrame", "ContactFaxno", "Fax No.", Kind::Text, 20, false, OnFocus::All},
    {"picContact", "ContactFrame", "ContactEmail", "Email Address", Kind::Text, 40, false, OnFocus::All},
    {"picContract", nullptr, "ContractLevel", "Contract Level", Kind::Text, 3, false, OnFocus::Nothing},
    {"picContract", "ContractFrame", "ContractFaultsAvailable", "Faults Available", Kind::Text, 0, false,
     OnFocus::Nothing},
    {"picContract", "ContractFrame", "ContractVisitsAvailable", "Visits Available", Kind::Text, 0, false,
     OnFocus::Nothing},
    {"picCustomer", nullptr, "CustomerName", "Company Name", Kind::Text, 30, true, OnFocus::Nothing},
    {"picCustomer", nullptr, "CustomerTelno", "Tel Number", Kind::Text, 22, false, OnFocus::Nothing},
    {"picCustomer", nullptr, "CustomerFaxno", "Fax Number", Kind::Text, 22, false, OnFocus::Nothing},
    {"picCustomer", nullptr, "CustomerNotes", "Notes", Kind::RichText, 0, false, OnFocus::Nothing},
    {"picHardware", nullptr, "HardwareName", "Device Name", Kind::Text, 30, true, OnFocus::Nothing},
    {"picOs", nullptr, "OsName", "Platform Name", Kind::Text, 30, true, OnFocus::Nothing},
    {"picSoftware", nullptr, "SoftwareName", "Product Name", Kind::Text, 30, true, OnFocus::Nothing},
    {"picUser", nullptr, "UserInitial", "Engineer Initial", Kind::Text, 3, true, OnFocus::Nothing},
};

// Builds the bare control for a row; the caller names it and places it through PanelRows.
QWidget* makeField(const AddField& f, QWidget* parent)
{
    switch (f.kind) {
    case Kind::DropList: {
        auto* list = new QComboBox(parent);
        // A non-editable list: a company can only be picked from what ContactSetup loaded.
        list->setEditable(false);
        return list;
    }
    case Kind::RichText: {
        auto* box = new QTextEdit(parent);
        box->setAcceptRichText(true);
        return box;
    }
    case Kind::Text: break;
    }
    auto* edit = new QLineEdit(parent);
    // Only a positive limit is applied, e.g. ContactExtno takes 5 characters while
    // ContractFaultsAvailable keeps the line edit's own limit.
    if (f.maxLength > 0) edit->setMaxLength(f.maxLength);
    return edit;
}

} // namespace

frmAdd::frmAdd()
    : DataDialog("frmAdd", QStringLiteral("Add"), {"Would you like to create this new item?", "create", "created"})
{
    // Every panel is built here, before SetupType, so each type's panel and controls exist
    // whichever type is chosen.
    buildPanels();
}

frmAdd::~frmAdd() = default;

void frmAdd::buildPanels()
{
    for (const AddPanel& p : kPanels) {
        QWidget* panel = addPanel(p.panel, p.panel, p.height);
        // A fresh PanelRows per panel, so each panel's rows start again at the top.
        PanelRows rows(panel, m_controls, kFrames);
        for (qsizetype row = 0; row < qsizetype(std::size(kFields)); ++row) {
            const AddField& f = kFields[row];
            if (qstrcmp(f.panel, p.panel) != 0) continue;
            // container() opens the row's frame when it differs from the current one, so the field
            // is created inside it.
            QWidget* field = makeField(f, rows.container(f.frame));
            field->setObjectName(QString::fromLatin1(f.control));
            rows.addRow(QString::fromLatin1(f.label), field, f.kind == Kind::RichText ? kRichTextHeight : kRowHeight);
            // Lets eventFilter see this field's key presses and focus changes.
            field->installEventFilter(this);
            // Stores the index into the whole of kFields, not the row's position on its panel.
            m_fieldRows.insert(field, int(row));
        }
        rows.finish();
        panel->raise();
    }
    // Choosing the company locks it: the keys only move through the list.
    chooseOnlyByClickOrEnter(ContactCompanyName());
    // activated is emitted only for a user's choice, so code that sets the company itself must
    // call ContactCompanyName_Click directly.
    connect(ContactCompanyName(), &QComboBox::activated, this, [this] { ContactCompanyName_Click(); });
}

QString frmAdd::caption() const { return QStringLiteral("New ") + ItemType(); }

void frmAdd::setupType(const QString& type)
{
    const struct {
        const char* itemType;
        void (frmAdd::*setup)();
    } setups[] = {
        {"Contact", &frmAdd::ContactSetup},   {"Contract Level", &frmAdd::ContractSetup},
        {"Customer", &frmAdd::CustomerSetup}, {"Hardware", &frmAdd::HardwareSetup},
        {"Operating System", &frmAdd::OsSetup}, {"Product", &frmAdd::SoftwareSetup},
        {"User", &frmAdd::UserSetup},
    };
    // Exact text match; a type that matches no entry runs no setup and so shows no panel.
    for (const auto& s : setups)
        if (type == QLatin1String(s.itemType)) (this->*s.setup)();
}

void frmAdd::ContactSetup()
{
    QStringList names;
    // The busy pointer is cleared at the end on both paths, since the catch does not rethrow.
    setMainBusyPointer(true);
    db::DataSource data1;
    try {
        data1.setDatabaseName(settings().DatabaseLocation);
        data1.setRecordSource(table::Customer);
        db::Recordset& rows = data1.Refresh();
        // Collects the name of every customer row in the order the source returns them.
        for (; !rows.eof(); rows.MoveNext()) names << rows.text(field::CustomerName);
        data1.close();
    } catch (const std::exception&) {
        // The dialog stays usable with what was read; closing without a
        // company is refused when the record is created.
        data1.close();
        LogStatus(QStringLiteral("Failed to read the company list"));
    }
    // Case-insensitive and stable: "beta" sorts after "Acme", and "acme" and "Acme" keep the order
    // they were read in.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    ContactCompanyName()->addItems(names);
    // Leaves no company chosen, so CloseType sets no company until the user picks one.
    ContactCompanyName()->setCurrentIndex(-1);
    setMainBusyPointer(false);
    showPanel("picContact", "ContactCompanyName");
}

void frmAdd::ContractSetup() { showPanel("picContract", "ContractLevel"); }
void frmAdd::CustomerSetup() { showPanel("picCustomer", "CustomerName"); }
void frmAdd::HardwareSetup() { showPanel("picHardware", "HardwareName"); }
void frmAdd::OsSetup() { showPanel("picOs", "OsName"); }
void frmAdd::SoftwareSetup() { showPanel("picSoftware", "SoftwareName"); }
void frmAdd::UserSetup() { showPanel("picUser", "UserInitial"); }

QComboBox* frmAdd::ContactCompanyName() const
{
    return control<QComboBox>("ContactCompanyName");
}

void frmAdd::ContactCompanyName_Click()
{
    // Locks the company: the frame, the list and its label are disabled so the choice cannot
    // change.
    for (const char* name : {"ContactCompanyFrame", "ContactCompanyName", "ContactCompanyNameLabel"})
        control(name)->setEnabled(false);
    control("ContactFrame")->setEnabled(true);
    for (const AddField& f : kFields) {
        // A field with no frame compares as an empty name, so only the ContactFrame rows are
        // enabled, each with its label kept as the control's name plus "Label".
        if (qstrcmp(f.frame ? f.frame : "", "ContactFrame") != 0) continue;
        control(f.control)->setEnabled(true);
        m_controls.value(QString::fromLatin1(f.control) + QStringLiteral("Label"))->setEnabled(true);
    }
    control("ContactName")->setFocus(Qt::OtherFocusReason);
}

void frmAdd::CloseType()
{
    TypedRecord record;
    record.itemType = ItemType();
    // Takes the text of every field in kFields, including those on other types' panels.
    for (const AddField& f : kFields) record.fields.insert(QString::fromLatin1(f.control), boxText(control(f.control)));
    // Set only when a company is chosen; an index of -1 leaves record.company unset.
    if (ContactCompanyName()->currentIndex() >= 0) record.company = ContactCompanyName()->currentText();
    CreateReferenceRecord(record);
}

bool frmAdd::eventFilter(QObject* watched, QEvent* event)
{
    // Only the fields recorded by buildPanels are handled here; other watched objects go straight
    // to DataDialog.
    const auto row = m_fieldRows.constFind(watched);
    if (row != m_fieldRows.cend()) {
        const AddField& f = kFields[*row];
        if (event->type() == QEvent::KeyPress && f.quoteFilter) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // Returning true discards the key press, so the quote never reaches the field.
            if (text == QLatin1String("\"") || text == QLatin1String("'")) return true;
        } else if (event->type() == QEvent::FocusIn) {
            // Each field's OnFocus entry decides what Cut, Copy and Paste become when it gains the
            // focus.
            setEditCommandsOnFocus(f.onFocus);
        }
    }
    return DataDialog::eventFilter(watched, event);
}

frmAdd* OpenAddDialog(const QString& itemType) { return openDataDialog<frmAdd>(itemType); }

} // namespace qf
