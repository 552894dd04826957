#include "refdata/frm_add.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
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
#include "refdata/reference_records.h"

namespace qf {

namespace {

// Geometry in twips.
using namespace dialog_layout;
constexpr int kRowHeight = 315;
constexpr int kRichTextHeight = 1800;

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

struct AddFrame {
    const char* name;
    const char* caption;
    bool enabled;  // at the start
};

const AddFrame kFrames[] = {
    {"ContactCompanyFrame", "Company", true},
    {"ContactFrame", "Contact", false},
    {"ContractFrame", "Contract Information", true},
};

enum class Kind { Text, DropList, RichText };

// What a field sets on the main window's Cut, Copy and Paste when it gains the focus.
enum class OnFocus { Nothing, CopyOnly, All };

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

const AddFrame& frameDef(const char* name)
{
    for (const AddFrame& f : kFrames)
        if (qstrcmp(f.name, name) == 0) return f;
    return kFrames[0];
}

QWidget* makeField(const AddField& f, QWidget* parent)
{
    switch (f.kind) {
    case Kind::DropList: {
        auto* list = new QComboBox(parent);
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
    if (f.maxLength > 0) edit->setMaxLength(f.maxLength);
    return edit;
}

} // namespace

frmAdd::frmAdd() : DataDialog(QStringLiteral("Add"), kWindowWidth, kWindowHeight)
{
    setObjectName(QStringLiteral("frmAdd"));
    m_tabStrip = new QTabWidget(this);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip"));
    m_tabStrip->setGeometry(twipsRect(kTabStrip));
    m_tabStrip->addTab(new QWidget, QString());
    buildPanels();
}

frmAdd::~frmAdd() = default;

void frmAdd::buildPanels()
{
    for (const AddPanel& p : kPanels) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QString::fromLatin1(p.panel));
        panel->setGeometry(twipsRect(kPanelParkedLeft, kPanelTop, kPanelWidth, p.height));
        m_controls.insert(panel->objectName(), panel);

        PanelRows rows(panel, m_controls);
        for (qsizetype row = 0; row < qsizetype(std::size(kFields)); ++row) {
            const AddField& f = kFields[row];
            if (qstrcmp(f.panel, p.panel) != 0) continue;
            const AddFrame* def = f.frame ? &frameDef(f.frame) : nullptr;
            QWidget* container = rows.container(f.frame, def ? def->caption : nullptr, def && def->enabled);
            QWidget* field = makeField(f, container);
            field->setObjectName(QString::fromLatin1(f.control));
            rows.addRow(QString::fromLatin1(f.label), field, f.kind == Kind::RichText ? kRichTextHeight : kRowHeight);
            field->installEventFilter(this);
            m_fieldRows.insert(field, int(row));
        }
        rows.finish();
        panel->raise();
    }
    connect(ContactCompanyName(), &QComboBox::activated, this, [this] { ContactCompanyName_Click(); });
}

QString frmAdd::caption() const { return QStringLiteral("New ") + m_itemType; }

void frmAdd::SetupType(const QString& temp)
{
    m_itemType = temp;
    Form_Load();
    m_tabStrip->setTabText(0, caption());
    LogStatus(QStringLiteral("Opening - ") + caption());
    const struct {
        const char* itemType;
        void (frmAdd::*setup)();
    } setups[] = {
        {"Contact", &frmAdd::ContactSetup},   {"Contract Level", &frmAdd::ContractSetup},
        {"Customer", &frmAdd::CustomerSetup}, {"Hardware", &frmAdd::HardwareSetup},
        {"Operating System", &frmAdd::OsSetup}, {"Product", &frmAdd::SoftwareSetup},
        {"User", &frmAdd::UserSetup},
    };
    for (const auto& s : setups)
        if (temp == QLatin1String(s.itemType)) (this->*s.setup)();
}

void frmAdd::showPanel(const char* panelName, const char* firstFocus)
{
    QWidget* panel = m_controls.value(QString::fromLatin1(panelName));
    panel->move(twipsToPixels(kPanelShownLeft), twipsToPixels(kPanelTop));
    m_controls.value(QString::fromLatin1(firstFocus))->setFocus(Qt::OtherFocusReason);
}

void frmAdd::ContactSetup()
{
    QStringList names;
    setMainBusyPointer(true);
    db::DataSource data1;
    try {
        data1.setDatabaseName(settings().DatabaseLocation);
        data1.setRecordSource(table::Customer);
        db::Recordset& rows = data1.Refresh();
        for (; !rows.eof(); rows.MoveNext()) names << rows.text(field::CustomerName);
        data1.close();
    } catch (const std::exception&) {
        // The dialog stays usable with what was read; closing without a
        // company is refused when the record is created.
        data1.close();
        LogStatus(QStringLiteral("Failed to read the company list"));
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    ContactCompanyName()->addItems(names);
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
    return static_cast<QComboBox*>(m_controls.value(QStringLiteral("ContactCompanyName")));
}

void frmAdd::ContactCompanyName_Click()
{
    for (const char* name : {"ContactCompanyFrame", "ContactCompanyName", "ContactCompanyNameLabel"})
        m_controls.value(QString::fromLatin1(name))->setEnabled(false);
    m_controls.value(QStringLiteral("ContactFrame"))->setEnabled(true);
    for (const AddField& f : kFields) {
        if (qstrcmp(f.frame ? f.frame : "", "ContactFrame") != 0) continue;
        m_controls.value(QString::fromLatin1(f.control))->setEnabled(true);
        m_controls.value(QString::fromLatin1(f.control) + QStringLiteral("Label"))->setEnabled(true);
    }
    m_controls.value(QStringLiteral("ContactName"))->setFocus(Qt::OtherFocusReason);
}

void frmAdd::CloseType()
{
    TypedRecord record;
    record.itemType = m_itemType;
    for (const AddField& f : kFields)
        record.fields.insert(QString::fromLatin1(f.control), boxText(m_controls.value(QString::fromLatin1(f.control))));
    if (ContactCompanyName()->currentIndex() >= 0) record.company = ContactCompanyName()->currentText();
    CreateReferenceRecord(record);
}

QString frmAdd::closeQuestion() const { return QStringLiteral("Would you like to create this new item?"); }

void frmAdd::closeAnswered(BoxAnswer answer)
{
    if (answer == BoxAnswer::Yes) {
        LogStatus(QStringLiteral("Attempting to create ") + caption());
        CloseType();
    } else {
        LogStatus(caption() + QStringLiteral(" not created"));
    }
}

bool frmAdd::eventFilter(QObject* watched, QEvent* event)
{
    const auto row = m_fieldRows.constFind(watched);
    if (row != m_fieldRows.cend()) {
        const AddField& f = kFields[*row];
        if (event->type() == QEvent::KeyPress && f.quoteFilter) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text == QLatin1String("\"") || text == QLatin1String("'")) return true;
        } else if (event->type() == QEvent::FocusIn && f.onFocus != OnFocus::Nothing) {
            const IntBool all = f.onFocus == OnFocus::All ? kTrue : kFalse;
            SetEditCommands(all, kTrue, all);
        }
    }
    return DataDialog::eventFilter(watched, event);
}

frmAdd* OpenAddDialog(const QString& itemType)
{
    auto* dialog = new frmAdd;
    dialog->SetupType(itemType);
    return dialog;
}

} // namespace qf
